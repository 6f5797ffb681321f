// Moving the plugins of a deleted menu to "Other Ships": only the places
// that name the menu change, found as Python reads the plugin, and every
// other byte stays.

#include "gametools/PluginRefile.h"

#include "core/PythonCheck.h"
#include "gametools/GameFolderKit.h"

#include <gtest/gtest.h>

namespace {

using gametest::GameFolder;
using gametest::makerPlugin;
using gametest::readFile;
using gametest::writeFile;

// The deleted menu in every case below. Its plugins match it regardless of letter case, as the
// "borg ships" cases show.
const QString kBorg = QStringLiteral("Borg Ships");

// The lines of a text that differ from another's, as "old -> new".
QStringList changedLines(const QByteArray& a, const QByteArray& b)
{
    // Splitting on '\n' alone leaves each CR at the end of its line, which is why every expected
    // line below ends in "\r".
    const QByteArrayList la = a.split('\n');
    const QByteArrayList lb = b.split('\n');
    QStringList changed;
    // When the line counts differ, one entry naming both counts is returned instead of comparing
    // lines by index. A refile that adds or drops a line therefore fails outright rather than
    // showing shifted pairs.
    if (la.size() != lb.size())
        return {QStringLiteral("line count %1 -> %2").arg(la.size()).arg(lb.size())};
    // Pairs lines by index and keeps file order. For example, "a\nb" against "a\nc" gives {"b ->
    // c"}.
    for (qsizetype i = 0; i < la.size(); ++i)
        if (la[i] != lb[i])
            changed << QString::fromLatin1(la[i] + " -> " + lb[i]);
    return changed;
}

TEST(PluginRefileTest, MakerPluginChangesExactlyItsMenuLinesAndItsMenusRace)
{
    // group is the menu text the plugin writes, race the species typed (empty when chosen from the
    // list), and oldClass the class its ship definition starts as.
    struct Case {
        const char* group;
        const char* race;
        const char* oldClass;
    };
    // A custom species chosen from the list has no race; a typed one has its text.
    for (const Case& c : {Case{"Borg Ships", "", "ShipDef"}, Case{"Borg Ships", "Borg", "BorgShipDef"},
                          Case{"borg ships", "borg", "borgShipDef"}}) {
        // The first case traces as an empty race.
        SCOPED_TRACE(c.race);
        const QByteArray before = makerPlugin(QStringLiteral("Reman Scimitar"), QString::fromLatin1(c.group),
                                              QString::fromLatin1(c.race), QStringLiteral("Scimitar"));
        // The plugin must name the menu before refiling, or a missing change below would prove
        // nothing.
        ASSERT_TRUE(gametools::pluginInMenu(before, kBorg));
        const std::optional<QByteArray> after = gametools::refiledToOtherShips(before, kBorg);
        ASSERT_TRUE(after);
        // The constructor arguments the maker writes, as one line with its CR kept.
        const QString args =
            QStringLiteral("(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': shipFile })\r");
        const QString group = QString::fromLatin1(c.group);
        QStringList expected{QStringLiteral("menuGroup = '%1'\r -> menuGroup = 'Other Ships'\r").arg(group),
                             QStringLiteral("playerMenuGroup = '%1'\r -> playerMenuGroup = 'Other Ships'\r").arg(group)};
        // Only a race class such as "BorgShipDef" or "borgShipDef" is rewritten to plain
        // "ShipDef". With an empty race the definition line stays, and only the two menu lines
        // change.
        if (qstrcmp(c.oldClass, "ShipDef") != 0)
            expected << QStringLiteral("Foundation.ShipDef.RemanScimitar = Foundation.") + QString::fromLatin1(c.oldClass)
                            + args + QStringLiteral(" -> Foundation.ShipDef.RemanScimitar = Foundation.ShipDef") + args;
        // The list must match exactly and in file order: the menuGroup line, then playerMenuGroup,
        // then the definition.
        EXPECT_EQ(changedLines(before, *after), expected);
        EXPECT_FALSE(gametools::pluginInMenu(*after, kBorg));
        EXPECT_TRUE(gametools::pluginInMenu(*after, QStringLiteral("Other Ships")));
        EXPECT_PARSES_AS_PYTHON(*after);
    }
}

// A hand-made plugin that defines several ships, with CR LF, other quotes
// and spacing, calls that name menus themselves, a class of its own, and
// the menu's name in texts that are no menu.
TEST(PluginRefileTest, APluginOfSeveralShipsMovesEveryShipOfTheMenuOnly)
{
    // Cube and Probe lose BorgShipDef. Sphere keeps GalaxyDef, and Neo keeps FedShipDef and its
    // menu. RegisterQBShipMenu(menuGroup) calls, the comment, the iconName and credits strings and
    // the triple-quoted desc all name the menu only as text or through a variable, and must stay
    // byte for byte.
    const QByteArray before =
        "# Borg pack by Someone: menuGroup = 'Borg Ships' for all of them\r\n"
        "import Foundation\r\n"
        "import App\r\n"
        "iconName = 'menuGroup=\"Borg Ships\"'\r\n"
        "credits = {'author': 'Someone', 'comments': 'Borg Ships are best'}\r\n"
        "\r\n"
        "menuGroup=\"Borg Ships\"  # the cubes\r\n"
        "playerMenuGroup = 'Borg Ships'\r\n"
        "Foundation.ShipDef.Cube = Foundation.BorgShipDef('Cube', App.SPECIES_GALAXY, {'name': 'Cube'})\r\n"
        "Foundation.ShipDef.Cube.RegisterQBShipMenu(menuGroup)\r\n"
        "Foundation.ShipDef.Cube.fMaxWarp = 9.9\r\n"
        "\r\n"
        "menuGroup = 'borg ships'\r\n"
        "Foundation.ShipDef.Sphere = Foundation.GalaxyDef('Sphere', App.SPECIES_GALAXY, {'name': 'Sphere'})\r\n"
        "Foundation.ShipDef.Sphere.RegisterQBShipMenu(menuGroup)\r\n"
        "Foundation.ShipDef.Sphere.RegisterQBPlayerShipMenu( \"Borg Ships\" )\r\n"
        "\r\n"
        "Foundation.ShipDef.Probe = Foundation.BorgShipDef('Probe', App.SPECIES_GALAXY, {'name': 'Probe'})\r\n"
        "Foundation.ShipDef.Probe.RegisterQBShipMenu('Borg Ships')\r\n"
        "\r\n"
        "menuGroup = 'Neo Borg Ships'\r\n"
        "Foundation.ShipDef.Neo = Foundation.FedShipDef('Neo', App.SPECIES_GALAXY, {'name': 'Neo'})\r\n"
        "Foundation.ShipDef.Neo.RegisterQBShipMenu(menuGroup)\r\n"
        "Foundation.ShipDef.Neo.desc = \"\"\"Not of the menu:\r\nmenuGroup = 'Borg Ships'\"\"\"\r\n";
    // What changes, line by line; every other byte stays.
    QByteArray expected = before;
    // Each "from" carries enough context to occur once in the text, so replacing it touches only
    // the intended place.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"menuGroup=\"Borg Ships\"  #", "menuGroup=\"Other Ships\"  #"},
             {"playerMenuGroup = 'Borg Ships'", "playerMenuGroup = 'Other Ships'"},
             {"Cube = Foundation.BorgShipDef(", "Cube = Foundation.ShipDef("},
             {"\r\nmenuGroup = 'borg ships'", "\r\nmenuGroup = 'Other Ships'"},
             {"RegisterQBPlayerShipMenu( \"Borg Ships\" )", "RegisterQBPlayerShipMenu( \"Other Ships\" )"},
             {"Probe = Foundation.BorgShipDef(", "Probe = Foundation.ShipDef("},
             {"RegisterQBShipMenu('Borg Ships')", "RegisterQBShipMenu('Other Ships')"}}) {
        // Guards that uniqueness. A second match would make replace change a byte the refile must
        // keep.
        ASSERT_EQ(expected.count(from), 1) << from;
        expected.replace(from, to);
    }
    const std::optional<QByteArray> after = gametools::refiledToOtherShips(before, kBorg);
    ASSERT_TRUE(after);
    // Compared as strings so that a failure prints both texts; fromLatin1 keeps every byte one
    // character.
    EXPECT_EQ(QString::fromLatin1(*after).toStdString(), QString::fromLatin1(expected).toStdString());
    EXPECT_FALSE(gametools::pluginInMenu(*after, kBorg));
    EXPECT_PARSES_AS_PYTHON(before, *after);

    // "Neo Borg Ships" is another menu, which stays; so is a name that only
    // holds the deleted one.
    const QByteArray neo = "menuGroup = 'Neo Borg Ships'\r\nplayerMenuGroup = 'Borg Ships II'\r\n";
    // 'Neo Borg Ships' and 'Borg Ships II' contain the name but are other menus.
    EXPECT_FALSE(gametools::pluginInMenu(neo, kBorg));
    // An empty optional means nothing named the menu, so there was nothing to rewrite.
    EXPECT_FALSE(gametools::refiledToOtherShips(neo, kBorg));
}

