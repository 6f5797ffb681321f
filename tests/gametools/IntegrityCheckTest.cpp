#include "gametools/IntegrityCheck.h"

#include "packager/PackagerTestKit.h"
#include "platform/WinPath.h"

#include <QFile>

using namespace gametools;
using packtest::writeFile;

namespace {

QByteArray shipScript(const QByteArray& entries)
{
    return "import App\r\ndef GetShipStats():\r\n\tkShipStats = {\r\n" + entries + "\t}\r\n\treturn kShipStats\r\n";
}

const QByteArray kAkiraEntries = "\t\t\"FilenameHigh\": \"data/models/ships/akira/akira.nif\",\r\n"
                                 "\t\t\"FilenameMed\": \"data/Models/Ships/Akira/AkiraMed.nif\",\r\n"
                                 "\t\t\"FilenameLow\": \"DATA/MODELS/SHIPS/AKIRA/AKIRALOW.NIF\",\r\n"
                                 "\t\t\"Name\": \"Akira\",\r\n"
                                 "\t\t\"HardpointFile\": \"akira\",\r\n";

// The game folder's files in the case a Linux copy of a game holds them,
// which is not the case the scripts name them in.
class IntegrityCheckTest : public packtest::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        for (const char* name : {"/data/Models/Ships/Akira/Akira.nif", "/data/Models/Ships/Akira/akiramed.NIF",
                                 "/data/Models/Ships/Akira/AkiraLow.nif", "/scripts/ships/Hardpoints/Akira.py"})
            ASSERT_TRUE(writeFile(gameFile(name), "x"));
        ASSERT_TRUE(writeFile(gameFile("/scripts/ships/AKIRA.py"), shipScript(kAkiraEntries)));
    }

    IntegrityReport check(const QString& fileName)
    {
        IntegrityChecker checker;
        return checker.check(fileName);
    }

    // The report's lines from the first block on. Every path in it is in
    // Windows form: no "/" of the native game folder or of the script's values.
    static QStringList blocks(const IntegrityReport& r)
    {
        EXPECT_FALSE(r.report.contains('/')) << r.report.toStdString();
        QStringList lines = r.report.split("\r\n");
        EXPECT_EQ(lines.mid(0, 2), (QStringList{"Checking File Structures...", ""}));
        EXPECT_EQ(lines.last(), "");  // every line ends in CR LF
        return lines.mid(2, lines.size() - 3);
    }
};

const QString kSep(27, '=');

TEST_F(IntegrityCheckTest, FindsFilesWhoseCaseDiffersFromTheScript)
{
    LIB().MissingFileCount = 7;
    const IntegrityReport r = check("AKIRA.py");
    const QString g = platform::shownPath(game);
    EXPECT_EQ(blocks(r), (QStringList{
                             kSep, "FileNameHigh:", g + "\\data\\models\\ships\\akira\\akira.nif", "--> OK!", kSep, "",
                             kSep, "FileNameMed:", g + "\\data\\Models\\Ships\\Akira\\AkiraMed.nif", "--> OK!", kSep, "",
                             kSep, "FileNameLow:", g + "\\DATA\\MODELS\\SHIPS\\AKIRA\\AKIRALOW.NIF", "--> OK!", kSep, "",
                             kSep, "Name:", g + "\\scripts\\ships\\Akira.py", "--> OK!", kSep, "",
                             kSep, "HardpointFile:", g + "\\scripts\\ships\\Hardpoints\\akira.py", "--> OK!", kSep, "",
                         }));
    EXPECT_EQ(r.verdict, "List of Possible Problems...\r\n\r\nNone:  All Ship files were found!");
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(LIB().MissingFileCount, 0);
}

TEST_F(IntegrityCheckTest, CompiledScriptsStandInAndEachBlockCountsOneMissAtMost)
{
    // The hardpoint script only compiled, the models missing in both forms.
    QFile::remove(gameFile("/scripts/ships/Hardpoints/Akira.py"));
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Hardpoints/AKIRA.PYC"), "x"));
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Defiant.py"),
                          shipScript("\"FilenameHigh\": \"data/Models/Ships/Defiant/Defiant.nif\",\r\n"
                                     "\"Name\": \"Akira\", \"HardpointFile\": \"akira\",")));

    const IntegrityReport r = check("Defiant.py");
    const QString g = platform::shownPath(game);
    EXPECT_EQ(blocks(r), (QStringList{
                             kSep, "FileNameHigh:", g + "\\data\\Models\\Ships\\Defiant\\Defiant.nif",
                             "--> ERROR:  Missing File!!!", kSep, "",
                             kSep, "Name:", g + "\\scripts\\ships\\Akira.py", "--> OK!", kSep, "",
                             kSep, "HardpointFile:", g + "\\scripts\\ships\\Hardpoints\\akira.py",
                             "--> ERROR:  Missing File!!!", "BUT .PYC was found!  \\scripts\\ships\\Hardpoints\\akira.pyc",
                             "--> OK!", kSep, "",
                         }));
    EXPECT_EQ(r.missing, 1);
    EXPECT_EQ(r.verdict, "List of Possible Problems...\r\n\r\n1 Critical Error(s):  Please check your File Names "
                         "and Folder Paths for all Failed Items!!!");
}

