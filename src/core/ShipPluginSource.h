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

#include <vector>

namespace core {

// A logical line "Foundation.ShipDef.<id> = ..." (blanks before it allowed).
struct ShipDefLine {
    QString id;
    // When the right side calls "Foundation.<Class>(...)": the class name
    // and its bytes; otherwise classBegin is -1.
    QByteArray className;
    qsizetype classBegin = -1;
    qsizetype classEnd = -1;
};
std::vector<ShipDefLine> shipDefLines(QByteArrayView plugin);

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
