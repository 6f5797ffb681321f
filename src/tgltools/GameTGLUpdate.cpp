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

// The ship's id among the plugin's ShipDef lines, or empty: the one the
// ship's name makes, in that spelling first, else in another letter case.
QString chosenId(const std::vector<core::ShipDefLine>& defs, const QString& shipName)
{
    QStringList ids;
    for (const core::ShipDefLine& def : defs)
        if (!ids.contains(def.id))
            ids << def.id;
    if (!shipName.isEmpty()) {
        const QString wanted = core::pythonName(shipName);
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
            for (const QString& id : ids)
                if (id.compare(wanted, cs) == 0)
                    return id;
    }
    return ids.size() == 1 || (shipName.isEmpty() && !ids.isEmpty()) ? ids.front() : QString();
}

// A comment that is a TGL switch line once "#" and blanks go:
// "# Foundation.ShipDef.<name>.hasTGLName = 1". Which switch (0 or 1,
// -1: none) and the name as it stands.
struct SwitchComment {
    int which = -1;
    QString name;
};
SwitchComment commentedSwitch(QByteArrayView comment)
{
    static const QRegularExpression line(
        QStringLiteral("^#[ \t]*Foundation\\.ShipDef\\.([^.]+)\\.(hasTGLName|hasTGLDesc)[ \t]*=[ \t]*1[ \t]*$"));
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(comment));
    if (!m.hasMatch())
        return {};
    return {m.captured(2) == QLatin1String("hasTGLName") ? 0 : 1, m.captured(1)};
}

// Whether a commented line's name means the ship Id: the Python name it
// makes is Id, or Id in other letters when no other ship of the plugin is
// spelt that way (Python tells "Breen" and "breen" apart).
bool namesShip(const QString& name, const QString& id, const QStringList& ids)
{
    const QString python = core::pythonName(name);
    if (python == id)
        return true;
    return python.compare(id, Qt::CaseInsensitive) == 0 && !ids.contains(python);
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
    QStringList ids;
    for (const core::ShipDefLine& def : defs)
        ids << def.id;

    struct Commented {
        qsizetype begin = -1, end = -1;
        QByteArray indent, previousIndent, nextIndent;
        bool followed = false;  // a code line comes after it
    };
    struct CodeLine {
        qsizetype begin;
        qsizetype indent;
    };
    bool active[2] = {false, false};
    bool switchedOff[2] = {false, false};
    std::vector<Commented> commented[2];  // every commented line of each switch, in file order
    QString otherShip;              // a ship that commented TGL lines name instead
    QList<qsizetype> descriptions;  // where the ship's one-line, top-level .desc lines start
    std::vector<CodeLine> code;     // where each code line starts, and its indent
    QByteArray previousIndent;
    core::PyLines lines(plugin);
    core::PyLine line;
    while (lines.next(line)) {
        const QByteArray indent = line.indent(plugin).toByteArray();
        if (line.isComment()) {
            const core::PyToken& c = line.comments.front();
            const SwitchComment sw = commentedSwitch(core::tokenText(plugin, c));
            if (sw.which < 0)
                continue;
            if (!namesShip(sw.name, id, ids)) {
                if (otherShip.isEmpty())
                    otherShip = sw.name;
                continue;
            }
            if (!active[sw.which])
                commented[sw.which].push_back({c.begin, c.end, indent, previousIndent, {}, false});
            continue;
        }
        code.push_back({line.code.front().begin, indent.size()});
        for (std::vector<Commented>& candidates : commented)
            for (auto c = candidates.rbegin(); c != candidates.rend() && !c->followed; ++c) {
                c->nextIndent = indent;
                c->followed = true;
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

    // A switched-on line runs where it stands: the ship must be made by then,
    // by a line that runs before it (at the top, or earlier in its block).
    const auto madeBefore = [&](const Commented& c) -> QString {
        const core::ShipDefLine* made = nullptr;
        for (const core::ShipDefLine& def : defs)
            if (def.id == id && def.defines() && def.begin < c.begin) {
                made = &def;
                break;
            }
        if (!made) {
            for (const core::ShipDefLine& def : defs)
                if (def.id == id && def.defines())
                    return QStringLiteral("its TGL lines stand before the line that defines the Ship %1").arg(id);
            return QStringLiteral("it has no line \"Foundation.ShipDef.%1 = Foundation.<...>ShipDef(...)\" that "
                                  "defines the Ship")
                .arg(id);
        }
        if (made->indent.isEmpty())
            return QString();
        const bool inBlock = c.indent.startsWith(made->indent)
                             && std::all_of(code.cbegin(), code.cend(), [&](const CodeLine& l) {
                                    return l.begin <= made->begin || l.begin >= c.begin
                                           || l.indent >= made->indent.size();
                                });
        return inBlock ? QString()
                       : QStringLiteral("the line that defines the Ship %1 stands in a block its TGL lines are not in")
                             .arg(id);
    };

    QList<std::pair<std::pair<qsizetype, qsizetype>, QByteArray>> edits;
    for (int k = 0; k < 2; ++k) {
        if (active[k])
            continue;
        const QByteArray wanted = kShipDef + id.toLatin1() + '.' + kSwitches[k] + " = 1";
        if (switchedOff[k])
            return leftAlone(QStringLiteral("it sets %1 to 0 itself").arg(QLatin1String(kSwitches[k])));
        if (commented[k].empty()) {
            if (!otherShip.isEmpty())
                return leftAlone(QStringLiteral("its TGL lines name the Ship %1, not the Ship %2 it defines")
                                     .arg(otherShip, id));
            return leftAlone(QStringLiteral("it has no line \"# %1\" to switch on").arg(QLatin1String(wanted)));
        }
        // The first commented line that can run where it stands; else why the first cannot.
        QString problem;
        const Commented* chosen = nullptr;
        for (const Commented& c : commented[k]) {
            // Where it stands, the active line must fit the blocks around it.
            const bool fits =
                c.followed ? c.indent == c.nextIndent : (c.indent.isEmpty() || c.indent == c.previousIndent);
            QString why = fits ? madeBefore(c)
                               : QStringLiteral("its line \"# %1\" is not indented as the code after it")
                                     .arg(QLatin1String(wanted));
            if (why.isEmpty()) {
                chosen = &c;
                break;
            }
            if (problem.isEmpty())
                problem = why;
        }
        if (!chosen)
            return leftAlone(problem);
        edits.append({{chosen->begin, chosen->end}, wanted});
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
