/*
 * Checks how a ship name becomes a Python identifier, and how the identifier is read back from a
 * plugin. Only a real code line of the form Foundation.ShipDef.<identifier> = ... counts.
 * Comments, string contents and attribute lines such as Foundation.ShipDef.Galaxy.desc do not
 * count, and the first qualifying line wins.
 */
#include "core/ShipDefIdentifier.h"

#include <gtest/gtest.h>

using core::ShipDefIdentifier;
using core::ShipDefIdentifierOfPlugin;

TEST(ShipDefIdentifierTest, NamesBecomePythonIdentifiers)
{
    const struct {
        QString name, id;
    } cases[] = {
        {"Galaxy", "Galaxy"},
        {"Reman Scimitar", "RemanScimitar"},
        {"USS-Enterprise (E)", "USSEnterpriseE"},
        {"2nd Fleet", "_2ndFleet"},
        {"my_ship9", "my_ship9"},
        {QString::fromUtf8("Kl\u00e9ber"), "Klber"},
        {"  ", ""},
        {"---", ""},
    };
    // Blanks, hyphens, brackets and non-ASCII letters vanish, and a leading digit gets an
    // underscore. A name with nothing left becomes empty.
    for (const auto& c : cases)
        EXPECT_EQ(core::ShipDefIdentifier(c.name), c.id) << c.name.toStdString();
}

TEST(ShipDefIdentifierTest, TheIdentifierIsReadFromTheShipDefLine)
{
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin("import Foundation\r\n"
                                        "# Foundation.ShipDef.Old = x\r\n"
                                        "Foundation.ShipDef.RemanScimitar = Foundation.ShipDef(abbrev)\r\n"
                                        "Foundation.ShipDef.Other = Foundation.ShipDef(abbrev)\r\n"),
              "RemanScimitar");
    // The attribute lines after it do not count as the ShipDef line.
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin("Foundation.ShipDef.Galaxy.desc = 'x'\nFoundation.ShipDef.Galaxy = y\n"),
              "Galaxy");
    // Blanks in front count for nothing; a string or a comment is no line.
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin("  Foundation.ShipDef.Indented = y\n"), "Indented");
    // Lone CRs separate these lines. The triple-quoted string spans three physical lines and hides
    // the ShipDef line written inside it.
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin("x = '''\nFoundation.ShipDef.InString = y\n'''\r"
                                        "#Foundation.ShipDef.Commented = y\rFoundation.ShipDef.Real = y"),
              "Real");
    // "9x" starts with a digit, so it is no Python name and no identifier is returned.
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin("Foundation.ShipDef.9x = y\n"), QString());
    EXPECT_EQ(core::ShipDefIdentifierOfPlugin(""), QString());
}
