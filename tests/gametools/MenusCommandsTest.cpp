// The Menus page's tree and plugin switches on a game folder on disk.

#include "gametools/MenusCommands.h"

#include "gametools/GameFolderKit.h"
#include "gametools/IntegrityCheck.h"
#include "gametools/ShipPluginMaker.h"

#include <gtest/gtest.h>

namespace {

using gametest::GameFolder;
using gametest::makerPlugin;
using gametest::readFile;
using gametest::writeFile;

// The Checker page's count of missing files.
qint64 countMissing(const QString& scriptFile)
{
    return gametools::IntegrityChecker().check(scriptFile).missing;
}

class MenusCommandsTest : public ::testing::Test {
protected:
    GameFolder f;
    gametools::MenusCommands page{countMissing};

    void SetUp() override
    {
        f.addShip(QStringLiteral("Galaxy"), QStringLiteral("Federation Ships"), QStringLiteral("Fed"));
        f.addShip(QStringLiteral("akira"), QStringLiteral("Federation Ships"), QStringLiteral("Fed"));
        f.addShip(QStringLiteral("Keldon"), QStringLiteral("Cardassian Ships"), QStringLiteral("Card"));
        f.addShip(QStringLiteral("Bird"), QStringLiteral("Klingon Ships"), QStringLiteral("Klingon"));
        f.addShip(QStringLiteral("Station"), QStringLiteral("Bases"), QStringLiteral("StarBase"));
        // Written with the menu's caption, which plugins do not use.
        writeFile(f.plugin(QStringLiteral("Wrong.py")), "menuGroup = 'Federation Ships'\r\n");
        f.writeShipFiles(QStringLiteral("Wrong"));
        writeFile(f.plugin(QStringLiteral("__init__.py")), "");
        writeFile(f.plugin(QStringLiteral("Old.Disabled")), makerPlugin(QStringLiteral("Old"), QStringLiteral("Klingon Ships"), QStringLiteral("Klingon")));
        f.writeShipFiles(QStringLiteral("Old"));
        page.FillSpeciesLists();
        page.LoadCustomQBMenus();
        page.FillPluginLists();
        f.hooks.sounds.played.clear();
    }

