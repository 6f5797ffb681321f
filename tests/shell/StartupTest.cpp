/*
 * Checks InitProgram, the start-up routine, against a temporary program folder and a fake Wine
 * prefix found through WINEPREFIX, whose registry holds the game's install keys. The hooks record
 * window calls, things said, questions, sounds and boxes instead of showing them. The tests cover:
 * choosing the game folder from the stored setting or the V1.0 and V1.1 keys; the order of
 * start-up steps and the default switches; stored switches; missing core files ending the run; the
 * framework install question; and moving an old plugin layout. Each test starts with cleared
 * settings and an empty registry.
 */
#include "shell/Startup.h"

#include "core/Settings.h"
#include "platform/WinPath.h"

#include "shell/StartupFakes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using apptest::readFile;
using apptest::writeFile;

// kNotInstalled is said before the install question and again when copying fails; the others are
// compared whole.
const QString kNotInstalled = QStringLiteral("Critical: The Newest Foundation System is not installed!!!");
const QString kInstalled = QStringLiteral("Information: Foundation System has been installed!!!");
const QString kOkThen = QStringLiteral("Information: OK Then, Please Select a Copy of BC that has Foundation Installed");
const QString kChooseFolder =
    QStringLiteral("Information: Vantrel could not find your Bridge Commander folder!!!  Please choose your game "
                   "folder (the folder that holds stbc.exe) and click Save Changes.");

// A program folder with its core file, a Wine prefix whose C: drive holds the
// game at C:\Games\BC, and the game's registry keys as the test wants them.
class StartupTest : public ::testing::Test {
protected:
    // Installs the recording windows on construction and removes them on destruction; declared
    // first, so it outlives the other members.
    apptest::StartupHookScope hooks;
    QTemporaryDir dir;
    // Both the value and whether it was set are kept, so TearDown can restore an unset variable as
    // unset rather than as empty.
    QByteArray oldPrefix = qgetenv("WINEPREFIX");
    bool hadPrefix = qEnvironmentVariableIsSet("WINEPREFIX");

    QString prog() const { return dir.filePath("prog"); }
    QString prefix() const { return dir.filePath("prefix"); }
    // The game folder as a native path.
    QString game(const QString& rel = QString()) const
    {
        // "/rel" is added only when rel is given, so game() names the folder itself with no
        // trailing slash.
        return dir.filePath("prefix/drive_c/Games/BC") + (rel.isEmpty() ? QString() : "/" + rel);
    }
    // The same folder in the Windows form that the registry and settings hold; the c: link maps it
    // to game().
    const QString gameWin = QStringLiteral("C:\\Games\\BC");

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Settings are cleared before and after each test so no stored game path or switch reaches
        // another test.
        apptest::clearSettings();
        // The core file whose absence ends the program, as MissingCoreFiles shows by removing it.
        ASSERT_TRUE(writeFile(prog() + "/Gfx/VideoFX/LCARS_Main000.jpg"));
        SetProgramFolder(prog());
        QDir().mkpath(prefix() + "/dosdevices");
        QDir().mkpath(prefix() + "/drive_c");
        ASSERT_TRUE(QFile::link("../drive_c", prefix() + "/dosdevices/c:"));
        qputenv("WINEPREFIX", QFile::encodeName(prefix()));
        // Every test starts with a registry that has a header and no game keys.
        setRegistry({});
    }
    void TearDown() override
    {
        if (hadPrefix)
            qputenv("WINEPREFIX", oldPrefix);
        else
            qunsetenv("WINEPREFIX");
        apptest::clearSettings();
    }

    // Keys: version ("V1.0", "V1.1") -> install path.
    void setRegistry(const std::vector<std::pair<QString, QString>>& keys)
    {
        QByteArray reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n";
        for (const auto& [version, installPath] : keys) {
            QString value = installPath;
            // Backslashes are doubled as the registry file stores them, so C:\Games\BC is written
            // as C:\\Games\\BC.
            value.replace("\\", "\\\\");
            reg += "[Software\\\\Activision\\\\Star Trek: Bridge Commander\\\\" + version.toLatin1() + "] 1700000000\n";
            reg += "#time=1d9a1b2c3d4e5f6\n";
            reg += "\"INSTALLPATH\"=\"" + value.toLatin1() + "\"\n\n";
        }
        ASSERT_TRUE(writeFile(prefix() + "/system.reg", reg));
    }

    // A complete game with Foundation installed.
    void makeGame(const QString& nativeFolder, bool foundation = true)
    {
        ASSERT_TRUE(writeFile(nativeFolder + "/stbc.exe"));
        if (foundation) {
            ASSERT_TRUE(writeFile(nativeFolder + "/scripts/Custom/FoundationConfig.py"));
        }
    }
};

