/*
 * Tests the writing and reading of a ship's plugin. ShipPluginText fills a fixed 62-line layout,
 * with CR LF after every line, from a ShipPluginFields and a date. ReadShipPlugin and
 * PluginIconName read the values back from generated or hand-written text after fromAnsi decoding.
 * The same file also checks the ship-name rules, the ship-script template and the listing of
 * installed plugins. Where python3 is on the path, generated texts are compiled by it; otherwise
 * those tests end skipped once their other checks have run.
 */
#include "core/ShipPlugin.h"

#include "core/ShipDefIdentifier.h"
#include "core/ShipScriptValues.h"
#include "platform/CodePage.h"

#include "packager/PackagerTestKit.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace core;

namespace {

// A text laid out line by line with "$" at each line's end (so that blanks
// at the end can be seen) and "\t" for a tab, as the file holds it: CR LF
// after every line.
QByteArray lines(const char* layout)
{
    // Splitting on LF gives one piece per layout line. CR LF is appended to every piece, the last
    // included, so the layout needs no LF after its final line.
    QByteArray out;
    for (QByteArray line : QByteArray(layout).split('\n')) {
        // Every layout line must end in $, which makes trailing blanks visible, as after 'Akira'
        // in the shipFile line. The $ is chopped before the line is added.
        EXPECT_TRUE(line.endsWith('$')) << line.constData();
        line.chop(1);
        // The raw string holds backslash-t as two characters; this turns them into a real tab.
        line.replace("\\t", "\t");
        out += line + "\r\n";
    }
    return out;
}

// Expected text for a stock species: Federation gives the 'Fed Ships' menu groups and the
// FedShipDef class. The date line carries the date the tests pass in.
const char* const kAkiraPlugin = R"(#######################################################################################$
#  Custom Ship Plugin                                                                 #$
#  Created by Vantrel                                                                 #$
#  Date: 1/2/2024                                                                    #$
#######################################################################################$
#                                                                                     #$
import Foundation$
import App$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
abbrev = 'Akira'$
iconName = 'AkiraIcon'$
longName = 'Akira'$
shipFile = 'Akira' $
menuGroup = 'Fed Ships'$
playerMenuGroup = 'Fed Ships'$
species = App.SPECIES_GALAXY$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# Mod Info.  Use this as an opportunity to describe your work in brief.  This may     #$
# have use later on for updates and such.                                             #$
#                                                                                     #$
credits = {$
\t'modName': 'Akira Mod',$
\t'author': 'J. Smith',$
\t'version': '1.0',$
\t'sources': [ 'http://example.org/akira' ],$
\t'comments': 'Fast escort'$
}$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# This is the ShipDef that adds the Ship to the game... Vantrel has                   #$
# automatically generated the proper ShipDef Line for you.                            #$
#                                                                                     #$
Foundation.ShipDef.Akira = Foundation.FedShipDef(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': shipFile })$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# Uncomment these if you have TGL                                                     #$
#                                                                                     #$
# Foundation.ShipDef.Akira.hasTGLName = 1$
# Foundation.ShipDef.Akira.hasTGLDesc = 1$
#                                                                                     #$
# Otherwise, uncomment this and type something in:                                    #$
#                                                                                     #$
Foundation.ShipDef.Akira.desc = 'No Description Available'$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# These register the ship with the QuickBattle menus.  Don't touch them!!!            #$
#                                                                                     #$
if menuGroup:           Foundation.ShipDef.Akira.RegisterQBShipMenu(menuGroup)$
if playerMenuGroup:     Foundation.ShipDef.Akira.RegisterQBPlayerShipMenu(playerMenuGroup)$
$
if Foundation.shipList._keyList.has_key(longName):$
     Foundation.ShipDef.__dict__[longName].friendlyDetails[2] = Foundation.shipList[longName].friendlyDetails[2]$
     Foundation.ShipDef.__dict__[longName].enemyDetails[2] = Foundation.shipList[longName].enemyDetails[2]$
#                                                                                     #$
#######################################################################################$)";

// Expected text for a custom species and a name with a blank. The string values keep the blank,
// the ShipDef attribute uses RemanScimitar, the class is the plain ShipDef, and the empty comments
// field shows as ''.
const char* const kScimitarPlugin = R"(#######################################################################################$
#  Custom Ship Plugin                                                                 #$
#  Created by Vantrel                                                                 #$
#  Date: 1/2/2024                                                                    #$
#######################################################################################$
#                                                                                     #$
import Foundation$
import App$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
abbrev = 'Reman Scimitar'$
iconName = 'Scimitar'$
longName = 'Reman Scimitar'$
shipFile = 'Reman Scimitar' $
menuGroup = 'Borg Ships'$
playerMenuGroup = 'Borg Ships'$
species = App.SPECIES_GALAXY$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# Mod Info.  Use this as an opportunity to describe your work in brief.  This may     #$
# have use later on for updates and such.                                             #$
#                                                                                     #$
credits = {$
\t'modName': 'Scimitar Pack',$
\t'author': 'K. Doe',$
\t'version': '2.1',$
\t'sources': [ 'http://' ],$
\t'comments': ''$
}$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# This is the ShipDef that adds the Ship to the game... Vantrel has                   #$
# automatically generated the proper ShipDef Line for you.                            #$
#                                                                                     #$
Foundation.ShipDef.RemanScimitar = Foundation.ShipDef(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': shipFile })$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# Uncomment these if you have TGL                                                     #$
#                                                                                     #$
# Foundation.ShipDef.RemanScimitar.hasTGLName = 1$
# Foundation.ShipDef.RemanScimitar.hasTGLDesc = 1$
#                                                                                     #$
# Otherwise, uncomment this and type something in:                                    #$
#                                                                                     #$
Foundation.ShipDef.RemanScimitar.desc = 'No Description Available'$
#                                                                                     #$
#######################################################################################$
#                                                                                     #$
# These register the ship with the QuickBattle menus.  Don't touch them!!!            #$
#                                                                                     #$
if menuGroup:           Foundation.ShipDef.RemanScimitar.RegisterQBShipMenu(menuGroup)$
if playerMenuGroup:     Foundation.ShipDef.RemanScimitar.RegisterQBPlayerShipMenu(playerMenuGroup)$
$
if Foundation.shipList._keyList.has_key(longName):$
     Foundation.ShipDef.__dict__[longName].friendlyDetails[2] = Foundation.shipList[longName].friendlyDetails[2]$
     Foundation.ShipDef.__dict__[longName].enemyDetails[2] = Foundation.shipList[longName].enemyDetails[2]$
#                                                                                     #$
#######################################################################################$)";

core::ShipPluginFields akira()
{
    // These fields produce kAkiraPlugin. The other tests start from them and change only the
    // fields they are about.
    core::ShipPluginFields f;
    f.shipName = "Akira";
    f.species = "Federation Ships";
    f.iconName = "AkiraIcon";
    f.modName = "Akira Mod";
    f.author = "J. Smith";
    f.version = "1.0";
    f.sources = "http://example.org/akira";
    f.comments = "Fast escort";
    return f;
}

QList<QByteArray> splitLines(const QByteArray& text)
{
    // Splits at LF, drops the empty piece after a final line end and strips each CR. A plugin of
    // 62 lines therefore gives 62 entries with zero-based indexes, so l[15] is the sixteenth line.
    QList<QByteArray> out = text.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray& line : out)
        if (line.endsWith('\r'))
            line.chop(1);
    return out;
}

// The game reads plugins and ship scripts as Python: compile the text when a
// Python is at hand (false when there is none).
bool compilesAsPython(const QByteArray& text)
{
    const QString python = QStandardPaths::findExecutable("python3");
    // No python3 means false, so callers skip rather than fail. A python3 that rejects the text
    // fails the test through the exit-code check below.
    if (python.isEmpty())
        return false;
    QTemporaryDir dir;
    EXPECT_TRUE(packtest::writeFile(dir.filePath("script.py"), text));
    QProcess compile;
    // compile only parses the source, so no statement of the plugin is run. The file is handed
    // over as raw bytes.
    compile.start(python, {"-c", "import sys; compile(open(sys.argv[1], 'rb').read(), 'script', 'exec')",
                           dir.filePath("script.py")});
    // The wait is bounded at 30 seconds, so a hung interpreter fails the test instead of stalling
    // it.
    EXPECT_TRUE(compile.waitForFinished(30000));
    EXPECT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().constData();
    return true;
}

}  // namespace

TEST(ShipPluginTest, TheSixtyTwoLinesOfAStockSpeciesShipByteForByte)
{
    // The whole generated text is compared byte for byte with the layout. The 62 CR LF and the
    // final "#\r\n" show that the file ends with a line end after the closing frame line.
    const QByteArray text = core::ShipPluginText(akira(), "1/2/2024");
    EXPECT_EQ(text, lines(kAkiraPlugin));
    EXPECT_EQ(text.count("\r\n"), 62);
    EXPECT_TRUE(text.endsWith("#\r\n"));
}

TEST(ShipPluginTest, TheSixtyTwoLinesOfACustomSpeciesShipWithABlankInItsName)
{
    core::ShipPluginFields f;
    f.shipName = "Reman Scimitar";
    f.species = "Borg Ships";
    f.customSpecies = true;
    f.iconName = "Scimitar";
    f.modName = "Scimitar Pack";
    f.author = "K. Doe";
    f.version = "2.1";
    f.sources = "http://";
    // comments is left unset here, and the layout expects '' for it; customSpecies true gives the
    // plain Foundation.ShipDef class.
    const QByteArray text = core::ShipPluginText(f, "1/2/2024");
    EXPECT_EQ(text, lines(kScimitarPlugin));
    // The ShipDef lines name the ship by its identifier, and whoever rewrites
    // them later reads it from line 38.
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin(text), "RemanScimitar");
}

