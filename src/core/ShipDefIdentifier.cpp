/*
 * Turns a ship name into its Python identifier, and reads the identifier back from the first
 * ShipDef line a plugin's text holds.
 */
#include "core/ShipDefIdentifier.h"

#include "core/PythonSource.h"
#include "core/ShipPluginSource.h"

namespace core {

QString ShipDefIdentifier(const QString& shipName)
{
    return core::pythonName(shipName);
}

QString ShipDefIdentifierOfPlugin(const QByteArray& pluginText)
{
    const std::vector<core::ShipDefLine> lines = core::shipDefLines(pluginText);
    return lines.empty() ? QString() : lines.front().id;
}

}  // namespace core
