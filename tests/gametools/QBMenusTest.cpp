// "Add QB Menu" and "Delete QB Menu" against real-shaped tables: a game
// QuickBattle.TGL of a few hundred entries and the program's species file.

#include "gametools/MenusCommands.h"
#include "gametools/QBMenus.h"

#include "gametools/GameFolderKit.h"
#include "library/TglTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using gametest::GameFolder;
using gametest::readFile;
using gametest::tableEntries;
using gametest::writeFile;
using gametest::writeTable;

class QBSpeciesTest : public ::testing::Test {
public:
    GameFolder f;
    QString qb = f.game("data/TGL/QuickBattle/QuickBattle.TGL");
    QString species = f.pf("QBMenus/Species.TGL");

    void SetUp() override
    {
        // The game's own entries: the stock menus and the QB entries of many ships.
        std::vector<std::pair<QString, QString>> entries;
        for (const QString& menu : core::StockSpecies())
            entries.emplace_back(menu, menu);
        entries.emplace_back(QStringLiteral("Fed Ships"), QStringLiteral("Federation"));
        entries.emplace_back(QStringLiteral("Card Ships"), QStringLiteral("Cardassian"));
        for (int i = 0; i < 300; ++i)
            entries.emplace_back(QStringLiteral("QBShip%1").arg(i), QStringLiteral("USS Ship %1").arg(i));
        writeTable(qb, entries);
    }

    void add(gametools::MenusCommands& page, const QString& typed)
    {
        f.hooks.pac.answer = typed;
        page.AddQBMenu();
    }
    void deleteOpened(gametools::MenusCommands& page, const QString& answer = QStringLiteral("Yes"))
    {
        f.hooks.pac.answer = answer;
        page.DeleteQBMenu();
    }
    gametools::MenusCommands loadedPage()
    {
        gametools::MenusCommands page;
        page.FillSpeciesLists();
        page.LoadCustomQBMenus();
        return page;
    }
};

