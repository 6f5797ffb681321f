// The game's ship plugins switched on, off or deleted, and the check of the
// enabled ships.
#include "gametools/MenusCommands.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "core/ShipPlugin.h"
#include "core/ShipPluginSource.h"
#include "gametools/MenusShared.h"
#include "platform/FileOps.h"
#include "platform/FolderTree.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

namespace gametools {

using namespace menus;

namespace {

// The ship scripts of the game ("\scripts\ships\"), through the game
// folder's one listing per folder. The game finds a script whatever the case
// of its letters, and so does find(): the exact spelling first, else the
// first in name order of those that differ only by case; the answer is the
// name as the disk spells it, or empty.
class ShipScripts {
public:
    // Opens the game folder as a FolderTree only when a game path is set; without one, find()
    // answers empty for every name and each ship counts as not found.
    ShipScripts()
    {
        if (!LIB().GamePath.isEmpty())
            m_game.emplace(LIB().GamePath);
    }
    QString find(const QString& fileName)
    {
        if (!m_game)
            return QString();
        const platform::FolderTree::Item item = m_game->lookup(QStringLiteral("\\scripts\\ships\\") + fileName);
        return item.ok() && item.kind == platform::FolderTree::Item::Kind::File ? QFile::decodeName(item.name)
                                                                                 : QString();
    }

private:
    std::optional<platform::FolderTree> m_game;
};

// Restores the sound switch however the check ends.
class SoundsOff {
public:
    // Turns sound effects off for the object's lifetime; the destructor puts the saved setting
    // back once, since copying is deleted.
    SoundsOff() : m_was(LIB().SoundFXOn) { LIB().SoundFXOn = false; }
    ~SoundsOff() { LIB().SoundFXOn = m_was; }
    SoundsOff(const SoundsOff&) = delete;
    SoundsOff& operator=(const SoundsOff&) = delete;

private:
    bool m_was;
};

void insertSorted(QStringList& list, const QString& name)
{
    // The list must already be in listOrderLess order, and lower_bound keeps it that way.
    const auto at = std::lower_bound(list.begin(), list.end(), name, listOrderLess);
    list.insert(at, name);
}

// A ship of a plugin that makes many is named with its plugin.
QString shipOf(const QString& ship, const QString& plugin)
{
    // Ship "A" of plugin "Fleet" reads "A of the Plugin Fleet", while a plugin whose only ship
    // shares its name reads just "Fleet".
    return ship == plugin ? ship : ship + QStringLiteral(" of the Plugin ") + plugin;
}

QString notFoundText(const QString& ship)
{
    return QStringLiteral("Ship ") + ship + QStringLiteral(" is not found!!! Please Reinstall this Ship!");
}

QString problemsText(const QString& ship)
{
    return QStringLiteral("Ship ") + ship + QStringLiteral(" has Problems with it, Please use the File Checker!");
}

}  // namespace

void MenusCommands::FillPluginLists()
{
    const PluginLists lists = readPluginLists();
    m_enabled = lists.enabled;
    m_disabled = lists.disabled;
    // The selection is dropped because its names may be gone from the new lists.
    m_disabledSelection.clear();
    // Plugins may have changed on disk since the menus were opened.
    m_texts.clear();
    reopen(m_tree.openMenus());
    CheckEnabledShips();
}

// Checks each enabled plugin ship by ship with sounds off. It then switches off every failing
// plugin as a whole under one lock and one CommandScope, and shows one message.
void MenusCommands::CheckEnabledShips()
{
    struct Failure {
        QString plugin;
        QStringList lines;  // one per failing ship
        bool notFound = false;
    };
    QList<Failure> failures;
    {
        SoundsOff quiet;
        ShipScripts scripts;
        const int total = int(m_enabled.size());
        for (int k = total - 1; k >= 0; --k) {
            const QString& plugin = m_enabled[k];
            report(total - k, total);
            // A plugin may make many ships, each from its own script.
            QStringList ships = m_scripts.get(plugin, [](const QByteArray& text) {
                // Derives the names of the plugin's ship scripts from its text.
                return core::shipScriptsOfPlugin(text);
            });
            // A plugin naming no scripts is checked as one ship of its own name.
            if (ships.isEmpty())
                ships << plugin;
            Failure failure{plugin, {}, false};
            for (const QString& ship : ships) {
                const QString script = scripts.find(ship + QStringLiteral(".py"));
                if (script.isEmpty()) {
                    failure.lines << notFoundText(shipOf(ship, plugin));
                    // Not found outranks problems: it makes the final message Critical.
                    failure.notFound = true;
                    continue;
                }
                LIB().MissingFileCount = 0;
                const qint64 missing = m_check ? m_check(script) : 0;
                if (missing > 0)
                    failure.lines << problemsText(shipOf(ship, plugin));
            }
            if (failure.lines.isEmpty())
                continue;
            // One failing ship disables the whole plugin, so a plugin with several ships gets one
            // more line. For "Fleet" making "A" and "B" with "A" missing, the lines are the
            // not-found line for "A of the Plugin Fleet" and "All 2 Ships of the Plugin Fleet are
            // Disabled with it."
            if (ships.size() > 1)
                failure.lines << QStringLiteral("All %1 Ships of the Plugin %2 are Disabled with it.")
                                     .arg(ships.size())
                                     .arg(plugin);
            failures.append(failure);
        }
        if (failures.isEmpty())
            return;

        QStringList lines;
        bool anyNotFound = false;
        {
            const core::PluginFolderLock lock;
            if (!pluginsHeld(lock, QStringLiteral("No Ship was Disabled")))
                return;
            // Many plugins of one folder are switched off: its listing is read once.
            const platform::CommandScope scope;
            QStringList plugins;
            for (const Failure& f : failures)
                plugins << f.plugin;
            // One problem comes back per plugin, in order, so problems[i] goes with failures[i].
            const QStringList problems = disableMany(plugins);
            for (qsizetype i = 0; i < failures.size(); ++i) {
                const Failure& f = failures[i];
                lines << f.lines;
                if (!problems[i].isEmpty())
                    lines << problems[i];
                anyNotFound = anyNotFound || f.notFound;
            }
        }
        const QString kind = anyNotFound ? kCritical : kWarning;
        // The bare form is kept only for one plugin with one line; a plugin with several ships
        // always has the extra line, so it gets the heading.
        if (failures.size() == 1 && failures.front().lines.size() == 1)
            Pac_Say(lines.join(kCrLf), kind);
        else
            Pac_Say(QStringLiteral("These Ships have been Disabled:") + kCrLf + lines.join(kCrLf), kind);
    }
}

QString MenusCommands::disableOne(const QString& ship)
{
    return disableMany({ship}).constFirst();
}

// Disables each plugin, then asks the disk what moved. A .py that no longer stats takes its name
// out of m_enabled and the tree, and a .Disabled that stats adds it to m_disabled. Answers one
// problem per plugin, in order.
QStringList MenusCommands::disableMany(const QStringList& ships)
{
    QStringList problems;
    QSet<QString> gone;
    QStringList nowDisabled;
    const QString folder = core::ShipPluginFolder();
    for (const QString& ship : ships) {
        FindShipMenu(ship);
        problems << disablePlugin(ship).problem;
        // The lists and the tree follow the disk: an entry moves only when its file did.
        struct stat st;
        if (!platform::statAnyCase(folder + ship + QStringLiteral(".py"), &st))
            gone.insert(ship);
        if (platform::statAnyCase(folder + ship + QStringLiteral(".Disabled"), &st))
            nowDisabled << ship;
    }
    // The lists change once for all of them, each in one pass.
    if (!gone.isEmpty()) {
        m_tree.removeShips(gone);
        m_enabled.removeIf([&](const QString& name) { return gone.contains(name); });
    }
    // added holds only names new to m_disabled, sorted, so std::merge of the two sorted lists
    // keeps m_disabled in listOrderLess order.
    QSet<QString> listed(m_disabled.cbegin(), m_disabled.cend());
    QStringList added;
    for (const QString& ship : nowDisabled) {
        if (listed.contains(ship))
            continue;
        listed.insert(ship);
        added << ship;
    }
    if (!added.isEmpty()) {
        sortListOrder(added);
        QStringList merged;
        merged.reserve(m_disabled.size() + added.size());
        std::merge(m_disabled.cbegin(), m_disabled.cend(), added.cbegin(), added.cend(), std::back_inserter(merged),
                   [](const QString& a, const QString& b) { return listOrderLess(a, b); });
        m_disabled = std::move(merged);
    }
    changed();
    return problems;
}

void MenusCommands::EnableShips()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), kNoWaitNoCut);
    const QList<int> open = m_tree.openMenus();
    closeAllMenus();
    QStringList problems;
    const QStringList chosen = m_disabledSelection;
    {
        const core::PluginFolderLock lock;
        if (!pluginsHeld(lock, QStringLiteral("No Ship was Enabled"))) {
            reopen(open);
            return;
        }
        const platform::CommandScope scope;
        // Enabled from the end of the selection; a plugin that fails keeps its place in m_disabled
        // and adds its problem.
        for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) {
            const SwitchResult result = enablePlugin(*it);
            if (!result.ok) {
                problems << result.problem;
                continue;
            }
            m_disabled.removeAll(*it);
            insertSorted(m_enabled, *it);
        }
    }
    m_disabledSelection.clear();
    reopen(open);
    if (!problems.isEmpty())
        Pac_Say(problems.join(kCrLf), kWarning);
    // The check may disable a plugin that was just enabled.
    CheckEnabledShips();
}