TEST(ShipPluginTest, MenuGroupsAndRaceClassOfEverySpecies)
{
    // Stock species map to their own menu groups and ShipDef class, and Bases get an empty player
    // group and StarBaseDef. A custom species keeps its text and the plain ShipDef. A typed
    // species gets a class built from its text with " Ships" and blanks removed, so "Star Empire
    // Ships" gives StarEmpireShipDef.
    const struct {
        QString species;
        bool custom;
        QByteArray group, player, shipDef;
    } cases[] = {
        {"Federation Ships", false, "Fed Ships", "Fed Ships", "Foundation.FedShipDef("},
        {"Klingon Ships", false, "Klingon Ships", "Klingon Ships", "Foundation.KlingonShipDef("},
        {"Romulan Ships", false, "Romulan Ships", "Romulan Ships", "Foundation.RomulanShipDef("},
        {"Ferengi Ships", false, "Ferengi Ships", "Ferengi Ships", "Foundation.FerengiShipDef("},
        {"Cardassian Ships", false, "Card Ships", "Card Ships", "Foundation.CardShipDef("},
        {"Kessok Ships", false, "Kessok Ships", "Kessok Ships", "Foundation.KessokShipDef("},
        {"Other Ships", false, "Other Ships", "Other Ships", "Foundation.ShipDef("},
        {"Bases", false, "Bases", "", "Foundation.StarBaseDef("},
        {"Borg Ships", true, "Borg Ships", "Borg Ships", "Foundation.ShipDef("},
        // Typed, not from the list: the text less every " Ships", any case.
        {"Borg Ships", false, "Borg Ships", "Borg Ships", "Foundation.BorgShipDef("},
        {"Dominion SHIPS", false, "Dominion SHIPS", "Dominion SHIPS", "Foundation.DominionShipDef("},
        {"Star Empire Ships", false, "Star Empire Ships", "Star Empire Ships", "Foundation.StarEmpireShipDef("},
    };
    for (const auto& c : cases) {
        core::ShipPluginFields f = akira();
        f.species = c.species;
        f.customSpecies = c.custom;
        const QList<QByteArray> l = splitLines(core::ShipPluginText(f, "1/2/2024"));
        // The size is asserted first, so the fixed indexes below cannot go past the end of the
        // list.
        ASSERT_EQ(l.size(), 62);
        const std::string name = c.species.toStdString();
        // Indexes 15, 16 and 37 are the menuGroup, playerMenuGroup and ShipDef lines, the
        // sixteenth, seventeenth and thirty-eighth lines of the file.
        EXPECT_EQ(l[15], "menuGroup = '" + c.group + "'") << name;
        EXPECT_EQ(l[16], "playerMenuGroup = '" + c.player + "'") << name;
        EXPECT_EQ(l[37], "Foundation.ShipDef.Akira = " + c.shipDef
                             + "abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': shipFile })")
            << name;
        // Read back, the species box shows the list's words again.
        EXPECT_EQ(core::SpeciesOfMenuGroup(*core::ReadShipPlugin(platform::fromAnsi(ShipPluginText(f, "x"))).menuGroup),
                  c.species)
            << name;
    }
}

