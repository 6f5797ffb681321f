/*
 * Builds the text of a custom ship plugin, a Python file, from a form's fields, and reads values
 * back out of such text. ShipPluginFieldsProblem() decides whether the fields can be written, and
 * ShipPluginText() quotes each value through PythonQuoted(). ReadShipPlugin() finds values with
 * keyValue() and undoes the quoting with literalAt(). Menu names go through PluginMenuGroup() and
 * RaceClass() to pick the group a plugin registers in and the class its ShipDef line calls.
 */
#include "gametools/ShipPlugin.h"

#include "app/LIB_Vantrel.h"
#include "gametools/PluginFolder.h"
#include "gametools/ShipDefIdentifier.h"
#include "packager/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QSet>

namespace gametools {
namespace {

constexpr int kBoxWidth = 87;

QString rule() { return QString(kBoxWidth, QLatin1Char('#')); }

QString side() { return QLatin1Char('#') + QString(kBoxWidth - 2, QLatin1Char(' ')) + QLatin1Char('#'); }

// Pads with spaces to put '#' in the box's last column; text of 86 characters or more gets the '#'
// straight after it.
QString boxed(const QString& text)
{
    return text + QString(qMax<qsizetype>(0, kBoxWidth - 1 - text.size()), QLatin1Char(' ')) + QLatin1Char('#');
}

bool isIdentifierChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// How a key of the plugin is spelled: a variable ("iconName = '...'") or an
// entry of the credits ("'modName': '...'", the sources inside "[ ]").
struct Key {
    QString name;
    bool creditsEntry;
    bool list;
};

// Gives 0-15 for a hex digit of either case and -1 for anything else, which literalAt takes as a
// short \x escape.
int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// The string literal whose opening quote is at `at`: its value with the
// escapes undone, or nothing when it is not closed on its line.
std::optional<QString> literalAt(const QString& text, qsizetype at)
{
    // The closing quote must match the opening one, so a ' inside a "..." literal is plain text.
    const QChar quote = text[at];
    QString value;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == quote)
            return value;
        // A raw line break ends the search without a value; only an escaped break continues the
        // literal.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return std::nullopt;
        if (c != QLatin1Char('\\')) {
            value.append(c);
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        const QChar e = text[i];
        switch (e.unicode()) {
        case '\\':
        case '\'':
        case '"':
            value.append(e);
            break;
        case 'n':
            value.append(QLatin1Char('\n'));
            break;
        case 'r':
            value.append(QLatin1Char('\r'));
            break;
        case 't':
            value.append(QLatin1Char('\t'));
            break;
        case 'a':
            value.append(QChar(7));
            break;
        case 'b':
            value.append(QChar(8));
            break;
        case 'f':
            value.append(QChar(12));
            break;
        case 'v':
            value.append(QChar(11));
            break;
        case '\r':
            // A backslash at the line's end continues the literal on the next line.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            break;
        // A backslash before a bare line feed also drops both characters and continues.
        case '\n':
            break;
        // Reads exactly two hex digits: "\x41" gives hi 4 and lo 1, the byte 0x41, which the code
        // page turns into a character. The index stops on the second digit and the loop steps past
        // it.
        case 'x': {
            const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;  // Python refuses a short \x escape
            // A byte of the file: the code page's character for it.
            value.append(platform::fromAnsi(QByteArray(1, char(hi * 16 + lo))));
            i += 2;
            break;
        }
        default:
            // Reads up to three octal digits from the escape's first digit: "\101" is 1*64+0*8+1 =
            // 65, and "\777" is 511, kept to its low byte 255. The step back undoes the loop's
            // last step, which the for loop's increment will make.
            if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                int code = 0;
                int digits = 0;
                while (digits < 3 && i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('7')) {
                    code = code * 8 + (text[i].unicode() - '0');
                    ++i;
                    ++digits;
                }
                --i;
                value.append(platform::fromAnsi(QByteArray(1, char(code & 0xFF))));
            } else {
                // An unknown escape keeps its backslash, as in Python.
                value.append(QLatin1Char('\\'));
                value.append(e);
            }
        }
    }
    return std::nullopt;
}

