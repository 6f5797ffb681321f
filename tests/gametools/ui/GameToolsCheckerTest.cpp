// The Checker page driven through its controls.
#include "gametools/ui/GameToolsTestKit.h"

#include "widgets/FileControls.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace gametoolstest;

namespace {

// Broken.py names a script and a hardpoint file that do not exist, so it is the failing case
// beside the passing Akira.
TEST_F(GameToolsTest, TheCheckerTestsTheClickedShipScriptIgnoringLetterCase)
{
    // The model path and hardpoint name here differ in letter case from the files written below,
    // yet the expected report finds both.
    writeGame("/scripts/ships/akira.py", "\"FilenameHigh\": \"data/Models/Ships/Akira/Akira.nif\",\r\n"
                                         "\"Name\": \"Akira\", \"HardpointFile\": \"AKIRA\",\r\n");
    writeGame("/data/models/ships/akira/akira.NIF");
    // Only the compiled hardpoint exists; the report notes the missing .py and then accepts the
    // .pyc.
    writeGame("/scripts/ships/Hardpoints/akira.pyc");
    writeGame("/scripts/ships/Broken.py", "\"Name\": \"Nothing\", \"HardpointFile\": \"Nothing\",");
    frmGameTools* tools = openFromMenu();
    click(tools->lblChecker);
    takeSounds();
    frmGameToolsCheckerPage* checker = tools->checker();

    // The row is looked up by file name, so the test does not depend on the list's order.
    clickRow(tools->FileList3, rowOf(tools->FileList3, "akira.py"));

    EXPECT_EQ(takeSounds(), (Sounds{{"Click.wav", 0x20011}}));
    // The paths tested, in Windows form as the rest of the program shows them.
    const QString g = platform::shownPath(game);
    // The expected report builds every path line from this prefix, so a game folder not shown
    // under Z: would fail the comparison below.
    ASSERT_TRUE(g.startsWith("Z:\\")) << g.toStdString();
    const QString sep(27, '=');
    EXPECT_EQ(checker->txtFileDisplay->toPlainText(),
              QStringList({"Checking File Structures...", "", sep, "FileNameHigh:",
                           g + "\\data\\Models\\Ships\\Akira\\Akira.nif", "--> OK!", sep, "", sep, "Name:",
                           g + "\\scripts\\ships\\Akira.py", "--> OK!", sep, "", sep, "HardpointFile:",
                           g + "\\scripts\\ships\\Hardpoints\\AKIRA.py", "--> ERROR:  Missing File!!!",
                           "BUT .PYC was found!  \\scripts\\ships\\Hardpoints\\AKIRA.pyc", "--> OK!", sep, "", ""})
                  .join('\n'));
    EXPECT_EQ(checker->txtErrorDisplay->toPlainText(),
              "List of Possible Problems...\n\nNone:  All Ship files were found!");
    // Zero, since the found .pyc lets the hardpoint item pass.
    EXPECT_EQ(LIB().MissingFileCount, 0);

    clickRow(tools->FileList3, rowOf(tools->FileList3, "Broken.py"));
    EXPECT_EQ(checker->txtErrorDisplay->toPlainText(),
              "List of Possible Problems...\n\n1 Critical Error(s):  Please check your File Names and Folder Paths "
              "for all Failed Items!!!");
    EXPECT_EQ(LIB().MissingFileCount, 1);  // the hardpoint script; a Name that names no script is not counted
    EXPECT_TRUE(checker->txtFileDisplay->toPlainText().contains("--> No Ship Script has this Name."));

    // Each click looks at the disk as it is then; a run of checks shares
    // what it listed first.
    writeGame("/scripts/ships/Hardpoints/Nothing.py");
    {
        // While run lives, each click reuses the listing taken at its first check, which already
        // holds Nothing.py.
        frmGameToolsCheckerPage::CheckRun run(checker);
        clickRow(tools->FileList3, rowOf(tools->FileList3, "Broken.py"));
        EXPECT_EQ(LIB().MissingFileCount, 0);
        // Removing the hardpoint inside the run leaves the count at zero, because the run's
        // listing is not read again.
        QFile::remove(game + "/scripts/ships/Hardpoints/Nothing.py");
        clickRow(tools->FileList3, rowOf(tools->FileList3, "Broken.py"));
        EXPECT_EQ(LIB().MissingFileCount, 0);
    }
    // With the run gone, this click lists the disk afresh and finds the hardpoint missing again.
    clickRow(tools->FileList3, rowOf(tools->FileList3, "Broken.py"));
    EXPECT_EQ(LIB().MissingFileCount, 1);
}

}  // namespace