// Plugins that Python would read otherwise than line by line: a quote that
// runs to its line end unclosed, a lone CR, a continued line. Whatever the
// finder counts as naming the menu is what it changes, so a plugin counted
// as moved no longer names the menu.
TEST(PluginRefileTest, WhatIsCountedIsWhatIsChanged)
{
    // In order: lines ended by lone CRs after an unclosed quote; an unclosed quote ended by LF; a
    // backslash-continued assignment; an escaped quote inside the name; two adjacent literals that
    // join to "Borg Ships"; no final newline; two statements joined by ';'; a NUL byte before the
    // menu line. The last needs its explicit size 32, or the text would stop at the NUL.
    const QByteArray cases[] = {
        "abbrev = 'open quote\rmenuGroup = 'Borg Ships'\rplayerMenuGroup = \"Borg Ships\"\r",
        "x = \"runs on\nmenuGroup = 'Borg Ships'\n",
        "menuGroup = \\\r\n    'Borg Ships'\r\nFoundation.ShipDef.X = Foundation.BorgShipDef(a, b, {})\r\n",
        "\tmenuGroup = 'Borg\\'s Ships'\n",
        "menuGroup = 'Borg' \" Ships\"\n",
        "menuGroup = 'Borg Ships'",
        "menuGroup = 'Borg Ships'; playerMenuGroup = 'Borg Ships'\n",
        QByteArray("x = 1\0\nmenuGroup = 'Borg Ships'\n", 32),
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.constData());
        // Only the escaped-quote case names "Borg's Ships"; every other case uses kBorg.
        const QString menu = text.contains("Borg\\'s") ? QStringLiteral("Borg's Ships") : kBorg;
        ASSERT_TRUE(gametools::pluginInMenu(text, menu));
        const std::optional<QByteArray> after = gametools::refiledToOtherShips(text, menu);
        ASSERT_TRUE(after);
        EXPECT_FALSE(gametools::pluginInMenu(*after, menu));
        EXPECT_TRUE(gametools::pluginInMenu(*after, QStringLiteral("Other Ships")));
    }
    // The continued line keeps its backslash, CR LF and indent. Only the literal on the next line
    // and the class change.
    EXPECT_EQ(*gametools::refiledToOtherShips(cases[2], kBorg),
              "menuGroup = \\\r\n    'Other Ships'\r\nFoundation.ShipDef.X = Foundation.ShipDef(a, b, {})\r\n");
    // An assignment from a call, a concatenation expression, a statement after "if x:" on the same
    // line, and an empty text do not count as naming the menu, so none is refiled.
    for (const QByteArray& none : {QByteArray("menuGroup = GetGroup('Borg Ships')\n"),
                                   QByteArray("menuGroup = 'Borg Ships' + ''\n"),
                                   QByteArray("if x: menuGroup = 'Borg Ships'\n"), QByteArray("")}) {
        EXPECT_FALSE(gametools::pluginInMenu(none, kBorg)) << none.constData();
        EXPECT_FALSE(gametools::refiledToOtherShips(none, kBorg)) << none.constData();
    }
}

