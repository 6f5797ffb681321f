#include "gametools/ShipPluginMaker.h"

#include "packager/PackagerTestKit.h"

#include <QFile>

using namespace gametools;
using packtest::readFile;
using packtest::writeFile;

namespace {

const QByteArray kTemplate = "import App\r\n"
                             "def GetShipStats():\r\n"
                             "\treturn { \"Name\": \"Galaxy\", \"HardpointFile\": \"Galaxy\", }\r\n";

class ShipPluginMakerTest : public packtest::Sandbox {
protected:
    QStringList listed;  // the ship script list as the page last read it
    int menusOpened = 0;
    std::function<void()> check;  // what the Menus page's check does
    bool quiet = false;

    void SetUp() override
    {
        Sandbox::SetUp();
        ASSERT_TRUE(QDir().mkpath(game + "/scripts/Custom/Ships"));
        ASSERT_TRUE(QDir().mkpath(game + "/scripts/ships/Hardpoints"));
        ASSERT_TRUE(writeFile(programFile("/Backup/Galaxy.py"), kTemplate));
    }

    ShipPluginFields fields(const QString& ship = "Akira")
    {
        ShipPluginFields f;
        f.shipName = ship;
        f.species = "Federation Ships";
        f.iconName = ship;
        f.modName = ship;
        f.version = "1.0";
        f.sources = "http://";
        return f;
    }

    MakeResult make(const ShipPluginFields& f)
    {
        ShipPluginMakerHooks hooks;
        hooks.shipScriptListed = [this](const QString& name) { return listed.contains(name); };
        hooks.openMenusPage = [this] {
            ++menusOpened;
            if (check)
                check();
        };
        return MakeShipPlugin(f, quiet, hooks);
    }

