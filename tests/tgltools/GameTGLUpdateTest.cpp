/*
 * Tests for two things: turning on the commented TGL lines in a Ship plugin, and merging ShipTGL
 * definitions into the game's TGL tables. SwitchOnTGLLines is tested as a pure text function. It
 * takes plugin bytes and a ship name and returns ok, changed, the new text and a problem message.
 * GameTGLUpdateTest builds a game folder whose stock tables look like the game's. It writes
 * definitions and plugins, runs UpdateGameTGLs and then checks the ShipUpdate list, the
 * ReportOfUpdate text and the files' bytes. Some cases also run the plugins through
 * pythonRunProblems, to show that what loaded before still loads.
 */
#include "tgltools/GameTGLUpdate.h"

#include "core/PythonCheck.h"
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
    // Captures the word after "Foundation.ShipDef." when a blank or a dot follows it.
    // "Foundation.ShipDef.RemanScimitar.hasTGLName" yields "RemanScimitar". A leftover
    // "Foundation.ShipDef.Reman Scimitar.desc" would yield "Reman" and fail the check.
    // "Foundation.FedShipDef(" never matches.
    const QRegularExpression use(QStringLiteral("Foundation\\.ShipDef\\.(\\w+)[ .]"));
    // The text is read as Latin-1, so each byte is one character. A text with no such use makes no
    // check at all.
    for (auto it = use.globalMatch(QString::fromLatin1(text)); it.hasNext();)
        EXPECT_EQ(it.next().captured(1), id);
}

}  // namespace

// For each maker-made plugin, the first call switches the lines on and the second finds them on
// already. Both the plugin as made and the result must run in Python without a problem.
TEST(SwitchOnTGLLinesTest, APluginFromTheMakerGetsItsLinesOnceAndForAll)
{
    // Guards the fixture's shape: the expected texts below are built from this 62-line plugin.
    ASSERT_EQ(makerPluginLines("Galaxy", "Galaxy").size(), 62);
    // ship is the name the user knows, id is the identifier the plugin registers, and description
    // is the text the maker wrote.
    const struct {
        QByteArray ship, id, description;
    } cases[] = {
        {"Galaxy", "Galaxy", "No Description Available"},
        // Blanks in the name: the maker registers an identifier without them.
        {"Reman Scimitar", "RemanScimitar", "No Description Available"},
        // A description typed in by hand stays, inside the comment.
        {"Galaxy", "Galaxy", "A fine ship. Its .desc = \\'x\\' is here"},
    };
    for (const auto& c : cases) {
        // Only the user's ship name is passed; the function has to find the plugin's identifier
        // (for example "RemanScimitar") by itself.
        const TGLLines once = SwitchOnTGLLines(makerPlugin(c.ship, c.id, c.description), QString::fromLatin1(c.ship));
        ASSERT_TRUE(once.ok) << once.problem.toStdString();
        EXPECT_TRUE(once.changed);
        // The whole result is compared byte for byte against the fixture's switched-on form.
        EXPECT_EQ(once.text, switchedOnPlugin(c.ship, c.id, c.description));
        expectOneShipDefName(once.text, QString::fromLatin1(c.id));
        // On again: recognised, nothing changes.
        const TGLLines twice = SwitchOnTGLLines(once.text, QString::fromLatin1(c.ship));
        ASSERT_TRUE(twice.ok);
        EXPECT_FALSE(twice.changed);
        EXPECT_EQ(twice.text, once.text);
        // pythonRunProblems gives one string per text, empty when that text ran cleanly. Two empty
        // strings means both versions load.
        EXPECT_EQ(pytest::pythonRunProblems({makerPlugin(c.ship, c.id, c.description), once.text}),
                  QStringList(2, QString()));
    }
}