TEST_F(StartupTest, SettlesTheGameFolderFromTheStoreOrTheRegistry)
{
    const QString other = dir.filePath("prefix/drive_c/Other");
    const QString empty = QStringLiteral("<none>");
    struct Case {
        const char* name;
        QString stored;  // "<none>": nothing stored
        std::vector<std::pair<QString, QString>> keys;
        QString expected;
    };
    // Trace: a stored folder that is no game is passed over, and V1.0 wins over V1.1 when both
    // exist. A valid stored native path is kept as is over a V1.0 key. A V1.0 key with an empty
    // value is skipped for V1.1.
    const Case cases[] = {
        {"first start, V1.0 key", empty, {{"V1.0", gameWin}}, gameWin},
        {"stored folder gone, V1.1 key only", "C:\\Gone", {{"V1.1", "C:\\Other"}}, "C:\\Other"},
        {"stored folder gone, both keys", "C:\\Gone", {{"V1.0", gameWin}, {"V1.1", "C:\\Other"}}, gameWin},
        {"stored folder valid, no keys", "C:\\Other", {}, "C:\\Other"},
        {"stored native folder valid, V1.0 key", other, {{"V1.0", gameWin}}, other},
        {"nothing anywhere", empty, {}, ""},
        {"V1.0 key without its value, V1.1 key", empty, {{"V1.0", ""}, {"V1.1", "C:\\Other"}}, "C:\\Other"},
    };
    // Both folders are real games, so any stored or registry path naming them is valid.
    makeGame(game());
    makeGame(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::clearSettings();
        // Resets the global state so a game path chosen in the last case cannot carry over.
        LIB() = {};
        if (c.stored != empty)
            SaveSetting("GamePath", c.stored);
        setRegistry(c.keys);
        hooks.pac.said.clear();
        hooks.windows.calls.clear();

        InitProgram();

        EXPECT_EQ(LIB().GamePath, c.expected);
        // The chosen folder is saved back. In "nothing anywhere" an empty string is stored, not
        // left absent, since "<absent>" would fail the comparison.
        EXPECT_EQ(GetSetting("GamePath", "<absent>"), c.expected);
        EXPECT_FALSE(hooks.windows.calls.contains("end"));
        if (c.expected.isEmpty()) {
            // No game: said first, no Foundation message and no install
            // offered; the user is sent to Options to choose the folder.
            EXPECT_TRUE(hooks.pac.questions.isEmpty());
            // With no game, exactly one message is said.
            EXPECT_EQ(hooks.pac.said, (QStringList{kChooseFolder}));
            EXPECT_TRUE(hooks.windows.calls.contains("options"));
        } else {
            EXPECT_TRUE(hooks.pac.said.isEmpty());
        }
    }
}

