/*
 * Builds the text of a new ship plugin from the page's fields, checks those fields beforehand, and
 * reads values back from an existing plugin. Generation writes a fixed 62-line template with CR LF
 * line ends in the game's code page, escaping values for single-quoted Python literals and naming
 * the ShipDef attribute with the identifier made from the ship name. Reading takes the page's text
 * back to bytes and finds values only through the PythonSource helpers, so a key inside a comment
 * or another string is never taken for one. Species captions map to the menu groups and framework
 * classes the ShipDef line names, and plugin folders, installed plugin names and template-made
 * ship scripts hang off LIB().GamePath.
 */
#include "core/ShipPlugin.h"

#include "core/LIB_Vantrel.h"
#include "core/PythonSource.h"
#include "core/ShipDefIdentifier.h"
#include "core/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/FoldedText.h"
#include "platform/WinPath.h"

#include <QSet>

namespace core {
namespace {

// Width of the comment box drawn around the generated plugin's sections: a rule is 87 "#", and a
// side or boxed line closes with "#" in column 87.
constexpr int kBoxWidth = 87;

QString rule() { return QString(kBoxWidth, QLatin1Char('#')); }

QString side() { return QLatin1Char('#') + QString(kBoxWidth - 2, QLatin1Char(' ')) + QLatin1Char('#'); }

QString boxed(const QString& text)
{
    // Pads with blanks so the closing "#" lands in column 87; e.g. a 20-character text gets 87 - 1
    // - 20 = 66 blanks. A text longer than 86 characters gets no padding and runs past the box
    // edge.
    return text + QString(qMax<qsizetype>(0, kBoxWidth - 1 - text.size()), QLatin1Char(' ')) + QLatin1Char('#');
}

// The bytes of a plugin as the file holds them: the page passes its text
// decoded, and the code page takes every character back to its byte.
QByteArray pluginBytes(const QString& text)
{
    // Every reader below works on these bytes, so the lexer's offsets are byte offsets into the
    // code-page text.
    return platform::toAnsi(text);
}

std::optional<QString> firstValue(const std::vector<core::PyString>& found)
{
    // Only the first match in file order is kept; later duplicates are ignored, and no match gives
    // none rather than an empty text.
    if (found.empty())
        return std::nullopt;
    return found.front().value;
}

}  // namespace

const QStringList& StockSpecies()
{
    // A function-local static, built on the first call and shared by every caller after it.
    static const QStringList species = {
        QStringLiteral("Federation Ships"), QStringLiteral("Klingon Ships"), QStringLiteral("Romulan Ships"),
        QStringLiteral("Ferengi Ships"),    QStringLiteral("Cardassian Ships"), QStringLiteral("Kessok Ships"),
        QStringLiteral("Other Ships"),      QStringLiteral("Bases")};
    return species;
}

// The two stock menus that plugins name in short.
const std::pair<QString, QString> kShortGroups[] = {
    {QStringLiteral("Federation Ships"), QStringLiteral("Fed Ships")},
    {QStringLiteral("Cardassian Ships"), QStringLiteral("Card Ships")},
};

QString PluginMenuGroup(const QString& species)
{
    // Only the two stock captions are shortened; e.g. "Cardassian Ships" gives "Card Ships", while
    // "Klingon Ships" or a typed species comes back unchanged.
    for (const auto& [caption, group] : kShortGroups)
        if (species == caption)
            return group;
    return species;
}

QString SpeciesOfMenuGroup(const QString& menuGroup)
{
    // The reverse of PluginMenuGroup: "Fed Ships" gives "Federation Ships", and any other group,
    // the long form included, comes back as it is.
    for (const auto& [caption, group] : kShortGroups)
        if (menuGroup == group)
            return caption;
    return menuGroup;
}

QString PlayerMenuGroup(const QString& menuGroup)
{
    // Bases get no player menu: the empty group makes the generated "if playerMenuGroup:" line
    // skip the player registration.
    return menuGroup == QLatin1String("Bases") ? QString() : menuGroup;
}

QString RaceClass(const QString& menuGroup, bool customSpecies)
{
    // An empty race makes the ShipDef line call plain Foundation.ShipDef, since ShipPluginText
    // joins the race straight in front of "ShipDef".
    if (customSpecies)
        return QString();
    QString race = menuGroup == QLatin1String("Bases") ? QString() : menuGroup;
    // Traced: "Klingon Ships" gives "Klingon" and "Fed Ships" gives "Fed"; "Bases" was emptied
    // above and turns into "StarBase", which ShipPluginText pairs with "Def" instead of "ShipDef".
    race.remove(QStringLiteral(" Ships"), Qt::CaseInsensitive);
    if (race.isEmpty())
        return QStringLiteral("StarBase");
    if (race == QLatin1String("Other"))
        return QString();
    // It names a class of the framework: a typed species ("Q's Ships") must
    // not break the plugin's Python.
    return ShipDefIdentifier(race);
}

// Checks run in order and the first failure wins. The last one is needed because the name also
// becomes the ShipDef identifier, which must keep at least one character; an empty result means no
// problem.
QString ShipNameProblem(const QString& shipName)
{
    if (const QString problem = core::plainFileNameProblem(shipName); !problem.isEmpty())
        return problem;
    if (!platform::ansiCanHold(shipName))
        return QStringLiteral("it holds a character the game's files cannot hold");
    if (ShipDefIdentifier(shipName).isEmpty())
        return QStringLiteral("it needs at least one letter or digit");
    return QString();
}

QString ShipPluginFieldsProblem(const ShipPluginFields& fields)
{
    // The ship name gets the full check; the other fields only need to fit the game's code page,
    // since each is written into the plugin as a quoted Python string.
    if (const QString problem = ShipNameProblem(fields.shipName); !problem.isEmpty())
        return QStringLiteral("The Ship Name \"%1\" can't be used: %2!").arg(fields.shipName, problem);
    // Labels paired with pointers into Fields, checked in this order; the first field the code
    // page cannot hold is the one named.
    const std::pair<const char*, const QString*> named[] = {
        {"Species", &fields.species}, {"Icon Name", &fields.iconName}, {"Mod Name", &fields.modName},
        {"Author", &fields.author},   {"Version", &fields.version},   {"Sources", &fields.sources},
        {"Comments", &fields.comments}};
    for (const auto& [name, value] : named)
        if (!platform::ansiCanHold(*value))
            return QStringLiteral("The %1 holds a character the game's files cannot hold!").arg(QLatin1String(name));
    return QString();
}

QString PythonQuoted(const QString& value)
{
    // Escapes for a single-quoted literal, because every generated value line wraps its value in
    // single quotes; the caller adds the quotes themselves.
    return core::literalBody(value, '\'');
}

QByteArray ShipPluginText(const ShipPluginFields& fields, const QString& date)
{
    // The escaped name fills abbrev, longName and shipFile, while the identifier names the ShipDef
    // attribute; e.g. "Reman Scimitar" gives Foundation.ShipDef.RemanScimitar with longName 'Reman
    // Scimitar'.
    const QString s = PythonQuoted(fields.shipName);
    const QString id = ShipDefIdentifier(fields.shipName);
    const QString group = PluginMenuGroup(fields.species);
    const QString race = RaceClass(group, fields.customSpecies);
    const QString def = QStringLiteral("Foundation.ShipDef.") + id;
    const QString defTail = QStringLiteral("(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': "
                                           "shipFile })");
    // Traced: species "Federation Ships" gives group "Fed Ships", race "Fed" and
    // Foundation.FedShipDef; "Bases" gives Foundation.StarBaseDef; a custom species gives
    // Foundation.ShipDef.
    const QString shipDefLine = def + QStringLiteral(" = Foundation.") + race
                                + (race == QLatin1String("StarBase") ? QStringLiteral("Def") : QStringLiteral("ShipDef"))
                                + defTail;
    const QString tab = QStringLiteral("\t");

    const QStringList lines = {
        rule(),
        boxed(QStringLiteral("#  Custom Ship Plugin")),
        boxed(QStringLiteral("#  Created by Vantrel")),
        QStringLiteral("#  Date: ") + date + QString(68, QLatin1Char(' ')) + QLatin1Char('#'),
        rule(),
        side(),
        QStringLiteral("import Foundation"),
        QStringLiteral("import App"),
        side(),
        rule(),
        side(),
        QStringLiteral("abbrev = '") + s + QLatin1Char('\''),
        QStringLiteral("iconName = '") + PythonQuoted(fields.iconName) + QLatin1Char('\''),
        QStringLiteral("longName = '") + s + QLatin1Char('\''),
        QStringLiteral("shipFile = '") + s + QStringLiteral("' "),
        QStringLiteral("menuGroup = '") + PythonQuoted(group) + QLatin1Char('\''),
        QStringLiteral("playerMenuGroup = '") + PythonQuoted(PlayerMenuGroup(group)) + QLatin1Char('\''),
        QStringLiteral("species = App.SPECIES_GALAXY"),
        side(),
        rule(),
        side(),
        boxed(QStringLiteral("# Mod Info.  Use this as an opportunity to describe your work in brief.  This may")),
        boxed(QStringLiteral("# have use later on for updates and such.")),
        side(),
        QStringLiteral("credits = {"),
        tab + QStringLiteral("'modName': '") + PythonQuoted(fields.modName) + QStringLiteral("',"),
        tab + QStringLiteral("'author': '") + PythonQuoted(fields.author) + QStringLiteral("',"),
        tab + QStringLiteral("'version': '") + PythonQuoted(fields.version) + QStringLiteral("',"),
        tab + QStringLiteral("'sources': [ '") + PythonQuoted(fields.sources) + QStringLiteral("' ],"),
        tab + QStringLiteral("'comments': '") + PythonQuoted(fields.comments) + QLatin1Char('\''),
        QStringLiteral("}"),
        side(),
        rule(),
        side(),
        boxed(QStringLiteral("# This is the ShipDef that adds the Ship to the game... Vantrel has")),
        boxed(QStringLiteral("# automatically generated the proper ShipDef Line for you.")),
        side(),
        shipDefLine,
        side(),
        rule(),
        side(),
        boxed(QStringLiteral("# Uncomment these if you have TGL")),
        side(),
        QStringLiteral("# ") + def + QStringLiteral(".hasTGLName = 1"),
        QStringLiteral("# ") + def + QStringLiteral(".hasTGLDesc = 1"),
        side(),
        boxed(QStringLiteral("# Otherwise, uncomment this and type something in:")),
        side(),
        def + QStringLiteral(".desc = 'No Description Available'"),
        side(),
        rule(),
        side(),
        boxed(QStringLiteral("# These register the ship with the QuickBattle menus.  Don't touch them!!!")),
        side(),
        QStringLiteral("if menuGroup:           ") + def + QStringLiteral(".RegisterQBShipMenu(menuGroup)"),
        QStringLiteral("if playerMenuGroup:     ") + def
            + QStringLiteral(".RegisterQBPlayerShipMenu(playerMenuGroup)"),
        QString(),
        QStringLiteral("if Foundation.shipList._keyList.has_key(longName):"),
        QStringLiteral("     Foundation.ShipDef.__dict__[longName].friendlyDetails[2] = "
                       "Foundation.shipList[longName].friendlyDetails[2]"),
        QStringLiteral("     Foundation.ShipDef.__dict__[longName].enemyDetails[2] = "
                       "Foundation.shipList[longName].enemyDetails[2]"),
        side(),
        rule(),
    };
    // The template is fixed at 62 lines, so adding or removing one means changing this count too;
    // the check runs only in debug builds.
    Q_ASSERT(lines.size() == 62);
    // Lines are joined with CR LF and the text ends with one before going to code-page bytes;
    // ShipPluginFieldsProblem checks beforehand that every field fits that page.
    return platform::toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

ShipPluginValues ReadShipPlugin(const QString& pluginText)
{
    const QByteArray text = pluginBytes(pluginText);
    // Looks the key up among all dictionary entries with string keys anywhere in the file, not
    // only inside credits; the first match in file order wins.
    const auto entry = [&](const char* name, bool list = false) {
        return firstValue(core::dictStrings(text, QLatin1String(name), list));
    };
    ShipPluginValues values;
    // The icon name has its own search, which also takes an assignment to a dotted name.
    values.iconName = PluginIconName(pluginText);
    // Only a line "menuGroup = <string>" with the string as the whole right side counts; a group
    // given any other way leaves the value none.
    values.menuGroup = firstValue(core::assignedStrings(text, "menuGroup"));
    values.modName = entry("modName");
    values.author = entry("author");
    values.version = entry("version");
    // Generated plugins write sources as a list ('sources': [ 'a' ]), so its first item is taken;
    // a plain string value is read as well.
    values.sources = entry("sources", true);
    values.comments = entry("comments");
    return values;
}

std::optional<QString> PluginIconName(const QString& pluginText)
{
    const QByteArray text = pluginBytes(pluginText);
    // A line "iconName = '...'" or "<anything>.iconName = '...'".
    std::optional<core::PyString> found;
    core::PyLines lines(text);
    core::PyLine line;
    // Walks logical lines up to the first assignment whose target ends in iconName and whose whole
    // right side is one string value.
    while (!found && lines.next(line)) {
        size_t at = 0;
        // A dotted name read from token 0 needs the line to start with a name; at is left just
        // past that name.
        const std::vector<QByteArrayView> target = core::dottedName(text, line.code, 0, &at);
        if (target.empty() || target.back() != "iconName" || at >= line.code.size()
            || !core::isOp(text, line.code[at], "="))
            continue;
        size_t after = 0;
        std::optional<core::PyString> value = core::stringAt(text, line.code, at + 1, &after);
        // After must reach the end of the code, so a line such as iconName = 'a' + b is passed
        // over because tokens follow the string.
        if (value && after == line.code.size())
            found = std::move(value);
    }
    // Or an entry 'iconName': '...' of the ShipDef's dictionary, if it comes first.
    const std::vector<core::PyString> entries = core::dictStrings(text, QStringLiteral("iconName"));
    // Whichever comes earlier in the file wins, by byte offset; e.g. a dictionary entry at offset
    // 300 beats an assignment at offset 500.
    if (!entries.empty() && (!found || entries.front().begin < found->begin))
        found = entries.front();
    if (!found)
        return std::nullopt;
    return found->value;
}

// Built with backslashes on LIB().GamePath; the listings below return nothing when GamePath is
// empty instead of listing this folder.
QString ShipPluginFolder() { return LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\"); }

// The ship name goes into the file name as typed, unlike the ShipDef identifier.
QString ShipPluginPath(const QString& shipName) { return ShipPluginFolder() + shipName + QStringLiteral(".py"); }

QString ShipScriptPath(const QString& shipName)
{
    return LIB().GamePath + QStringLiteral("\\scripts\\ships\\") + shipName + QStringLiteral(".py");
}

QStringList PluginFolderFiles(const QString& suffix, platform::Order order)
{
    if (LIB().GamePath.isEmpty())
        return {};
    const QStringList files =
        platform::listFolder(ShipPluginFolder(), platform::Listed::Files, QStringLiteral("*") + suffix, false, order);
    QStringList matching;
    // Each listed name is tested again for ending in Suffix, ignoring case, and only those are
    // kept.
    for (const QString& file : files)
        if (file.endsWith(suffix, Qt::CaseInsensitive))
            matching << file;
    return matching;
}

QStringList InstalledPluginNames()
{
    if (LIB().GamePath.isEmpty())
        return {};
    // This unsorted listing is the cache key: the same folder with the same names in the same
    // order returns the names stored last time.
    const QStringList files = PluginFolderFiles(QStringLiteral(".py"), platform::Order::AsStored);
    // The ship name box fills again on every visit of its tab: a folder
    // listed as it was the last time gives the names it gave then, without
    // sorting and sifting them again.
    struct Last {
        QString folder;
        QStringList files, names;
    };
    // Static, so one cache lives across calls for the whole run.
    static Last last;
    const QString folder = ShipPluginFolder();
    if (folder == last.folder && files == last.files)
        return last.names;
    // Reset before rebuilding, so last.names fills from empty for the new listing.
    last = {folder, files, {}};
    QStringList sorted = files;
    platform::sortNameOrder(sorted);
    QSet<QString> seen;
    for (QString name : sorted) {
        name.remove(QStringLiteral(".py"));
        // Custom and __init__ are left out, and a name met twice once ".py" is removed appears
        // only once, at its first sorted place.
        if (name == QLatin1String("Custom") || name == QLatin1String("__init__") || seen.contains(name))
            continue;
        seen.insert(name);
        last.names.append(name);
    }
    return last.names;
}

QString ShipScriptTemplatePath() { return ProgramFolder() + QStringLiteral("\\Backup\\Galaxy.py"); }

QByteArray ShipScriptFromTemplate(const QByteArray& templateText, const QString& shipName)
{
    // The template is decoded from the code page, every "Galaxy" is replaced by the ship name
    // (case-sensitive, inside longer words too), and the result is encoded back.
    QString text = platform::fromAnsi(templateText);
    text.replace(QStringLiteral("Galaxy"), shipName);
    return platform::toAnsi(text);
}

}  // namespace core
