#include "tgltools/GameTGLUpdate.h"

#include "packager/PackagerTestKit.h"
#include "platform/WinPath.h"
#include "tgltools/ShipPluginFixture.h"
#include "tgltools/ShipTGLDefinition.h"

#include <QRegularExpression>

using namespace tgltools;
using packtest::Entry3;
using packtest::readFile;
using packtest::writeFile;
using tgltest::makerPlugin;
using tgltest::makerPluginLines;
using tgltest::switchedOnPlugin;
using Plugin = ShipUpdate::Plugin;
using Outcome = ShipTGLResult::Outcome;

namespace {

// Every "Foundation.ShipDef.<name>." the text uses names the ship its
// ShipDef line registers, so the game can import the plugin.
void expectOneShipDefName(const QByteArray& text, const QString& id)
{
    const QRegularExpression use(QStringLiteral("Foundation\\.ShipDef\\.(\\w+)[ .]"));
    for (auto it = use.globalMatch(QString::fromLatin1(text)); it.hasNext();)
        EXPECT_EQ(it.next().captured(1), id);
}

}  // namespace

TEST(SwitchOnTGLLinesTest, APluginFromTheMakerGetsItsLinesOnceAndForAll)
{
    ASSERT_EQ(makerPluginLines("Galaxy", "Galaxy").size(), 62);
    const struct {
        QByteArray ship, id, description;
    } cases[] = {
        {"Galaxy", "Galaxy", "No Description Available"},
        // Blanks in the name: the maker registers an identifier without them.
        {"Reman Scimitar", "RemanScimitar", "No Description Available"},
        // A description typed in by hand stays, inside the comment.
        {"Galaxy", "Galaxy", "A fine ship. Its .desc = 'x' is here"},
    };
    for (const auto& c : cases) {
        const TGLLines once = SwitchOnTGLLines(makerPlugin(c.ship, c.id, c.description));
        ASSERT_TRUE(once.ok) << once.problem.toStdString();
        EXPECT_EQ(once.text, switchedOnPlugin(c.ship, c.id, c.description));
        expectOneShipDefName(once.text, QString::fromLatin1(c.id));
        const TGLLines twice = SwitchOnTGLLines(once.text);
        ASSERT_TRUE(twice.ok);
        EXPECT_EQ(twice.text, once.text);
    }
}

TEST(SwitchOnTGLLinesTest, HandMadePlugins)
{
    const QByteArray shipDef = "Foundation.ShipDef.Galaxy = Foundation.ShipDef(abbrev, species, {})\n";
    const struct {
        const char* what;
        QByteArray plugin, expected;
    } cases[] = {
        {"lines ending in LF alone: no line break is kept after the marker",
         shipDef + "# Uncomment these if you have TGL\nFoundation.ShipDef.Galaxy.hasTGLName = 1\n"
                   "Foundation.ShipDef.Galaxy.desc = 'Typed'\nx = 1\n",
         shipDef + "# Uncomment these if you have TGL\r\nFoundation.ShipDef.Galaxy.hasTGLName = 1\r\n"
                   "Foundation.ShipDef.Galaxy.hasTGLDesc = 1\r\n\r\n"
                   "# Otherwise, uncomment this and type something in:\r\n"
                   "# Foundation.ShipDef.Galaxy.desc = 'Typed'\nx = 1\n"},
        {"one blank after the marker",
         shipDef + "# Uncomment these if you have TGL \r\nFoundation.ShipDef.Galaxy.desc = 'd'\r\n",
         shipDef + "# Uncomment these if you have TGL \r\nFoundation.ShipDef.Galaxy.hasTGLName = 1\r\n"
                   "Foundation.ShipDef.Galaxy.hasTGLDesc = 1\r\n\r\n"
                   "# Otherwise, uncomment this and type something in:\r\n"
                   "# Foundation.ShipDef.Galaxy.desc = 'd'\r\n"},
        {"the description line named after another spelling of the ship",
         "Foundation.ShipDef.Galaxy = x\r\n# Uncomment these if you have TGL  #\r\n"
         "Foundation.ShipDef.galaxy.desc = 'd'\r\n",
         "Foundation.ShipDef.Galaxy = x\r\n# Uncomment these if you have TGL  \r\n"
         "Foundation.ShipDef.Galaxy.hasTGLName = 1\r\nFoundation.ShipDef.Galaxy.hasTGLDesc = 1\r\n\r\n"
         "# Otherwise, uncomment this and type something in:\r\n# Foundation.ShipDef.Galaxy.desc = 'd'\r\n"},
    };
    for (const auto& c : cases) {
        const TGLLines lines = SwitchOnTGLLines(c.plugin);
        ASSERT_TRUE(lines.ok) << c.what << ": " << lines.problem.toStdString();
        EXPECT_EQ(lines.text, c.expected) << c.what;
        EXPECT_EQ(SwitchOnTGLLines(lines.text).text, lines.text) << c.what;
    }
}