// Hand-made plugins: only the commented TGL lines (and the description
// line) change, every other byte stays, whatever stands between them.
TEST(SwitchOnTGLLinesTest, HandMadePluginsKeepEveryOtherByte)
{
    // Shared ShipDef line, in CR LF. It uses FedShipDef, so the definition need not call
    // Foundation.ShipDef itself.
    const QByteArray shipDef = "Foundation.ShipDef.Foo = Foundation.FedShipDef(abbrev, species, {})\r\n";
    // what is the label printed beside a failing case. expected is the exact output.
    const struct {
        const char* what;
        QByteArray plugin, expected;
    } cases[] = {
        {"a line of the mod's own among the TGL lines, CR LF",
         "iconName = 'Foo'\r\n" + shipDef
             + "# Uncomment these if you have TGL\r\n"
               "# Foundation.ShipDef.Foo.hasTGLName = 1\r\n"
               "Foundation.ShipDef.Foo.fMaxWarp = 9.9\r\n"
               "#Foundation.ShipDef.Foo.hasTGLDesc = 1   \r\n"
               "Foundation.ShipDef.Foo.desc = 'Fast'  # typed in\r\n"
               "Foundation.ShipDef.Foo.RegisterQBShipMenu('Fed Ships')\r\n",
         "iconName = 'Foo'\r\n" + shipDef
             + "# Uncomment these if you have TGL\r\n"
               "Foundation.ShipDef.Foo.hasTGLName = 1\r\n"
               "Foundation.ShipDef.Foo.fMaxWarp = 9.9\r\n"
               "Foundation.ShipDef.Foo.hasTGLDesc = 1\r\n"
               "# Foundation.ShipDef.Foo.desc = 'Fast'  # typed in\r\n"
               "Foundation.ShipDef.Foo.RegisterQBShipMenu('Fed Ships')\r\n"},
        {"fields that hold \".desc = '\" are not the description line; LF only",
         "iconName = \"x.desc = 'y'\"\n"
         "credits = {'author': \"Foundation.ShipDef.Foo.desc = 'z'\"}\n" + shipDef
             + "# Foundation.ShipDef.Foo.hasTGLDesc = 1\n"
               "# Foundation.ShipDef.Foo.hasTGLName = 1\n"
               "Foundation.ShipDef.Foo.desc = \"\"\"Two\nlines\"\"\"\n",
         "iconName = \"x.desc = 'y'\"\n"
         "credits = {'author': \"Foundation.ShipDef.Foo.desc = 'z'\"}\n" + shipDef
             + "Foundation.ShipDef.Foo.hasTGLDesc = 1\n"
               "Foundation.ShipDef.Foo.hasTGLName = 1\n"
               "Foundation.ShipDef.Foo.desc = \"\"\"Two\nlines\"\"\"\n"},
        {"the ship's name written with a blank in the commented lines, lone CR",
         "Foundation.ShipDef.RemanScimitar = Foundation.ShipDef(a, b, {})\r"
         "# Foundation.ShipDef.Reman Scimitar.hasTGLName = 1\r"
         "# Foundation.ShipDef.Reman Scimitar.hasTGLDesc = 1\r",
         "Foundation.ShipDef.RemanScimitar = Foundation.ShipDef(a, b, {})\r"
         "Foundation.ShipDef.RemanScimitar.hasTGLName = 1\r"
         "Foundation.ShipDef.RemanScimitar.hasTGLDesc = 1\r"},
        {"one on already, the other commented; inside a block",
         "if 1:\r\n    Foundation.ShipDef.Foo = Foundation.ShipDef(a, b, {})\r\n"
         "    Foundation.ShipDef.Foo.hasTGLName = 1\r\n"
         "    # Foundation.ShipDef.Foo.hasTGLDesc = 1\r\n"
         "    Foundation.ShipDef.Foo.desc = 'In a block'\r\n",
         "if 1:\r\n    Foundation.ShipDef.Foo = Foundation.ShipDef(a, b, {})\r\n"
         "    Foundation.ShipDef.Foo.hasTGLName = 1\r\n"
         "    Foundation.ShipDef.Foo.hasTGLDesc = 1\r\n"
         "    Foundation.ShipDef.Foo.desc = 'In a block'\r\n"},
        {"several ships: only the one updated",
         "Foundation.ShipDef.Bar = Foundation.ShipDef(a, b, {})\r\n"
         "# Foundation.ShipDef.Bar.hasTGLName = 1\r\n# Foundation.ShipDef.Bar.hasTGLDesc = 1\r\n" + shipDef
             + "# Foundation.ShipDef.Foo.hasTGLName = 1\r\n# Foundation.ShipDef.Foo.hasTGLDesc = 1\r\n",
         "Foundation.ShipDef.Bar = Foundation.ShipDef(a, b, {})\r\n"
         "# Foundation.ShipDef.Bar.hasTGLName = 1\r\n# Foundation.ShipDef.Bar.hasTGLDesc = 1\r\n" + shipDef
             + "Foundation.ShipDef.Foo.hasTGLName = 1\r\nFoundation.ShipDef.Foo.hasTGLDesc = 1\r\n"},
    };
    for (const auto& c : cases) {
        // Most cases pass "foo" against the plugin's "Foo", so these cases also require that a
        // ship whose definition differs only in letter case is found. Cases mentioning Reman use
        // the name with a blank.
        const QString ship = QString::fromLatin1(c.plugin).contains("Reman") ? "Reman Scimitar" : "foo";
        const TGLLines lines = SwitchOnTGLLines(c.plugin, ship);
        ASSERT_TRUE(lines.ok) << c.what << ": " << lines.problem.toStdString();
        // Compared as std::string so that a failure prints both texts readably rather than as raw
        // byte arrays.
        EXPECT_EQ(QString::fromLatin1(lines.text).toStdString(), QString::fromLatin1(c.expected).toStdString())
            << c.what;
        // The output fed back in must be recognised as already switched on.
        EXPECT_FALSE(SwitchOnTGLLines(lines.text, ship).changed) << c.what;
        EXPECT_PARSES_AS_PYTHON(c.plugin, lines.text);
    }
}

