// Moving the plugins of a deleted menu to "Other Ships": three values change,
// found by their lines' content, and every other byte stays.

#include "gametools/PluginRefile.h"

#include "gametools/GameFolderKit.h"

#include <gtest/gtest.h>

namespace {

using gametest::GameFolder;
using gametest::makerPlugin;
using gametest::readFile;
using gametest::writeFile;

// The lines of a text that differ from another's, as "old -> new".
QStringList changedLines(const QByteArray& a, const QByteArray& b)
{
    const QByteArrayList la = a.split('\n');
    const QByteArrayList lb = b.split('\n');
    QStringList changed;
    if (la.size() != lb.size())
        return {QStringLiteral("line count %1 -> %2").arg(la.size()).arg(lb.size())};
    for (qsizetype i = 0; i < la.size(); ++i)
        if (la[i] != lb[i])
            changed << QString::fromLatin1(la[i] + " -> " + lb[i]);
    return changed;
}

TEST(PluginRefileTest, MakerPluginChangesExactlyItsThreeLines)
{
    struct Case {
        const char* group;
        const char* race;
        const char* oldClass;
    };
    // A custom species chosen from the list has no race; a typed one has its text.
    for (const Case& c : {Case{"Borg Ships", "", "ShipDef"}, Case{"Borg Ships", "Borg", "BorgShipDef"},
                          Case{"Borg Ships II", "BorgII", "BorgIIShipDef"}}) {
        SCOPED_TRACE(c.race);
        const QByteArray before = makerPlugin(QStringLiteral("Reman Scimitar"), QString::fromLatin1(c.group),
                                              QString::fromLatin1(c.race), QStringLiteral("Scimitar"));
        ASSERT_TRUE(gametools::pluginInMenu(before, QStringLiteral("Borg Ships")));
        const std::optional<QByteArray> after = gametools::refiledToOtherShips(before, nullptr);
        ASSERT_TRUE(after);
        const QString args =
            QStringLiteral("(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': shipFile })\r");
        const QString group = QString::fromLatin1(c.group);
        QStringList expected{QStringLiteral("menuGroup = '%1'\r -> menuGroup = 'Other Ships'\r").arg(group),
                             QStringLiteral("playerMenuGroup = '%1'\r -> playerMenuGroup = 'Other Ships'\r").arg(group)};
        if (qstrcmp(c.oldClass, "ShipDef") != 0)
            expected << QStringLiteral("Foundation.ShipDef.RemanScimitar = Foundation.") + QString::fromLatin1(c.oldClass)
                            + args + QStringLiteral(" -> Foundation.ShipDef.RemanScimitar = Foundation.ShipDef") + args;
        EXPECT_EQ(changedLines(before, *after), expected);
        EXPECT_FALSE(gametools::pluginInMenu(*after, QStringLiteral("Borg Ships")));
        EXPECT_TRUE(gametools::pluginInMenu(*after, QStringLiteral("Other Ships")));
    }
}

// Hand-made plugins: other key order, other quotes and spacing, LF line
// ends, extra lines, escapes; only the three values move.
TEST(PluginRefileTest, HandMadePluginsKeepEveryOtherByte)
{
    const QByteArray lf =
        "# Warbird by Someone, menuGroup comes later\n"
        "import Foundation\n"
        "playerMenuGroup=\"Borg Ships\"  # for the player too\n"
        "credits = {'author': 'Someone', 'comments': 'Borg Ships are best'}\n"
        "menuGroup = \"Borg Ships\"\n"
        "shipFile = 'Warbird'\n"
        "Foundation.ShipDef.Warbird = Foundation.BorgShipDef ('Warbird', App.SPECIES_GALAXY, {})\n"
        "Foundation.ShipDef.Warbird.desc = 'A ship = Foundation.FedShipDef(x)'\n"
        "Foundation.ShipDef.Warbird.hasTGLName = 1";
    const QByteArray lfExpected =
        "# Warbird by Someone, menuGroup comes later\n"
        "import Foundation\n"
        "playerMenuGroup=\"Other Ships\"  # for the player too\n"
        "credits = {'author': 'Someone', 'comments': 'Borg Ships are best'}\n"
        "menuGroup = \"Other Ships\"\n"
        "shipFile = 'Warbird'\n"
        "Foundation.ShipDef.Warbird = Foundation.ShipDef ('Warbird', App.SPECIES_GALAXY, {})\n"
        "Foundation.ShipDef.Warbird.desc = 'A ship = Foundation.FedShipDef(x)'\n"
        "Foundation.ShipDef.Warbird.hasTGLName = 1";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray crlfExpected = lfExpected;
    crlfExpected.replace("\n", "\r\n");
    const QByteArray escaped = "menuGroup = 'Borg\\'s Ships'\r\nplayerMenuGroup = 'Borg\\'s Ships'\r\n"
                               "Foundation.ShipDef.B = Foundation.ShipDef(abbrev)\r\n";
    const QByteArray escapedExpected = "menuGroup = 'Other Ships'\r\nplayerMenuGroup = 'Other Ships'\r\n"
                                       "Foundation.ShipDef.B = Foundation.ShipDef(abbrev)\r\n";
    for (const auto& [in, out] :
         {std::pair{lf, lfExpected}, std::pair{crlf, crlfExpected}, std::pair{escaped, escapedExpected}}) {
        const std::optional<QByteArray> refiled = gametools::refiledToOtherShips(in, nullptr);
        ASSERT_TRUE(refiled);
        EXPECT_EQ(*refiled, out);
    }
}

TEST(PluginRefileTest, PluginsWithoutTheLinesAreLeftAloneAndSayWhatIsMissing)
{
    const QByteArray full = makerPlugin(QStringLiteral("Cube"), QStringLiteral("Borg Ships"), QString());
    struct Case {
        QByteArray text;
        const char* missing;
    };
    QByteArray noPlayer = full;
    noPlayer.replace("playerMenuGroup = 'Borg Ships'\r\n", "");
    QByteArray computed = full;
    computed.replace("menuGroup = 'Borg Ships'\r\n", "menuGroup = GetGroup()\r\n");
    QByteArray noShipDef = full;
    noShipDef.replace("Foundation.ShipDef.Cube = Foundation.ShipDef(", "Foundation.ShipDef.Cube.x = Foundation.ShipDef(");
    QByteArray otherClass = full;
    otherClass.replace("Foundation.ShipDef.Cube = Foundation.ShipDef(", "Foundation.ShipDef.Cube = MyMod.Make(");
    for (const Case& c : {Case{noPlayer, "no player menu group line"}, Case{computed, "no menu group line"},
                          Case{noShipDef, "no ShipDef line"}, Case{otherClass, "no ShipDef line"},
                          Case{"import App\r\n", "no menu group line, no player menu group line, no ShipDef line"}}) {
        QString missing;
        EXPECT_FALSE(gametools::refiledToOtherShips(c.text, &missing));
        EXPECT_EQ(missing, QString::fromLatin1(c.missing));
    }
}

TEST(PluginRefileTest, MenuGroupItemFollowsTheDelimitedReading)
{
    struct Case {
        QByteArray text;
        std::optional<const char*> item;
    };
    const std::vector<Case> cases{
        {"abbrev = 'X'\r\nmenuGroup = 'Borg Ships'\r\n", "menuGroup = 'Borg Ships'"},
        {"playerMenuGroup = 'A'\nmenuGroup = 'B'\n", "menuGroup = 'B'"},  // LF only; the player line does not count
        {"x = 1, menuGroup = 'B', y\n", "menuGroup = 'B'"},                // items end at commas
        {"  \tmenuGroup='Borg Ships, II'\n", "menuGroup='Borg Ships"},    // leading blanks go; a comma ends it
        {"\"menuGroup, quoted\" ,rest\n", "menuGroup, quoted"},             // a quoted item runs to its quote
        {"# menuGroup = 'A'\nmenuGroup = 'B'\n", "menuGroup = 'B'"},      // a comment line begins with "#"
        {"import App\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        const std::optional<QString> item = gametools::firstMenuGroupItem(c.text);
        ASSERT_EQ(item.has_value(), c.item.has_value());
        if (item) {
            EXPECT_EQ(*item, QString::fromLatin1(*c.item));
        }
    }
    // The menu's name only has to occur in the item.
    EXPECT_TRUE(gametools::pluginInMenu("menuGroup = 'Borg Ships II'\n", QStringLiteral("Borg Ships")));
    EXPECT_FALSE(gametools::pluginInMenu("menuGroup = 'borg ships'\n", QStringLiteral("Borg Ships")));
}

TEST(PluginRefileTest, MovesTheEnabledPluginsOfTheMenuOnly)
{
    GameFolder f;
    const auto put = [&](const QString& file, const QByteArray& text) {
        writeFile(f.plugin(file), text);
        return text;
    };
    const QByteArray cube = put(QStringLiteral("Cube.py"), makerPlugin(QStringLiteral("Cube"), QStringLiteral("Borg Ships"), QString()));
    const QByteArray sphere = put(QStringLiteral("Sphere.py"), makerPlugin(QStringLiteral("Sphere"), QStringLiteral("Borg Ships II"), QString()));
    const QByteArray other[] = {
        put(QStringLiteral("Galaxy.py"), makerPlugin(QStringLiteral("Galaxy"), QStringLiteral("Federation Ships"), QStringLiteral("Fed"))),
        put(QStringLiteral("Probe.Disabled"), makerPlugin(QStringLiteral("Probe"), QStringLiteral("Borg Ships"), QString())),
        put(QStringLiteral("Custom.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("__init__.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("FTBLoader.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("DamoclesModPack.py"), "menuGroup = 'Borg Ships'\r\n"),
        put(QStringLiteral("Odd.py"), "import App\r\nmenuGroup = BORG\r\n# Borg Ships\r\n"),
    };
    const QByteArray diamond = put(QStringLiteral("Diamond.py"), "menuGroup = 'Borg Ships'\r\n");

    const gametools::RefileReport report = gametools::MoveMenuShipsToOther(QStringLiteral("Borg Ships"));
    EXPECT_EQ(report.moved, (QStringList{QStringLiteral("Sphere.py"), QStringLiteral("Cube.py")}));
    EXPECT_EQ(report.leftAlone,
              QStringList{QStringLiteral("Diamond.py (no player menu group line, no ShipDef line)")});
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_EQ(changedLines(cube, readFile(f.plugin(QStringLiteral("Cube.py")))).size(), 2);  // the race was empty
    EXPECT_EQ(changedLines(sphere, readFile(f.plugin(QStringLiteral("Sphere.py")))).size(), 2);
    EXPECT_EQ(readFile(f.plugin(QStringLiteral("Diamond.py"))), diamond);
    const char* names[] = {"Galaxy.py", "Probe.Disabled", "Custom.py", "__init__.py", "FTBLoader.py", "DamoclesModPack.py", "Odd.py"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(readFile(f.plugin(QString::fromLatin1(names[i]))), other[i]) << names[i];
}

}  // namespace