TEST(ShipPluginTest, LineFourFollowsTheDateAndTheOtherFramedLinesAre87Long)
{
    const QList<QByteArray> l = splitLines(core::ShipPluginText(akira(), "2024-01-02"));
    // The padding is a fixed 68 blanks whatever the date's length. "#  Date: " is 9 characters, so
    // "1/2/2024" gives 9 + 8 + 68 + 1 = 86 characters, and this ten-character date gives 88.
    EXPECT_EQ(l[3], "#  Date: 2024-01-02" + QByteArray(68, ' ') + "#");
    // These indexes are the frame and comment-box lines. Lines carrying values or code, and the
    // blank line, are left out because their width follows the fields.
    for (int i : {0, 1, 2, 4, 5, 8, 9, 10, 18, 19, 20, 21, 22, 23, 31, 32, 33, 34, 35, 36, 38, 39, 40, 41, 42, 45, 46,
                  47, 49, 50, 51, 52, 53, 60, 61})
        EXPECT_EQ(l[i].size(), 87) << "line " << i + 1;
    EXPECT_TRUE(l[41].startsWith("# Uncomment these if you have TGL"));
    // l[56] is the empty line between the menu registrations and the has_key block.
    EXPECT_EQ(l[56], "");
}

// Values are Python string literals: whatever is typed, the plugin stays
// valid Python and reads back as typed.
TEST(ShipPluginTest, ValuesAreEscapedAndReadBackAsTyped)
{
    // Each field holds something a bare quoted copy would break on: quotes of both kinds,
    // backslashes, a tab, CR LF and control bytes. The version, unescaped, would close its literal
    // and add a statement.
    core::ShipPluginFields f = akira();
    f.shipName = "Bob's Ship";
    f.iconName = "Bob's";
    f.modName = "C:\\Mods\\Bob's \"best\"";
    f.author = "A\tB";
    f.version = "1.0'); import os; x=('";
    f.sources = "http://x.org/a?b=c";
    f.comments = "Line one\r\nLine two\x01 \x7f";
    f.species = "Q's Ships";
    const QByteArray text = core::ShipPluginText(f, "1/2/2024");
    EXPECT_TRUE(text.contains("abbrev = 'Bob\\'s Ship'\r\n"));
    EXPECT_TRUE(text.contains("'modName': 'C:\\\\Mods\\\\Bob\\'s \"best\"',\r\n"));
    EXPECT_TRUE(text.contains("'comments': 'Line one\\r\\nLine two\\x01 \\x7f'\r\n"));
    // The identifier and the class name follow the same name rules, so the apostrophes and blanks
    // vanish to give BobsShip and QsShipDef.
    EXPECT_TRUE(text.contains("Foundation.ShipDef.BobsShip = Foundation.QsShipDef("));
    // CR LF inside the comments is written as \r\n escapes, so the file keeps its 62 lines.
    EXPECT_EQ(text.count("\r\n"), 62);

    const core::ShipPluginValues v = core::ReadShipPlugin(platform::fromAnsi(text));
    EXPECT_EQ(v.iconName, f.iconName);
    // A species not in the list is written as its own menu group, so menuGroup reads back as the
    // species text.
    EXPECT_EQ(v.menuGroup, f.species);
    EXPECT_EQ(v.modName, f.modName);
    EXPECT_EQ(v.author, f.author);
    EXPECT_EQ(v.version, f.version);
    EXPECT_EQ(v.sources, f.sources);
    EXPECT_EQ(v.comments, f.comments);

    // Compiling comes last, so the read-back checks above still count when no python3 is found.
    if (!compilesAsPython(text))
        GTEST_SKIP() << "no python3 to compile the plugin with";
}