TEST(PluginRefileTest, MovesTheEnabledPluginsOfTheMenuOnly)
{
    GameFolder f;
    // Returns the written text so that each file can be checked byte for byte afterwards.
    const auto put = [&](const QString& file, const QByteArray& text) {
        writeFile(f.plugin(file), text);
        return text;
    };
    const QByteArray cube = put(QStringLiteral("Cube.py"), makerPlugin(QStringLiteral("Cube"), kBorg, QString()));
    // Each of these must be unchanged after the move. Custom.py, __init__.py, FTBLoader.py and
    // DamoclesModPack.py hold the same text as Diamond.py, so only their file names keep them out.
    // Probe.Disabled names the menu but is not a .py plugin. Odd.py names it only through a
    // variable and a comment.
    const QByteArray other[] = {
        put(QStringLiteral("Sphere.py"), makerPlugin(QStringLiteral("Sphere"), QStringLiteral("Borg Ships II"), QString())),
        put(QStringLiteral("Galaxy.py"), makerPlugin(QStringLiteral("Galaxy"), QStringLiteral("Federation Ships"), QStringLiteral("Fed"))),
        put(QStringLiteral("Probe.Disabled"), makerPlugin(QStringLiteral("Probe"), kBorg, QString())),
        put(QStringLiteral("Custom.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("__init__.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("FTBLoader.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("DamoclesModPack.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("Odd.py"), "import App\r\nmenuGroup = BORG\r\n# menuGroup = 'Borg Ships'\r\n"),
    };
    const QByteArray diamond = put(QStringLiteral("Diamond.py"), "menuGroup = 'Borg Ships'\r\n");

    const gametools::RefileReport report = gametools::MoveMenuShipsToOther(kBorg);
    // Exactly these two files, in this order. Sphere's "Borg Ships II" is another menu.
    EXPECT_EQ(report.moved, (QStringList{QStringLiteral("Diamond.py"), QStringLiteral("Cube.py")}));
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_EQ(changedLines(cube, readFile(f.plugin(QStringLiteral("Cube.py")))).size(), 2);  // the race was empty
    EXPECT_EQ(readFile(f.plugin(QStringLiteral("Diamond.py"))), "menuGroup = 'Other Ships'\r\n");
    const char* names[] = {"Sphere.py", "Galaxy.py", "Probe.Disabled", "Custom.py", "__init__.py", "FTBLoader.py",
                           "DamoclesModPack.py", "Odd.py"};
    // Indexes names and other together, so both arrays must stay the same length and order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readFile(f.plugin(QString::fromLatin1(names[i]))), other[i]) << names[i];
}

}  // namespace