TEST_F(QBSpeciesTest, AddThenDeleteLeavesTheGameTableByteForByte)
{
    const QByteArray before = readFile(qb);
    gametools::MenusCommands page = loadedPage();
    ASSERT_FALSE(QFileInfo::exists(f.pf("QBMenus")));

    add(page, QStringLiteral("Borg"));
    const QString entry = QStringLiteral("Borg Ships|Borg Ships|sfx/QuickBattle/Borg Ships.mp3");
    EXPECT_EQ(tableEntries(species), QStringList{entry});  // the folder was made
    QStringList game = tableEntries(qb);
    EXPECT_EQ(game.size(), 311);
    EXPECT_TRUE(game.removeOne(entry));
    writeFile(f.pf("before.TGL"), before);
    QStringList original = tableEntries(f.pf("before.TGL"));
    std::sort(game.begin(), game.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(game, original);
    EXPECT_EQ(page.customSpecies(), QStringList{QStringLiteral("Borg Ships")});
    EXPECT_EQ(page.tree().menuCount(), 9);
    EXPECT_EQ(page.tree().menuCaption(8), QStringLiteral("Borg Ships"));
    EXPECT_TRUE(f.said().contains(QStringLiteral("Information: The QB Species Menu has been Updated!")));
    EXPECT_EQ(f.hooks.pac.questions, QStringList{QStringLiteral("Enter New QB Menu Name...")});
    // The field tells what becomes of the typed name.
    EXPECT_EQ(f.hooks.pac.hints, QStringList{QStringLiteral("Breen -> Breen Ships")});

    page.clickMenu(8);  // the user opens it (no ship belongs to it)
    deleteOpened(page);
    EXPECT_EQ(readFile(qb), before);
    EXPECT_FALSE(QFileInfo::exists(species));
    EXPECT_TRUE(page.customSpecies().isEmpty());
    EXPECT_EQ(page.tree().menuCount(), 8);
    EXPECT_TRUE(f.hooks.pac.questions.contains(QStringLiteral("Are you sure you want to Delete the QB Menu Borg Ships???")));
    EXPECT_TRUE(
        f.said().contains(QStringLiteral("Information: The Selected QB Menu Items have been Removed from the Game!")));
}

TEST_F(QBSpeciesTest, DeletesTheOpenedCustomMenuAmongSeveral)
{
    gametools::MenusCommands page = loadedPage();
    for (const char* name : {"Borg", "Species 8472", "Dominion"})
        add(page, QString::fromLatin1(name));
    const QStringList fileOrder = tableEntries(species);
    ASSERT_EQ(fileOrder.size(), 3);

    // A fresh screen lists the custom menus in the file's order.
    gametools::MenusCommands again = loadedPage();
    QStringList names;
    for (const QString& e : fileOrder)
        names << e.section(QLatin1Char('|'), 0, 0);
    ASSERT_EQ(again.customSpecies(), names);

    const QString second = again.customSpecies()[1];
    again.clickMenu(9);
    deleteOpened(again);
    names.removeAt(1);
    EXPECT_EQ(again.customSpecies(), names);
    QStringList left;
    for (const QString& e : tableEntries(species))
        left << e.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(left, names);
    EXPECT_FALSE(tableEntries(qb).join(QLatin1Char('\n')).contains(second));
    EXPECT_EQ(tableEntries(qb).size(), 310 + 2);
}

// A table that cannot be read is never written: both files stay as they were.
TEST_F(QBSpeciesTest, AddStopsWhenATableCannotBeRead)
{
    struct Case {
        const char* what;
        std::function<void(QBSpeciesTest&)> damage;
    };
    const std::vector<Case> cases{
        {"game table of another file type",
         [](QBSpeciesTest& t) {
             tgltest::RawTable raw;
             raw.entries.push_back({"Federation Ships", "Federation Ships", "x.mp3"});
             raw.fileId = 0x1702;
             writeFile(t.qb, tgltest::buildTgl(raw));
         }},
        {"game table of version 1.1",
         [](QBSpeciesTest& t) {
             tgltest::RawTable raw;
             raw.entries.push_back({"Federation Ships", "Federation Ships", "x.mp3"});
             raw.minor = 1;
             writeFile(t.qb, tgltest::buildTgl(raw));
         }},
        {"game table cut short", [](QBSpeciesTest& t) { writeFile(t.qb, readFile(t.qb).left(200)); }},
        {"game table missing", [](QBSpeciesTest& t) { QFile::remove(t.qb); }},
        {"species file damaged", [](QBSpeciesTest& t) { writeFile(t.species, "not a table at all"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gametest::writeTable(species, {{QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships")}});
        c.damage(*this);
        const QByteArray gameBefore = readFile(qb);
        const QByteArray speciesBefore = readFile(species);
        f.hooks.pac.said.clear();
        gametools::MenusCommands page = loadedPage();
        const QStringList listed = page.customSpecies();
        add(page, QStringLiteral("Dominion"));
        EXPECT_EQ(readFile(qb), gameBefore);
        EXPECT_EQ(readFile(species), speciesBefore);
        EXPECT_EQ(page.customSpecies(), listed);
        ASSERT_EQ(f.said().size(), 1);
        EXPECT_TRUE(f.said()[0].startsWith(QStringLiteral("Critical: The QB Menus were not changed")));
    }
}

// A name whose entry the game already has is refused, so that deleting the
// custom menu later can never take out one of the game's own entries.
TEST_F(QBSpeciesTest, AddRefusesNamesTheTablesOrTheStockMenusHold)
{
    writeTable(species, {{QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships")}});
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < 200; ++i)
        entries.emplace_back(QStringLiteral("QBShip%1").arg(i), QStringLiteral("x"));
    entries.emplace_back(QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships"));
    entries.emplace_back(QStringLiteral("Romulan Ships"), QStringLiteral("Romulan Ships"));
    entries.emplace_back(QStringLiteral("Undine Ships"), QStringLiteral("The game's own"));
    writeTable(qb, entries);
    const QByteArray gameBefore = readFile(qb);
    const QByteArray speciesBefore = readFile(species);
    for (const char* typed : {"Borg", "borg", "Borg Ships", "borg SHIPS", "UNDINE", "Romulan", "Other", "Fed", "card",
                              "Federation", "Romulan Ships"}) {
        SCOPED_TRACE(typed);
        f.hooks.pac.said.clear();
        gametools::MenusCommands page = loadedPage();
        add(page, QString::fromLatin1(typed));
        EXPECT_EQ(readFile(qb), gameBefore);
        EXPECT_EQ(readFile(species), speciesBefore);
        EXPECT_EQ(page.customSpecies(), QStringList{QStringLiteral("Borg Ships")});
        ASSERT_EQ(f.said().size(), 1);
        EXPECT_TRUE(f.said()[0].startsWith(QStringLiteral("Warning: There is already a QB Menu called ")));
    }
    // A letter the game's 8-bit tables cannot hold is refused as well.
    gametools::MenusCommands page = loadedPage();
    add(page, QStringLiteral("Ωmega"));
    EXPECT_EQ(readFile(qb), gameBefore);
}

// A name typed with its " Ships" is the menu as typed, in both tables and in
// the tree; the sound file the entry names follows it.
TEST_F(QBSpeciesTest, ANameTypedWithShipsIsTheMenuAsTyped)
{
    gametools::MenusCommands page = loadedPage();
    add(page, QStringLiteral("Breen Ships"));
    add(page, QStringLiteral("Tholian ships"));
    add(page, QStringLiteral("Starships"));  // no blank before it: a name of its own
    const QStringList entries{QStringLiteral("Breen Ships|Breen Ships|sfx/QuickBattle/Breen Ships.mp3"),
                              QStringLiteral("Tholian ships|Tholian ships|sfx/QuickBattle/Tholian ships.mp3"),
                              QStringLiteral("Starships Ships|Starships Ships|sfx/QuickBattle/Starships Ships.mp3")};
    QStringList stored = tableEntries(species);  // in the table's own order
    stored.sort();
    QStringList sorted = entries;
    sorted.sort();
    EXPECT_EQ(stored, sorted);
    const QStringList game = tableEntries(qb);
    for (const QString& entry : entries)
        EXPECT_TRUE(game.contains(entry)) << entry.toStdString();
    EXPECT_EQ(page.customSpecies(), (QStringList{QStringLiteral("Breen Ships"), QStringLiteral("Tholian ships"),
                                                 QStringLiteral("Starships Ships")}));
    EXPECT_EQ(page.tree().menuCaption(8), QStringLiteral("Breen Ships"));
}

TEST_F(QBSpeciesTest, CancelChangesNothingAndLeavesAnOpenMenuOpen)
{
    f.addShip(QStringLiteral("Bird"), QStringLiteral("Klingon Ships"), QStringLiteral("Klingon"));
    gametools::MenusCommands page = loadedPage();
    page.FillPluginLists();
    page.clickMenu(1);
    ASSERT_TRUE(page.tree().isOpen(1));
    const QByteArray before = readFile(qb);
    add(page, QString());
    EXPECT_TRUE(page.tree().isOpen(1));
    EXPECT_EQ(readFile(qb), before);
    EXPECT_FALSE(QFileInfo::exists(species));

    add(page, QStringLiteral("Borg"));  // an add closes every menu first
    EXPECT_FALSE(page.tree().isOpen(1));
}

// Delete QB Menu acts only on a custom menu the user opened, asks naming it,
// and an empty answer (a box closed without a button) keeps it.
TEST_F(QBSpeciesTest, DeleteActsOnlyOnACustomMenuTheUserOpenedAndAsked)
{
    gametools::MenusCommands page = loadedPage();
    add(page, QStringLiteral("Borg"));
    add(page, QStringLiteral("Dominion"));
    f.addShip(QStringLiteral("Cube"), QStringLiteral("Borg Ships"), QString());
    page.FillPluginLists();
    const QByteArray speciesBefore = readFile(species);
    const QByteArray gameBefore = readFile(qb);
    f.hooks.pac.questions.clear();
    f.hooks.pac.said.clear();

    deleteOpened(page);  // nothing opened yet
    page.clickMenu(2);   // a stock menu opened last
    deleteOpened(page);
    EXPECT_TRUE(f.hooks.pac.questions.isEmpty());

    const int dominion = 8 + int(page.customSpecies().indexOf(QStringLiteral("Dominion Ships")));
    page.clickMenu(dominion);
    page.FindShipMenu(QStringLiteral("Cube"));  // automatic work moves the menu index elsewhere
    EXPECT_NE(page.MenuIndex(), dominion);
    deleteOpened(page, QString());
    deleteOpened(page, QStringLiteral("No"));
    EXPECT_EQ(f.hooks.pac.questions,
              QStringList(2, QStringLiteral("Are you sure you want to Delete the QB Menu Dominion Ships???")));
    EXPECT_EQ(readFile(species), speciesBefore);
    EXPECT_EQ(readFile(qb), gameBefore);
    EXPECT_TRUE(f.said().isEmpty());

    deleteOpened(page);
    EXPECT_EQ(page.customSpecies(), QStringList{QStringLiteral("Borg Ships")});
    EXPECT_TRUE(readFile(f.plugin(QStringLiteral("Cube.py"))).contains("menuGroup = 'Borg Ships'"));
}

// A species file from elsewhere may list a menu under the caption of one of
// the game's own. Delete QB Menu acts on the row the user opened, never on
// the stock menu of that caption, and never takes the game's own entry out
// of its table or moves the ships under it.
TEST_F(QBSpeciesTest, AMenuIsDeletedByItsRowAndTheGamesOwnEntriesStay)
{
    {
        gametools::MenusCommands page = loadedPage();
        add(page, QStringLiteral("Borg"));
    }
    writeTable(species, {{QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships")},
                         {QStringLiteral("Federation Ships"), QStringLiteral("Federation Ships")}});
    f.addShip(QStringLiteral("Akira"), QStringLiteral("Federation Ships"), QStringLiteral("Fed"));
    f.addShip(QStringLiteral("Cube"), QStringLiteral("Borg Ships"), QString());
    const QByteArray akira = readFile(f.plugin(QStringLiteral("Akira.py")));
    gametools::MenusCommands page = loadedPage();
    page.FillPluginLists();
    const int customFed = 8 + int(page.customSpecies().indexOf(QStringLiteral("Federation Ships")));
    ASSERT_GE(customFed, 8);
    const QByteArray gameBefore = readFile(qb);
    const QByteArray speciesBefore = readFile(species);
    f.hooks.pac.questions.clear();
    f.hooks.pac.said.clear();

    page.clickMenu(0);  // the game's own "Federation Ships"
    deleteOpened(page);
    EXPECT_TRUE(f.hooks.pac.questions.isEmpty());
    EXPECT_EQ(readFile(species), speciesBefore);
    EXPECT_EQ(readFile(qb), gameBefore);

    page.clickMenu(customFed);
    deleteOpened(page);
    EXPECT_EQ(f.hooks.pac.questions,
              QStringList{QStringLiteral("Are you sure you want to Delete the QB Menu Federation Ships???")});
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Information: Federation Ships is one of the Game's own QB Menus: "
                                                   "it has been taken off your list of QB Menus, and the Game keeps "
                                                   "it with its Ships!")});
    EXPECT_EQ(readFile(qb), gameBefore);
    EXPECT_EQ(page.customSpecies(), QStringList{QStringLiteral("Borg Ships")});
    EXPECT_EQ(tableEntries(species).size(), 1);
    EXPECT_EQ(readFile(f.plugin(QStringLiteral("Akira.py"))), akira);
}

#ifdef Q_OS_LINUX
// The game's table fills the disk: the species file is put back as it was.
TEST_F(QBSpeciesTest, AFailedGameTableWritePutsTheSpeciesFileBack)
{
    writeTable(species, {{QStringLiteral("Borg Ships"), QStringLiteral("Borg Ships")}});
    const QByteArray speciesBefore = readFile(species);
    const QByteArray gameBefore = readFile(qb);
    gametools::MenusCommands page = loadedPage();

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4000;  // room for the species file, not for the game's table
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    add(page, QStringLiteral("Dominion"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(readFile(species), speciesBefore);
    EXPECT_EQ(readFile(qb), gameBefore);
    EXPECT_EQ(page.customSpecies(), QStringList{QStringLiteral("Borg Ships")});
    ASSERT_EQ(f.said().size(), 1);
    EXPECT_TRUE(f.said()[0].startsWith(QStringLiteral("Critical: The QB Menus were not changed, a file could not be written")));
}
#endif

}  // namespace
