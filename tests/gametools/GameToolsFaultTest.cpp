// The Menus page's writes with their faults made to happen: a full or
// read-only disk under the game's QuickBattle.TGL and its ship plugins, and
// read-only files. What could not be written is said with the file in
// Windows form and the system's reason, and nothing is left half-done.

#include "gametools/MenusCommands.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"
#include "core/TablePairCommit.h"
#include "gametools/ShipPluginMaker.h"
#include "gametools/SoundPlugin.h"
#include "gametools/SoundPluginCommands.h"

#include "gametools/GameFolderKit.h"
#include "packager/PackagerTestKit.h"
#include "platform/ImmutableMarks.h"
#include "platform/SmallFileSystem.h"
#include "tgltools/GameTGLUpdate.h"
#include "platform/WinPath.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

using gametest::filesIn;
using gametest::GameFolder;
using gametest::makerPlugin;
using gametest::readFile;
using gametest::writeFile;
using gametest::writeTable;

// Replaces the file's whole permission set, so either way group and other bits end up cleared;
// read-only leaves only owner read, and undoing gives owner read and write back.
void setReadOnly(const QString& path, bool readOnly)
{
    QFile::setPermissions(path, readOnly ? QFileDevice::ReadOwner : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// What the user is told names no native path: the temporary root is "/…".
void expectWindowsPaths(const QStringList& said, const QString& root)
{
    // Any forward slash fails the check, not just the temporary root, so a message passes only if
    // every path in it is in Windows form with backslashes.
    for (const QString& text : said) {
        EXPECT_FALSE(text.contains(root)) << text.toStdString();
        EXPECT_FALSE(text.contains('/')) << text.toStdString();
    }
}

// Members are initialised in declaration order, so f must stay first: root, qbFolder, qb and
// species are all worked out from its folders.
class GameToolsFaultTest : public ::testing::Test {
protected:
    GameFolder f;
    // game("") ends in "game/", so removing that many characters leaves the temporary folder with
    // its slash, e.g. "/tmp/abc/game/" becomes "/tmp/abc/".
    QString root = f.game(QString()).chopped(QStringLiteral("game/").size());
    QString qbFolder = f.game("data/TGL/QuickBattle");
    QString qb = qbFolder + "/QuickBattle.TGL";
    QString species = f.pf("QBMenus/Species.TGL");

    // QuickBattle.TGL gets every stock species menu, 200 ship entries and then the one custom menu
    // "Borg Ships"; Species.TGL lists only that custom menu, so the two tables agree on it.
    void writeTables()
    {
        std::vector<std::pair<QString, QString>> entries;
        for (const QString& menu : core::StockSpecies())
            entries.emplace_back(menu, menu);
        for (int i = 0; i < 200; ++i)
            entries.emplace_back(QStringLiteral("QBShip%1").arg(i), QStringLiteral("USS Ship %1").arg(i));
        entries.emplace_back(QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships"));
        writeTable(qb, entries);
        writeTable(species, {{QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships")}});
    }
};

TEST_F(GameToolsFaultTest, AQBMenuChangeThatCannotBeWrittenLeavesBothTablesAsTheyWere)
{
    // The folder is emptied so the small file system can be mounted in its place; the tables are
    // written only after mounting, so they live on it and its faults reach them.
    ASSERT_TRUE(QDir(qbFolder).removeRecursively());
    fstest::SmallFileSystem disk(qbFolder, 256);
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    writeTables();
    const QByteArray qbBefore = readFile(qb), speciesBefore = readFile(species);
    // A first change takes the lock file that stays beside the table.
    {
        gametools::SpeciesTables tables;
        QString problem;
        ASSERT_TRUE(tables.load(&problem)) << problem.toStdString();
        ASSERT_TRUE(tables.write(&problem)) << problem.toStdString();
    }
    const QString shownQB = platform::shownPath(qb);
    const QString shownSpecies = platform::shownPath(species);
    // Makes sure the shown form really is a Windows path on the Z: drive, so the slash check in
    // expectWindowsPaths tests something.
    ASSERT_TRUE(shownQB.startsWith("Z:\\"));

    const QString notAdded = "Critical: The QB Menus were not changed, a file could not be written: ";
    const QString notRemoved = "Critical: The QB Menu could not be Removed, a file could not be written: ";
    // fault runs after the page has loaded and before the command, undo right after it, so the
    // checks and the next case see a writable disk again; said is the one message expected.
    struct Case {
        const char* what;
        bool remove;  // "Delete QB Menu" of the one custom menu, else "Add QB Menu"
        std::function<void()> fault, undo;
        QString said;
    };
    const Case cases[] = {
        {"full disk", false, [&] { ASSERT_TRUE(disk.fill()); }, [&] { QFile::remove(qbFolder + "/.filler"); },
         notAdded + shownQB + ": No space left on device"},
        {"read-only QuickBattle.TGL", false, [&] { setReadOnly(qb, true); }, [&] { setReadOnly(qb, false); },
         notAdded + shownQB + ": Permission denied"},
        {"read-only disk", false, [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, [&] { disk.setReadOnly(false); },
         notAdded + shownQB + ": Read-only file system"},
        {"read-only species file", false, [&] { setReadOnly(species, true); }, [&] { setReadOnly(species, false); },
         notAdded + shownSpecies + ": Permission denied"},
        // QuickBattle.TGL was replaced already: it goes back when the
        // species file cannot be deleted.
        {"read-only species file, its last menu deleted", true, [&] { setReadOnly(species, true); },
         [&] { setReadOnly(species, false); }, notRemoved + shownSpecies + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plugin is rewritten each case so its bytes can be compared exactly, whatever an
        // earlier case did.
        const QString plugin = f.plugin("Cube.py");
        writeFile(plugin, makerPlugin("Cube", "Borg Ships", QString()));
        gametools::MenusCommands page;
        page.FillSpeciesLists();
        page.LoadCustomQBMenus();
        // Cleared after loading, so only what the command itself says is compared.
        f.hooks.pac.said.clear();
        c.fault();
        if (c.remove) {
            // Row 8 is selected and Yes answered to the confirmation; for the add, the answer is
            // taken as the new menu's name.
            page.clickMenu(8);
            f.hooks.pac.answer = "Yes";
            page.DeleteQBMenu();
        } else {
            f.hooks.pac.answer = "Dominion";
            page.AddQBMenu();
        }
        c.undo();
        EXPECT_EQ(f.said(), QStringList{c.said});
        expectWindowsPaths(f.said(), root);
        EXPECT_EQ(readFile(qb), qbBefore);
        EXPECT_EQ(readFile(species), speciesBefore);
        EXPECT_EQ(page.customSpecies(), QStringList{"Borg Ships"});
        // The menu stays, and so do its ships.
        EXPECT_EQ(readFile(plugin), makerPlugin("Cube", "Borg Ships", QString()));
        // Nothing but the tables and the lock file stays behind.
        EXPECT_EQ(filesIn(qbFolder), (QStringList{".QuickBattle.TGL.lock", "QuickBattle.TGL"}));
        EXPECT_EQ(filesIn(f.pf("QBMenus")), QStringList{"Species.TGL"});
    }
}

TEST_F(GameToolsFaultTest, APluginThatCannotBeRefiledIsNamedWithTheReasonAndLeftWhole)
{
    const QString folder = f.game("scripts/Custom/Ships");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The plugin folder becomes its own small file system, so a full or read-only disk hits only
    // the re-filing.
    fstest::SmallFileSystem disk(folder, 64);
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    const QByteArray cube = makerPlugin("Cube", "Borg Ships", QString());
    struct Case {
        const char* what;
        std::function<void()> fault, undo;
        const char* reason;
    };
    const Case cases[] = {
        {"full disk", [&] { ASSERT_TRUE(disk.fill()); }, [&] { QFile::remove(folder + "/.filler"); },
         "No space left on device"},
        {"read-only plugin", [&] { setReadOnly(f.plugin("Cube.py"), true); },
         [&] { setReadOnly(f.plugin("Cube.py"), false); }, "Permission denied"},
        {"read-only disk", [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, [&] { disk.setReadOnly(false); },
         "Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(f.plugin("Cube.py"), cube);
        c.fault();
        // The report lists moved and failed plugins; a failed one is given as "file (system
        // reason)", e.g. "Cube.py (Permission denied)".
        const gametools::RefileReport report = gametools::MoveMenuShipsToOther("Borg Ships");
        c.undo();
        EXPECT_TRUE(report.moved.isEmpty());
        EXPECT_EQ(report.failed, QStringList{QString("Cube.py (%1)").arg(c.reason)});
        EXPECT_EQ(readFile(f.plugin("Cube.py")), cube);
        // Only Cube.py is in the folder: no temporary file was left beside it.
        EXPECT_EQ(filesIn(folder), QStringList{"Cube.py"});
    }
    // With room again it moves.
    EXPECT_EQ(gametools::MoveMenuShipsToOther("Borg Ships").moved, QStringList{"Cube.py"});
}

// Switching and deleting plugins keeps Windows' meaning: a read-only file
// is not deleted, and a disk that cannot be changed is said to be so.
TEST_F(GameToolsFaultTest, PluginSwitchesThatCannotBeDoneChangeNothingAndSayWhy)
{
    const QString folder = f.game("scripts/Custom/Ships");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    fstest::SmallFileSystem disk(folder, 64);
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    // Bird is the one enabled plugin and Old, with its .Disabled ending, the one disabled plugin;
    // before is their file list, compared after every case.
    f.addShip("Bird", "Klingon Ships", "Klingon");
    writeFile(f.plugin("Old.Disabled"), makerPlugin("Old", "Klingon Ships", "Klingon"));
    gametools::MenusCommands page;
    page.FillSpeciesLists();
    page.LoadCustomQBMenus();
    page.FillPluginLists();
    const QStringList before = filesIn(folder);

    struct Case {
        const char* what;
        std::function<void()> fault, undo, command;
        const char* said;
    };
    const Case cases[] = {
        {"disable on a read-only disk", [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, [&] { disk.setReadOnly(false); },
         [&] {
             page.clickMenu(1);
             page.clickShip(1, "Bird");
             page.DisableShips();
             page.clickMenu(1);
         },
         "Warning: Bird.py could not be renamed: Read-only file system"},
        {"enable on a read-only disk", [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, [&] { disk.setReadOnly(false); },
         [&] {
             page.setDisabledSelection({"Old"});
             page.EnableShips();
         },
         "Warning: Old.Disabled could not be renamed: Read-only file system"},
        {"delete of a read-only plugin", [&] { setReadOnly(f.plugin("Old.Disabled"), true); },
         [&] { setReadOnly(f.plugin("Old.Disabled"), false); },
         [&] {
             page.setDisabledSelection({"Old"});
             f.hooks.pac.answer = "Yes";
             page.DeleteShips();
         },
         "Warning: Not every Ship could be Deleted:\r\nOld.Disabled could not be deleted: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.hooks.pac.said.clear();
        c.fault();
        c.command();
        c.undo();
        // Exactly one warning per case, naming the file as it is on disk and the system's reason.
        EXPECT_EQ(f.said(), QStringList{c.said});
        EXPECT_EQ(filesIn(folder), before);
        // The page's own lists stay as they were, not only the files on the disk.
        EXPECT_EQ(page.enabled(), QStringList{"Bird"});
        EXPECT_EQ(page.disabled(), QStringList{"Old"});
    }
}

}  // namespace

// "Update All TGL" and "Delete QB Menu" in two programs at once, over the
// same plugins: one switches their TGL lines on, the other moves them to
// "Other Ships". Each reads, changes and writes back every plugin; with the
// plugin folder held by one at a time, every plugin ends with both changes.
TEST_F(GameToolsFaultTest, TwoProgramsChangingTheSamePluginsLoseNoChange)
{
    const int ships = 200;
    // The line must follow a CR LF, so it matches only at the start of a line of the plugin.
    auto tglOn = [](const QByteArray& text, const QString& ship) {
        return text.contains("\r\nFoundation.ShipDef." + ship.toLatin1() + ".hasTGLName = 1");
    };
    int lost = 0;
    // Twelve rounds give the two programs more chances to overlap; lost adds up over all of them.
    for (int round = 0; round < 12; ++round) {
        writeTables();
        writeTable(f.game("data/TGL/Ships.TGL"), {{"Akira", "Akira class"}, {"Akira Description", "Stock"}});
        for (int i = 0; i < ships; ++i) {
            const QString ship = QStringLiteral("Cube%1").arg(i);
            writeFile(f.plugin(ship + ".py"), makerPlugin(ship, "Borg Ships", QString()));
            writeTable(f.pf("ShipTGLs/" + ship + ".TGL"),
                       {{ship, "Borg " + ship}, {ship + " Description", "A cube"}, {"QB" + ship, "Borg " + ship}});
        }
        // The update walks the plugins in name order and the re-filing the
        // other way; the re-filing starts once the update is at its plugins.
        std::unique_ptr<QProcess> update(new QProcess), remove(new QProcess);
        update->start(QStringLiteral(VANTREL_TEST_CHILD), {"tglupdate", f.pf(QString()), f.game(QString())});
        QElapsedTimer waited;
        waited.start();
        // Cube0 comes first in name order, so once its TGL line is on the update is at the
        // plugins; the wait also ends when the update has finished or after 30 seconds, polling
        // every 200 microseconds.
        while (!tglOn(readFile(f.plugin("Cube0.py")), "Cube0") && update->state() != QProcess::NotRunning
               && waited.elapsed() < 30000)
            QThread::usleep(200);
        remove->start(QStringLiteral(VANTREL_TEST_CHILD),
                      {"deletemenu", f.pf(QString()), f.game(QString()), "Borg Ships"});
        // Both must end normally with code 0; on failure the child's error output is shown.
        for (QProcess* p : {update.get(), remove.get()}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        for (int i = 0; i < ships; ++i) {
            const QString ship = QStringLiteral("Cube%1").arg(i);
            const QByteArray text = readFile(f.plugin(ship + ".py"));
            const bool on = tglOn(text, ship);
            const bool refiled = text.contains("menuGroup = 'Other Ships'");
            // A plugin missing either change counts once, as the bools add as 0 or 1.
            lost += !on || !refiled;
            EXPECT_TRUE(on && refiled) << "round " << round << ", " << ship.toStdString()
                                       << (on ? " still under Borg Ships" : " with its TGL lines off");
        }
    }
    EXPECT_EQ(lost, 0);
}

// Delete QB Menu stopped at each step of its change: where it had moved the
// menu's ships but the tables kept the menu, the Menus page says so once and
// finishes the deletion on Yes; where nothing was begun, or all was done, it
// says nothing.
TEST_F(GameToolsFaultTest, ADeleteQBMenuStoppedOnItsWayIsSaidAndFinishedOnYes)
{
    // The record a deletion keeps while it runs; the checks below read whether it is still there.
    const QString record = f.pf("QBMenus/.Deleting QB Menu");
    const QStringList cubes{"Cube0", "Cube1", "Cube2"};
    // Counts the cubes whose plugin already names "Other Ships", 0 to 3.
    const auto refiled = [&] {
        int moved = 0;
        for (const QString& cube : cubes)
            moved += readFile(f.plugin(cube + ".py")).contains("menuGroup = 'Other Ships'");
        return moved;
    };
    // The Menus page opened, and a deletion that stopped looked for.
    const auto offer = [&](gametools::MenusCommands& page, const char* answer) {
        page.FillSpeciesLists();
        page.LoadCustomQBMenus();
        page.FillPluginLists();
        f.hooks.pac.questions.clear();
        f.hooks.pac.said.clear();
        f.hooks.pac.answer = answer;
        page.FinishBegunMenuDeletion();
    };
    const QString question = "The QB Menu Borg Ships was being Deleted when Vantrel stopped: it is still in the Game, "
                             "and some of its Ships may be under the \"Other Ships\" Menu already. Finish Deleting "
                             "it now???";
    // The steps are compared as numbers, so this relies on the enum listing them in the order the
    // change takes them.
    for (int step = int(core::TableStep::FirstWritten); step <= int(core::TableStep::Done); ++step) {
        SCOPED_TRACE("stopped at step " + std::to_string(step));
        writeTables();
        for (const QString& cube : cubes)
            writeFile(f.plugin(cube + ".py"), makerPlugin(cube, "Borg Ships", QString()));
        QProcess child;
        child.start(QStringLiteral(VANTREL_TEST_CHILD), {"deletemenu", f.pf(QString()), f.game(QString()), "Borg Ships",
                                                         QStringLiteral("--stop-at=%1").arg(step)});
        ASSERT_TRUE(child.waitForFinished(60000));
        // A crash exit shows the child stopped at the step given, not by finishing or failing.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        gametools::MenusCommands page;
        offer(page, "No");
        // A second call on the same page must ask nothing more: the questions checked below still
        // hold just one.
        page.FinishBegunMenuDeletion();  // once for the page
        // Only at OldKept were the ships moved while the tables kept the menu; before it nothing
        // moved, after it the deletion was complete, and either way there is nothing to ask and no
        // record.
        if (step != int(core::TableStep::OldKept)) {
            EXPECT_TRUE(f.hooks.pac.questions.isEmpty());
            EXPECT_FALSE(QFile::exists(record));
            EXPECT_EQ(refiled(), step < int(core::TableStep::OldKept) ? 0 : int(cubes.size()));
            continue;
        }
        // The ships moved, the tables kept the menu.
        EXPECT_EQ(refiled(), int(cubes.size()));
        EXPECT_EQ(f.hooks.pac.questions, QStringList{question});
        EXPECT_EQ(f.said(), QStringList{"Information: The QB Menu Borg Ships stays as it is for now: Delete QB Menu "
                                        "finishes it whenever you like."});
        EXPECT_EQ(page.customSpecies(), QStringList{"Borg Ships"});
        EXPECT_TRUE(QFile::exists(record));

        // A fresh page answering Yes finishes the deletion: the species file goes, QuickBattle.TGL
        // loses the menu and only the stock menus remain.
        gametools::MenusCommands again;
        offer(again, "Yes");
        EXPECT_EQ(f.hooks.pac.questions, QStringList{question});
        EXPECT_TRUE(f.said().contains("Information: The Selected QB Menu Items have been Removed from the Game!"))
            << f.said().join('\n').toStdString();
        EXPECT_TRUE(again.customSpecies().isEmpty());
        EXPECT_EQ(again.tree().menuCount(), core::kStockSpeciesCount);
        EXPECT_FALSE(QFile::exists(species));
        EXPECT_FALSE(gametest::tableEntries(qb).join('\n').contains("Borg Ships"));
        EXPECT_FALSE(QFile::exists(record));
        EXPECT_EQ(refiled(), int(cubes.size()));
    }

    // A deletion that another program still runs, or one in another game
    // folder, is not this page's to finish: nothing is asked, the record stays.
    writeTables();
    struct Record {
        const char* what;
        QByteArray text;
    };
    // Each record holds a process number, the game folder and the menu name, each line ended by CR
    // LF; process 1 is running, and the test's own process has another game folder, so neither is
    // this page's.
    const Record records[] = {
        {"its program still runs", "1\r\n" + LIB().GamePath.toUtf8() + "\r\nBorg Ships\r\n"},
        {"another game folder", QByteArray::number(qint64(::getpid())) + "\r\n/elsewhere/BC\r\nBorg Ships\r\n"},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        writeFile(record, r.text);
        gametools::MenusCommands page;
        offer(page, "Yes");
        EXPECT_TRUE(f.hooks.pac.questions.isEmpty());
        // The record is left byte for byte as written.
        EXPECT_EQ(readFile(record), r.text);
    }
}

// No lock file can be made beside the plugin folders: every command that
// changes plugins changes nothing, neither plugins nor tables nor ship
// scripts, and says why.
TEST_F(GameToolsFaultTest, PluginCommandsChangeNothingWhenThePluginFolderCannotBeLocked)
{
    writeTables();
    writeTable(f.game("data/TGL/Ships.TGL"), {{"Akira", "Akira class"}, {"Akira Description", "Stock"}});
    f.addShip("Cube", "Borg Ships", QString());
    writeFile(f.plugin("Old.Disabled"), makerPlugin("Old", "Klingon Ships", "Klingon"));
    f.writeShipFiles("Old");
    writeFile(f.pf("Backup/Galaxy.py"), "import App\r\n");
    writeFile(f.game("scripts/Custom/Autoload/Fleet_SoundPak.py"),
              gametools::soundPluginText({gametools::soundItem("Torp.wav", "Photon", 100)}, "1/2/2024"));
    writeTable(f.pf("ShipTGLs/Cube.TGL"), {{"Cube", "Borg Cube"}, {"Cube Description", "A cube"}, {"QBCube", "Cube"}});
    const QString custom = f.game("scripts/Custom");
    // The mark on scripts/Custom keeps files from being made there, where the plugin folders' lock
    // files go, so every lock fails with "Operation not permitted".
    if (!fstest::setImmutable(custom, true))
        VANTREL_SKIP_OR_FAIL("the immutable mark cannot be set here");
    fstest::ImmutableMarks marks({custom});
    // A snapshot of the whole temporary folder, compared after every command, so any change to a
    // plugin, table or script shows.
    const auto before = packtest::snapshot(root);
    const QString folder = platform::shownPath(f.game("scripts/Custom/Ships"));
    const QString notLocked = ", the Ship plugin folder " + folder + " could not be locked: ";

    const std::vector<tgltools::ShipUpdate> updates = tgltools::UpdateGameTGLs({"Cube.TGL"});
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].merge.outcome, ShipTGLResult::Outcome::Failed);
    // The failure names the plugin folder, in Windows form, not a table.
    EXPECT_EQ(updates[0].merge.path, folder);
    EXPECT_TRUE(updates[0].merge.reason.contains("Operation not permitted")) << updates[0].merge.reason.toStdString();
    EXPECT_EQ(packtest::snapshot(root), before);

    gametools::MenusCommands page;
    page.FillSpeciesLists();
    page.LoadCustomQBMenus();
    page.FillPluginLists();
    gametools::SoundPluginCommands sounds;
    // Only the ship name and species are set; Old has a ship script and Nova none, which changes
    // the message.
    const auto makePlugin = [](const QString& ship, const QString& species) {
        core::ShipPluginFields fields;
        fields.shipName = ship;
        fields.species = species;
        gametools::MakeShipPlugin(fields, {});
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        QString said;  // how the one message begins
    };
    const Case cases[] = {
        {"Delete QB Menu",
         [&] {
             page.clickMenu(8);
             page.DeleteQBMenu();
         },
         "Critical: The QB Menu was not Removed" + notLocked},
        {"Disable Ship",
         [&] {
             page.clickMenu(8);
             page.clickShip(8, "Cube");
             page.DisableShips();
             page.clickMenu(8);
         },
         "Critical: The Ship was not Disabled" + notLocked},
        {"Enable Ship",
         [&] {
             page.setDisabledSelection({"Old"});
             page.EnableShips();
         },
         "Critical: No Ship was Enabled" + notLocked},
        {"Delete Ship",
         [&] {
             page.setDisabledSelection({"Old"});
             page.DeleteShips();
         },
         "Critical: No Ship was Deleted" + notLocked},
        {"Make Plugin of a ship with its script", [&] { makePlugin("Old", "Klingon Ships"); },
         "Critical: No Plugin has been made: the Ship plugin folder " + folder + " could not be locked: "},
        {"Make Plugin of a ship without a script", [&] { makePlugin("Nova", "Other Ships"); },
         "Critical: No Plugin has been made, and no Ship Script Nova.py either: the Ship plugin folder " + folder
             + " could not be locked: "},
        {"Make Plugin of the sound plugin",
         [&] {
             sounds.ReadBack("Fleet");
             sounds.AddSound("Fleet", "Quantum", "Torp.wav");
             sounds.MakeSoundPlugin("Fleet");
         },
         "Critical: No Sound Plugin has been made: the Sound plugin folder "
             + platform::shownPath(f.game("scripts/Custom/Autoload")) + " could not be locked: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.hooks.pac.said.clear();
        // Yes answers every confirmation, so each command goes on until the lock stops it.
        f.hooks.pac.answer = "Yes";
        c.run();
        QStringList said = f.said();
        // Only Critical messages are kept, and exactly one must be left for each command.
        said.removeIf([](const QString& text) { return !text.startsWith("Critical: "); });
        EXPECT_EQ(said.size(), 1) << f.said().join('\n').toStdString();
        const QString first = said.value(0);
        EXPECT_TRUE(first.startsWith(c.said)) << first.toStdString();
        // The system's reason closes the message, inside the brackets that end it.
        EXPECT_TRUE(first.endsWith("Operation not permitted)")) << first.toStdString();
        EXPECT_TRUE(packtest::snapshot(root) == before) << "a file was changed";
        // After each failed command the page still shows the same menu, enabled and disabled
        // ships.
        EXPECT_EQ(page.customSpecies(), QStringList{"Borg Ships"});
        EXPECT_EQ(page.enabled(), QStringList{"Cube"});
        EXPECT_EQ(page.disabled(), QStringList{"Old"});
    }
}