// Lines already on, with the description commented under the name with a
// blank, are recognised: nothing to do, nothing to say.
TEST(SwitchOnTGLLinesTest, LinesAlreadyOnAreRecognised)
{
    // The two TGL lines are already on under the registered identifier. Only the description line
    // is commented, and it is spelt with the blank.
    const QByteArray plugin = "Foundation.ShipDef.RemanScimitar = Foundation.ShipDef(a, b, {})\r\n"
                              "Foundation.ShipDef.RemanScimitar.hasTGLName = 1\r\n"
                              "Foundation.ShipDef.RemanScimitar.hasTGLDesc = 1\r\n"
                              "# Foundation.ShipDef.Reman Scimitar.desc = 'Old text'\r\n";
    // The user's name with a blank must still match the identifier without it.
    const TGLLines lines = SwitchOnTGLLines(plugin, "Reman Scimitar");
    EXPECT_TRUE(lines.ok);
    EXPECT_FALSE(lines.changed);
    // Nothing changed, so the text handed back is the input's exact bytes.
    EXPECT_EQ(lines.text, plugin);
}

// Each plugin below must be refused, and the exact problem sentence the report will show is
// checked.
TEST(SwitchOnTGLLinesTest, PluginsWithoutTheLinesAreLeftAlone)
{
    const QByteArray maker = makerPlugin("Galaxy", "Galaxy");
    QByteArray noLines = maker;
    // Deletes only the commented hasTGLDesc line's text, leaving an empty line, so one of the two
    // lines is missing.
    noLines.replace("# Foundation.ShipDef.Galaxy.hasTGLDesc = 1", "");
    QByteArray noShipDef = maker;
    // Turning the definition into a comment leaves the plugin with no ShipDef assignment.
    noShipDef.replace("Foundation.ShipDef.Galaxy = ", "# Foundation.ShipDef.Galaxy = ");
    QByteArray inString = maker;
    // The commented line now sits inside a triple-quoted string, where it is data rather than a
    // comment.
    inString.replace("# Foundation.ShipDef.Galaxy.hasTGLName = 1",
                     "x = '''\r\n# Foundation.ShipDef.Galaxy.hasTGLName = 1\r\n'''");
    QByteArray indented = maker;
    // Four blanks of indent in front of a top-level comment: switching it on as it stands would
    // break Python's indentation.
    indented.replace("# Foundation.ShipDef.Galaxy.hasTGLName = 1", "    # Foundation.ShipDef.Galaxy.hasTGLName = 1");
    QByteArray switchedOff = maker;
    // An explicit 0 is kept as the plugin's own choice and reported, not overwritten.
    switchedOff.replace("# Foundation.ShipDef.Galaxy.hasTGLDesc = 1", "Foundation.ShipDef.Galaxy.hasTGLDesc = 0");
    const struct {
        const char* what;
        QByteArray plugin;
        QString ship;
        const char* problem;
    } cases[] = {
        {"no commented line", noLines, "Galaxy",
         "it has no line \"# Foundation.ShipDef.Galaxy.hasTGLDesc = 1\" to switch on"},
        {"a commented line inside a string", inString, "Galaxy",
         "it has no line \"# Foundation.ShipDef.Galaxy.hasTGLName = 1\" to switch on"},
        {"indented unlike the code after it", indented, "Galaxy",
         "its line \"# Foundation.ShipDef.Galaxy.hasTGLName = 1\" is not indented as the code after it"},
        {"switched off on purpose", switchedOff, "Galaxy", "it sets hasTGLDesc to 0 itself"},
        {"no ShipDef line", noShipDef, "Galaxy", "it has no \"Foundation.ShipDef.<name> =\" line"},
        {"several ships, none of them this one", "Foundation.ShipDef.A = x\r\nFoundation.ShipDef.B = y\r\n", "Galaxy",
         "none of the Ships it defines is Galaxy"},
        {"a third-party plugin", "import Foundation\r\nFoundation.ShipDef.X = Foundation.ShipDef('X', 1, {})\r\n", "X",
         "it has no line \"# Foundation.ShipDef.X.hasTGLName = 1\" to switch on"},
        {"empty", "", "X", "it has no \"Foundation.ShipDef.<name> =\" line"},
    };
    // Only ok and problem are checked for refusals; text is not compared.
    for (const auto& c : cases) {
        const TGLLines lines = SwitchOnTGLLines(c.plugin, c.ship);
        EXPECT_FALSE(lines.ok) << c.what;
        EXPECT_EQ(lines.problem, c.problem) << c.what;
    }
}