    QStringList shipsUnder(int menu) const { return page.tree().shipsOf(menu); }
    bool exists(const QString& file) const { return QFileInfo::exists(f.plugin(file)); }
};

TEST_F(MenusCommandsTest, ListsTheFolderInListOrder)
{
    EXPECT_EQ(page.enabled(), (QStringList{QStringLiteral("akira"), QStringLiteral("Bird"), QStringLiteral("Galaxy"),
                                           QStringLiteral("Keldon"), QStringLiteral("Station"), QStringLiteral("Wrong")}));
    EXPECT_EQ(page.disabled(), QStringList{QStringLiteral("Old")});
    EXPECT_TRUE(f.said().isEmpty());
}

TEST_F(MenusCommandsTest, MenusListTheShipsWhosePluginsUseTheirWords)
{
    page.clickMenu(0);
    EXPECT_EQ(shipsUnder(0), (QStringList{QStringLiteral("akira"), QStringLiteral("Galaxy")}));
    page.clickMenu(4);
    EXPECT_EQ(shipsUnder(4), QStringList{QStringLiteral("Keldon")});
    page.clickMenu(7);
    EXPECT_EQ(shipsUnder(7), QStringList{QStringLiteral("Station")});
    EXPECT_EQ(page.MenuIndex(), 7);
    EXPECT_EQ(page.tree().menuBarTop(7), 7 * 360 + 3 * 360);

    // A menu no ship belongs to stays closed, with its two clicks, and is the last opened.
    f.hooks.sounds.played.clear();
    page.clickMenu(3);
    EXPECT_FALSE(page.tree().isOpen(3));
    EXPECT_EQ(page.MenuIndex(), 3);
    EXPECT_EQ(f.played(), QStringList(2, QStringLiteral("Click.wav:20011")));

    page.clickMenu(0);  // closing keeps the menu index
    EXPECT_FALSE(page.tree().isOpen(0));
    EXPECT_EQ(page.MenuIndex(), 3);

    page.FindShipMenu(QStringLiteral("Station"));
    EXPECT_EQ(page.MenuIndex(), 7);
    page.FindShipMenu(QStringLiteral("Wrong"));  // names no menu's words: unchanged
    EXPECT_EQ(page.MenuIndex(), 7);
}

TEST_F(MenusCommandsTest, DisableAndEnableMoveTheShipOnDiskAndInTheTree)
{
    writeFile(f.plugin(QStringLiteral("Galaxy.pyc")), "compiled");
    page.clickMenu(0);
    page.clickShip(0, QStringLiteral("Galaxy"));
    page.DisableShips();
    EXPECT_FALSE(exists(QStringLiteral("Galaxy.py")));
    EXPECT_FALSE(exists(QStringLiteral("Galaxy.pyc")));
    EXPECT_TRUE(exists(QStringLiteral("Galaxy.Disabled")));
    EXPECT_FALSE(page.enabled().contains(QStringLiteral("Galaxy")));
    EXPECT_EQ(page.disabled(), (QStringList{QStringLiteral("Galaxy"), QStringLiteral("Old")}));
    EXPECT_EQ(shipsUnder(0), QStringList{QStringLiteral("akira")});
    EXPECT_FALSE(page.tree().choice());

    // Disable with no ship chosen does nothing.
    page.DisableShips();
    EXPECT_TRUE(exists(QStringLiteral("akira.py")));

    page.setDisabledSelection({QStringLiteral("Galaxy"), QStringLiteral("Old")});
    page.EnableShips();
    EXPECT_TRUE(exists(QStringLiteral("Galaxy.py")));
    EXPECT_TRUE(exists(QStringLiteral("Old.py")));
    EXPECT_TRUE(page.disabled().isEmpty());
    EXPECT_EQ(shipsUnder(0), (QStringList{QStringLiteral("akira"), QStringLiteral("Galaxy")}));  // reopened
    EXPECT_TRUE(f.said().isEmpty());
}

// A rename never replaces a file: with X.py and X.Disabled both there, the
// switch says so and changes nothing, and the entry does not move.
TEST_F(MenusCommandsTest, SwitchesRefuseWhenBothFilesAreThere)
{
    const QByteArray other = "the other copy";
    writeFile(f.plugin(QStringLiteral("Bird.Disabled")), other);
    page.FillPluginLists();
    f.hooks.pac.said.clear();
    page.clickMenu(1);
    page.clickShip(1, QStringLiteral("Bird"));
    page.DisableShips();
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Warning: Bird.py and Bird.Disabled are both there: nothing was changed.")});
    EXPECT_TRUE(page.enabled().contains(QStringLiteral("Bird")));
    EXPECT_EQ(readFile(f.plugin(QStringLiteral("Bird.Disabled"))), other);
    EXPECT_TRUE(exists(QStringLiteral("Bird.py")));

    f.hooks.pac.said.clear();
    page.setDisabledSelection({QStringLiteral("Bird")});
    page.EnableShips();
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Warning: Bird.Disabled and Bird.py are both there: nothing was changed.")});
    EXPECT_EQ(readFile(f.plugin(QStringLiteral("Bird.Disabled"))), other);
    EXPECT_EQ(page.disabled(), (QStringList{QStringLiteral("Bird"), QStringLiteral("Old")}));
}

TEST_F(MenusCommandsTest, DeleteRemovesExactlyTheNamedFilesAndOnlyOnYes)
{
    const QStringList keep{QStringLiteral("Galaxy.x.py"), QStringLiteral("Galaxy"), QStringLiteral("GalaxyX.py"),
                           QStringLiteral("galaxy.py"), QStringLiteral("Old.py.bak")};
    for (const QString& file : keep)
        writeFile(f.plugin(file), "keep");
    for (const char* ship : {"Galaxy.x", "GalaxyX", "galaxy"})
        f.writeShipFiles(QString::fromLatin1(ship));
    writeFile(f.plugin(QStringLiteral("Galaxy.pyc")), "compiled");
    writeFile(f.plugin(QStringLiteral("Galaxy.Disabled")), "a disabled copy");
    page.FillPluginLists();
    page.clickMenu(0);
    page.clickShip(0, QStringLiteral("Galaxy"));

    for (const char* answer : {"", "No"}) {
        f.hooks.pac.answer = QString::fromLatin1(answer);
        page.DeleteShips();
        EXPECT_TRUE(exists(QStringLiteral("Galaxy.py"))) << answer;
    }
    EXPECT_EQ(f.hooks.pac.questions, QStringList(2, QStringLiteral("Are you sure you want to Delete the Ship "
                                                                   "Galaxy??? Its Plugin files are deleted from your "
                                                                   "Hard Drive!")));

    f.hooks.pac.said.clear();
    f.hooks.pac.answer = QStringLiteral("Yes");
    page.setDisabledSelection({QStringLiteral("Old"), QStringLiteral("Galaxy")});
    page.DeleteShips();
    EXPECT_EQ(f.hooks.pac.questions.last(), QStringLiteral("Are you sure you want to Delete these Ships: Galaxy, "
                                                           "Old??? Their Plugin files are deleted from your Hard "
                                                           "Drive!"));
    for (const char* gone : {"Galaxy.py", "Galaxy.pyc", "Galaxy.Disabled", "Old.Disabled"})
        EXPECT_FALSE(exists(QString::fromLatin1(gone))) << gone;
    for (const QString& file : keep)
        EXPECT_TRUE(exists(file)) << file.toStdString();
    EXPECT_TRUE(f.said().contains(QStringLiteral("Information: Delete Complete... The Ship no longer Exists as a Plugin!")));
    EXPECT_FALSE(page.enabled().contains(QStringLiteral("Galaxy")));
    EXPECT_TRUE(page.disabled().isEmpty());
    EXPECT_FALSE(page.tree().choice());
}

// With no ship chosen in the tree and none selected in the disabled list
// there is nothing to delete: no question, no file touched, no "complete".
TEST_F(MenusCommandsTest, DeleteWithNothingChosenSaysSoAndChangesNothing)
{
    const QStringList files = QDir(f.game(QStringLiteral("scripts/Custom/Ships"))).entryList(QDir::Files);
    f.hooks.pac.answer = QStringLiteral("Yes");
    // A ship chosen, then switched off by the check or the user, is no choice either.
    page.clickMenu(1);
    page.clickShip(1, QStringLiteral("Bird"));
    page.DisableShips();
    ASSERT_TRUE(exists(QStringLiteral("Bird.Disabled")));
    f.hooks.pac.said.clear();
    f.hooks.sounds.played.clear();

    page.DeleteShips();

    EXPECT_TRUE(f.hooks.pac.questions.isEmpty());
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Warning: You did not Select a Ship to Delete!!! Choose a Ship in "
                                                   "the QB Menus or in the Disabled Ships first.")});
    EXPECT_EQ(f.played(), QStringList{QStringLiteral("CommandBeep.wav:20000")});
    QStringList now = files;
    now.replaceInStrings(QStringLiteral("Bird.py"), QStringLiteral("Bird.Disabled"));
    now.sort();
    QStringList after = QDir(f.game(QStringLiteral("scripts/Custom/Ships"))).entryList(QDir::Files);
    after.sort();
    EXPECT_EQ(after, now);
}

