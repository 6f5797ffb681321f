/*
 * Tests MakeShipPlugin on a sandboxed game folder. Each test lays out ship scripts, plugins and
 * the template, queues the answers pac gives to questions, and calls make. It then checks the
 * MakeResult, the lines said and asked, and the file tree. make sends the Menus-page hook into a
 * counter and an optional check closure, so a test can see whether that page was opened and can
 * change files while it runs. A snapshot of root taken before a call and compared after it is how
 * each test proves that nothing was written.
 */
#include "gametools/ShipPluginMaker.h"

#include "gametools/GameFolderKit.h"
#include "packager/PackagerTestKit.h"
#include "platform/WinPath.h"

#include <QFile>

#include "core/PluginFolderLock.h"
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <functional>

using namespace gametools;
using packtest::readFile;
using packtest::writeFile;

namespace {

// Copied to Backup/Galaxy.py in SetUp; the created-script test expects both Galaxy names replaced
// by the typed ship name, with the CR LF line ends kept.
const QByteArray kTemplate = "import App\r\n"
                             "def GetShipStats():\r\n"
                             "\treturn { \"Name\": \"Galaxy\", \"HardpointFile\": \"Galaxy\", }\r\n";

class ShipPluginMakerTest : public packtest::Sandbox {
protected:
    // Counts openMenusPage calls. It stays 0 when the ship script already exists and the plugin is
    // added directly, and is 1 after a script was made from the template.
    int menusOpened = 0;
    std::function<void()> check;  // what the Menus page's check does

    // Makes the two script folders the maker writes into and puts the template in place; without
    // the template, making a missing ship script ends in Failed.
    void SetUp() override
    {
        Sandbox::SetUp();
        ASSERT_TRUE(QDir().mkpath(game + "/scripts/Custom/Ships"));
        ASSERT_TRUE(QDir().mkpath(game + "/scripts/ships/Hardpoints"));
        ASSERT_TRUE(writeFile(programFile("/Backup/Galaxy.py"), kTemplate));
    }

    // Returns fields that pass every check in the maker, Akira by default, so each test changes
    // only the field it is about; species names a real race, so the Select QB Menu refusal is not
    // hit.
    core::ShipPluginFields fields(const QString& ship = "Akira")
    {
        core::ShipPluginFields f;
        f.shipName = ship;
        f.species = "Federation Ships";
        f.iconName = ship;
        f.modName = ship;
        f.version = "1.0";
        f.sources = "http://";
        return f;
    }

    // A fresh hook set per call, so menusOpened and check react only to this call's visit to the
    // Menus page.
    MakeResult make(const core::ShipPluginFields& f)
    {
        ShipPluginMakerHooks hooks;
        hooks.openMenusPage = [this] {
            ++menusOpened;
            // check is set only by the test of a plugin disabled by the check; left empty, the
            // hook only counts.
            if (check)
                check();
        };
        return MakeShipPlugin(f, hooks);
    }