// The value of the key's first occurrence that is followed by a string literal.
std::optional<QString> keyValue(const QString& text, const Key& key)
{
    // Each occurrence is tried in turn, so a mention of the name that fails a check below does not
    // end the search.
    qsizetype from = 0;
    while (true) {
        const qsizetype found = text.indexOf(key.name, from);
        if (found < 0)
            return std::nullopt;
        from = found + 1;
        qsizetype i = found + key.name.size();
        if (key.creditsEntry) {
            // The key is itself a string: the same quote on both sides.
            if (found == 0 || i >= text.size())
                continue;
            // For "'modName': 'X'" the key is found just after a quote; that quote and the one
            // after the key must be of the same kind.
            const QChar open = text[found - 1];
            if ((open != QLatin1Char('\'') && open != QLatin1Char('"')) || text[i] != open)
                continue;
            ++i;
        } else {
            // A whole name: "menuGroup" inside "xmenuGroup" is another variable.
            if ((found > 0 && isIdentifierChar(text[found - 1])) || (i < text.size() && isIdentifierChar(text[i])))
                continue;
        }
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const QChar separator = key.creditsEntry ? QLatin1Char(':') : QLatin1Char('=');
        if (i >= text.size() || text[i] != separator)
            continue;
        ++i;
        while (i < text.size() && isBlank(text[i]))
            ++i;
        // Only list keys skip a '[': "'sources': [ 'a' ]" gives "a", the list's first literal.
        if (key.list && i < text.size() && text[i] == QLatin1Char('[')) {
            ++i;
            while (i < text.size() && isBlank(text[i]))
                ++i;
        }
        // A value that is not a literal, or a literal not closed on its line, sends the search on
        // to the key's next occurrence.
        if (i >= text.size() || (text[i] != QLatin1Char('\'') && text[i] != QLatin1Char('"')))
            continue;
        if (std::optional<QString> value = literalAt(text, i))
            return value;
    }
}

const Key kIconName{QStringLiteral("iconName"), false, false};
const Key kMenuGroup{QStringLiteral("menuGroup"), false, false};

}  // namespace

