#pragma once
// Moving a ship plugin from one Quick Battle menu to "Other Ships", as the
// deletion of a custom menu does. Only three values change, each found by
// its line's content: the menu group ("menuGroup = '...'"), the player menu
// group ("playerMenuGroup = '...'") and the race class of the ShipDef line
// ("Foundation.ShipDef.<id> = Foundation.<race>ShipDef(" becomes
// "... = Foundation.ShipDef("). Every other byte stays, so hand-made plugins
// keep their credits, descriptions, TGL lines and line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace gametools {

// The first item of the plugin, read as comma- and line-delimited items
// (leading blanks skipped; an item that begins with a double quote runs to
// the next double quote), that begins with "menuGroup"; none when there is
// none. In a plugin of the maker that is the line "menuGroup = '<group>'".
std::optional<QString> firstMenuGroupItem(const QByteArray& pluginText);

// True when MenuName occurs in the plugin's first "menuGroup" item (letter
// case counts): the plugin belongs to that menu.
bool pluginInMenu(const QByteArray& pluginText, const QString& menuName);

// The plugin with the three values set for "Other Ships"; none when one of
// the three lines is missing or not of a shape that can be changed safely
// (then *missing names what was not found).
std::optional<QByteArray> refiledToOtherShips(const QByteArray& pluginText, QString* missing);

// What re-filing the enabled plugins of a deleted menu did, by plugin file.
struct RefileReport {
    QStringList moved;     // rewritten under "Other Ships"
    QStringList leftAlone; // of the menu, but without the lines to change: "<file> (<what is missing>)"
    QStringList failed;    // could not be read or written: "<file> (<reason>)"
};

// Re-files every enabled plugin ("*.py" of the game's "\scripts\Custom\Ships\")
// whose first "menuGroup" item holds MenuName, except "Custom.py",
// "FTBLoader.py", "__init__.py" and "DamoclesModPack.py". Disabled plugins
// keep their menu. Says nothing; the caller reports.
RefileReport MoveMenuShipsToOther(const QString& menuName);

}  // namespace gametools
