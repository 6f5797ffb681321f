// Names typed by the user or handed to the plugin switches are checked
// where the files are named, whatever filled the lists: a QB menu name makes
// a plain file name of a sensible length, and a plugin name never holds a
// separator that would lead the switch to another file.

#include "gametools/MenusCommands.h"
#include "gametools/PluginFolder.h"
#include "gametools/QBMenus.h"

#include "gametools/GameFolderKit.h"

#include <gtest/gtest.h>

namespace {

using gametest::GameFolder;
using gametest::readFile;
using gametest::writeFile;

TEST(NameChecksTest, QBMenuNamesThatAreNoPlainFileNameAreRefused)
{
    GameFolder f;
    const QString qb = f.game("data/TGL/QuickBattle/QuickBattle.TGL");
    gametest::writeTable(qb, {{"Akira", "Akira"}});
    gametools::MenusCommands page;
    page.FillSpeciesLists();
    page.LoadCustomQBMenus();
    struct Case {
        QString typed;
        QString problem;  // empty: taken
    };
    const Case cases[] = {
        {"Borg\x01Cube", "it holds a control character"},
        {"Borg\tCube", "it holds a control character"},
        {"Borg/Cube", "it holds the character \"/\""},
        {"..\\..\\Borg", "it holds the character \"\\\""},
        {"Borg:Cube", "it holds the character \":\""},
        {QString(65, 'B'), "it is longer than 64 characters"},
        {QString(64, 'B'), ""},
        {"Romulan Star Empire", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QByteArray before = readFile(qb);
        f.hooks.pac.said.clear();
        f.hooks.pac.answer = c.typed;
        page.AddQBMenu();
        if (c.problem.isEmpty()) {
            EXPECT_EQ(f.said().last(), "Information: The QB Species Menu has been Updated!");
            EXPECT_NE(readFile(qb), before);
        } else {
            EXPECT_EQ(f.said(), QStringList{"Warning: The QB Menu Name " + c.typed + " can't be used: " + c.problem
                                            + "!!! Please choose another Name."});
            EXPECT_EQ(readFile(qb), before);
        }
    }
    EXPECT_FALSE(QFile::exists(f.game("data/TGL/Borg")));
}

TEST(NameChecksTest, PluginSwitchesRefuseANameThatLeadsToAnotherFile)
{
    GameFolder f;
    writeFile(f.game("scripts/Custom/Galaxy.py"), "not a ship plugin");
    writeFile(f.game("scripts/Custom/Galaxy.Disabled"), "not a ship plugin");
    const QString name = "..\\Galaxy";
    const QString said = "The plugin name \"" + name + "\" can't be used: it is no plain file name.";
    EXPECT_EQ(gametools::disablePlugin(name).problem, said);
    EXPECT_EQ(gametools::enablePlugin(name).problem, said);
    EXPECT_EQ(gametools::deletePluginFiles(name).problem, said);
    EXPECT_EQ(gametools::deleteDisabledPlugin(name).problem, said);
    EXPECT_TRUE(QFile::exists(f.game("scripts/Custom/Galaxy.py")));
    EXPECT_TRUE(QFile::exists(f.game("scripts/Custom/Galaxy.Disabled")));
}

// A hand-made plugin whose name holds a blank, beside a compiled copy named
// in other letters and a plugin whose name begins the same: switching it off
// and on moves only its own files and keeps every byte of it.
TEST(NameChecksTest, PluginSwitchesMoveAHandMadePluginWholeWhateverTheCaseOfItsCompiledCopy)
{
    GameFolder f;
    const QByteArray plugin = "# Defiant Refit, by hand\r\nimport Foundation\r\n\r\n"
                              "# abbrev = \"Old\"\r\nabbrev = \"Defiant Refit\"   \r\n"
                              "Foundation.ShipDef.DefiantRefit = Foundation.ShipDef(\"Defiant Refit\", 0, {})\r\n";
    const QByteArray sibling = "# another ship\r\n";
    writeFile(f.game("scripts/Custom/Ships/Defiant Refit.py"), plugin);
    writeFile(f.game("scripts/Custom/Ships/defiant refit.PYC"), "compiled");
    writeFile(f.game("scripts/Custom/Ships/Defiant Refit 2.py"), sibling);
    writeFile(f.game("scripts/Custom/Ships/Defiant Refit 2.pyc"), "compiled");

    EXPECT_EQ(gametools::disablePlugin("Defiant Refit").problem, "");
    EXPECT_EQ(readFile(f.game("scripts/Custom/Ships/Defiant Refit.Disabled")), plugin);
    EXPECT_FALSE(QFile::exists(f.game("scripts/Custom/Ships/Defiant Refit.py")));
    EXPECT_FALSE(QFile::exists(f.game("scripts/Custom/Ships/defiant refit.PYC")));

    EXPECT_EQ(gametools::enablePlugin("Defiant Refit").problem, "");
    EXPECT_EQ(readFile(f.game("scripts/Custom/Ships/Defiant Refit.py")), plugin);
    EXPECT_FALSE(QFile::exists(f.game("scripts/Custom/Ships/Defiant Refit.Disabled")));
    EXPECT_EQ(readFile(f.game("scripts/Custom/Ships/Defiant Refit 2.py")), sibling);
    EXPECT_TRUE(QFile::exists(f.game("scripts/Custom/Ships/Defiant Refit 2.pyc")));
}

}  // namespace