    // Paths are built with the name's case as given, so tests can place files whose case differs
    // from the typed name.
    QString plugin(const QString& ship) const { return gameFile("/scripts/Custom/Ships/" + ship + ".py"); }
    QString script(const QString& ship) const { return gameFile("/scripts/ships/" + ship + ".py"); }
    QString pluginFolder() const { return gameFile("/scripts/Custom/Ships"); }
};

TEST_F(ShipPluginMakerTest, RefusesWithoutARaceOrAShipNameAndWritesNothing)
{
    // Each case expects a single Critical message that starts with this text; the path-like name
    // and the dash-only name are refused by the name rule, whose reason follows the colon.
    const struct {
        QString species, ship, message;
    } cases[] = {
        {"Select QB Menu!", "Akira", "Critical: You Did not Select a Race!!!"},
        {"Select QB Menu!", "", "Critical: You Did not Select a Race!!!"},
        {"Federation Ships", "", "Critical: You Did not Enter a Ship Name!!!"},
        {"Federation Ships", "..\\..\\outside\\x", "Critical: The Ship Name \"..\\..\\outside\\x\" can't be used: "},
        {"Federation Ships", "---", "Critical: The Ship Name \"---\" can't be used: it needs at least one letter"},
    };
    // One snapshot before all five cases proves that no refusal created or changed anything.
    const auto before = packtest::snapshot(root);
    for (const auto& c : cases) {
        // Cleared per case, so the size check of 1 holds for each refusal on its own.
        pac.said.clear();
        core::ShipPluginFields f = fields();
        f.species = c.species;
        f.shipName = c.ship;
        EXPECT_EQ(make(f), MakeResult::Refused);
        ASSERT_EQ(pac.said.size(), 1);
        // startsWith leaves room for the reason appended after the colon in the last two cases.
        EXPECT_TRUE(pac.said[0].startsWith(c.message)) << pac.said[0].toStdString();
    }
    EXPECT_EQ(packtest::snapshot(root), before);
}

TEST_F(ShipPluginMakerTest, WithItsShipScriptThePluginIsAddedAtOnce)
{
    // With the ship script present nothing needs asking: the plugin is written at once, asked
    // stays empty and the Menus page is not opened.
    ASSERT_TRUE(writeFile(script("Reman Scimitar"), "script"));

    EXPECT_EQ(make(fields("Reman Scimitar")), MakeResult::Made);

    // The ShipDef attribute drops the blank of the typed name: Reman Scimitar becomes
    // RemanScimitar.
    EXPECT_TRUE(readFile(plugin("Reman Scimitar")).contains("Foundation.ShipDef.RemanScimitar = Foundation.FedShipDef("));
    EXPECT_EQ(pac.said, QStringList{"Information: Your Ship has been added to the Game!!!"});
    EXPECT_TRUE(pac.asked.isEmpty());
    EXPECT_EQ(menusOpened, 0);
}

// A mod's own plugin (or one switched off) is replaced only after a question
// that names it; a No or a box closed without an answer changes no byte and
// makes no file beside it. The name matches in any letter case, as the
// game's Windows matches it.
TEST_F(ShipPluginMakerTest, AnExistingPluginIsReplacedOnlyOnYes)
{
    ASSERT_TRUE(writeFile(script("Sovereign"), "script"));
    const QByteArray handMade = gametest::handMadePlugin();
    // Two letter cases of .py and two of .Disabled. Each file is named in the question and, on
    // Yes, replaced under its own name.
    const struct {
        const char* onDisk;
        bool disabled;
    } cases[] = {
        {"Sovereign.py", false},
        {"sovereign.py", false},
        {"Sovereign.Disabled", true},
        {"SOVEREIGN.disabled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        // The folder is emptied per case, so after Yes exactly one file exists and entryList can
        // be compared with it.
        ASSERT_TRUE(QDir(pluginFolder()).removeRecursively());
        const QString file = pluginFolder() + "/" + c.onDisk;
        ASSERT_TRUE(writeFile(file, handMade));
        const auto before = packtest::snapshot(root);
        // The question names the file as found on disk, not as typed, and the folder in its shown
        // form.
        const QString question = QString("%1 is already in your Ship Plugin Folder %2!!! Do you want to Replace it?")
                                     .arg(c.onDisk, platform::shownPath(game + "\\scripts\\Custom\\Ships"));
        // An empty answer is a box closed without a button; it must act exactly like No, with no
        // byte changed.
        for (const QString answer : {"No", ""}) {
            pac.said.clear();
            pac.asked.clear();
            pac.answers = {answer};
            EXPECT_EQ(make(fields("Sovereign")), MakeResult::Declined);
            EXPECT_EQ(pac.asked, QStringList{question});
            EXPECT_EQ(pac.firsts.back(), PacFirst::No);  // Enter replaces nothing
            EXPECT_EQ(pac.said, QStringList{QString("Information: %1 has NOT been Replaced!").arg(c.onDisk)});
            EXPECT_EQ(packtest::snapshot(root), before);
        }

        pac.said.clear();
        pac.answers = {"Yes"};
        // Yes writes over the same file name, so a .Disabled plugin stays disabled and the closing
        // message says so instead of reporting the ship added.
        EXPECT_EQ(make(fields("Sovereign")), MakeResult::Made);
        // Replaced where it is: one plugin file, under its own name.
        EXPECT_EQ(QDir(pluginFolder()).entryList(QDir::Files), QStringList{c.onDisk});
        EXPECT_TRUE(readFile(file).contains("Foundation.ShipDef.Sovereign = Foundation.FedShipDef("));
        EXPECT_EQ(pac.said, QStringList{c.disabled ? QString("Information: The Ship Plugin %1 has been Replaced and "
                                                             "stays Disabled: Enable it on the Menus page to add your "
                                                             "Ship to the Game!")
                                                         .arg(c.onDisk)
                                                   : "Information: Your Ship has been added to the Game!!!"});
    }
}

// Everything is asked before anything is written: a No to making the ship
// script leaves no plugin pointing at nothing, and the plugin the user
// agreed to replace stays as it was.
TEST_F(ShipPluginMakerTest, AMissingShipScriptIsMadeFromTheTemplateOnlyOnYes)
{
    // No and a closed box both decline before anything is written, and the Menus page is never
    // reached.
    for (const QString answer : {"No", ""}) {
        pac.said.clear();
        pac.answers = {answer};
        const auto before = packtest::snapshot(root);
        EXPECT_EQ(make(fields()), MakeResult::Declined);
        EXPECT_EQ(packtest::snapshot(root), before);
        EXPECT_EQ(pac.said, (QStringList{"Warning: Akira.py file does not exist for this Ship Name!",
                                         "Warning: If ALL Required files exist you can Create one!",
                                         "Information: No Plugin has been made for Akira: a Ship Plugin without its "
                                         "Ship Script Akira.py would be Disabled!"}));
        EXPECT_EQ(menusOpened, 0);
    }
    // One question per run, so two runs give two identical questions.
    EXPECT_EQ(pac.asked, (QStringList{"Would you like to Attempt to Create one???",
                                      "Would you like to Attempt to Create one???"}));

    // A plugin already present adds a replace question after the create question; Yes then No must
    // leave the plugin as it was and make no script.
    const QByteArray handMade = gametest::handMadePlugin("Akira");
    ASSERT_TRUE(writeFile(plugin("Akira"), handMade));
    pac.answers = {"Yes", "No"};
    EXPECT_EQ(make(fields()), MakeResult::Declined);
    EXPECT_EQ(readFile(plugin("Akira")), handMade);
    EXPECT_FALSE(QFile::exists(script("Akira")));
    ASSERT_TRUE(QFile::remove(plugin("Akira")));

    pac.said.clear();
    pac.answers = {"Yes"};
    // With no plugin present a single Yes is enough: the script is made from the template, the
    // plugin written and the Menus page opened once.
    EXPECT_EQ(make(fields()), MakeResult::Made);
    EXPECT_EQ(readFile(script("Akira")), "import App\r\ndef GetShipStats():\r\n"
                                         "\treturn { \"Name\": \"Akira\", \"HardpointFile\": \"Akira\", }\r\n");
    EXPECT_TRUE(QFile::exists(plugin("Akira")));
    EXPECT_EQ(menusOpened, 1);
    // mid(2) skips the two warnings about the missing script that come before the question.
    EXPECT_EQ(pac.said.mid(2), (QStringList{"Information: Akira.py has been created... Checking File Structures...",
                                            "Information: Your Ship has been added to the Game!!!"}));
}

// A game folder on Linux holds "galaxy.py" where the name typed is "Galaxy":
// the game finds it, so nothing is asked and the mod's script stays.
TEST_F(ShipPluginMakerTest, AShipScriptInAnotherCaseIsTheShipsScript)
{
    ASSERT_TRUE(writeFile(script("galaxy"), "the mod's own script"));

    // A script whose name differs only in case counts as the ship's script, so there is no
    // question and no template copy.
    EXPECT_EQ(make(fields("Galaxy")), MakeResult::Made);

    EXPECT_EQ(readFile(script("galaxy")), "the mod's own script");
    EXPECT_FALSE(QFile::exists(script("Galaxy")));
    EXPECT_TRUE(pac.asked.isEmpty());
    EXPECT_TRUE(QFile::exists(plugin("Galaxy")));
    EXPECT_EQ(pac.said, QStringList{"Information: Your Ship has been added to the Game!!!"});
    EXPECT_EQ(menusOpened, 0);
}

TEST_F(ShipPluginMakerTest, AMissingTemplateIsSaidAndNothingIsWritten)
{
    // Without the template, the Yes to making the script meets nothing to copy and the command
    // fails before any write.
    QFile::remove(programFile("/Backup/Galaxy.py"));
    pac.answers = {"Yes"};
    const auto before = packtest::snapshot(root);

    EXPECT_EQ(make(fields()), MakeResult::Failed);

    EXPECT_EQ(packtest::snapshot(root), before);
    // The template path is shown relative to the program folder, with backslashes.
    EXPECT_EQ(pac.said.last(), "Critical: The template Ship Script \\Backup\\Galaxy.py is missing, so Akira.py was "
                               "not created and no Plugin has been made!");
    EXPECT_FALSE(pac.said.join('\n').contains("has been created"));
    EXPECT_EQ(menusOpened, 0);
}

// The check of the enabled ships that follows may disable the new plugin:
// then the closing message says so, and why.
TEST_F(ShipPluginMakerTest, APluginDisabledByTheCheckIsNotReportedAsAdded)
{
    // Captured by reference, so the check closure acts on the ship of the current call, Akira and
    // then Defiant.
    QString ship = "Akira";
    bool scriptGone = false;
    // Runs during the Menus-page visit after the plugin is written, moving it to .Disabled;
    // scriptGone also removes the ship script so the second message names it as the reason.
    check = [&] {
        QFile::rename(plugin(ship), gameFile("/scripts/Custom/Ships/" + ship + ".Disabled"));
        if (scriptGone)
            QFile::remove(script(ship));
    };
    pac.answers = {"Yes"};

    EXPECT_EQ(make(fields(ship)), MakeResult::Made);

    // The template's script names a hardpoint script that is not there.
    EXPECT_EQ(pac.said.last(), "Warning: Your Ship has been added to the Game, but it has been Disabled: 1 of the "
                               "files its Ship Script names are missing, please use the File Checker!");
    // Once the plugin is disabled, the plain success line must not appear as well.
    EXPECT_FALSE(pac.said.contains("Information: Your Ship has been added to the Game!!!"));

    // Without a ship script the reason is the missing script.
    scriptGone = true;
    pac.answers = {"Yes"};
    ship = "Defiant";
    // Only the reason in the last message is checked here, not the result.
    make(fields(ship));
    EXPECT_EQ(pac.said.last(), "Warning: Your Ship has been added to the Game, but it has been Disabled: its Ship "
                               "Script Defiant.py was not found!");
}

// With the plugin folder gone the plugin cannot be written; the only report is one message box,
// and nothing is said or asked, since the script exists.
TEST_F(ShipPluginMakerTest, APluginThatCannotBeWrittenEndsTheCommandWithItsMessageBox)
{
    ASSERT_TRUE(writeFile(script("Akira"), "script"));
    ASSERT_TRUE(QDir(game + "/scripts/Custom/Ships").removeRecursively());
    EXPECT_EQ(make(fields()), MakeResult::Failed);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("Can't write to File "));
    EXPECT_TRUE(pac.said.isEmpty());
    EXPECT_TRUE(pac.asked.isEmpty());
}

// The ship script made from the template comes with its plugin or not at
// all: when the plugin cannot be made (the plugin folder cannot be locked, or
// the plugin cannot be written) no script of that command stays behind, and
// the user is told which of the two was not made.
TEST_F(ShipPluginMakerTest, APluginThatCannotBeMadeLeavesNoShipScriptBehind)
{
    const QString folder = pluginFolder();
    { const core::PluginFolderLock once; }  // the lock file stays beside the folder
    // The lock case expects a message naming both the plugin folder and its parent Custom folder
    // in shown form, since locking fails at the parent.
    const QString shownFolder = platform::shownPath(game + "/scripts/Custom/Ships");
    struct Case {
        const char* what;
        std::function<void()> fault, undo;
        QStringList answers;
        QString said;  // the last thing said
    };
    // The lock hook returns -1 with errno ENOLCK, whose system text ends the expected message; the
    // read-only plugin needs two Yes answers, to make the script and to replace the plugin.
    const Case cases[] = {
        {"the folder cannot be locked",
         [] { platform::faultHooks().lock = [](int, int) { return errno = ENOLCK, -1; }; },
         [] { platform::faultHooks().lock = nullptr; }, {"Yes"},
         "Critical: No Plugin has been made, and no Ship Script Akira.py either: the Ship plugin folder " + shownFolder
             + " could not be locked: the folder " + platform::shownPath(game + "/scripts/Custom")
             + " can't be locked (No locks available)"},
        {"a read-only plugin",
         [&] {
             // An owner-read-only plugin lets the questions pass but makes the final write fail.
             writeFile(plugin("Akira"), "the mod's plugin");
             QFile::setPermissions(plugin("Akira"), QFileDevice::ReadOwner);
         },
         [&] {
             QFile::setPermissions(plugin("Akira"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             QFile::remove(plugin("Akira"));
         },
         {"Yes", "Yes"},
         "Warning: No Plugin has been made for Akira, and the Ship Script Akira.py made for it has been taken out "
         "again."},
        {"the plugin folder is a file",
         [&] {
             // A regular file in place of the plugin folder makes creating the plugin in it fail;
             // no plugin exists, so only one Yes is needed.
             QDir(folder).removeRecursively();
             writeFile(folder, "not a folder");
         },
         [&] {
             QFile::remove(folder);
             QDir().mkpath(folder);
         },
         {"Yes"},
         "Warning: No Plugin has been made for Akira, and the Ship Script Akira.py made for it has been taken out "
         "again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pac.said.clear();
        boxes.shown.clear();
        c.fault();
        pac.answers = c.answers;
        // Snapshot taken after the fault is set, so equality afterwards proves the script the
        // command made was taken out again.
        const auto before = packtest::snapshot(root);
        EXPECT_EQ(make(fields()), MakeResult::Failed);
        EXPECT_EQ(packtest::snapshot(root), before);
        ASSERT_FALSE(pac.said.isEmpty());
        EXPECT_EQ(pac.said.last().toStdString(), c.said.toStdString());
        EXPECT_FALSE(pac.said.join('\n').contains("has been created")) << pac.said.join('\n').toStdString();
        EXPECT_EQ(menusOpened, 0);
        // Undo restores permissions or the folder so the next case starts from the same tree.
        c.undo();
    }
    // A script that is no longer what the command wrote is somebody else's.
    pac.said.clear();
    // The same file-as-folder fault, but the box shown for the failed write changes the created
    // script before the maker tries to remove it.
    QDir(folder).removeRecursively();
    writeFile(folder, "not a folder");
    // The box appears before the script is taken out, so the script no longer holds what the
    // command wrote and must be left alone.
    boxes.onShow = [&] { writeFile(script("Akira"), "changed meanwhile"); };
    pac.answers = {"Yes"};
    EXPECT_EQ(make(fields()), MakeResult::Failed);
    // The changed script stays and the message says it could not be taken out.
    EXPECT_EQ(readFile(script("Akira")), "changed meanwhile");
    EXPECT_EQ(pac.said.last().toStdString(), "Critical: No Plugin has been made for Akira, but the Ship Script Akira.py made for it "
                               "could not be taken out again: it has been changed since");
}

}  // namespace