// A plugin name holding wildcard characters deletes only itself.
TEST_F(MenusCommandsTest, DeleteTakesWildcardsInANameAsPlainCharacters)
{
    for (const char* file : {"*.py", "*.Disabled", "a?.py", "ab.py"})
        writeFile(f.plugin(QString::fromLatin1(file)), makerPlugin(QStringLiteral("x"), QStringLiteral("Other Ships"), QString()));
    for (const char* ship : {"*", "a?", "ab"})
        f.writeShipFiles(QString::fromLatin1(ship));
    page.FillPluginLists();
    page.clickMenu(6);
    page.clickShip(6, QStringLiteral("*"));
    page.setDisabledSelection({QStringLiteral("*")});
    f.hooks.pac.answer = QStringLiteral("Yes");
    page.DeleteShips();
    EXPECT_FALSE(exists(QStringLiteral("*.py")));
    EXPECT_FALSE(exists(QStringLiteral("*.Disabled")));
    for (const char* file : {"a?.py", "ab.py", "Galaxy.py", "akira.py"})
        EXPECT_TRUE(exists(QString::fromLatin1(file))) << file;
}

// A file already gone is no failure: the rest goes on, the lists are
// refilled and the report says what was done.
TEST_F(MenusCommandsTest, DeleteGoesOnPastAFileAlreadyGone)
{
    page.setDisabledSelection({QStringLiteral("Old")});
    QFile::remove(f.plugin(QStringLiteral("Old.Disabled")));
    page.clickMenu(1);
    page.clickShip(1, QStringLiteral("Bird"));
    f.hooks.pac.answer = QStringLiteral("Yes");
    page.DeleteShips();
    EXPECT_FALSE(exists(QStringLiteral("Bird.py")));
    EXPECT_FALSE(page.enabled().contains(QStringLiteral("Bird")));
    EXPECT_TRUE(page.disabled().isEmpty());
    EXPECT_TRUE(f.said().contains(QStringLiteral("Information: Delete Complete... The Ship no longer Exists as a Plugin!")));
}

