#include "tgltools/GameTGLUpdate.h"

#include "app/LIB_Vantrel.h"
#include "core/PluginFolderLock.h"
#include "gametools/ShipDefIdentifier.h"
#include "platform/WinPath.h"


namespace tgltools {

namespace {

const QByteArray kMarker = QByteArrayLiteral("# Uncomment these if you have TGL");
const QByteArray kDescription = QByteArrayLiteral(".desc = '");
const QByteArray kShipDef = QByteArrayLiteral("Foundation.ShipDef.");
// How many characters after the marker stay (the blanks that pad its line).
constexpr qsizetype kKeptAfterMarker = 2;
// A message lists this many definitions by name, then counts the rest.
constexpr int kListedInReport = 15;

bool isIdentifier(QByteArrayView text)
{
    if (text.isEmpty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

qsizetype lineStart(const QByteArray& text, qsizetype at)
{
    return at == 0 ? 0 : text.lastIndexOf('\n', at - 1) + 1;
}

TGLLines leftAlone(const QString& problem)
{
    TGLLines result;
    result.problem = problem;
    return result;
}

}  // namespace

QString ShipNameOfDefinition(const QString& fileName)
{
    QString ship = fileName;
    return ship.remove(QStringLiteral(".TGL"), Qt::CaseSensitive);
}

QString ShipPluginPath(const QString& shipName)
{
    return LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\") + shipName + QStringLiteral(".py");
}

TGLLines SwitchOnTGLLines(const QByteArray& plugin)
{
    // Python names are case-sensitive and hold no blanks: the lines name the
    // ship as the plugin's own ShipDef line does, not as a file name spells it.
    const QByteArray id = gametools::ShipDefIdentifierOfPlugin(plugin).toLatin1();
    if (id.isEmpty())
        return leftAlone(QStringLiteral("it has no \"Foundation.ShipDef.<name> =\" line"));

    qsizetype marker = plugin.indexOf(kMarker);
    while (marker > 0 && plugin[marker - 1] != '\n')
        marker = plugin.indexOf(kMarker, marker + 1);
    if (marker < 0)
        return leftAlone(QStringLiteral("it has no line \"%1\"").arg(QLatin1String(kMarker)));
    qsizetype head = marker + kMarker.size();
    for (qsizetype kept = 0; kept < kKeptAfterMarker && head < plugin.size(); ++kept, ++head)
        if (plugin[head] == '\r' || plugin[head] == '\n')
            break;

    const qsizetype description = plugin.indexOf(kDescription);
    if (description < 0)
        return leftAlone(QStringLiteral("it has no \"%1\" line").arg(QLatin1String(kDescription)));
    if (description < head)
        return leftAlone(QStringLiteral("its first \"%1\" comes before the TGL lines").arg(QLatin1String(kDescription)));
    QByteArrayView assignment(plugin.constData() + lineStart(plugin, description),
                              plugin.constData() + description);
    if (assignment.startsWith("# "))
        assignment = assignment.sliced(2);
    if (!assignment.startsWith(kShipDef) || !isIdentifier(assignment.sliced(kShipDef.size())))
        return leftAlone(QStringLiteral("its first \"%1\" is not on a \"Foundation.ShipDef.<name>.desc\" line")
                             .arg(QLatin1String(kDescription)));

    TGLLines result;
    result.ok = true;
    result.text = plugin.left(head) + "\r\n" + kShipDef + id + ".hasTGLName = 1\r\n" + kShipDef + id
                  + ".hasTGLDesc = 1\r\n\r\n# Otherwise, uncomment this and type something in:\r\n# " + kShipDef + id
                  + kDescription + plugin.mid(description + kDescription.size());
    return result;
}

std::vector<ShipUpdate> UpdateGameTGLs(const QStringList& definitionFiles,
                                       const std::function<void(qsizetype)>& beforePlugin)
{
    std::vector<ShipUpdate> updates(size_t(definitionFiles.size()));
    QStringList ships;
    for (qsizetype i = 0; i < definitionFiles.size(); ++i) {
        updates[size_t(i)].fileName = definitionFiles[i];
        updates[size_t(i)].shipName = ShipNameOfDefinition(definitionFiles[i]);
        ships << updates[size_t(i)].shipName;
    }
    // The plugins are read, changed and written back while no other program
    // changes them; the folder is held before the tables, as every command does.
    const core::PluginFolderLock pluginLock;
    if (!pluginLock.locked()) {
        for (ShipUpdate& u : updates) {
            u.merge.outcome = ShipTGLResult::Outcome::Failed;
            u.merge.path = pluginLock.path();
            u.merge.reason = pluginLock.reason();
        }
        return updates;
    }
    const std::vector<ShipTGLResult> merges = InstallShipTGLs(ships, QStringLiteral("Add"));

    // Hundreds of plugins of one folder are rewritten: its listing is read once.
    const platform::CommandScope scope;
    for (qsizetype i = 0; i < definitionFiles.size(); ++i) {
        ShipUpdate& u = updates[size_t(i)];
        if (beforePlugin)
            beforePlugin(i);
        u.merge = merges[size_t(i)];
        // The TGL lines go on only once the tables hold the ship's texts; a
        // ship the merge refused (a name that is no plain file name among
        // them) never leads to a plugin path.
        if (!u.merge.ok())
            continue;
        u.pluginPath = ShipPluginPath(u.shipName);
        if (CheckFile(u.pluginPath) != QLatin1String("--> OK!")) {
            u.plugin = ShipUpdate::Plugin::NoPlugin;
            continue;
        }
        bool read = false;
        const QByteArray text = ReadTextFile(u.pluginPath, &read);
        if (!read) {
            u.plugin = ShipUpdate::Plugin::NotRead;
            continue;
        }
        const TGLLines lines = SwitchOnTGLLines(text);
        if (!lines.ok) {
            u.plugin = ShipUpdate::Plugin::LeftAlone;
            u.problem = lines.problem;
            continue;
        }
        if (lines.text != text && !ReplaceFileBytes(u.pluginPath, lines.text, &u.problem)) {
            u.plugin = ShipUpdate::Plugin::NotWritten;
            continue;
        }
        u.plugin = ShipUpdate::Plugin::SwitchedOn;
    }
    return updates;
}

UpdateReport ReportOfUpdate(const std::vector<ShipUpdate>& updates)
{
    QStringList lines;
    bool critical = false;
    for (const ShipUpdate& u : updates) {
        if (u.ok())
            continue;
        switch (u.plugin) {
        case ShipUpdate::Plugin::NotMerged:
            critical = true;
            lines << ShipTGLFailureText(u.shipName, u.merge);
            break;
        case ShipUpdate::Plugin::LeftAlone:
            lines << QStringLiteral("The TGL lines of %1 were not switched on: %2.")
                         .arg(platform::shownPath(u.pluginPath), u.problem);
            break;
        case ShipUpdate::Plugin::NotRead:
            critical = true;
            lines << QStringLiteral("Can't read the File %1!!!").arg(platform::shownPath(u.pluginPath));
            break;
        case ShipUpdate::Plugin::NotWritten:
            critical = true;
            lines << QStringLiteral("Can't write to File %1!!!  (%2)")
                         .arg(platform::shownPath(u.pluginPath), u.problem);
            break;
        case ShipUpdate::Plugin::SwitchedOn:
        case ShipUpdate::Plugin::NoPlugin:
            break;
        }
    }
    UpdateReport report;
    if (lines.isEmpty())
        return report;
    report.kind = critical ? QStringLiteral("Critical") : QStringLiteral("Warning");
    if (lines.size() == 1) {
        report.text = lines.first();
        return report;
    }
    const qsizetype listed = std::min<qsizetype>(lines.size(), kListedInReport);
    report.text = QStringLiteral("%1 ShipTGLs did not go into the Game whole:").arg(lines.size());
    for (qsizetype i = 0; i < listed; ++i)
        report.text += QStringLiteral("\n- ") + lines[i];
    if (lines.size() > listed)
        report.text += QStringLiteral("\n... and %1 more.").arg(lines.size() - listed);
    return report;
}

}  // namespace tgltools