// Real ship scripts often name the ship otherwise than their file
// ("Krenim Orbship" in KrenimOrbship.py). The game loads the script by its
// file name: the Name block tells, and counts nothing.
TEST_F(IntegrityCheckTest, ANameThatNamesNoScriptIsInformationOnly)
{
    for (const char* name : {"/data/Models/Ships/KrenimOrbship/Orbship.nif", "/scripts/ships/Hardpoints/krenimorb.py"})
        ASSERT_TRUE(writeFile(gameFile(name), "x"));
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/KrenimOrbship.py"),
                          shipScript("\t\t\"FilenameHigh\": \"data/Models/Ships/KrenimOrbship/Orbship.nif\",\r\n"
                                     "\t\t\"Name\": \"Krenim Orbship\",\r\n"
                                     "\t\t\"HardpointFile\": \"krenimorb\",\r\n")));
    const IntegrityReport r = check("KrenimOrbship.py");
    const QString g = platform::shownPath(game);
    const QStringList lines = blocks(r);
    EXPECT_EQ(lines.mid(6, 7).join("\n"),
              QStringList({kSep, "Name:", g + "\\scripts\\ships\\Krenim Orbship.py", "--> No Ship Script has this Name.",
                           "--> For information only: the game loads a Ship by its Script's file name, so this is not "
                           "counted.",
                           kSep, ""})
                  .join("\n"));
    EXPECT_EQ(r.missing, 0);
    EXPECT_TRUE(r.verdict.endsWith("None:  All Ship files were found!")) << r.verdict.toStdString();

    // No Name at all is told the same way.
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/KrenimOrbship.py"),
                          shipScript("\t\t\"HardpointFile\": \"krenimorb\",\r\n")));
    const IntegrityReport noName = check("KrenimOrbship.py");
    EXPECT_TRUE(noName.report.contains("The Ship Script gives no \"Name\" value!\r\n--> For information only"))
        << noName.report.toStdString();
    EXPECT_EQ(noName.missing, 0);
}

// A key on a commented line is not a value: the real line is checked.
TEST_F(IntegrityCheckTest, CommentedKeysAreNotValues)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Falcon.py"),
                          shipScript("\t\t#\"HardpointFile\": \"akira\",\r\n"
                                     "\t\t\"FilenameHigh\": \"data/Models/Ships/Akira/Akira.nif\", # \"FilenameMed\": \"x\",\r\n"
                                     "\t\t\"Name\": \"Falcon\",\r\n"
                                     "\t\t\"HardpointFile\": \"falcon\",\r\n")));
    const IntegrityReport r = check("Falcon.py");
    const QString g = platform::shownPath(game);
    EXPECT_TRUE(r.report.contains(g + "\\scripts\\ships\\Hardpoints\\falcon.py\r\n--> ERROR:  Missing File!!!\r\n"
                                      "AND .PYC was not found!  "))
        << r.report.toStdString();
    EXPECT_FALSE(r.report.contains("FileNameMed:"));
    EXPECT_EQ(r.missing, 1);

    // A template whose every line is commented out names no file at all:
    // only the hardpoint script it must name is missing.
    QByteArray commented = shipScript(kAkiraEntries);
    commented.replace("\r\n", "\r\n#");
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Template.py"), "#" + commented));
    const IntegrityReport t = check("Template.py");
    EXPECT_FALSE(t.report.contains("FileName")) << t.report.toStdString();
    EXPECT_TRUE(t.report.contains("The Ship Script gives no \"HardpointFile\" value!"));
    EXPECT_EQ(t.missing, 1);
}