TEST_F(StartupTest, RunsItsStepsInOrderWithTheDefaultSwitches)
{
    makeGame(game());
    setRegistry({{"V1.0", gameWin}});
    InitProgram();

    EXPECT_EQ(LIB().AppVersion, QStringLiteral("BETA v4.4"));
    EXPECT_EQ(LIB().ReadChunkSize, 1024);
    EXPECT_FALSE(PAC().PacHelperOn);
    EXPECT_TRUE(LIB().SoundFXOn);
    EXPECT_TRUE(LIB().VideoFXOn);
    // Steps run in this order, with no options window when a game with the framework is found.
    EXPECT_EQ(hooks.windows.calls, (QStringList{"assistant", "menu", "status"}));
    EXPECT_EQ(hooks.windows.status, QStringLiteral("Standing By..."));
    // The help file is set to the .chm under the program folder.
    EXPECT_EQ(hooks.windows.helpFile, prog() + "/Help/Help System.chm");
    // One start-up sound, played with the flag value checked below.
    ASSERT_EQ(hooks.sounds.played.size(), 1u);
    EXPECT_EQ(hooks.sounds.played[0].first, prog() + "/Sfx/SystemsOnline.wav");
    EXPECT_EQ(hooks.sounds.played[0].second, 0x20001u);
    EXPECT_TRUE(hooks.boxes.boxes.empty());
}

TEST_F(StartupTest, ReadsTheStoredSwitchesAndKeepsOnesItCannotRead)
{
    makeGame(game());
    setRegistry({{"V1.0", gameWin}});
    SaveSetting("PacHelper", "0");
    SaveSetting("SoundFX", "0");
    // A value that is not a number, so the switch keeps its earlier state.
    SaveSetting("VideoFX", "abc");
    // Set beforehand so a reset to a default would show.
    LIB().VideoFXOn = true;  // as an earlier run left it
    InitProgram();
    EXPECT_FALSE(PAC().PacHelperOn);
    EXPECT_FALSE(LIB().SoundFXOn);
    EXPECT_TRUE(LIB().VideoFXOn);
    EXPECT_TRUE(hooks.sounds.played.empty());  // sound off: no start-up sound
}

TEST_F(StartupTest, AssistantWithoutItsWindowStaysOffForTheRunAndTheSwitchStaysStored)
{
    makeGame(game());
    setRegistry({{"V1.0", gameWin}});
    SaveSetting("PacHelper", "1");
    hooks.windows.assistantLoads = false;
    InitProgram();
    // The window failed to load, so the assistant is off for this run, but the stored "1" is not
    // overwritten.
    EXPECT_FALSE(PAC().PacHelperOn);
    EXPECT_EQ(GetSetting("PacHelper"), QStringLiteral("1"));
    EXPECT_TRUE(hooks.pac.said.isEmpty());  // no greeting into a window that is not there

    hooks.windows.assistantLoads = true;
    // With the window loading, the same stored "1" turns the assistant back on.
    InitProgram();
    EXPECT_TRUE(PAC().PacHelperOn);
}