// A hand-made plugin as mods ship it (CR LF): the commented TGL lines stand
// near the top, naming the ship in other letters than its ShipDef line.
QByteArray breenPlugin(const QByteArray& tglLinesAtTop, const QByteArray& tglLinesAfter = {})
{
    // tglLinesAtTop goes above every assignment, before the ShipDef line exists. tglLinesAfter
    // goes right after the ShipDef line and before the desc line. Either may be empty.
    return "import Foundation\r\n"
           "import App\r\n"
           "# Breen Warship, a ship for Quick Battle\r\n"
           "\r\n"
           + tglLinesAtTop
           + "\r\n"
             "abbrev = 'Breen'\r\n"
             "iconName = 'Breen'\r\n"
             "longName = 'Breen Warship'\r\n"
             "shipFile = 'Breen'\r\n"
             "menuGroup = 'Breen Ships'\r\n"
             "playerMenuGroup = 'Breen Ships'\r\n"
             "species = App.SPECIES_GALAXY\r\n"
             "\r\n"
             "credits = {\r\n"
             "\t'modName': 'Breen',\r\n"
             "\t'author': 'Someone',\r\n"
             "\t'comments': ''\r\n"
             "}\r\n"
             "Foundation.ShipDef.Breen = Foundation.ShipDef(abbrev, species, { 'name': longName, 'iconName': "
             "iconName, 'shipFile': shipFile })\r\n"
           + tglLinesAfter
           + "Foundation.ShipDef.Breen.desc = 'A Breen warship.'\r\n"
             "if menuGroup:           Foundation.ShipDef.Breen.RegisterQBShipMenu(menuGroup)\r\n"
             "if playerMenuGroup:     Foundation.ShipDef.Breen.RegisterQBPlayerShipMenu(playerMenuGroup)\r\n";
}

// A line is switched on only where the game, loading the plugin, has made
// the ship by then; every plugin that loaded before still loads after.
TEST(SwitchOnTGLLinesTest, ALineIsSwitchedOnOnlyWhereTheShipIsMadeBeforeIt)
{
    // No blank after '#', and "breen" in lower case, unlike the definition's "Breen".
    const QByteArray lower = "#Foundation.ShipDef.breen.hasTGLName = 1\r\n#Foundation.ShipDef.breen.hasTGLDesc = 1\r\n";
    const QByteArray same = "# Foundation.ShipDef.Breen.hasTGLName = 1\r\n# Foundation.ShipDef.Breen.hasTGLDesc = 1\r\n";
    const QByteArray other =
        "# Foundation.ShipDef.Warbird.hasTGLName = 1\r\n# Foundation.ShipDef.Warbird.hasTGLDesc = 1\r\n";
    // The ShipDef assignment is inside try and the TGL lines are at top level after except. The
    // lines are outside the block that makes the ship.
    const QByteArray inBlock = "import Foundation\r\n"
                               "try:\r\n"
                               "    Foundation.ShipDef.Breen = Foundation.FedShipDef('Breen', 1, {'shipFile': 'Breen'})\r\n"
                               "except ImportError:\r\n"
                               "    pass\r\n"
                               "# Foundation.ShipDef.Breen.hasTGLName = 1\r\n"
                               "# Foundation.ShipDef.Breen.hasTGLDesc = 1\r\n";
    // Two ships whose names differ only in case. akira's hasTGLName line stands above akira's
    // definition, and its hasTGLDesc line below it.
    const QByteArray twoShips =
        "import Foundation\n"
        "Foundation.ShipDef.Akira = Foundation.FedShipDef('Akira', 1, {'shipFile': 'Akira'})\n"
        "# Foundation.ShipDef.Akira.hasTGLName = 1\n"
        "# Foundation.ShipDef.Akira.hasTGLDesc = 1\n"
        "# Foundation.ShipDef.akira.hasTGLName = 1\n"
        "Foundation.ShipDef.akira = Foundation.FedShipDef('akira', 1, {'shipFile': 'akira'})\n"
        "# Foundation.ShipDef.akira.hasTGLDesc = 1\n";
    const struct {
        const char* what;
        QByteArray plugin;
        QString ship;
        // A null problem marks a case that must succeed and produce expected. The defaulted
        // expected is used only in those cases.
        const char* problem;  // null: switched on
        QByteArray expected = {};
    } cases[] = {
        {"lines above the definition, in other letters (the shape found in a real mod)", breenPlugin(lower), "Breen",
         "its TGL lines stand before the line that defines the Ship Breen"},
        {"lines above the definition, same letters", breenPlugin(same), "breen",
         "its TGL lines stand before the line that defines the Ship Breen"},
        {"lines after the definition, in other letters: spelt as the definition spells it", breenPlugin({}, lower),
         "breen", nullptr,
         breenPlugin({}, "Foundation.ShipDef.Breen.hasTGLName = 1\r\nFoundation.ShipDef.Breen.hasTGLDesc = 1\r\n")
             .replace("Foundation.ShipDef.Breen.desc", "# Foundation.ShipDef.Breen.desc")},
        {"lines above and after: those after are the ones switched on", breenPlugin(lower, same), "Breen", nullptr,
         breenPlugin(lower, "Foundation.ShipDef.Breen.hasTGLName = 1\r\nFoundation.ShipDef.Breen.hasTGLDesc = 1\r\n")
             .replace("Foundation.ShipDef.Breen.desc", "# Foundation.ShipDef.Breen.desc")},
        {"lines naming another ship", breenPlugin({}, other), "Breen",
         "its TGL lines name the Ship Warbird, not the Ship Breen it defines"},
        {"the definition in a block the lines are not in", inBlock, "Breen",
         "the line that defines the Ship Breen stands in a block its TGL lines are not in"},
        {"two ships told apart by letter case: only Akira's own lines", twoShips, "Akira", nullptr,
         QByteArray(twoShips)
             .replace("# Foundation.ShipDef.Akira.hasTGLName", "Foundation.ShipDef.Akira.hasTGLName")
             .replace("# Foundation.ShipDef.Akira.hasTGLDesc", "Foundation.ShipDef.Akira.hasTGLDesc")},
        {"two ships told apart by letter case: akira's line above its definition", twoShips, "akira",
         "its TGL lines stand before the line that defines the Ship akira"},
    };
    // Refused cases check the message and skip the rest. Accepted ones must match expected exactly
    // and run in Python both before and after.
    for (const auto& c : cases) {
        const TGLLines lines = SwitchOnTGLLines(c.plugin, c.ship);
        if (c.problem) {
            EXPECT_FALSE(lines.ok) << c.what;
            EXPECT_EQ(lines.problem.toStdString(), c.problem) << c.what;
            continue;
        }
        ASSERT_TRUE(lines.ok) << c.what << ": " << lines.problem.toStdString();
        EXPECT_EQ(QString::fromLatin1(lines.text).toStdString(), QString::fromLatin1(c.expected).toStdString())
            << c.what;
        const QStringList ran = pytest::pythonRunProblems({c.plugin, lines.text});
        ASSERT_EQ(ran.size(), 2);
        EXPECT_EQ(ran[0].toStdString(), "") << c.what << ": the plugin as the mod ships it";
        EXPECT_EQ(ran[1].toStdString(), "") << c.what << ": switched on";
    }
    // What the game does with the careless form of the first case: the stand-in is faithful.
    QByteArray careless = breenPlugin(lower);
    // Replaces both lower-case top lines with the definition's spelling and drops the '#'. The
    // attribute is then set before the ShipDef line has assigned Breen, so Python raises the
    // AttributeError checked below. That is why the top-line cases are refused.
    careless.replace("#Foundation.ShipDef.breen", "Foundation.ShipDef.Breen");
    EXPECT_EQ(pytest::pythonRunProblems({breenPlugin(lower), careless}),
              (QStringList{QString(), "AttributeError: type object 'ShipDef' has no attribute 'Breen'"}));
}

