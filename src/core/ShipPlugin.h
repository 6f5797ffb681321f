#pragma once
// The ship plugin: the Python script in the game's "\scripts\Custom\Ships\"
// that registers one ship with the Foundation framework and the Quick Battle
// menus. Written here from the Ship Plugin page's fields, read back by the
// page and by Auto-Add; the species menus, the menu tree and the TGL update
// rely on its lines as they stand:
//
//   line 13   iconName = '<icon>'
//   line 16   menuGroup = '<group>'       the first line starting "menuGroup"
//   line 17   playerMenuGroup = '<group or empty for "Bases">'
//   line 38   Foundation.ShipDef.<id> = Foundation.<race>ShipDef(...)
//   line 42   "# Uncomment these if you have TGL", then the TGL lines 44, 45
//   line 49   Foundation.ShipDef.<id>.desc = '...'
//
// <id> is ShipDefIdentifier(ship name): the ship name as a Python name.
// Every value between quotes is a Python string literal with its quotes,
// backslashes and control characters escaped, so that the plugin stays valid
// Python and reading it back gives what was typed.
//
// Text is Windows-1252, every line ends in CR LF, 62 lines.

#include "platform/FileOps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

// The stock Quick Battle menus in the species box's order (positions 0 to 7);
// custom species follow from position 8.
const QStringList& StockSpecies();
inline constexpr int kStockSpeciesCount = 8;
// The species box's text while no species is chosen.
inline const QString kSelectSpecies = QStringLiteral("Select QB Menu!");

// The menu group of a species box text: "Federation Ships" is written
// "Fed Ships", "Cardassian Ships" "Card Ships"; any other text as it is.
QString PluginMenuGroup(const QString& species);
// The reverse, for the species box: "Fed Ships" shows as "Federation Ships",
// "Card Ships" as "Cardassian Ships".
QString SpeciesOfMenuGroup(const QString& menuGroup);
// The player menu group: the menu group, empty for "Bases".
QString PlayerMenuGroup(const QString& menuGroup);
// The race class of line 38: the menu group ("Bases" as empty) less every
// " Ships" (letter case ignored); empty gives "StarBase", "Other" gives
// empty; always empty for a custom species chosen from the list. It is a
// Python name: characters a name cannot hold are dropped, as from the ship
// name in ShipDefIdentifier.
QString RaceClass(const QString& menuGroup, bool customSpecies);

// What the Ship Plugin page holds when "Make Plugin" runs.
struct ShipPluginFields {
    QString shipName;            // S: file name, abbrev, longName, shipFile
    QString species;             // the species box's text
    bool customSpecies = false;  // that text is a custom species of the list
    QString iconName;
    QString modName;
    QString author;
    QString version;
    QString sources;
    QString comments;
};

// Why a ship name cannot be used, or the empty text: it must be a plain file
// name (see core::plainFileNameProblem), held by the code page, and
// leave a Python name when every character that is not a letter, digit or
// "_" is dropped.
QString ShipNameProblem(const QString& shipName);
// Why the fields cannot be written, or the empty text: the ship name's
// problem, or a field holding a character the code page cannot.
QString ShipPluginFieldsProblem(const ShipPluginFields& fields);

// The text of a Python string literal's inside for a value, quoted with "'".
QString PythonQuoted(const QString& value);

// The plugin's 62 lines; `date` is line 4's date text. The fields must have
// passed ShipPluginFieldsProblem.
QByteArray ShipPluginText(const ShipPluginFields& fields, const QString& date);

// The seven values read back from a plugin. A key that is not there (a
// plugin not written by this program) has no value.
struct ShipPluginValues {
    std::optional<QString> iconName;
    std::optional<QString> menuGroup;  // as written ("Fed Ships")
    std::optional<QString> modName;
    std::optional<QString> author;
    std::optional<QString> version;
    std::optional<QString> sources;
    std::optional<QString> comments;
};

// Reads the seven values. Each is the first string literal assigned to its
// key: `iconName = '...'`, `menuGroup = '...'`, and the credits entries
// `'modName': '...'`, ..., `'sources': [ '...' ]`. Either quote works for
// the literal and for the credits' keys, blanks around "=" or ":" are free,
// lines may end in CR LF or LF; escapes are undone.
ShipPluginValues ReadShipPlugin(const QString& pluginText);
// The icon name alone (Auto-Add).
std::optional<QString> PluginIconName(const QString& pluginText);

// Paths in Windows form: the plugin of a ship, and its ship script.
QString ShipPluginPath(const QString& shipName);
QString ShipScriptPath(const QString& shipName);
// The game's plugin folder, "\scripts\Custom\Ships\".
QString ShipPluginFolder();

// The file names of the plugin folder that end in Suffix (compared without
// regard to case, as Windows' patterns do), in name order or as the folder
// stores them; none without a game folder. Every lister of the plugin folder
// goes through here.
QStringList PluginFolderFiles(const QString& suffix, platform::Order order = platform::Order::ByName);

// The names of the installed ship plugins, as the ship name box lists them:
// the "*.py" files of the plugin folder in name order (letter case ignored),
// each with every ".py" removed, without "Custom" and "__init__".
QStringList InstalledPluginNames();

// The program folder's template ship script, "\Backup\Galaxy.py".
QString ShipScriptTemplatePath();
// A ship script for a ship from the template: every "Galaxy" (exact case)
// replaced by the ship name.
QByteArray ShipScriptFromTemplate(const QByteArray& templateText, const QString& shipName);

}  // namespace core
