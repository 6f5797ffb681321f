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
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

namespace gametools {

// The volume (10, 20 ... 100 percent) as the plugin writes it: 0.1 ... 0.9, 1.
QString volumeText(int percent);

// One item of the list of a plugin being made.
QString soundItem(const QString& wave, const QString& weaponWithSuffix, int volumePercent);
// The same with the volume as the plugin writes it.
QString soundItemText(const QString& wave, const QString& weaponWithSuffix, const QString& volume);

// The whole plugin for the items, in the order given.
QByteArray soundPluginText(const QStringList& items, const QString& date);

// The items of a plugin's text, read as the game's Python reads it: each
// line of its own, not indented, that is exactly
// Foundation.SoundDef("sfx/Weapons/<wave>", "<weapon>", <volume>)
// (either quote, a comment after it allowed), with wave and weapon plain
// texts. Comments, other calls (engine or bridge sounds, other folders) and
// anything else are no items.
QStringList soundPluginItems(const QByteArray& text);

// An existing plugin made to hold the items instead of its own, every other
// byte kept: the line of an item that stays is kept as it is (its comment
// too), the line of an item no longer there goes, and the items added are
// written after the last item line (without one: before the closing box of
// a plugin of this program, else at the end), with the plugin's own line end.
QByteArray soundPluginRewritten(const QByteArray& text, const QStringList& items);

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

// The names of weapons in the game's hardpoint scripts, read as the game's
// Python reads them (never from a comment): the string, in either quote,
// that is the one argument of a SetFireSound(...) call, and a string
// "Tactical.Projectiles.<name>" that is any argument of any call
// (SetTorpedoScript(0, "Tactical.Projectiles.PhotonTorpedo")), less that
// prefix. A
// name that is empty or holds a quote, a backslash or a control character
// is skipped. Each name is kept once, letter case counting.
class WeaponNames {
public:
    void addFrom(const QByteArray& hardpointText);
    int count() const { return int(m_spans.size()); }
    // The names in list order.
    QStringList sorted() const;

private:
    void addName(const QString& name);
    QStringView nameAt(quint32 index) const;
    // A scan meets each name again and again, among tens of thousands: the
    // names lie one after another in one text, found through a table of
    // their places that holds each one's hash (high half) and index + 1 (low
    // half; 0: free), a power of two long and at most half used. A name that
    // is not there yet is mostly told apart by its hash alone.
    QString m_text;
    std::vector<std::pair<quint32, quint32>> m_spans;  // where each name starts in m_text, and its length
    std::vector<quint64> m_places;
};

}  // namespace gametools
