/*
 * Builds ship plugin texts byte for byte for the tests: the maker's 62-line layout and the same
 * text after its TGL lines are switched on. makerPluginLines produces the lines, and joinLines
 * ends each one with CR LF. makerPlugin and switchedOnPlugin both start from that one list, so the
 * two texts differ only in the three lines switchedOnPlugin replaces. The box helpers pad comment
 * lines to the 87-byte width the layout uses, so any byte comparison against a rewritten plugin
 * also checks that padding.
 */
#pragma once
// Ship plugins as the plugin maker writes them (62 lines, CR LF, boxed
// comment lines of 87 characters), for the tests of the TGL-line rewrite.

#include <QByteArray>
#include <QList>

namespace tgltest {

// A full rule of 87 '#' bytes, the width of every boxed line built below.
inline QByteArray ruleLine() { return QByteArray(87, '#'); }
// A blank boxed line: '#', 85 spaces and '#', again 87 bytes.
inline QByteArray sideLine() { return "#" + QByteArray(85, ' ') + "#"; }
// Pads text with spaces so that, with the closing '#', the line is 87 bytes. For "#  Custom Ship
// Plugin" (21 bytes) that is 65 spaces. Text must be at most 86 bytes to reach that width.
inline QByteArray boxed(const QByteArray& text) { return text + QByteArray(86 - text.size(), ' ') + "#"; }

// The lines of a maker plugin for ship S, registered as Foundation.ShipDef.<Id>.
inline QList<QByteArray> makerPluginLines(const QByteArray& ship, const QByteArray& id,
                                          const QByteArray& description = "No Description Available")
{
    // The registered name, e.g. "Foundation.ShipDef.Galaxy" for id "Galaxy". It prefixes the
    // ShipDef line, the two TGL flag lines, the desc line and the menu registrations, while
    // abbrev, names and credits use ship.
    const QByteArray def = "Foundation.ShipDef." + id;
    // Exactly 62 entries. Zero-based indices 43 and 44 are the commented TGL flag lines and 48 is
    // the desc line, the ones switchedOnPlugin overwrites, so adding or removing an entry above
    // them shifts what it replaces. The trailing blank after the shipFile quote and the empty
    // entry are part of the bytes compared.
    return {
        ruleLine(),
        boxed("#  Custom Ship Plugin"),
        boxed("#  Created by Vantrel"),
        "#  Date: 1/2/2024" + QByteArray(68, ' ') + "#",
        ruleLine(),
        sideLine(),
        "import Foundation",
        "import App",
        sideLine(),
        ruleLine(),
        sideLine(),
        "abbrev = '" + ship + "'",
        "iconName = '" + ship + "'",
        "longName = '" + ship + "'",
        "shipFile = '" + ship + "' ",
        "menuGroup = 'Fed Ships'",
        "playerMenuGroup = 'Fed Ships'",
        "species = App.SPECIES_GALAXY",
        sideLine(),
        ruleLine(),
        sideLine(),
        boxed("# Mod Info.  Use this as an opportunity to describe your work in brief.  This may"),
        boxed("# have use later on for updates and such."),
        sideLine(),
        "credits = {",
        "\t'modName': '" + ship + "',",
        "\t'author': 'Me',",
        "\t'version': '1.0',",
        "\t'sources': [ 'http://' ],",
        "\t'comments': ''",
        "}",
        sideLine(),
        ruleLine(),
        sideLine(),
        boxed("# This is the ShipDef that adds the Ship to the game... Vantrel has"),
        boxed("# automatically generated the proper ShipDef Line for you."),
        sideLine(),
        def + " = Foundation.FedShipDef(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': "
              "shipFile })",
        sideLine(),
        ruleLine(),
        sideLine(),
        boxed("# Uncomment these if you have TGL"),
        sideLine(),
        "# " + def + ".hasTGLName = 1",
        "# " + def + ".hasTGLDesc = 1",
        sideLine(),
        boxed("# Otherwise, uncomment this and type something in:"),
        sideLine(),
        def + ".desc = '" + description + "'",
        sideLine(),
        ruleLine(),
        sideLine(),
        boxed("# These register the ship with the QuickBattle menus.  Don't touch them!!!"),
        sideLine(),
        "if menuGroup:           " + def + ".RegisterQBShipMenu(menuGroup)",
        "if playerMenuGroup:     " + def + ".RegisterQBPlayerShipMenu(playerMenuGroup)",
        "",
        "if Foundation.shipList._keyList.has_key(longName):",
        "     Foundation.ShipDef.__dict__[longName].friendlyDetails[2] = "
        "Foundation.shipList[longName].friendlyDetails[2]",
        "     Foundation.ShipDef.__dict__[longName].enemyDetails[2] = Foundation.shipList[longName].enemyDetails[2]",
        sideLine(),
        ruleLine(),
    };
}

// Appends end after every line, the last one included, so a joined plugin ends in CR LF and the
// empty entry becomes a bare CR LF. An empty list gives an empty array.
inline QByteArray joinLines(const QList<QByteArray>& lines, const QByteArray& end = "\r\n")
{
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + end;
    return text;
}

// The plugin as the maker leaves it on disk, before any rewrite. The tests compare whole files
// against it.
inline QByteArray makerPlugin(const QByteArray& ship, const QByteArray& id,
                              const QByteArray& description = "No Description Available")
{
    return joinLines(makerPluginLines(ship, id, description));
}

// The same plugin with its TGL lines switched on: lines 44 and 45 active,
// the description line 49 a comment, every other byte as it was.
inline QByteArray switchedOnPlugin(const QByteArray& ship, const QByteArray& id,
                                   const QByteArray& description = "No Description Available")
{
    // Starts from the same list as makerPlugin, so with the same arguments the two results differ
    // only in the three lines replaced below.
    QList<QByteArray> lines = makerPluginLines(ship, id, description);
    const QByteArray def = "Foundation.ShipDef." + id;
    // Dropping the "# " prefix switches both flags on, and the desc line gains that prefix
    // instead. The indices are zero-based, so 43 is the file's 44th line.
    lines[43] = def + ".hasTGLName = 1";
    lines[44] = def + ".hasTGLDesc = 1";
    lines[48] = "# " + def + ".desc = '" + description + "'";
    return joinLines(lines);
}

}  // namespace tgltest
