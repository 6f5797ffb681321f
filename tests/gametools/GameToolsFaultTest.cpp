// The Menus page's writes with their faults made to happen: a full or
// read-only disk under the game's QuickBattle.TGL and its ship plugins, and
// read-only files. What could not be written is said with the file in
// Windows form and the system's reason, and nothing is left half-done.

#include "gametools/MenusPage.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"

#include "gametools/GameFolderKit.h"
#include "platform/SmallFileSystem.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using gametest::GameFolder;
using gametest::makerPlugin;
using gametest::readFile;
using gametest::writeFile;
using gametest::writeTable;

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void setReadOnly(const QString& path, bool readOnly)
{
    QFile::setPermissions(path, readOnly ? QFileDevice::ReadOwner : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// What the user is told names no native path: the temporary root is "/…".
void expectWindowsPaths(const QStringList& said, const QString& root)
{
    for (const QString& text : said) {
        EXPECT_FALSE(text.contains(root)) << text.toStdString();
        EXPECT_FALSE(text.contains('/')) << text.toStdString();
    }
}

class GameToolsFaultTest : public ::testing::Test {
protected:
    GameFolder f;
    QString root = f.game(QString()).chopped(QStringLiteral("game/").size());
    QString qbFolder = f.game("data/TGL/QuickBattle");
    QString qb = qbFolder + "/QuickBattle.TGL";
    QString species = f.pf("QBMenus/Species.TGL");

    void writeTables()
    {
        std::vector<std::pair<QString, QString>> entries;
        for (const QString& menu : gametools::StockSpecies())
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
    ASSERT_TRUE(QDir(qbFolder).removeRecursively());
    fstest::SmallFileSystem disk(qbFolder, 256);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << disk.why();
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
    ASSERT_TRUE(shownQB.startsWith("Z:\\"));

    const QString notAdded = "Critical: The QB Menus were not changed, a file could not be written: ";
    const QString notRemoved = "Critical: The QB Menu could not be Removed, a file could not be written: ";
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
        const QString plugin = f.plugin("Cube.py");
        writeFile(plugin, makerPlugin("Cube", "Borg Ships", QString()));
        gametools::MenusPage page;
        page.FillSpeciesLists();
        page.LoadCustomQBMenus();
        f.hooks.pac.said.clear();
        c.fault();
        if (c.remove) {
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
    fstest::SmallFileSystem disk(folder, 64);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << disk.why();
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
        const gametools::RefileReport report = gametools::MoveMenuShipsToOther("Borg Ships");
        c.undo();
        EXPECT_TRUE(report.moved.isEmpty());
        EXPECT_EQ(report.failed, QStringList{QString("Cube.py (%1)").arg(c.reason)});
        EXPECT_EQ(readFile(f.plugin("Cube.py")), cube);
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
        GTEST_SKIP() << "cannot mount a small file system here: " << disk.why();
    f.addShip("Bird", "Klingon Ships", "Klingon");
    writeFile(f.plugin("Old.Disabled"), makerPlugin("Old", "Klingon Ships", "Klingon"));
    gametools::MenusPage page;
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
        EXPECT_EQ(f.said(), QStringList{c.said});
        EXPECT_EQ(filesIn(folder), before);
        EXPECT_EQ(page.enabled(), QStringList{"Bird"});
        EXPECT_EQ(page.disabled(), QStringList{"Old"});
    }
}

}  // namespace
