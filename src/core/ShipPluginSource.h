#pragma once
// What a ship plugin's Python says about its ships, found through the Python
// lexer: the lines that register ships ("Foundation.ShipDef.<id> = ...") and
// the places that name Quick Battle menus. The same finders serve whoever
// counts and whoever rewrites, so a plugin is never counted one way and
// changed another.

#include "core/PythonSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace core {

// A logical line "Foundation.ShipDef.<id> = ..." (blanks before it allowed).
struct ShipDefLine {
    QString id;
    qsizetype begin = 0;  // where its first token starts
    QByteArray indent;    // the blanks in front of it
    // When the right side calls "Foundation.<Class>(...)": the class name
    // and its bytes; otherwise classBegin is -1.
    QByteArray className;
    qsizetype classBegin = -1;
    qsizetype classEnd = -1;
    // The ship script the call names: the value of its 'shipFile' entry, a
    // string or a name that a line "<name> = '<string>'" set before this
    // line, at the top or in this line's block (the last such line wins, as
    // Python runs them). None when the call names none, or by anything else.
    std::optional<QString> shipFile;

    // Whether the line makes the ship: "Foundation.<...>ShipDef(...)" (or
    // "Foundation.StarBaseDef(...)") on the right.
    bool defines() const { return classBegin >= 0 && className.endsWith("Def"); }
};
std::vector<ShipDefLine> shipDefLines(QByteArrayView plugin);

// The ship scripts that the ships of a plugin are made from, by name (the
// file less ".py": "CREuropa"), each once, in file order: the shipFile of
// every ShipDef line that makes a ship. Empty when the text does not tell
// them all: a plugin this program's maker wrote (its own header names it),
// one with no such line, or one where a line names its script otherwise
// than by a plain file name given directly or through a name set before it.
QStringList shipScriptsOfPlugin(QByteArrayView plugin);

// Whether the plugin's header says this program's maker wrote it.
bool isMakersPlugin(QByteArrayView plugin);

// A place where a plugin names a Quick Battle menu by a string value:
//   menuGroup = '<menu>'                            (a line of its own)
//   playerMenuGroup = '<menu>'                      (a line of its own)
//   <anything>.RegisterQBShipMenu('<menu>')         (anywhere in the code)
//   <anything>.RegisterQBPlayerShipMenu('<menu>')
struct MenuMention {
    enum class Kind { Group, PlayerGroup, ShipMenuCall, PlayerShipMenuCall };
    Kind kind = Kind::Group;
    PyString value;
};
std::vector<MenuMention> menuMentions(QByteArrayView plugin);

}  // namespace core