// The check disables exactly the failing ships, with one message for
// several, and leaves a ship chosen before it alone.
TEST_F(MenusCommandsTest, CheckDisablesOnlyFailingShipsWithOneSummary)
{
    page.clickMenu(0);
    page.clickShip(0, QStringLiteral("akira"));  // chosen by the user before the check
    page.FindShipMenu(QStringLiteral("Keldon"));
    const int keldonsMenu = page.MenuIndex();
    page.clickMenu(keldonsMenu);
    ASSERT_TRUE(shipsUnder(keldonsMenu).contains(QStringLiteral("Keldon")));
    QFile::remove(f.game(QStringLiteral("scripts/ships/Keldon.py")));
    QFile::remove(f.game(QStringLiteral("data/Models/Ships/Station/Station.nif")));
    f.hooks.pac.said.clear();
    LIB().SoundFXOn = true;
    page.FillPluginLists();
    EXPECT_TRUE(LIB().SoundFXOn);
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Critical: These Ships have been Disabled:\r\n"
                                                   "Ship Station has Problems with it, Please use the File Checker!\r\n"
                                                   "Ship Keldon is not found!!! Please Reinstall this Ship!")});
    EXPECT_EQ(page.disabled(), (QStringList{QStringLiteral("Keldon"), QStringLiteral("Old"), QStringLiteral("Station")}));
    EXPECT_EQ(page.enabled(), (QStringList{QStringLiteral("akira"), QStringLiteral("Bird"), QStringLiteral("Galaxy"),
                                           QStringLiteral("Wrong")}));
    EXPECT_FALSE(shipsUnder(keldonsMenu).contains(QStringLiteral("Keldon")));
    EXPECT_TRUE(shipsUnder(0).contains(QStringLiteral("akira")));
    EXPECT_TRUE(exists(QStringLiteral("akira.py")));
    EXPECT_TRUE(exists(QStringLiteral("Galaxy.py")));
    EXPECT_TRUE(exists(QStringLiteral("Keldon.Disabled")));

    // One failing ship gets the message of its own, the first entry is tested too.
    f.hooks.pac.said.clear();
    QFile::remove(f.game(QStringLiteral("scripts/ships/akira.py")));
    page.CheckEnabledShips();
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Critical: Ship akira is not found!!! Please Reinstall this Ship!")});

    // The game finds a ship script whatever the case of its letters, and
    // loads it by its file name whatever "Name" it gives the ship: such a
    // ship works and stays enabled.
    f.hooks.pac.said.clear();
    QFile::remove(f.game(QStringLiteral("scripts/ships/Bird.py")));
    QByteArray bird = gametest::shipScript(QStringLiteral("Bird"));
    bird.replace("\"Name\": \"Bird\"", "\"Name\": \"Bird of Prey\"");
    writeFile(f.game(QStringLiteral("scripts/ships/bird.py")), bird);
    page.CheckEnabledShips();
    EXPECT_EQ(f.said(), QStringList());
    EXPECT_TRUE(exists(QStringLiteral("Bird.py")));
    EXPECT_TRUE(page.enabled().contains(QStringLiteral("Bird")));

    // A hardpoint script the game cannot find still disables it.
    QFile::remove(f.game(QStringLiteral("scripts/ships/Hardpoints/bird.py")));
    page.CheckEnabledShips();
    EXPECT_EQ(f.said(),
              QStringList{QStringLiteral("Warning: Ship Bird has Problems with it, Please use the File Checker!")});
}