TEST(ShipPluginTest, ReadsBackHandWrittenPlugins)
{
    const struct {
        const char* what;
        QByteArray text;
        // expected holds iconName, menuGroup, modName, author, version, sources and comments in
        // that order; nullopt means the value is not found.
        core::ShipPluginValues expected;
    } cases[] = {
        {"other order, extra keys, LF ends, no final line end",
         "credits = {\n\t'comments': 'Refit',\n\t'extra': 'x',\n\t'version': '3',\n\t'author': 'Me',\n"
         "\t'sources': [ 'a', 'b' ],\n\t'modName': 'Pack'\n}\nspecies = App.SPECIES_GALAXY\n"
         "playerMenuGroup = 'Card Ships'\nmenuGroup = 'Card Ships'\niconName = 'Icon'",
         {"Icon", "Card Ships", "Pack", "Me", "3", "a", "Refit"}},
        {"double quotes and a description with quotes, no blanks, CR LF",
         "iconName=\"Ic\"\r\nmenuGroup = \"Fed Ships\"\r\ncredits = {\r\n\"modName\":\"M\",\r\n"
         "'author': \"O'Neil\",\r\n'version': '1.0',\r\n'sources': ['http://'],\r\n"
         "'comments': \"The 'best' \\\"ship\\\"\"\r\n}\r\n",
         {"Ic", "Fed Ships", "M", "O'Neil", "1.0", "http://", "The 'best' \"ship\""}},
        {"only what a plugin of another tool has: the icon in the ShipDef's dictionary",
         "import Foundation\r\nFoundation.ShipDef.X = Foundation.ShipDef('X', App.SPECIES_GALAXY, "
         "{ 'name': 'X', 'iconName': 'XIcon' })\r\n",
         {"XIcon", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"the first assignment counts, a comment never; other names do not",
         "# iconName = 'Old'\r\nxiconName = 'No'\r\niconName = 'New'\r\nplayerMenuGroup = 'Bases'\r\n"
         "if menuGroup: pass\r\n# menuGroup = 'Fed Ships'\r\nmenuGroup = 'Bases'\r\n"
         "credits = {\r\n#\t'author': 'Commented',\r\n\t'modName': \"'author': 'InAString'\",\r\n}\r\n",
         {"New", "Bases", "'author': 'InAString'", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"an unclosed literal is no value; the next one is",
         "iconName = 'open\r\niconName = 'closed'\r\n'author': 'x\r\n",
         {"closed", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"empty values, escapes of older Pythons",
         "iconName = ''\nmenuGroup = 'A\\x42\\103\\q'\n",
         {"", "ABC\\q", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"attribute and dictionary forms that are not the variable",
         "x.iconName = 'Dotted'\n'iconName': 'Dict'\n",
         {"Dotted", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
    };
    // Each case runs through ReadShipPlugin and PluginIconName alike. Where an assignment such as
    // x.iconName = 'Dotted' is present, it beats the dictionary form 'iconName': 'Dict'. With no
    // assignment, the ShipDef's dictionary supplies the icon.
    for (const auto& c : cases) {
        const core::ShipPluginValues v = core::ReadShipPlugin(platform::fromAnsi(c.text));
        EXPECT_EQ(v.iconName, c.expected.iconName) << c.what;
        EXPECT_EQ(v.menuGroup, c.expected.menuGroup) << c.what;
        EXPECT_EQ(v.modName, c.expected.modName) << c.what;
        EXPECT_EQ(v.author, c.expected.author) << c.what;
        EXPECT_EQ(v.version, c.expected.version) << c.what;
        EXPECT_EQ(v.sources, c.expected.sources) << c.what;
        EXPECT_EQ(v.comments, c.expected.comments) << c.what;
        EXPECT_EQ(core::PluginIconName(platform::fromAnsi(c.text)), c.expected.iconName) << c.what;
    }
}

TEST(ShipPluginTest, ShipNamesMustMakeAFileNameAndAPythonName)
{
    const struct {
        QString name;
        bool usable;
    } cases[] = {
        {"Galaxy", true},
        {"Reman Scimitar", true},
        {"Bob's Ship", true},
        {QString::fromUtf8("Kl\u00e9ber"), true},
        {"2nd", true},
        {"a/b", false},
        {"..\\x", false},
        {"a:b", false},
        {"CON", false},
        {"Galaxy ", false},   // Windows would drop the blank: another file there
        {"  ", false},
        {"---", false},       // nothing left for the ShipDef lines
        {QString::fromUtf8("\u0416uk"), false},  // not in the game's code page
        {"a\nb", false},
    };
    // An empty problem text means the name is usable. Refused are path separators and colons, a
    // reserved device name, a trailing blank, names with no identifier left, characters outside
    // the game's code page, and a line break.
    for (const auto& c : cases)
        EXPECT_EQ(core::ShipNameProblem(c.name).isEmpty(), c.usable) << c.name.toStdString();

    core::ShipPluginFields f = akira();
    EXPECT_EQ(core::ShipPluginFieldsProblem(f), "");
    f.author = QString::fromUtf8("\u4e2d");
    // The other fields are checked against the code page as well, and the message names the field
    // by its label.
    EXPECT_EQ(core::ShipPluginFieldsProblem(f), "The Author holds a character the game's files cannot hold!");
}

TEST(ShipPluginTest, TheTemplateReplacesGalaxyInItsExactCaseOnly)
{
    // Replacement is exact-case and ignores word boundaries: "GalaxyX" becomes "Reman ScimitarX",
    // while "galaxy" and "GALAXY" stay.
    EXPECT_EQ(core::ShipScriptFromTemplate("\"Name\": \"Galaxy\", galaxy GALAXY GalaxyX", "Reman Scimitar"),
              "\"Name\": \"Reman Scimitar\", galaxy GALAXY Reman ScimitarX");
}

// The template the program ships makes a ship script whose values name the
// new ship's own files, and that stays Python.
TEST(ShipPluginTest, TheShippedTemplateMakesAShipScriptForTheNewShip)
{
    const QByteArray templateText = packtest::readFile(VANTREL_ASSETS_DIR "/Backup/Galaxy.py");
    // An empty read fails here, so a missing template cannot make the checks below pass on empty
    // text.
    ASSERT_FALSE(templateText.isEmpty());
    const QByteArray made = core::ShipScriptFromTemplate(templateText, "Reman Scimitar");
    const QString text = platform::fromAnsi(made);
    EXPECT_EQ(shipscript::value(made, shipscript::kName), "Reman Scimitar");
    EXPECT_EQ(shipscript::value(made, shipscript::kHardpointFile), "Reman Scimitar");
    // All three model file names point into the new ship's own folder under data\Models\Ships.
    for (const QString& key : {shipscript::kFilenameHigh, shipscript::kFilenameMed, shipscript::kFilenameLow})
        EXPECT_EQ(shipscript::value(made, key), "data\\Models\\Ships\\Reman Scimitar\\Reman Scimitar.nif");
    // contains is case-sensitive here, so this checks that no exact "Galaxy" is left anywhere.
    EXPECT_FALSE(text.contains("Galaxy"));
    // Equal counts of CR LF and LF mean every line end is CR LF after the replacement.
    EXPECT_EQ(made.count("\r\n"), made.count("\n"));

    if (!compilesAsPython(made))
        GTEST_SKIP() << "no python3 to compile the script with";
}

// Runs in packtest's sandbox; gameFile gives paths inside its game folder.
class InstalledPluginsTest : public packtest::Sandbox {};

TEST_F(InstalledPluginsTest, AreListedByNameWithoutTheirExtension)
{
    for (const char* name : {"b.py", "A.py", "Custom.py", "__init__.py", "C.PY", "d.py.py", "e.Disabled", "f.pyc"})
        ASSERT_TRUE(packtest::writeFile(gameFile(QString("/scripts/Custom/Ships/") + name), "x"));
    // The list is sorted without regard to case. __init__ and Custom are left out, C.PY is listed
    // whole, d.py.py shows as d, and other extensions are ignored.
    EXPECT_EQ(core::InstalledPluginNames(), (QStringList{"A", "b", "C.PY", "d"}));
    // Listed again, the folder as it was or changed (the box fills again on
    // every visit of its tab).
    EXPECT_EQ(core::InstalledPluginNames(), (QStringList{"A", "b", "C.PY", "d"}));
    // Adding a2.py and removing b.py between calls shows that the next listing reflects the folder
    // as it is then.
    ASSERT_TRUE(packtest::writeFile(gameFile("/scripts/Custom/Ships/a2.py"), "x"));
    ASSERT_TRUE(QFile::remove(gameFile("/scripts/Custom/Ships/b.py")));
    EXPECT_EQ(core::InstalledPluginNames(), (QStringList{"A", "a2", "C.PY", "d"}));
    // With the game path cleared, the list is empty.
    LIB().GamePath.clear();
    EXPECT_EQ(core::InstalledPluginNames(), QStringList());
}