TEST(SwitchOnTGLLinesTest, PluginsWithoutTheLinesAreLeftAlone)
{
    const QByteArray maker = makerPlugin("Galaxy", "Galaxy");
    QByteArray credits = maker;
    credits.replace("'author': 'Me'", "'author': 'x.desc = 'y'");
    QByteArray inLine = maker;
    inLine.replace("# Uncomment these if you have TGL", "x = 1  # Uncomment these if you have TGL");
    QByteArray noShipDef = maker;
    noShipDef.replace("Foundation.ShipDef.Galaxy = ", "# Foundation.ShipDef.Galaxy = ");
    QByteArray otherLine = maker;
    otherLine.replace("Foundation.ShipDef.Galaxy.desc = '", "description.desc = '");
    QByteArray noDescription = maker;
    noDescription.replace(".desc = '", ".desc = \"");
    QByteArray noMarker = maker;
    noMarker.replace("Uncomment these if you have TGL", "Uncomment these when you have TGL");
    const struct {
        const char* what;
        QByteArray plugin;
    } cases[] = {
        {"no marker", noMarker},
        {"the marker inside a line", inLine},
        {"no .desc line", noDescription},
        {"the first .desc inside the credits, before the marker", credits},
        {"the first .desc after the marker on some other line", otherLine},
        {"no ShipDef line", noShipDef},
        {"a third-party plugin", "import Foundation\r\nFoundation.ShipDef.X = Foundation.ShipDef('X', 1, {})\r\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const TGLLines lines = SwitchOnTGLLines(c.plugin);
        EXPECT_FALSE(lines.ok) << c.what;
        EXPECT_FALSE(lines.problem.isEmpty()) << c.what;
    }
}

// The game folder with tables shaped like the game's own: a Ships.TGL with a
// name and a description entry for each of many stock ships, a
// QuickBattle.TGL with menu captions and ship names.
class GameTGLUpdateTest : public packtest::Sandbox {
protected:
    QString ships, quickBattle;
    QByteArray stockShips, stockQuickBattle;

    void SetUp() override
    {
        Sandbox::SetUp();
        ships = gameFile("/data/TGL/Ships.TGL");
        quickBattle = gameFile("/data/TGL/QuickBattle/QuickBattle.TGL");
        std::vector<Entry3> shipEntries, qbEntries;
        for (int i = 0; i < 120; ++i) {
            const QString ship = QStringLiteral("Stock%1").arg(i);
            shipEntries.push_back({ship, QStringLiteral("USS Stock %1").arg(i), ship + ".wav"});
            shipEntries.push_back({ship + " Description", QStringLiteral("Stock ship\r\nnumber %1").arg(i),
                                   ship + "Description.wav"});
            qbEntries.push_back({ship, QStringLiteral("Stock %1").arg(i), ""});
        }
        for (const char* menu : {"Federation Ships", "Klingon Ships", "Bases"})
            qbEntries.push_back({menu, menu, ""});
        packtest::writeTable(ships, shipEntries);
        packtest::writeTable(quickBattle, qbEntries);
        stockShips = readFile(ships);
        stockQuickBattle = readFile(quickBattle);
    }

    void define(const QString& ship, const QString& longName)
    {
        WriteShipTGL(ship, {longName, "d", "w", "s", "h", "t"});
    }
    void plugin(const QString& file, const QByteArray& text)
    {
        ASSERT_TRUE(writeFile(gameFile("/scripts/Custom/Ships/" + file), text));
    }
    QByteArray pluginText(const QString& file) const { return readFile(gameFile("/scripts/Custom/Ships/" + file)); }
    QStringList definitionFiles() const
    {
        return QDir(programFile("/ShipTGLs")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // The game files the update writes, to compare two runs.
    QMap<QString, QByteArray> gameState() const
    {
        QMap<QString, QByteArray> all = packtest::snapshot(game);
        all.remove("/stbc.exe");
        return all;
    }
};

TEST_F(GameTGLUpdateTest, MergesThenSwitchesOnThePluginsAndTheGamesOwnEntriesStay)
{
    define("Galaxy", "USS Galaxy");
    define("Reman Scimitar", "Scimitar");
    define("NoPlugin", "Lonely");
    plugin("Galaxy.py", makerPlugin("Galaxy", "Galaxy"));
    plugin("Reman Scimitar.py", makerPlugin("Reman Scimitar", "RemanScimitar"));

    std::vector<qsizetype> steps;
    const auto updates = UpdateGameTGLs(definitionFiles(), [&](qsizetype i) { steps.push_back(i); });

    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(steps, (std::vector<qsizetype>{0, 1, 2}));
    for (const ShipUpdate& u : updates)
        EXPECT_TRUE(u.ok()) << u.shipName.toStdString();
    EXPECT_EQ(updates[0].shipName, "Galaxy");
    EXPECT_EQ(updates[1].plugin, Plugin::NoPlugin);
    EXPECT_EQ(updates[2].shipName, "Reman Scimitar");
    EXPECT_EQ(pluginText("Galaxy.py"), switchedOnPlugin("Galaxy", "Galaxy"));
    EXPECT_EQ(pluginText("Reman Scimitar.py"), switchedOnPlugin("Reman Scimitar", "RemanScimitar"));
    EXPECT_EQ(ReportOfUpdate(updates).text, QString());
    EXPECT_TRUE(pac.said.isEmpty());

    const auto table = packtest::readTable(quickBattle);
    EXPECT_NE(std::find(table.begin(), table.end(), Entry3{"Reman Scimitar", "Scimitar",
                                                          "sfx/QuickBattle/Reman Scimitar.mp3"}),
              table.end());
    // Taking the ships out again gives back the game's files byte for byte.
    for (const char* ship : {"Galaxy", "Reman Scimitar", "NoPlugin"})
        EXPECT_EQ(InstallShipTGL(ship, "Delete").outcome, Outcome::Removed);
    EXPECT_EQ(readFile(ships), stockShips);
    EXPECT_EQ(readFile(quickBattle), stockQuickBattle);
}

TEST_F(GameTGLUpdateTest, TheBatchEqualsUpdatingOneByOneAndARerunChangesNothing)
{
    // Ships already in the game (replaced), new ones, a refused definition in
    // the middle, a plugin left alone, and a name the plugin spells otherwise.
    for (int i : {0, 1, 2, 3, 4, 5, 7})
        define(QStringLiteral("Ship%1").arg(i), QStringLiteral("First %1").arg(i));
    ASSERT_TRUE(InstallShipTGL("Ship2", "Add").ok());
    ASSERT_TRUE(InstallShipTGL("Ship5", "Add").ok());
    define("Ship2", "Second 2");
    packtest::writeTable(programFile("/ShipTGLs/Ship4.TGL"), {{"Ship4", "only a name", "x"}});
    for (int i : {0, 1, 2, 4, 5})
        plugin(QStringLiteral("Ship%1.py").arg(i), makerPlugin(QByteArray("Ship") + QByteArray::number(i),
                                                                QByteArray("Ship") + QByteArray::number(i)));
    plugin("Ship3.py", "import Foundation\r\n");
    define("ship6", "Lower case");
    plugin("Ship6.py", makerPlugin("Ship6", "Ship6"));

    const QString start = root + "/start";
    ASSERT_TRUE(QDir().rename(game, start));
    ASSERT_EQ(std::system(qPrintable("cp -a '" + start + "' '" + game + "'")), 0);
    const QMap<QString, QByteArray> before = gameState();
    const QStringList files = definitionFiles();
    for (const QString& f : files)
        UpdateGameTGLs({f});
    const QMap<QString, QByteArray> oneByOne = gameState();
    EXPECT_NE(oneByOne, before);

    ASSERT_TRUE(QDir(game).removeRecursively());
    ASSERT_EQ(std::system(qPrintable("cp -a '" + start + "' '" + game + "'")), 0);
    const auto updates = UpdateGameTGLs(files);
    EXPECT_EQ(gameState(), oneByOne);
    UpdateGameTGLs(files);
    EXPECT_EQ(gameState(), oneByOne);

    std::map<QString, const ShipUpdate*> byShip;
    for (const ShipUpdate& u : updates)
        byShip[u.shipName] = &u;
    EXPECT_EQ(byShip.at("Ship4")->merge.outcome, Outcome::Refused);
    EXPECT_EQ(byShip.at("Ship4")->plugin, Plugin::NotMerged);
    EXPECT_EQ(pluginText("Ship4.py"), makerPlugin("Ship4", "Ship4"));
    EXPECT_EQ(byShip.at("Ship3")->plugin, Plugin::LeftAlone);
    EXPECT_EQ(pluginText("Ship3.py"), "import Foundation\r\n");
    // "ship6.TGL" finds Ship6.py; its lines name the ship as the plugin registers it.
    EXPECT_EQ(byShip.at("ship6")->plugin, Plugin::SwitchedOn);
    EXPECT_EQ(pluginText("Ship6.py"), switchedOnPlugin("Ship6", "Ship6"));
    EXPECT_EQ(byShip.at("Ship2")->merge.outcome, Outcome::Merged);
    EXPECT_TRUE(byShip.at("Ship2")->merge.wasInGame);
}

TEST_F(GameTGLUpdateTest, NoPluginIsSwitchedOnWhenTheMergeFailed)
{
    define("Galaxy", "USS Galaxy");
    plugin("Galaxy.py", makerPlugin("Galaxy", "Galaxy"));
    // The Quick Battle table is read-only: neither table may change.
    ASSERT_TRUE(QFile::setPermissions(quickBattle, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const auto updates = UpdateGameTGLs({"Galaxy.TGL"});
    QFile::setPermissions(quickBattle, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].merge.outcome, Outcome::Failed);
    EXPECT_EQ(updates[0].plugin, Plugin::NotMerged);
    EXPECT_EQ(pluginText("Galaxy.py"), makerPlugin("Galaxy", "Galaxy"));
    const UpdateReport report = ReportOfUpdate(updates);
    EXPECT_EQ(report.kind, "Critical");
    EXPECT_TRUE(report.text.contains("Galaxy")) << report.text.toStdString();
}

TEST_F(GameTGLUpdateTest, EveryFailureIsInOneReport)
{
    define("Good", "Good");
    plugin("Good.py", makerPlugin("Good", "Good"));
    define("Alien", "Alien");
    plugin("Alien.py", "import Foundation\r\n");
    packtest::writeTable(programFile("/ShipTGLs/Broken.TGL"), {{"Broken", "x", "y"}});
    define("Locked", "Locked");
    plugin("Locked.py", makerPlugin("Locked", "Locked"));
    ASSERT_TRUE(QFile::setPermissions(gameFile("/scripts/Custom/Ships/Locked.py"), QFileDevice::ReadOwner));

    const auto updates = UpdateGameTGLs(definitionFiles());
    const UpdateReport report = ReportOfUpdate(updates);

    EXPECT_EQ(report.kind, "Critical");
    const QStringList lines = report.text.split('\n');
    ASSERT_EQ(lines.size(), 4) << report.text.toStdString();
    EXPECT_EQ(lines[0], "3 ShipTGLs did not go into the Game whole:");
    // Each plugin named in Windows form, as the rest of the program names files.
    const QString plugins = platform::shownPath(game) + "\\scripts\\Custom\\Ships\\";
    ASSERT_TRUE(plugins.startsWith("Z:\\")) << plugins.toStdString();
    EXPECT_EQ(lines[1], "- The TGL lines of " + plugins
                            + "Alien.py were not switched on: it has no \"Foundation.ShipDef.<name> =\" line.");
    EXPECT_EQ(lines[2], "- Your Broken.TGL file is not Valid with BETA v4.4, Please make a new one!");
    EXPECT_EQ(lines[3], "- Can't write to File " + plugins + "Locked.py!!!  (Permission denied)");
    EXPECT_EQ(pluginText("Good.py"), switchedOnPlugin("Good", "Good"));

    // A plugin merely left alone is a warning; a long list is cut short.
    std::vector<ShipUpdate> many(20);
    for (ShipUpdate& u : many) {
        u.merge.outcome = Outcome::Merged;
        u.plugin = Plugin::LeftAlone;
    }
    const UpdateReport warning = ReportOfUpdate(many);
    EXPECT_EQ(warning.kind, "Warning");
    EXPECT_TRUE(warning.text.endsWith("... and 5 more.")) << warning.text.toStdString();
}