TEST_F(StartupTest, MissingCoreFilesEndTheProgramWithAPlainBoxEvenWithTheAssistantOn)
{
    // Without the core file the run must stop before any other step.
    QFile::remove(prog() + "/Gfx/VideoFX/LCARS_Main000.jpg");
    makeGame(game());
    setRegistry({{"V1.0", gameWin}});
    SaveSetting("PacHelper", "1");
    // Set on to show that the end box stays plain and nothing is said, even with the assistant on.
    PAC().PacHelperOn = true;  // a re-run with the assistant on
    const QByteArray before = readFile(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName());

    InitProgram();

    ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
    EXPECT_EQ(hooks.boxes.boxes[0].text,
              QStringLiteral("Vantrel is missing Core Files, please install the Full version of Vantrel!!!"));
    EXPECT_EQ(hooks.boxes.boxes[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(hooks.boxes.boxes[0].icon, MessageBoxes::Icon::Critical);
    // Only "end" is called: no assistant, menu or status.
    EXPECT_EQ(hooks.windows.calls, QStringList{"end"});
    EXPECT_TRUE(hooks.pac.said.isEmpty());
    EXPECT_TRUE(hooks.sounds.played.empty());
    EXPECT_EQ(readFile(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName()), before);
}

TEST_F(StartupTest, FoundationQuestionRoads)
{
    // Whole gives a full copy to install; Missing leaves only a readme; CannotBeCopied keeps the
    // copy but puts a file where the game's scripts/Custom folder must go.
    enum class Copy { Whole, Missing, CannotBeCopied };
    struct Case {
        const char* name;
        QString answer;
        Copy copy;  // the program folder's Foundation copy
        QStringList said;
        bool options;
        bool prepared;  // the game's compiled scripts deleted, their sources made writable
        bool installed;
    };
    // The folder appears in the message in windowsPath form.
    const QString noCopy = "Critical: There is no copy of the Foundation System in " +
                           platform::windowsPath(prog() + "/Foundation") +
                           "!!!  Nothing has been changed.  Place a copy of its files there (the folder must hold "
                           "scripts\\Custom\\FoundationConfig.py) and start Vantrel again.";
    // Trace: a missing copy is found before the game is touched, so nothing is prepared. A failing
    // copy comes after preparation, so compiled scripts are already gone, and kNotInstalled is
    // said again. No and a closed box both lead to Options.
    const Case cases[] = {
        {"yes, copy works", "Yes", Copy::Whole, {kNotInstalled, kInstalled}, false, true, true},
        {"yes, no copy to install", "Yes", Copy::Missing, {kNotInstalled, noCopy}, false, false, false},
        {"yes, copy fails", "Yes", Copy::CannotBeCopied, {kNotInstalled, kNotInstalled}, false, true, false},
        {"no", "No", Copy::Whole, {kNotInstalled, kOkThen}, true, false, false},
        {"box closed", "", Copy::Whole, {kNotInstalled, kOkThen}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Game and copy are rebuilt each round, since earlier rounds installed or deleted files.
        QDir(game()).removeRecursively();
        QDir(prog() + "/Foundation").removeRecursively();
        makeGame(game(), false);
        ASSERT_TRUE(writeFile(game("scripts/Foundation.py"), "old"));
        // Read-only so preparation can be seen making it writable.
        QFile::setPermissions(game("scripts/Foundation.py"), QFileDevice::ReadOwner);
        ASSERT_TRUE(writeFile(game("scripts/Foundation.pyc")));
        ASSERT_TRUE(writeFile(game("scripts/AI/Compound/BasicAttack.pyc")));
        ASSERT_TRUE(writeFile(game("scripts/Other.pyc")));
        ASSERT_TRUE(writeFile(game("data/TGL/Ships.TGL")));
        QFile::setPermissions(game("data/TGL/Ships.TGL"), QFileDevice::ReadOwner);
        QDir().mkpath(prog() + "/Foundation");
        if (c.copy != Copy::Missing) {
            ASSERT_TRUE(writeFile(prog() + "/Foundation/Scripts/Custom/FoundationConfig.py", "config"));
            ASSERT_TRUE(writeFile(prog() + "/Foundation/Scripts/Foundation.py", "new"));
        } else {
            // Something else there is no framework.
            ASSERT_TRUE(writeFile(prog() + "/Foundation/README.txt", "place it here"));
        }
        if (c.copy == Copy::CannotBeCopied) {
            ASSERT_TRUE(writeFile(game("scripts/Custom"), "a file where the folder should be"));
        }
        setRegistry({{"V1.0", gameWin}});
        apptest::clearSettings();
        hooks.pac.said.clear();
        hooks.pac.questions.clear();
        hooks.pac.firsts.clear();
        // An empty answer is the box closed.
        hooks.pac.answer = c.answer;
        hooks.windows.calls.clear();
        hooks.sounds.played.clear();

        InitProgram();

        // Asked exactly once, with No as the default button.
        EXPECT_EQ(hooks.pac.questions, QStringList{"Install Foundation Now?"});
        // Yes replaces the game's files: No has the keyboard.
        EXPECT_EQ(hooks.pac.firsts, std::vector<PacFirst>{PacFirst::No});
        EXPECT_EQ(hooks.pac.said, c.said);
        EXPECT_EQ(hooks.windows.calls.contains("options"), c.options);
        EXPECT_EQ(QFileInfo(game("scripts/Custom/FoundationConfig.py")).isFile(), c.installed);
        EXPECT_FALSE(QFileInfo::exists(game("Scripts")));
        // Preparation deletes these two compiled scripts.
        EXPECT_EQ(QFileInfo::exists(game("scripts/Foundation.pyc")), !c.prepared);
        EXPECT_EQ(QFileInfo::exists(game("scripts/AI/Compound/BasicAttack.pyc")), !c.prepared);
        EXPECT_TRUE(QFileInfo::exists(game("scripts/Other.pyc")));  // not one of the sixteen
        EXPECT_EQ(bool(QFile::permissions(game("scripts/Foundation.py")) & QFileDevice::WriteOwner), c.prepared);
        EXPECT_EQ(readFile(game("scripts/Foundation.py")), c.installed ? "new" : "old");
        // The TGL files become writable on every road.
        EXPECT_TRUE(QFile::permissions(game("data/TGL/Ships.TGL")) & QFileDevice::WriteOwner);
        // Critical sound to its end, then the question's sound.
        ASSERT_GE(hooks.sounds.played.size(), 3u);
        // Index 0 is not checked; the critical sound and the question's sound use different flag
        // values.
        EXPECT_EQ(hooks.sounds.played[1], std::make_pair(prog() + "/Sfx/CriticalError.wav", std::uint32_t(0x20000)));
        EXPECT_EQ(hooks.sounds.played[2], std::make_pair(prog() + "/Sfx/Question.wav", std::uint32_t(0x20001)));
    }
}

class UpgradeTest : public StartupTest {
protected:
    // A game with the framework and the new layout folders, plus an old layout in
    // scripts/Plugins/Custom with the loader Custom.py and a ship Galaxy.py. Ships also holds an
    // older Galaxy.py, so an overwrite can be seen.
    void SetUp() override
    {
        StartupTest::SetUp();
        makeGame(game());
        setRegistry({{"V1.0", gameWin}});
        QDir().mkpath(game("scripts/Custom/Ships"));
        QDir().mkpath(game("scripts/Custom/Autoload"));  // as the game spells it
        ASSERT_TRUE(writeFile(game("scripts/Plugins/Custom/Custom.py"), "loader"));
        ASSERT_TRUE(writeFile(game("scripts/Plugins/Custom/Galaxy.py"), "galaxy"));
        ASSERT_TRUE(writeFile(game("scripts/Plugins/Custom/Galaxy.pyc")));
        ASSERT_TRUE(writeFile(game("scripts/Custom/Ships/Galaxy.py"), "older galaxy"));
    }
    // Searches every box for the upgrade notice with its title and no icon, wherever it falls.
    bool upgradedBox() const
    {
        for (const auto& b : hooks.boxes.boxes)
            if (b.text == "Vantrel BETA v4.4 has upgraded your files!" && b.title == "Vantrel"
                && b.icon == MessageBoxes::Icon::None)
                return true;
        return false;
    }
};

TEST_F(UpgradeTest, MovesAnOldLayoutWhole)
{
    // A plugin at the top of Plugins, so Plugins holds nothing but old-layout files.
    ASSERT_TRUE(writeFile(game("scripts/Plugins/Sounds.py"), "sounds"));
    ASSERT_TRUE(writeFile(game("scripts/Plugins/Sounds.pyc")));
    InitProgram();
    // The moved ship replaces the older one, and the loader is not moved among the ships.
    EXPECT_EQ(readFile(game("scripts/Custom/Ships/Galaxy.py")), "galaxy");
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Custom/Ships/Custom.py")));
    EXPECT_EQ(readFile(game("scripts/Custom/Autoload/Sounds.py")), "sounds");
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Custom/AutoLoad")));
    // Nothing was left, so the whole Plugins folder is removed.
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins")));
    EXPECT_TRUE(upgradedBox());
    EXPECT_EQ(hooks.boxes.boxes.size(), 1u);
}

TEST_F(UpgradeTest, WithoutPluginsAtTheTopMovesTheShipsAndKeepsTheRest)
{
    // A file that is no plugin sits at the top of Plugins.
    ASSERT_TRUE(writeFile(game("scripts/Plugins/readme.txt"), "notes"));
    InitProgram();
    EXPECT_EQ(readFile(game("scripts/Custom/Ships/Galaxy.py")), "galaxy");
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Custom/Ships/Custom.py")));
    // The ship folder is emptied and removed, but Plugins stays for the readme.
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins/Custom")));
    EXPECT_EQ(readFile(game("scripts/Plugins/readme.txt")), "notes");
    EXPECT_TRUE(upgradedBox());

    hooks.boxes.boxes.clear();
    InitProgram();  // the next start finds no old layout
    // Neither box nor change on the second run.
    EXPECT_TRUE(hooks.boxes.boxes.empty());
    EXPECT_EQ(readFile(game("scripts/Plugins/readme.txt")), "notes");
}

// What was not moved stays where it is, and the upgrade still runs to its
// end: no old loader is left among the ship plugins, and the next start
// has nothing to do.
TEST_F(UpgradeTest, LeavesWhatItDidNotMoveAndStillEndsTheUpgrade)
{
    ASSERT_TRUE(writeFile(game("scripts/Plugins/Custom/Warbird.Disabled"), "switched off"));
    ASSERT_TRUE(writeFile(game("scripts/Plugins/Custom/Data/model.nif"), "model"));
    ASSERT_TRUE(writeFile(game("scripts/Plugins/Sounds.py"), "sounds"));
    // Two starts give the same files; only the first shows the box.
    for (int start = 0; start < 2; ++start) {
        hooks.boxes.boxes.clear();
        InitProgram();
        EXPECT_EQ(readFile(game("scripts/Custom/Ships/Galaxy.py")), "galaxy");
        EXPECT_FALSE(QFileInfo::exists(game("scripts/Custom/Ships/Custom.py")));
        EXPECT_EQ(readFile(game("scripts/Plugins/Custom/Warbird.Disabled")), "switched off");
        EXPECT_EQ(readFile(game("scripts/Plugins/Custom/Data/model.nif")), "model");
        EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins/Custom/Galaxy.py")));
        EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins/Custom/Galaxy.pyc")));
        EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins/Custom/Custom.py")));
        EXPECT_EQ(readFile(game("scripts/Custom/Autoload/Sounds.py")), "sounds");
        EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins/Sounds.py")));
        // Said once, by the start that upgraded.
        EXPECT_EQ(upgradedBox(), start == 0) << "start " << start;
    }
}

TEST_F(UpgradeTest, ALoaderThatCannotBeTakenOutIsTriedAgainAtTheNextStart)
{
    // Left among the ship plugins by an earlier start, read-only.
    ASSERT_TRUE(writeFile(game("scripts/Custom/Ships/Custom.py"), "loader"));
    // A loader left read-only among the ships.
    ASSERT_TRUE(QFile::setPermissions(game("scripts/Custom/Ships/Custom.py"), QFileDevice::ReadOwner));
    InitProgram();
    EXPECT_EQ(readFile(game("scripts/Custom/Ships/Galaxy.py")), "galaxy");
    EXPECT_TRUE(QFileInfo::exists(game("scripts/Plugins/Custom/Custom.py")));
    // The ship moves, but the loader stays in the old folder and no box is shown, so the upgrade
    // is not yet finished.
    EXPECT_FALSE(upgradedBox());

    ASSERT_TRUE(QFile::setPermissions(game("scripts/Custom/Ships/Custom.py"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Once the file is writable, the next start removes it, clears Plugins and shows the box.
    InitProgram();
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Custom/Ships/Custom.py")));
    EXPECT_FALSE(QFileInfo::exists(game("scripts/Plugins")));
    EXPECT_TRUE(upgradedBox());
}

TEST_F(UpgradeTest, FailsWhenTheNewLayoutIsMissing)
{
    // Without the new ship folder, nothing is moved: the ship and loader stay and no box is shown.
    QDir(game("scripts/Custom/Ships")).removeRecursively();
    InitProgram();
    EXPECT_EQ(readFile(game("scripts/Plugins/Custom/Galaxy.py")), "galaxy");
    EXPECT_TRUE(QFileInfo::exists(game("scripts/Plugins/Custom/Custom.py")));
    EXPECT_FALSE(upgradedBox());
}

}  // namespace