TEST_F(IntegrityCheckTest, CountsEveryMissingFile)
{
    const struct {
        const char* what;
        QByteArray entries;
        qint64 missing;
    } cases[] = {
        {"all missing; the Name is not counted",
         "\"FilenameHigh\": \"a.nif\", \"FilenameMed\": \"b.nif\", \"FilenameLow\": \"c.nif\", "
         "\"Name\": \"x\", \"HardpointFile\": \"y\",",
         4},
        {"a blank before the comma is Python's business",
         "\"FilenameHigh\": \"data/Models/Ships/Akira/Akira.nif\" ,\"Name\": \"AKIRA\", \"HardpointFile\": \"Akira\",",
         0},
        {"a folder is no model", "\"FilenameHigh\": \"data/Models/Ships/Akira\", \"Name\": \"AKIRA\", "
                                 "\"HardpointFile\": \"Akira\",",
         1},
        {"no way out of the game folder", "\"FilenameHigh\": \"../outside/secret.txt\", \"Name\": \"AKIRA\", "
                                          "\"HardpointFile\": \"Akira\",",
         1},
        {"a path that leads back in is still no way out",
         "\"FilenameHigh\": \"data/../data/Models/Ships/Akira/Akira.nif\", \"Name\": \"AKIRA\", "
         "\"HardpointFile\": \"Akira\",",
         1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Test.py"), shipScript(c.entries)));
        EXPECT_EQ(check("Test.py").missing, c.missing) << c.what;
        EXPECT_EQ(LIB().MissingFileCount, c.missing) << c.what;
    }
    EXPECT_TRUE(check("Test.py").verdict.endsWith("\r\n\r\n1 Critical Error(s):  Please check your File Names and "
                                                  "Folder Paths for all Failed Items!!!"));
}

// A key that is not there is one missing value: the model keys leave no
// block, a missing HardpointFile says so and the check goes on.
TEST_F(IntegrityCheckTest, AMissingKeyIsOneMissingValueAndTheCheckGoesOn)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Test.py"),
                          shipScript("\"FilenameHigh\": \"data/Models/Ships/Akira/Akira.nif\",\r\n"
                                     "\"Name\": \"AKIRA\",\r\n"
                                     "\"FilenameLow\": GetLow(),\r\n")));
    const IntegrityReport r = check("Test.py");
    const QString g = platform::shownPath(game);
    EXPECT_EQ(blocks(r), (QStringList{
                             kSep, "FileNameHigh:", g + "\\data\\Models\\Ships\\Akira\\Akira.nif", "--> OK!", kSep, "",
                             kSep, "FileNameLow:", "The Ship Script gives no \"FilenameLow\" value!",
                             "--> ERROR:  Missing File!!!", kSep, "",
                             kSep, "Name:", g + "\\scripts\\ships\\AKIRA.py", "--> OK!", kSep, "",
                             kSep, "HardpointFile:", "The Ship Script gives no \"HardpointFile\" value!",
                             "--> ERROR:  Missing File!!!", kSep, "",
                         }));
    EXPECT_EQ(r.missing, 2);
}

// A script that cannot be read is said to be so, with the reason, and is
// not taken for a script without values.
TEST_F(IntegrityCheckTest, AnUnreadableScriptIsReportedAsUnreadable)
{
    ASSERT_TRUE(QDir().mkpath(gameFile("/scripts/ships/Folder.py")));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{"Missing.py", "it does not exist"}, {"Folder.py", "it is a folder"}};
    const QString g = platform::shownPath(game);
    for (const auto& c : cases) {
        const IntegrityReport r = check(c.file);
        EXPECT_EQ(blocks(r).join("\n"), QStringList({kSep, "Ship Script:", g + "\\scripts\\ships\\" + c.file,
                                                     QString("--> ERROR:  Can't read this File: ") + c.reason + "!!!",
                                                     kSep, ""})
                                             .join("\n"));
        EXPECT_EQ(r.missing, 1);
        EXPECT_FALSE(r.report.contains("Name:"));
    }
}

// The values of a ship script are somebody else's text: a path that climbs
// out of the game folder, or steps through "." or a link that leads out,
// names no file of the game, whatever lies there.
TEST_F(IntegrityCheckTest, NamesNoFileOutsideTheGameFolder)
{
    ASSERT_TRUE(QFile::link(outside, game + "/data/Models/Ships/Out"));
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Stray.py"),
                          shipScript("\t\t\"FilenameHigh\": \"data/Models/../Models/Ships/Akira/Akira.nif\",\r\n"
                                     "\t\t\"FilenameMed\": \"DATA/./MODELS/Ships/Akira/akiramed.nif\",\r\n"
                                     "\t\t\"FilenameLow\": \"../outside/secret.txt\",\r\n"
                                     "\t\t\"Name\": \"Akira\",\r\n"
                                     "\t\t\"HardpointFile\": \"../../../outside/secret\",\r\n")));
    EXPECT_EQ(check("Stray.py").missing, 4);
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Linked.py"),
                          shipScript("\t\t\"FilenameHigh\": \"data/models/ships/OUT/secret.txt\",\r\n"
                                     "\t\t\"FilenameMed\": \"data/models/ships/akira/AKIRA.nif\",\r\n")));
    EXPECT_EQ(check("Linked.py").missing, 2);  // the link, and the hardpoint script it does not name
}

}  // namespace