// The eight built-in menus in a fixed order, built once and shared.
const QStringList& StockSpecies()
{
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

// The same pairs are used both ways; names with no short form pass unchanged, so "Klingon Ships"
// stays as it is in either direction.
QString PluginMenuGroup(const QString& species)
{
    for (const auto& [caption, group] : kShortGroups)
        if (species == caption)
            return group;
    return species;
}

QString SpeciesOfMenuGroup(const QString& menuGroup)
{
    for (const auto& [caption, group] : kShortGroups)
        if (menuGroup == group)
            return caption;
    return menuGroup;
}

// Bases get an empty player group, so the generated "if playerMenuGroup:" test is false and bases
// are not put in the player menu.
QString PlayerMenuGroup(const QString& menuGroup)
{
    return menuGroup == QLatin1String("Bases") ? QString() : menuGroup;
}

// Works on the menu group, not the caption: "Klingon Ships" gives "Klingon", the short "Fed Ships"
// gives "Fed", "Bases" gives "StarBase", and "Other Ships" or any custom species gives an empty
// name.
QString RaceClass(const QString& menuGroup, bool customSpecies)
{
    if (customSpecies)
        return QString();
    QString race = menuGroup == QLatin1String("Bases") ? QString() : menuGroup;
    race.remove(QStringLiteral(" Ships"), Qt::CaseInsensitive);
    if (race.isEmpty())
        return QStringLiteral("StarBase");
    if (race == QLatin1String("Other"))
        return QString();
    // It names a class of the framework: a typed species ("Q's Ships") must
    // not break the plugin's Python.
    return ShipDefIdentifier(race);
}

// The checks run in order and the first failure is reported; a name whose characters
// ShipDefIdentifier drops entirely, such as "!!!", is refused last.
QString ShipNameProblem(const QString& shipName)
{
    if (const QString problem = packager::plainFileNameProblem(shipName); !problem.isEmpty())
        return problem;
    if (!platform::ansiCanHold(shipName))
        return QStringLiteral("it holds a character the game's files cannot hold");
    if (ShipDefIdentifier(shipName).isEmpty())
        return QStringLiteral("it needs at least one letter or digit");
    return QString();
}

QString ShipPluginFieldsProblem(const ShipPluginFields& fields)
{
    if (const QString problem = ShipNameProblem(fields.shipName); !problem.isEmpty())
        return QStringLiteral("The Ship Name \"%1\" can't be used: %2!").arg(fields.shipName, problem);
    // The remaining text fields are checked in this order, and only the first that the code page
    // cannot hold is named.
    const std::pair<const char*, const QString*> named[] = {
        {"Species", &fields.species}, {"Icon Name", &fields.iconName}, {"Mod Name", &fields.modName},
        {"Author", &fields.author},   {"Version", &fields.version},   {"Sources", &fields.sources},
        {"Comments", &fields.comments}};
    for (const auto& [name, value] : named)
        if (!platform::ansiCanHold(*value))
            return QStringLiteral("The %1 holds a character the game's files cannot hold!").arg(QLatin1String(name));
    return QString();
}

// Escapes for a single-quoted Python literal, with double quotes left as they are. Any other
// control character becomes a two-digit hex escape, e.g. 0x1B gives "\x1b", which literalAt turns
// back into a byte through the code page.
QString PythonQuoted(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\'':
            out += QStringLiteral("\\'");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QByteArray ShipPluginText(const ShipPluginFields& fields, const QString& date)
{
    const QString s = PythonQuoted(fields.shipName);
    // The same identifier names the ShipDef variable, so ShipDefIdentifierOfPlugin finds it again
    // in the line "Foundation.ShipDef.<id> = ...".
    const QString id = ShipDefIdentifier(fields.shipName);
    const QString group = PluginMenuGroup(fields.species);
    const QString race = RaceClass(group, fields.customSpecies);
    const QString def = QStringLiteral("Foundation.ShipDef.") + id;
    const QString defTail = QStringLiteral("(abbrev, species, { 'name': longName, 'iconName': iconName, 'shipFile': "
                                           "shipFile })");
    // Klingon gives "Foundation.KlingonShipDef(...)", StarBase gives
    // "Foundation.StarBaseDef(...)", and an empty race gives "Foundation.ShipDef(...)".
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
    Q_ASSERT(lines.size() == 62);
    // Lines are joined with CRLF, one more follows the last line, and the whole text becomes the
    // code page's bytes.
    return platform::toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

ShipPluginValues ReadShipPlugin(const QString& pluginText)
{
    const auto entry = [&](const char* name, bool list = false) {
        return keyValue(pluginText, Key{QLatin1String(name), true, list});
    };
    // Each value stays empty when its key has no literal value anywhere, so a hand-edited plugin
    // gives whatever values it still holds.
    ShipPluginValues values;
    values.iconName = keyValue(pluginText, kIconName);
    values.menuGroup = keyValue(pluginText, kMenuGroup);
    values.modName = entry("modName");
    values.author = entry("author");
    values.version = entry("version");
    values.sources = entry("sources", true);
    values.comments = entry("comments");
    return values;
}

std::optional<QString> PluginIconName(const QString& pluginText) { return keyValue(pluginText, kIconName); }

QString ShipPluginFolder() { return LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\"); }

QString ShipPluginPath(const QString& shipName) { return ShipPluginFolder() + shipName + QStringLiteral(".py"); }

QString ShipScriptPath(const QString& shipName)
{
    return LIB().GamePath + QStringLiteral("\\scripts\\ships\\") + shipName + QStringLiteral(".py");
}

QStringList InstalledPluginNames()
{
    if (LIB().GamePath.isEmpty())
        return {};
    const QString folder = platform::nativePath(ShipPluginFolder());
    // Only regular files named *.py, left unsorted; sorting happens only when the listing differs
    // from the cached one.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.py")}, QDir::Files, QDir::Unsorted);
    // The ship name box fills again on every visit of its tab: a folder
    // listed as it was the last time gives the names it gave then, without
    // sorting and sifting them again.
    struct Last {
        QString folder;
        QStringList files, names;
    };
    static Last last;
    // The comparison is of the unsorted listing, so a folder that reports the same files in
    // another order is sorted again.
    if (folder == last.folder && files == last.files)
        return last.names;
    last = {folder, files, {}};
    sortListOrder(files);
    QSet<QString> seen;
    for (QString name : files) {
        name.remove(QStringLiteral(".py"));
        // "Custom" and "__init__" are skipped, and a repeated name keeps only its first place in
        // the sorted order.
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
    QString text = platform::fromAnsi(templateText);
    // Every "Galaxy" in the template, matched with letter case, becomes the ship name; the text is
    // decoded from and encoded back to the code page around the replacement.
    text.replace(QStringLiteral("Galaxy"), shipName);
    return platform::toAnsi(text);
}

}  // namespace gametools