// A pack's plugin that makes many ships, each block setting shipFile and
// then making its ship (CR LF, a commented key, one script named directly).
QByteArray packPlugin(const QStringList& ships)
{
    QByteArray text = "import Foundation\r\nimport App\r\n\r\n# Galaxy class pack: one plugin, many ships\r\n";
    for (const QString& ship : ships) {
        const QByteArray s = ship.toLatin1();
        text += "\r\nabbrev = '" + s + "'\r\niconName = '" + s + "'\r\nlongName = 'USS " + s
                + "'\r\n# shipFile = 'Galaxy'\r\nshipFile = '" + s
                + "'\r\nmenuGroup = 'Fed Ships'\r\nplayerMenuGroup = 'Fed Ships'\r\nspecies = App.SPECIES_GALAXY\r\n";
        if (ship.endsWith(QLatin1Char('2')))
            text += "Foundation.ShipDef." + s + " = Foundation.FedShipDef(abbrev, species, { 'name': longName, "
                    "\"shipFile\": \"" + s + "\", 'iconName': iconName })\r\n";
        else
            text += "Foundation.ShipDef." + s + " = Foundation.FedShipDef(abbrev, species, { 'name': longName, "
                    "'iconName': iconName, 'shipFile': shipFile })\r\n";
        text += "Foundation.ShipDef." + s + ".desc = 'A Galaxy class ship.'\r\n"
                "if menuGroup:           Foundation.ShipDef." + s + ".RegisterQBShipMenu(menuGroup)\r\n";
    }
    return text;
}

// A plugin that makes many ships is checked ship by ship, from the scripts
// its ShipDef lines name, not from a script named like the plugin.
TEST_F(MenusCommandsTest, APluginOfManyShipsIsCheckedShipByShip)
{
    const QStringList ships{QStringLiteral("CREuropa"), QStringLiteral("CRVenture2"), QStringLiteral("CRYamato"),
                            QStringLiteral("CRGalaxy")};
    for (const QString& ship : ships)
        f.writeShipFiles(ship);
    // The game finds a script in any letter case.
    QFile::rename(f.game(QStringLiteral("scripts/ships/CRGalaxy.py")), f.game(QStringLiteral("scripts/ships/crgalaxy.py")));
    writeFile(f.plugin(QStringLiteral("Galaxys.py")), packPlugin(ships));
    f.hooks.pac.said.clear();
    page.FillPluginLists();
    EXPECT_EQ(f.said(), QStringList());
    EXPECT_TRUE(page.enabled().contains(QStringLiteral("Galaxys")));
    EXPECT_TRUE(exists(QStringLiteral("Galaxys.py")));

    // The third ship's script is gone: the plugin goes off, and the message names that ship.
    QFile::remove(f.game(QStringLiteral("scripts/ships/CRYamato.py")));
    page.FillPluginLists();
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Critical: These Ships have been Disabled:\r\n"
                                                   "Ship CRYamato of the Plugin Galaxys is not found!!! Please "
                                                   "Reinstall this Ship!\r\n"
                                                   "All 4 Ships of the Plugin Galaxys are Disabled with it.")});
    EXPECT_TRUE(exists(QStringLiteral("Galaxys.Disabled")));
    EXPECT_FALSE(page.enabled().contains(QStringLiteral("Galaxys")));

    // Back on with its script back; then a ship named directly in the call misses its model.
    f.writeShipFiles(QStringLiteral("CRYamato"));
    ASSERT_TRUE(QFile::rename(f.plugin(QStringLiteral("Galaxys.Disabled")), f.plugin(QStringLiteral("Galaxys.py"))));
    QFile::remove(f.game(QStringLiteral("data/Models/Ships/CRVenture2/CRVenture2.nif")));
    f.hooks.pac.said.clear();
    page.FillPluginLists();
    EXPECT_EQ(f.said(), QStringList{QStringLiteral("Warning: These Ships have been Disabled:\r\n"
                                                   "Ship CRVenture2 of the Plugin Galaxys has Problems with it, "
                                                   "Please use the File Checker!\r\n"
                                                   "All 4 Ships of the Plugin Galaxys are Disabled with it.")});
}

