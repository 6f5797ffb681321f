#include "gametools/PluginRefile.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipPluginSource.h"
#include "gametools/PluginFolder.h"
#include "core/ShipPlugin.h"
#include "platform/WinPath.h"

#include <QSet>

#include <algorithm>


namespace gametools {

namespace {

const QString kOtherShips = QStringLiteral("Other Ships");

// The byte ranges to change so that the plugin no longer names the menu:
// each place that names it, and the race class the menu gave a ShipDef line.
QList<std::pair<std::pair<qsizetype, qsizetype>, QByteArray>> menuEdits(const QByteArray& text, const QString& menuName)
{
    QList<std::pair<std::pair<qsizetype, qsizetype>, QByteArray>> edits;
    QSet<QByteArray> raceClasses;
    for (const core::MenuMention& m : core::menuMentions(text)) {
        if (m.value.value.compare(menuName, Qt::CaseInsensitive) != 0)
            continue;
        edits.append({{m.value.begin, m.value.end}, core::literal(kOtherShips, m.value.quote)});
        // The maker writes the race class of a typed menu into the class
        // name ("Borg Ships" gives Foundation.BorgShipDef): it goes with the menu.
        const QString race = core::RaceClass(m.value.value, false);
        if (!race.isEmpty() && race != QLatin1String("StarBase"))
            raceClasses.insert(race.toLatin1() + "ShipDef");
    }
    if (edits.isEmpty())
        return edits;
    for (const core::ShipDefLine& def : core::shipDefLines(text))
        if (def.classBegin >= 0 && raceClasses.contains(def.className))
            edits.append({{def.classBegin, def.classEnd}, QByteArrayLiteral("ShipDef")});
    return edits;
}

}  // namespace

bool pluginInMenu(const QByteArray& pluginText, const QString& menuName)
{
    for (const core::MenuMention& m : core::menuMentions(pluginText))
        if (m.value.value.compare(menuName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<QByteArray> refiledToOtherShips(const QByteArray& text, const QString& menuName)
{
    auto edits = menuEdits(text, menuName);
    if (edits.isEmpty())
        return std::nullopt;
    // Replaced from the back, so the earlier ranges stay where they are.
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first.first > b.first.first; });
    QByteArray out = text;
    for (const auto& [range, bytes] : edits)
        out.replace(range.first, range.second - range.first, bytes);
    return out;
}

RefileReport MoveMenuShipsToOther(const QString& menuName)
{
    static const QStringList kSkipped{QStringLiteral("Custom.py"), QStringLiteral("FTBLoader.py"),
                                      QStringLiteral("__init__.py"), QStringLiteral("DamoclesModPack.py")};
    RefileReport report;
    // Many plugins of one folder are rewritten: its listing is read once.
    const platform::CommandScope scope;
    QStringList files = core::PluginFolderFiles(QStringLiteral(".py"));
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString& file = *it;
        if (kSkipped.contains(file))
            continue;
        const QString path = core::ShipPluginFolder() + file;
        bool read = false;
        QString why;
        const QByteArray text = ReadTextFile(path, &read, &why);
        if (!read) {
            report.failed << file + QStringLiteral(" (it could not be read: ") + why + QLatin1Char(')');
            continue;
        }
        const std::optional<QByteArray> refiled = refiledToOtherShips(text, menuName);
        if (!refiled)
            continue;
        // Replaced whole or not at all; a read-only plugin is refused, as
        // Windows refuses it.
        QString reason;
        if (ReplaceFileBytes(path, *refiled, &reason))
            report.moved << file;
        else
            report.failed << file + QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    return report;
}

}  // namespace gametools