void MenusCommands::DisableShips()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), kNoWaitNoCut);
    const std::optional<QBMenuTree::Choice> choice = m_tree.choice();
    // Cleared first, so the choice goes even when nothing is disabled.
    m_tree.clearChoice();
    if (!choice || !m_enabled.contains(choice->ship))
        return;
    QString problem;
    {
        const core::PluginFolderLock lock;
        if (!pluginsHeld(lock, QStringLiteral("The Ship was not Disabled")))
            return;
        problem = disableOne(choice->ship);
    }
    if (!problem.isEmpty())
        Pac_Say(problem, kWarning);
}

void MenusCommands::DeleteShips()
{
    // With SND_FILENAME alone the beep plays through before the next step.
    PlaySfx(QStringLiteral("CommandBeep.wav"), SND_FILENAME);
    QStringList enabledTargets;
    if (const std::optional<QBMenuTree::Choice> choice = m_tree.choice(); choice && m_enabled.contains(choice->ship))
        enabledTargets << choice->ship;
    const QStringList disabledTargets = m_disabledSelection;
    QStringList ships = enabledTargets;
    for (const QString& ship : disabledTargets)
        if (!ships.contains(ship))
            ships << ship;
    if (ships.isEmpty()) {
        Pac_Say(QStringLiteral("You did not Select a Ship to Delete!!! Choose a Ship in the QB Menus or in the "
                               "Disabled Ships first."),
                kWarning);
        return;
    }
    PlaySfx(QStringLiteral("Question.wav"), kNoWaitNoCut);
    // Only a "Yes" deletes: a box closed without an answer deletes nothing.
    const QString question =
        ships.size() == 1
            ? QStringLiteral("Are you sure you want to Delete the Ship %1??? Its Plugin files are deleted from your "
                             "Hard Drive!")
                  .arg(ships.first())
            : QStringLiteral("Are you sure you want to Delete these Ships: %1??? Their Plugin files are deleted "
                             "from your Hard Drive!")
                  .arg(ships.join(QStringLiteral(", ")));
    if (Pac_Question(question, kQuestion) != QLatin1String("Yes"))
        return;

    QStringList problems;
    {
        const core::PluginFolderLock lock;
        if (!pluginsHeld(lock, QStringLiteral("No Ship was Deleted")))
            return;
        const platform::CommandScope scope;
        // Chosen enabled ships leave the open menus before their files are deleted; selected
        // disabled ones go through deleteDisabledPlugin.
        for (const QString& ship : enabledTargets) {
            removeFromTree(ship);
            const SwitchResult result = deletePluginFiles(ship);
            if (!result.ok)
                problems << result.problem;
        }
        for (auto it = disabledTargets.crbegin(); it != disabledTargets.crend(); ++it) {
            const SwitchResult result = deleteDisabledPlugin(*it);
            if (!result.ok)
                problems << result.problem;
        }
    }
    m_tree.clearChoice();
    // Lists and menus are rebuilt from disk and checked again.
    FillPluginLists();
    if (problems.isEmpty())
        Pac_Say(QStringLiteral("Delete Complete... The Ship no longer Exists as a Plugin!"), kInformation);
    else
        Pac_Say(QStringLiteral("Not every Ship could be Deleted:") + kCrLf + problems.join(kCrLf), kWarning);
}

}  // namespace gametools