// Where the text does not tell a ship's script, and for the maker's own
// plugins, the script named like the plugin is the one checked.
TEST_F(MenusCommandsTest, APluginThatDoesNotTellItsScriptsIsCheckedByItsName)
{
    f.writeShipFiles(QStringLiteral("CREuropa"));
    QByteArray computed = packPlugin({QStringLiteral("CREuropa")});
    computed.replace("shipFile = 'CREuropa'", "shipFile = 'CR' + 'Europa'");
    writeFile(f.plugin(QStringLiteral("Galaxys.py")), computed);
    // The maker's plugin names a script that is not there; the one named like the plugin is.
    QByteArray maker = makerPlugin(QStringLiteral("Nova"), QStringLiteral("Federation Ships"), QStringLiteral("Fed"));
    maker.replace("shipFile = 'Nova'", "shipFile = 'Missing'");
    writeFile(f.plugin(QStringLiteral("Nova.py")), maker);
    f.writeShipFiles(QStringLiteral("Nova"));
    f.hooks.pac.said.clear();
    page.FillPluginLists();
    EXPECT_EQ(f.said(),
              QStringList{QStringLiteral("Critical: Ship Galaxys is not found!!! Please Reinstall this Ship!")});
    EXPECT_TRUE(page.enabled().contains(QStringLiteral("Nova")));
}

TEST(MenusCommandsEmptyTest, AnEmptyFolderChecksNothing)
{
    GameFolder empty;
    gametools::MenusCommands fresh(countMissing);
    empty.hooks.sounds.played.clear();
    fresh.FillPluginLists();
    EXPECT_TRUE(fresh.enabled().isEmpty());
    EXPECT_TRUE(empty.said().isEmpty());
    EXPECT_TRUE(LIB().SoundFXOn);
}

// Re-filing through Delete QB Menu: the menu's plugins land under "Other Ships".
TEST_F(MenusCommandsTest, DeletedMenuShipsShowUnderOtherShips)
{
    gametest::writeTable(f.game(QStringLiteral("data/TGL/QuickBattle/QuickBattle.TGL")),
                         {{QStringLiteral("Other Ships"), QStringLiteral("Other Ships")}});
    f.hooks.pac.answer = QStringLiteral("Borg");
    page.AddQBMenu();
    f.addShip(QStringLiteral("Cube"), QStringLiteral("Borg Ships"), QString());
    page.FillPluginLists();
    page.clickMenu(8);
    ASSERT_EQ(shipsUnder(8), QStringList{QStringLiteral("Cube")});
    f.hooks.pac.answer = QStringLiteral("Yes");
    page.DeleteQBMenu();
    page.clickMenu(6);
    EXPECT_EQ(shipsUnder(6), QStringList{QStringLiteral("Cube")});
    EXPECT_TRUE(readFile(f.plugin(QStringLiteral("Cube.py"))).contains("'author': 'Someone'"));
}

}  // namespace

namespace {

// "Make Plugin" for a ship whose script the disk spells "falcon.py": the
// maker keeps that script, and the check of the enabled ships on the next
// visit to the Menus page finds it as the game does, so the plugin stays
// enabled.
TEST(MenusCommandsMakerTest, AShipScriptInAnotherCaseKeepsTheNewPluginEnabled)
{
    GameFolder f;
    f.writeShipFiles(QStringLiteral("falcon"));
    gametools::MenusCommands page(countMissing);
    gametools::ShipPluginMakerHooks hooks;
    hooks.openMenusPage = [&] { page.FillPluginLists(); };
    f.hooks.pac.answer = QStringLiteral("Yes");
    core::ShipPluginFields fields;
    fields.shipName = QStringLiteral("Falcon");
    fields.species = QStringLiteral("Federation Ships");

    EXPECT_EQ(gametools::MakeShipPlugin(fields, hooks), gametools::MakeResult::Made);
    // The next visit to the Menus page checks the enabled ships again.
    page.FillPluginLists();

    EXPECT_TRUE(QFile::exists(f.plugin(QStringLiteral("Falcon.py"))));
    EXPECT_FALSE(QFile::exists(f.plugin(QStringLiteral("Falcon.Disabled"))));
    EXPECT_TRUE(page.enabled().contains(QStringLiteral("Falcon")));
    EXPECT_EQ(f.said().last(), QStringLiteral("Information: Your Ship has been added to the Game!!!"));
    EXPECT_FALSE(f.said().join(QLatin1Char('\n')).contains(QStringLiteral("not found")));
}

}  // namespace
