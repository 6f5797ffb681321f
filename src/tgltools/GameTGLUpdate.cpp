#include "tgltools/GameTGLUpdate.h"

#include "core/LIB_Vantrel.h"
#include "core/PluginFolderLock.h"
#include "core/ShipPlugin.h"
#include "core/ShipPluginSource.h"
#include "platform/WinPath.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>


namespace tgltools {

namespace {

const QByteArray kShipDef = QByteArrayLiteral("Foundation.ShipDef.");
const QByteArray kSwitches[] = {QByteArrayLiteral("hasTGLName"), QByteArrayLiteral("hasTGLDesc")};
// A message lists this many names, then counts the rest.
constexpr int kListedInReport = 15;

TGLLines leftAlone(const QString& problem)
{
    TGLLines result;
    result.problem = problem;
    return result;
}

// The ship's id among the plugin's ShipDef lines, or empty.
QString chosenId(const std::vector<core::ShipDefLine>& defs, const QString& shipName)
{
    QStringList ids;
    for (const core::ShipDefLine& def : defs)
        if (!ids.contains(def.id))
            ids << def.id;
    if (!shipName.isEmpty()) {
        const QString wanted = core::pythonName(shipName);
        for (const QString& id : ids)
            if (id.compare(wanted, Qt::CaseInsensitive) == 0)
                return id;
    }
    return ids.size() == 1 || (shipName.isEmpty() && !ids.isEmpty()) ? ids.front() : QString();
}

// A comment that is a TGL switch line of the ship once "#" and blanks go:
// "# Foundation.ShipDef.<name>.hasTGLName = 1"; the switch's index, or -1.
int commentedSwitch(QByteArrayView comment, const QString& id)
{
    static const QRegularExpression line(
        QStringLiteral("^#[ \t]*Foundation\\.ShipDef\\.([^.]+)\\.(hasTGLName|hasTGLDesc)[ \t]*=[ \t]*1[ \t]*$"));
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(comment));
    if (!m.hasMatch() || core::pythonName(m.captured(1)).compare(id, Qt::CaseInsensitive) != 0)
        return -1;
    return m.captured(2) == QLatin1String("hasTGLName") ? 0 : 1;
}

// Which assignment of the ship a code line is: Foundation.ShipDef.<id>.<attribute> = ...;
// *equals is the index of its "=".
QByteArrayView shipAttribute(QByteArrayView text, const core::PyLine& line, const QString& id, size_t* equals)
{
    size_t at = 0;
    const std::vector<QByteArrayView> target = core::dottedName(text, line.code, 0, &at);
    if (target.size() != 4 || target[0] != "Foundation" || target[1] != "ShipDef"
        || QString::fromLatin1(target[2]) != id || at >= line.code.size() || !core::isOp(text, line.code[at], "="))
        return {};
    *equals = at;
    return target[3];
}

}  // namespace

QString ShipNameOfDefinition(const QString& fileName)
{
    QString ship = fileName;
    return ship.remove(QStringLiteral(".TGL"), Qt::CaseSensitive);
}

TGLLines SwitchOnTGLLines(const QByteArray& plugin, const QString& shipName)
{
    // Python names are case-sensitive and hold no blanks: the lines name the
    // ship as the plugin's own ShipDef line does, not as a file name spells it.
    const std::vector<core::ShipDefLine> defs = core::shipDefLines(plugin);
    if (defs.empty())
        return leftAlone(QStringLiteral("it has no \"Foundation.ShipDef.<name> =\" line"));
    const QString id = chosenId(defs, shipName);
    if (id.isEmpty())
        return leftAlone(QStringLiteral("none of the Ships it defines is %1").arg(core::pythonName(shipName)));

    struct Commented {
        qsizetype begin = -1, end = -1;
        QByteArray indent, previousIndent, nextIndent;
        bool followed = false;  // a code line comes after it
    };
    bool active[2] = {false, false};
    bool switchedOff[2] = {false, false};
    Commented commented[2];
    QList<qsizetype> descriptions;  // where the ship's one-line, top-level .desc lines start
    QByteArray previousIndent;
    core::PyLines lines(plugin);
    core::PyLine line;
    while (lines.next(line)) {
        const QByteArray indent = line.indent(plugin).toByteArray();
        if (line.isComment()) {
            const core::PyToken& c = line.comments.front();
            const int which = commentedSwitch(core::tokenText(plugin, c), id);
            if (which >= 0 && !active[which] && commented[which].begin < 0)
                commented[which] = {c.begin, c.end, indent, previousIndent, {}, false};
            continue;
        }
        for (Commented& c : commented)
            if (c.begin >= 0 && !c.followed) {
                c.nextIndent = indent;
                c.followed = true;
            }
        previousIndent = indent;
        size_t equals = 0;
        const QByteArrayView attribute = shipAttribute(plugin, line, id, &equals);
        for (int k = 0; k < 2; ++k) {
            // "= 0" switches it off on purpose; anything else counts as on.
            const bool off = line.code.size() == equals + 2 && core::tokenText(plugin, line.code[equals + 1]) == "0";
            if (attribute == kSwitches[k])
                (off ? switchedOff : active)[k] = true;
        }
        const qsizetype from = line.code.front().begin;
        const qsizetype to = line.code.back().end;
        const QByteArrayView span(plugin.constData() + from, to - from);
        if (attribute == "desc" && indent.isEmpty() && !span.contains('\r') && !span.contains('\n'))
            descriptions << from;
    }

    QList<std::pair<std::pair<qsizetype, qsizetype>, QByteArray>> edits;
    for (int k = 0; k < 2; ++k) {
        if (active[k])
            continue;
        const QByteArray wanted = kShipDef + id.toLatin1() + '.' + kSwitches[k] + " = 1";
        if (switchedOff[k])
            return leftAlone(QStringLiteral("it sets %1 to 0 itself").arg(QLatin1String(kSwitches[k])));
        const Commented& c = commented[k];
        if (c.begin < 0)
            return leftAlone(QStringLiteral("it has no line \"# %1\" to switch on").arg(QLatin1String(wanted)));
        // Where it stands, the active line must fit the blocks around it.
        const bool fits = c.followed ? c.indent == c.nextIndent : (c.indent.isEmpty() || c.indent == c.previousIndent);
        if (!fits)
            return leftAlone(QStringLiteral("its line \"# %1\" is not indented as the code after it")
                                 .arg(QLatin1String(wanted)));
        edits.append({{c.begin, c.end}, wanted});
    }
    TGLLines result;
    result.ok = true;
    result.text = plugin;
    if (edits.isEmpty())
        return result;  // on already
    for (const qsizetype at : descriptions)
        edits.append({{at, at}, QByteArrayLiteral("# ")});
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first.first > b.first.first; });
    for (const auto& [range, bytes] : edits)
        result.text.replace(range.first, range.second - range.first, bytes);
    result.changed = true;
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
        u.pluginPath = core::ShipPluginPath(u.shipName);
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
        const TGLLines lines = SwitchOnTGLLines(text, u.shipName);
        if (!lines.ok) {
            u.plugin = ShipUpdate::Plugin::LeftAlone;
            u.problem = lines.problem;
            continue;
        }
        if (!lines.changed) {
            u.plugin = ShipUpdate::Plugin::AlreadyOn;
            continue;
        }
        if (!ReplaceFileBytes(u.pluginPath, lines.text, &u.problem)) {
            u.plugin = ShipUpdate::Plugin::NotWritten;
            continue;
        }
        u.plugin = ShipUpdate::Plugin::SwitchedOn;
    }
    return updates;
}