// The game folder with tables shaped like the game's own: a Ships.TGL with a
// name and a description entry for each of many stock ships, a
// QuickBattle.TGL with menu captions and ship names.
class GameTGLUpdateTest : public packtest::Sandbox {
protected:
    // Paths of the two game tables, and their bytes as written, so that tests can check the game's
    // own contents come back unchanged.
    QString ships, quickBattle;
    QByteArray stockShips, stockQuickBattle;

    // Writes 120 stock ships. Each has a name entry and a "<name> Description" entry whose text
    // holds CR LF, plus a Quick Battle name entry. Three menu captions are added after them.
    void SetUp() override
    {
        // The sandbox has to be set up first, because gameFile paths and the game folder come from
        // it.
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
        // Only the long name matters to these tests. The other five fields are placeholder
        // one-letter strings.
        WriteShipTGL(ship, {longName, "d", "w", "s", "h", "t"});
    }
    void plugin(const QString& file, const QByteArray& text)
    {
        // An ASSERT inside a void helper ends only the helper. The calling test goes on, but the
        // failure is recorded.
        ASSERT_TRUE(writeFile(gameFile("/scripts/Custom/Ships/" + file), text));
    }
    QByteArray pluginText(const QString& file) const { return readFile(gameFile("/scripts/Custom/Ships/" + file)); }
    QStringList definitionFiles() const
    {
        // Sorted by name with case ignored. This order becomes the update order, so the Galaxy,
        // NoPlugin, Reman Scimitar definitions come out at indexes 0, 1, 2.
        return QDir(programFile("/ShipTGLs")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    // The game files the update writes, to compare two runs.
    QMap<QString, QByteArray> gameState() const
    {
        // Takes every file under the game folder as path to bytes.
        QMap<QString, QByteArray> all = packtest::snapshot(game);
        // stbc.exe is left out of the comparison; only the files the update writes are compared.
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

    // The callback is given each definition's index as it is handled. Three files should yield 0,
    // 1, 2 in order.
    std::vector<qsizetype> steps;
    const auto updates = UpdateGameTGLs(definitionFiles(), [&](qsizetype i) { steps.push_back(i); });

    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(steps, (std::vector<qsizetype>{0, 1, 2}));
    for (const ShipUpdate& u : updates)
        EXPECT_TRUE(u.ok()) << u.shipName.toStdString();
    EXPECT_EQ(updates[0].shipName, "Galaxy");
    // NoPlugin sorts second and has no plugin file, which still counts as a successful update.
    EXPECT_EQ(updates[1].plugin, Plugin::NoPlugin);
    EXPECT_EQ(updates[2].shipName, "Reman Scimitar");
    EXPECT_EQ(pluginText("Galaxy.py"), switchedOnPlugin("Galaxy", "Galaxy"));
    EXPECT_EQ(pluginText("Reman Scimitar.py"), switchedOnPlugin("Reman Scimitar", "RemanScimitar"));
    const UpdateReport report = ReportOfUpdate(updates);
    EXPECT_EQ(report.kind, "Information");
    // The report lists merged ships alphabetically, then the plugins switched on, then the ships
    // without a plugin. It has three lines joined by '\n'.
    EXPECT_EQ(report.text.toStdString(),
              "3 Ship(s) merged into the Game's TGL files: Galaxy, NoPlugin, Reman Scimitar.\n"
              "TGL lines switched on in 2 Ship plugin(s): Galaxy.py, Reman Scimitar.py.\n"
              "No Ship plugin to switch on for: NoPlugin.");
    EXPECT_TRUE(pac.said.isEmpty());

    const auto table = packtest::readTable(quickBattle);
    // The Quick Battle entry for the new ship carries the long name given to define and a path
    // built from the ship's name.
    EXPECT_NE(std::find(table.begin(), table.end(), Entry3{"Reman Scimitar", "Scimitar",
                                                          "sfx/QuickBattle/Reman Scimitar.mp3"}),
              table.end());
    // Taking the ships out again gives back the game's files byte for byte.
    for (const char* ship : {"Galaxy", "Reman Scimitar", "NoPlugin"})
        EXPECT_EQ(InstallShipTGL(ship, "Delete").outcome, Outcome::Removed);
    // Removing all three ships must restore both tables to the stock bytes captured in SetUp.
    EXPECT_EQ(readFile(ships), stockShips);
    EXPECT_EQ(readFile(quickBattle), stockQuickBattle);
}

TEST_F(GameTGLUpdateTest, TheBatchEqualsUpdatingOneByOneAndARerunChangesNothing)
{
    // Ships already in the game (replaced), new ones, a refused definition in
    // the middle, a plugin left alone, and a name the plugin spells otherwise.
    for (int i : {0, 1, 2, 3, 4, 5, 7})
        define(QStringLiteral("Ship%1").arg(i), QStringLiteral("First %1").arg(i));
    // Ship2 and Ship5 go into the game before the batch, so the batch replaces them. Ship2 is then
    // redefined with a new long name.
    ASSERT_TRUE(InstallShipTGL("Ship2", "Add").ok());
    ASSERT_TRUE(InstallShipTGL("Ship5", "Add").ok());
    define("Ship2", "Second 2");
    // Ship4's definition is overwritten with a table holding only a name entry, so its merge is
    // refused.
    packtest::writeTable(programFile("/ShipTGLs/Ship4.TGL"), {{"Ship4", "only a name", "x"}});
    for (int i : {0, 1, 2, 4, 5})
        plugin(QStringLiteral("Ship%1.py").arg(i), makerPlugin(QByteArray("Ship") + QByteArray::number(i),
                                                                QByteArray("Ship") + QByteArray::number(i)));
    // Ship3's plugin has no TGL lines. Ship7 has no plugin, and ship6 is defined in lower case
    // while its plugin is Ship6.py.
    plugin("Ship3.py", "import Foundation\r\n");
    define("ship6", "Lower case");
    plugin("Ship6.py", makerPlugin("Ship6", "Ship6"));

    const QString start = root + "/start";
    // The prepared folder is moved aside and copied back with cp -a, so that both runs below start
    // from the same files. A non-zero exit from cp stops the test.
    ASSERT_TRUE(QDir().rename(game, start));
    ASSERT_EQ(std::system(qPrintable("cp -a '" + start + "' '" + game + "'")), 0);
    const QMap<QString, QByteArray> before = gameState();
    const QStringList files = definitionFiles();
    // One-by-one run: each definition is updated in a batch of its own.
    for (const QString& f : files)
        UpdateGameTGLs({f});
    const QMap<QString, QByteArray> oneByOne = gameState();
    // The one-by-one run must have changed something; otherwise the equalities below would prove
    // nothing.
    EXPECT_NE(oneByOne, before);

    ASSERT_TRUE(QDir(game).removeRecursively());
    ASSERT_EQ(std::system(qPrintable("cp -a '" + start + "' '" + game + "'")), 0);
    // Batch run from a fresh copy of the same start. It has to leave exactly the files the
    // one-by-one run left.
    const auto updates = UpdateGameTGLs(files);
    EXPECT_EQ(gameState(), oneByOne);
    // A second batch over the finished state must change no byte.
    UpdateGameTGLs(files);
    EXPECT_EQ(gameState(), oneByOne);

    // Pointers into updates stay valid because the vector is not touched afterwards.
    std::map<QString, const ShipUpdate*> byShip;
    for (const ShipUpdate& u : updates)
        byShip[u.shipName] = &u;
    EXPECT_EQ(byShip.at("Ship4")->merge.outcome, Outcome::Refused);
    EXPECT_EQ(byShip.at("Ship4")->plugin, Plugin::NotMerged);
    // A refused merge must leave the ship's plugin untouched even though its lines could be
    // switched on.
    EXPECT_EQ(pluginText("Ship4.py"), makerPlugin("Ship4", "Ship4"));
    EXPECT_EQ(byShip.at("Ship3")->plugin, Plugin::LeftAlone);
    EXPECT_EQ(pluginText("Ship3.py"), "import Foundation\r\n");
    // "ship6.TGL" finds Ship6.py; its lines name the ship as the plugin registers it.
    EXPECT_EQ(byShip.at("ship6")->plugin, Plugin::SwitchedOn);
    EXPECT_EQ(pluginText("Ship6.py"), switchedOnPlugin("Ship6", "Ship6"));
    EXPECT_EQ(byShip.at("Ship2")->merge.outcome, Outcome::Merged);
    // A non-empty replaced list shows that Ship2's earlier entries were in the game and were
    // overwritten.
    EXPECT_FALSE(byShip.at("Ship2")->merge.replaced.isEmpty());  // it was in the game
}

TEST_F(GameTGLUpdateTest, NoPluginIsSwitchedOnWhenTheMergeFailed)
{
    define("Galaxy", "USS Galaxy");
    plugin("Galaxy.py", makerPlugin("Galaxy", "Galaxy"));
    // The Quick Battle table is read-only: neither table may change.
    ASSERT_TRUE(QFile::setPermissions(quickBattle, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // With Quick Battle unwritable, the merge fails as a whole, and Ships.TGL must not be left
    // half updated.
    const auto updates = UpdateGameTGLs({"Galaxy.TGL"});
    // Write permission is restored at once, before any ASSERT below can end the test and leave the
    // file read-only.
    QFile::setPermissions(quickBattle, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].merge.outcome, Outcome::Failed);
    // Because the merge failed, the plugin is reported as not merged and its bytes stay as the
    // maker wrote them.
    EXPECT_EQ(updates[0].plugin, Plugin::NotMerged);
    EXPECT_EQ(pluginText("Galaxy.py"), makerPlugin("Galaxy", "Galaxy"));
    const UpdateReport report = ReportOfUpdate(updates);
    EXPECT_EQ(report.kind, "Critical");
    EXPECT_TRUE(report.text.contains("Galaxy")) << report.text.toStdString();
}

TEST_F(GameTGLUpdateTest, EveryFailureIsInOneReport)
{
    // Five definitions: Good succeeds, Alien's plugin has no ShipDef line, Broken has only a name
    // entry, Locked's plugin is read-only, and Breen's lines stand above its definition.
    define("Good", "Good");
    plugin("Good.py", makerPlugin("Good", "Good"));
    define("Alien", "Alien");
    plugin("Alien.py", "import Foundation\r\n");
    packtest::writeTable(programFile("/ShipTGLs/Broken.TGL"), {{"Broken", "x", "y"}});
    define("Locked", "Locked");
    plugin("Locked.py", makerPlugin("Locked", "Locked"));
    // Owner read only, so rewriting Locked.py fails with "Permission denied" after the merge has
    // succeeded.
    ASSERT_TRUE(QFile::setPermissions(gameFile("/scripts/Custom/Ships/Locked.py"), QFileDevice::ReadOwner));
    // Switched on, its lines would stop the game loading the ship.
    define("Breen", "Breen");
    const QByteArray breen = breenPlugin("#Foundation.ShipDef.breen.hasTGLName = 1\r\n"
                                         "#Foundation.ShipDef.breen.hasTGLDesc = 1\r\n");
    plugin("Breen.py", breen);

    const auto updates = UpdateGameTGLs(definitionFiles());
    const UpdateReport report = ReportOfUpdate(updates);

    EXPECT_EQ(report.kind, "Critical");
    const QStringList lines = report.text.split('\n');
    // Seven lines: the merged list, the switched-on list, a heading, and one item per failure.
    // Items come in definition order: Alien, Breen, Broken, Locked.
    ASSERT_EQ(lines.size(), 7) << report.text.toStdString();
    // Broken is missing here because its definition was refused. The other four were merged even
    // where their plugin failed.
    EXPECT_EQ(lines[0], "4 Ship(s) merged into the Game's TGL files: Alien, Breen, Good, Locked.");
    EXPECT_EQ(lines[1], "TGL lines switched on in 1 Ship plugin(s): Good.py.");
    EXPECT_EQ(lines[2], "4 ShipTGL(s) did not go into the Game whole:");
    // Each plugin named in Windows form, as the rest of the program names files.
    const QString plugins = platform::shownPath(game) + "\\scripts\\Custom\\Ships\\";
    // The sandbox path shown in Windows form has to start with the Z: drive, which is the form
    // these item lines use.
    ASSERT_TRUE(plugins.startsWith("Z:\\")) << plugins.toStdString();
    EXPECT_EQ(lines[3], "- The TGL lines of " + plugins
                            + "Alien.py were not switched on: it has no \"Foundation.ShipDef.<name> =\" line.");
    EXPECT_EQ(lines[4], "- The TGL lines of " + plugins
                            + "Breen.py were not switched on: its TGL lines stand before the line that defines "
                              "the Ship Breen.");
    EXPECT_EQ(lines[5], "- Your Broken.TGL file is not Valid with BETA v4.4, Please make a new one!");
    EXPECT_EQ(lines[6], "- Can't write to File " + plugins + "Locked.py!!!  (Permission denied)");
    EXPECT_EQ(pluginText("Good.py"), switchedOnPlugin("Good", "Good"));
    EXPECT_EQ(pluginText("Breen.py"), breen);
    // In sorted order, updates[1] is Breen. A merged ship whose plugin was refused is not ok.
    EXPECT_FALSE(updates[1].ok());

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

// Another mod's texts under the same names are replaced: the report names
// them. Updating again replaces nothing new and finds the lines on: the
// report then says only what was merged.
TEST_F(GameTGLUpdateTest, TheReportNamesTheEntriesItReplaced)
{
    // Stock7 is already in both stock tables, so merging it must replace three existing entries.
    define("Stock7", "My Stock 7");
    plugin("Stock7.py", makerPlugin("Stock7", "Stock7"));
    std::vector<ShipUpdate> updates = UpdateGameTGLs({"Stock7.TGL"});
    ASSERT_EQ(updates.size(), 1u);
    // Each replaced entry is named by table and entry name, in the order Ships name, Ships
    // description, Quick Battle.
    EXPECT_EQ(updates[0].merge.replaced,
              (QStringList{"Ships.TGL \"Stock7\"", "Ships.TGL \"Stock7 Description\"", "QuickBattle.TGL \"Stock7\""}));
    UpdateReport report = ReportOfUpdate(updates);
    EXPECT_EQ(report.kind, "Information");
    EXPECT_EQ(report.text.toStdString(),
              "1 Ship(s) merged into the Game's TGL files: Stock7.\n"
              "Entries of the same name were replaced in the Game's tables (they may have been another mod's texts): "
              "Ships.TGL \"Stock7\" (Stock7), Ships.TGL \"Stock7 Description\" (Stock7), QuickBattle.TGL \"Stock7\" "
              "(Stock7).\n"
              "TGL lines switched on in 1 Ship plugin(s): Stock7.py.");

    updates = UpdateGameTGLs({"Stock7.TGL"});
    // The second run finds the lines on already. The entries now hold this ship's own texts, so
    // nothing counts as replaced.
    EXPECT_EQ(updates[0].plugin, Plugin::AlreadyOn);
    EXPECT_TRUE(updates[0].merge.replaced.isEmpty());
    report = ReportOfUpdate(updates);
    EXPECT_EQ(report.text.toStdString(), "1 Ship(s) merged into the Game's TGL files: Stock7.");
    // An empty list gives the fixed message for an update with nothing selected.
    EXPECT_EQ(ReportOfUpdate({}).text, "No ShipTGL was selected, so the Game has not been Updated!");
}

// A Linux copy of a game often has its folders and plugins in other letter
// cases: the plugin found there is the one rewritten, in place, with only its
// TGL lines changed, and no twin appears beside it.
TEST_F(GameTGLUpdateTest, APluginInFoldersOfAnotherCaseIsRewrittenWhereItIs)
{
    define("Reman Scimitar", "Scimitar");
    define("Galaxy", "USS Galaxy");
    // The plugin folders differ in case from scripts/Custom/Ships, as they might on a
    // case-sensitive file system.
    const QString folder = game + "/SCRIPTS/custom/ships";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Removes any lower-case scripts folder, so that only the upper-case tree exists. A folder
    // that was never there is also accepted.
    ASSERT_TRUE(QDir(game + "/scripts").removeRecursively() || !QFileInfo::exists(game + "/scripts"));
    // Both the name and the extension differ in case from "Reman Scimitar.py".
    ASSERT_TRUE(writeFile(folder + "/reman scimitar.PY", makerPlugin("Reman Scimitar", "RemanScimitar")));
    ASSERT_TRUE(writeFile(folder + "/Galaxy.py", makerPlugin("Galaxy", "Galaxy")));

    const auto updates = UpdateGameTGLs(definitionFiles());
    ASSERT_EQ(updates.size(), 2u);
    for (const ShipUpdate& u : updates) {
        EXPECT_TRUE(u.ok()) << u.shipName.toStdString();
        EXPECT_EQ(u.plugin, Plugin::SwitchedOn) << u.shipName.toStdString();
    }
    EXPECT_EQ(readFile(folder + "/reman scimitar.PY"), switchedOnPlugin("Reman Scimitar", "RemanScimitar"));
    EXPECT_EQ(readFile(folder + "/Galaxy.py"), switchedOnPlugin("Galaxy", "Galaxy"));
    // The folder must hold just the two original files under their original names, with no new
    // file beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Galaxy.py", "reman scimitar.PY"}));
    // The pattern avoids the first letter, and QDir name filters ignore case unless CaseSensitive
    // is given. So any "scripts" folder created beside SCRIPTS would show up here.
    EXPECT_EQ(QDir(game).entryList(QStringList{"*cripts"}, QDir::Dirs | QDir::Hidden), QStringList{"SCRIPTS"});
}
