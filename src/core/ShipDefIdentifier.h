#pragma once
// The Python name under which a ship plugin registers its ship
// ("Foundation.ShipDef.<identifier> = ..."). Ship names hold blanks and other
// characters ("Reman Scimitar"), which a Python attribute cannot, so the
// plugin's ShipDef lines use an identifier made from the name, while file
// names keep the name as typed. Whoever later rewrites those lines reads the
// identifier back from the plugin's own ShipDef line.

#include <QByteArray>
#include <QString>

namespace core {

// The name less every character that is not an ASCII letter, digit or "_",
// with "_" in front when it would start with a digit; empty when nothing is left.
QString ShipDefIdentifier(const QString& shipName);

// The identifier of the plugin's first ShipDef line, a logical line
// "Foundation.ShipDef.<identifier> = ..." (blanks in front of it allowed,
// never in a comment or a string); empty when there is none.
QString ShipDefIdentifierOfPlugin(const QByteArray& pluginText);

}  // namespace core
