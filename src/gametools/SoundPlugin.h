#pragma once
// The weapon-sound plugin: a Foundation plugin in the game's
// "\scripts\Custom\Autoload\" named <name>_SoundPak.py that ties weapon names
// to wave files of "sfx/Weapons" with a volume. Windows-1252 text, every line
// ended by CR LF:
//
//   87 "#"
//   "#  Custom Weapon Sound Plugin" ... "#"        (87 characters)
//   "#  Created by Vantrel" ... "#"                (87 characters)
//   "#  Date: " date, 68 blanks, "#"
//   87 "#"
//   "#", 85 blanks, "#"
//   import Foundation
//   import App
//   "#", 85 blanks, "#"
//   87 "#"
//   "#", 85 blanks, "#"
//   Foundation.SoundDef("sfx/Weapons/<item>)      one line per item
//   "#", 85 blanks, "#"
//   87 "#"
//
// An item is <wave>", "<weapon>[ Start| Loop]", <volume>, so that the line
// reads Foundation.SoundDef("sfx/Weapons/Galaxy.wav", "Galaxy Phaser Start", 0.5).

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace gametools {

// The volume (10, 20 ... 100 percent) as the plugin writes it: 0.1 ... 0.9, 1.
QString volumeText(int percent);

// One item of the list of a plugin being made.
QString soundItem(const QString& wave, const QString& weaponWithSuffix, int volumePercent);

// The whole plugin for the items, in the order given.
QByteArray soundPluginText(const QStringList& items, const QString& date);

// The items of a plugin's text: what follows every
// Foundation.SoundDef("sfx/Weapons/ up to the end of its line, less the
// line's last character (the closing parenthesis). A line without a line
// end after it is not read. Lines may end in CR LF or LF alone.
QStringList soundPluginItems(const QByteArray& text);

// True when the text can stand between double quotes of the plugin as it
// is: no double quote, no backslash, no control character.
bool isPlainPythonText(const QString& text);

// The file name of a plugin name, and the problem with the name, if any:
// the name and its suffix must make one plain file name (no folder, nothing
// Windows refuses in a file name). Blanks are allowed.
QString soundPluginFileName(const QString& name);
QString soundPluginNameProblem(const QString& name);
// GamePath + "\scripts\Custom\Autoload\" + the file name.
QString soundPluginPath(const QString& name);

// The names of weapons in the game's hardpoint scripts: the text after
// "SetFireSound" and two more characters (normally ("), and the text after
// "Tactical.Projectiles.", each up to the next ") on the same line. A name
// that runs past its line, is empty, or holds a quote, a backslash or a
// control character is skipped. Each name is kept once, letter case counting.
class WeaponNames {
public:
    void addFrom(const QByteArray& hardpointText);
    int count() const { return int(m_names.size()); }
    // The names in list order.
    QStringList sorted() const;

private:
    void addName(QByteArrayView name);
    QSet<QString> m_names;
};

}  // namespace gametools