    QString plugin(const QString& ship) const { return gameFile("/scripts/Custom/Ships/" + ship + ".py"); }
    QString script(const QString& ship) const { return gameFile("/scripts/ships/" + ship + ".py"); }
};

TEST_F(ShipPluginMakerTest, RefusesWithoutARaceOrAShipNameAndWritesNothing)
{
    const struct {
        QString species, ship, message;
    } cases[] = {
        {"Select QB Menu!", "Akira", "Critical: You Did not Select a Race!!!"},
        {"Select QB Menu!", "", "Critical: You Did not Select a Race!!!"},
        {"Federation Ships", "", "Critical: You Did not Enter a Ship Name!!!"},
        {"Federation Ships", "..\\..\\outside\\x", "Critical: The Ship Name \"..\\..\\outside\\x\" can't be used: "},
        {"Federation Ships", "---", "Critical: The Ship Name \"---\" can't be used: it needs at least one letter"},
    };
    const auto before = packtest::snapshot(root);
    for (const auto& c : cases) {
        pac.said.clear();
        ShipPluginFields f = fields();
        f.species = c.species;
        f.shipName = c.ship;
        EXPECT_EQ(make(f), MakeResult::Refused);
        ASSERT_EQ(pac.said.size(), 1);
        EXPECT_TRUE(pac.said[0].startsWith(c.message)) << pac.said[0].toStdString();
    }
    EXPECT_EQ(packtest::snapshot(root), before);
}

TEST_F(ShipPluginMakerTest, WithItsShipScriptListedThePluginIsAddedAtOnce)
{
    listed << "Reman Scimitar.py";
    ASSERT_TRUE(writeFile(script("Reman Scimitar"), "script"));
    ASSERT_TRUE(writeFile(plugin("Reman Scimitar"), "an older plugin"));

    EXPECT_EQ(make(fields("Reman Scimitar")), MakeResult::Made);

    EXPECT_TRUE(readFile(plugin("Reman Scimitar")).contains("Foundation.ShipDef.RemanScimitar = Foundation.FedShipDef("));
    EXPECT_EQ(pac.said, QStringList{"Information: Your Ship has been added to the Game!!!"});
    EXPECT_TRUE(pac.asked.isEmpty());
    EXPECT_EQ(menusOpened, 0);
}

// Only a Yes makes a ship script: a No or a box closed without an answer
// leaves the game's scripts alone and ends the command.
TEST_F(ShipPluginMakerTest, AMissingShipScriptIsMadeFromTheTemplateOnlyOnYes)
{
    for (const QString answer : {"No", ""}) {
        pac.said.clear();
        pac.answers = {answer};
        EXPECT_EQ(make(fields()), MakeResult::Stopped);
        EXPECT_TRUE(QFile::exists(plugin("Akira")));
        EXPECT_FALSE(QFile::exists(script("Akira")));
        EXPECT_EQ(pac.said, (QStringList{"Warning: Akira.py file does not exist for this Ship Name!",
                                         "Warning: If ALL Required files exist you can Create one!"}));
        EXPECT_EQ(menusOpened, 0);
    }
    EXPECT_EQ(pac.asked, (QStringList{"Would you like to Attempt to Create one???",
                                      "Would you like to Attempt to Create one???"}));

    pac.said.clear();
    pac.answers = {"Yes"};
    EXPECT_EQ(make(fields()), MakeResult::Made);
    EXPECT_EQ(readFile(script("Akira")), "import App\r\ndef GetShipStats():\r\n"
                                         "\treturn { \"Name\": \"Akira\", \"HardpointFile\": \"Akira\", }\r\n");
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(pac.said.mid(2), (QStringList{"Information: Akira.py has been created... Checking File Structures...",
                                            "Information: Your Ship has been added to the Game!!!"}));
}

// A game folder on Linux holds "galaxy.py" where the name typed is "Galaxy":
// the list test misses it, but the template must not replace the mod's script.
TEST_F(ShipPluginMakerTest, AShipScriptInAnotherCaseIsKept)
{
    ASSERT_TRUE(writeFile(script("galaxy"), "the mod's own script"));
    pac.answers = {"Yes"};

    EXPECT_EQ(make(fields("Galaxy")), MakeResult::Made);

    EXPECT_EQ(readFile(script("galaxy")), "the mod's own script");
    EXPECT_FALSE(QFile::exists(script("Galaxy")));
    EXPECT_TRUE(pac.said.contains(
        "Information: Galaxy.py already exists as galaxy.py and has been kept... Checking File Structures..."));
    EXPECT_EQ(menusOpened, 1);
}

TEST_F(ShipPluginMakerTest, AMissingTemplateIsSaidAndNoScriptIsClaimed)
{
    QFile::remove(programFile("/Backup/Galaxy.py"));
    pac.answers = {"Yes"};

    make(fields());

    EXPECT_FALSE(QFile::exists(script("Akira")));
    EXPECT_TRUE(pac.said.contains(
        "Critical: The template Ship Script \\Backup\\Galaxy.py is missing, so Akira.py was not created!"));
    EXPECT_FALSE(pac.said.join('\n').contains("has been created"));
}

// The check of the enabled ships that follows may disable the new plugin:
// then the closing message says so, and why.
TEST_F(ShipPluginMakerTest, APluginDisabledByTheCheckIsNotReportedAsAdded)
{
    QString ship = "Akira";
    check = [&] { QFile::rename(plugin(ship), gameFile("/scripts/Custom/Ships/" + ship + ".Disabled")); };
    pac.answers = {"Yes"};

    EXPECT_EQ(make(fields(ship)), MakeResult::Made);

    // The template's script names a hardpoint script that is not there.
    EXPECT_EQ(pac.said.last(), "Warning: Your Ship has been added to the Game, but it has been Disabled: 1 of the "
                               "files its Ship Script names are missing, please use the File Checker!");
    EXPECT_FALSE(pac.said.contains("Information: Your Ship has been added to the Game!!!"));

    // Without a ship script the reason is the missing script.
    QFile::remove(programFile("/Backup/Galaxy.py"));
    pac.answers = {"Yes"};
    ship = "Defiant";
    make(fields(ship));
    EXPECT_EQ(pac.said.last(), "Warning: Your Ship has been added to the Game, but it has been Disabled: its Ship "
                               "Script Defiant.py was not found!");
}

TEST_F(ShipPluginMakerTest, AQuietRewriteSaysNothingAtTheEndAndClearsItself)
{
    listed << "Akira.py";
    quiet = true;
    EXPECT_EQ(make(fields()), MakeResult::Made);
    EXPECT_TRUE(pac.said.isEmpty());
    EXPECT_FALSE(quiet);

    // A No keeps it set.
    quiet = true;
    listed.clear();
    pac.answers = {"No"};
    EXPECT_EQ(make(fields()), MakeResult::Stopped);
    EXPECT_TRUE(quiet);
}

TEST_F(ShipPluginMakerTest, APluginThatCannotBeWrittenEndsTheCommandWithItsMessageBox)
{
    ASSERT_TRUE(QDir(game + "/scripts/Custom/Ships").removeRecursively());
    EXPECT_EQ(make(fields()), MakeResult::Failed);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("Can't write to File "));
    EXPECT_TRUE(pac.said.isEmpty());
    EXPECT_TRUE(pac.asked.isEmpty());
}

}  // namespace