UpdateReport ReportOfUpdate(const std::vector<ShipUpdate>& updates)
{
    UpdateReport report;
    report.kind = QStringLiteral("Information");
    if (updates.empty()) {
        report.text = QStringLiteral("No ShipTGL was selected, so the Game has not been Updated!");
        return report;
    }
    // A list of names, cut short after a while.
    const auto named = [](const QStringList& names) {
        const qsizetype listed = std::min<qsizetype>(names.size(), kListedInReport);
        QString text = names.mid(0, listed).join(QStringLiteral(", "));
        if (names.size() > listed)
            text += QStringLiteral(" and %1 more").arg(names.size() - listed);
        return text;
    };
    QStringList merged, replaced, switchedOn, noPlugin, problems;
    bool critical = false, warning = false;
    for (const ShipUpdate& u : updates) {
        const QString plugin = QFileInfo(platform::nativePath(u.pluginPath)).fileName();
        if (u.merge.ok()) {
            merged << u.shipName;
            for (const QString& entry : u.merge.replaced)
                replaced << entry + QStringLiteral(" (") + u.shipName + QLatin1Char(')');
        }
        switch (u.plugin) {
        case ShipUpdate::Plugin::NotMerged:
            critical = true;
            problems << ShipTGLFailureText(u.shipName, u.merge);
            break;
        case ShipUpdate::Plugin::SwitchedOn:
            switchedOn << plugin;
            break;
        case ShipUpdate::Plugin::NoPlugin:
            noPlugin << u.shipName;
            break;
        case ShipUpdate::Plugin::AlreadyOn:
            break;
        case ShipUpdate::Plugin::LeftAlone:
            warning = true;
            problems << QStringLiteral("The TGL lines of %1 were not switched on: %2.")
                            .arg(platform::shownPath(u.pluginPath), u.problem);
            break;
        case ShipUpdate::Plugin::NotRead:
            critical = true;
            problems << QStringLiteral("Can't read the File %1!!!").arg(platform::shownPath(u.pluginPath));
            break;
        case ShipUpdate::Plugin::NotWritten:
            critical = true;
            problems << QStringLiteral("Can't write to File %1!!!  (%2)").arg(platform::shownPath(u.pluginPath), u.problem);
            break;
        }
    }
    QStringList lines;
    if (!merged.isEmpty())
        lines << QStringLiteral("%1 Ship(s) merged into the Game's TGL files: %2.").arg(merged.size()).arg(named(merged));
    if (!replaced.isEmpty())
        lines << QStringLiteral("Entries of the same name were replaced in the Game's tables (they may have been "
                                "another mod's texts): %1.")
                     .arg(named(replaced));
    if (!switchedOn.isEmpty())
        lines << QStringLiteral("TGL lines switched on in %1 Ship plugin(s): %2.")
                     .arg(switchedOn.size())
                     .arg(named(switchedOn));
    if (!noPlugin.isEmpty())
        lines << QStringLiteral("No Ship plugin to switch on for: %1.").arg(named(noPlugin));
    if (!problems.isEmpty()) {
        lines << QStringLiteral("%1 ShipTGL(s) did not go into the Game whole:").arg(problems.size());
        const qsizetype listed = std::min<qsizetype>(problems.size(), kListedInReport);
        for (qsizetype i = 0; i < listed; ++i)
            lines << QStringLiteral("- ") + problems[i];
        if (problems.size() > listed)
            lines << QStringLiteral("... and %1 more.").arg(problems.size() - listed);
    }
    report.text = lines.join(QLatin1Char('\n'));
    if (critical)
        report.kind = QStringLiteral("Critical");
    else if (warning)
        report.kind = QStringLiteral("Warning");
    return report;
}

}  // namespace tgltools
