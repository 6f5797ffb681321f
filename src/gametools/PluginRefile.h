#pragma once
// Moving a ship plugin from a deleted Quick Battle menu to "Other Ships".
// Only the places that name the menu change, found through the Python lexer
// (core/ShipPluginSource.h) by the same finder whether a plugin is counted
// or rewritten:
//   menuGroup = '<menu>'                  each such line
//   playerMenuGroup = '<menu>'            each such line
//   .RegisterQBShipMenu('<menu>') and .RegisterQBPlayerShipMenu('<menu>')
// the menu's name matched whole, letter case ignored; and on the plugin's
// ShipDef lines the race class the maker derives from that menu
// ("Foundation.BorgShipDef(" for "Borg Ships" becomes "Foundation.ShipDef(");
// any other class stays. Every other byte stays, so hand-made plugins keep
// their credits, descriptions, TGL lines and line ends, and a plugin that
// defines several ships moves all of them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace gametools {

// True when the plugin names the menu in one of those places.
bool pluginInMenu(const QByteArray& pluginText, const QString& menuName);

// The plugin with every place that names the menu set for "Other Ships";
// none when it names the menu nowhere.
std::optional<QByteArray> refiledToOtherShips(const QByteArray& pluginText, const QString& menuName);

// What re-filing the enabled plugins of a deleted menu did, by plugin file.
struct RefileReport {
    QStringList moved;   // rewritten under "Other Ships"
    QStringList failed;  // could not be read or written: "<file> (<reason>)"
};

// Re-files every enabled plugin ("*.py" of the game's "\scripts\Custom\Ships\")
// that names MenuName, except "Custom.py", "FTBLoader.py", "__init__.py" and
// "DamoclesModPack.py". Disabled plugins keep their menu. Says nothing; the caller reports.
RefileReport MoveMenuShipsToOther(const QString& menuName);

}  // namespace gametools
