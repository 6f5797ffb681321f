/*
 * Runs the Quick Battle menus page, keeping the custom species names, the enabled and disabled
 * ship plugin lists and the menu tree in step with the files on disk. Each command plays its sound
 * and takes the plugin folder lock inside a block. It then changes files, moves names between
 * m_enabled and m_disabled (both kept in listOrderLess order), updates the tree, and reports the
 * outcome once the lock's block has closed. FillPluginLists and EnableShips end with
 * CheckEnabledShips, which hands to disableMany every enabled ship whose script is missing or
 * whose check finds missing files. m_texts caches plugin texts and is cleared whenever plugins may
 * have changed, while changed() and report() forward to optional callbacks.
 */
#include "gametools/MenusPage.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"
#include "gametools/ShipPlugin.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace gametools {

namespace {

// Message kinds passed to Pac_Say, Pac_Question and Pac_InputBox; kCrLf joins the lines of a
// message that has several lines.
const QString kInformation = QStringLiteral("Information");
const QString kWarning = QStringLiteral("Warning");
const QString kCritical = QStringLiteral("Critical");
const QString kQuestion = QStringLiteral("Question");
const QString kCrLf = QStringLiteral("\r\n");

// Plays a file of the program's Sfx folder, so "Click.wav" becomes ProgramFolder() +
// "\Sfx\Click.wav"; mode carries the PlaySound flags below.
void playSfx(const char* name, std::uint32_t mode)
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\") + QLatin1String(name), 0, mode);
}

// With SND_ASYNC the call returns without waiting for the sound, and SND_NOSTOP also leaves a
// sound already playing uncut; calls made with SND_FILENAME alone wait until the sound ends.
constexpr std::uint32_t kNoWait = SND_FILENAME | SND_ASYNC;                    // 0x20001
constexpr std::uint32_t kNoWaitNoCut = SND_FILENAME | SND_ASYNC | SND_NOSTOP;  // 0x20011

// The ship scripts of the game ("*.py" of "\scripts\ships\"). The game
// finds a script whatever the case of its letters, and so does find(): the
// exact spelling first, else the first in name order of those that differ
// only by case; the answer is the name as the disk spells it, or empty.
struct ShipScripts {
    // Every script name exactly as listed, used for the first test in find().
    QSet<QString> exact;
    // Maps a case-folded name to the listed spelling the constructor inserted last for that key.
    QHash<QString, QString> folded;

    ShipScripts()
    {
        // With no game path both sets stay empty, so find() answers empty for every name and
        // CheckEnabledShips reports each enabled ship as not found.
        if (LIB().GamePath.isEmpty())
            return;
        const QStringList files = platform::listFolder(LIB().GamePath + QStringLiteral("\\scripts\\ships\\"),
                                                       platform::Listed::Files, QStringLiteral("*.py"));
        // Walking the listing from its end lets each later insert into folded overwrite an earlier
        // one, so the spelling kept is the one nearest the front: with "Galaxy.py" listed before
        // "galaxy.py", folded keeps "Galaxy.py".
        for (auto it = files.crbegin(); it != files.crend(); ++it) {
            exact.insert(*it);
            folded.insert(it->toCaseFolded(), *it);
        }
    }
    QString find(const QString& fileName) const
    {
        // A name spelled as on disk returns itself; otherwise the folded lookup gives the disk
        // spelling, and QHash::value gives an empty string when no script matches even by case.
        return exact.contains(fileName) ? fileName : folded.value(fileName.toCaseFolded());
    }
};

// Restores the sound switch however the check ends.
class SoundsOff {
public:
    // Saves the switch and turns sound effects off for the object's lifetime; copying is deleted
    // so the saved value is put back exactly once.
    SoundsOff() : m_was(LIB().SoundFXOn) { LIB().SoundFXOn = false; }
    ~SoundsOff() { LIB().SoundFXOn = m_was; }
    SoundsOff(const SoundsOff&) = delete;
    SoundsOff& operator=(const SoundsOff&) = delete;

private:
    bool m_was;
};

// The list must already be in listOrderLess order; lower_bound finds the first entry not less than
// name, so the list stays sorted and a name equal to an existing one goes before it.
void insertSorted(QStringList& list, const QString& name)
{
    const auto at = std::lower_bound(list.begin(), list.end(), name, listOrderLess);
    list.insert(at, name);
}

// Reads both tables of custom menus; says why and answers false when one
// cannot be read (nothing is then written).
const QString kNotRead = QStringLiteral("The QB Menus were not changed, a file could not be read: ");

bool loadTables(SpeciesTables& tables)
{
    QString problem;
    if (tables.load(&problem))
        return true;
    Pac_Say(kNotRead + problem, kCritical);
    return false;
}

// True when the plugin folder is held; else says why nothing was changed.
bool pluginsHeld(const core::PluginFolderLock& lock, const QString& what)
{
    // The message joins what, the folder path and the lock's reason, as in "No Ship was Enabled,
    // the Ship plugin folder ... could not be locked: ...".
    if (lock.locked())
        return true;
    Pac_Say(what + QStringLiteral(", the Ship plugin folder ") + lock.path() + QStringLiteral(" could not be locked: ")
                + lock.reason(),
            kCritical);
    return false;
}

// True when an entry name is one of the game's own menus, as the species box
// shows it or as plugins write it (letter case ignored, as TGL keys are).
bool isGamesOwnMenu(const QString& entry)
{
    // Each stock species is tried in two spellings, its caption and its PluginMenuGroup form, and
    // the first match answers true.
    for (const QString& stock : StockSpecies())
        if (entry.compare(stock, Qt::CaseInsensitive) == 0
            || entry.compare(PluginMenuGroup(stock), Qt::CaseInsensitive) == 0)
            return true;
    return false;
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

// m_check may be empty; CheckEnabledShips then counts every script it finds as having no missing
// files.
MenusPage::MenusPage(ShipCheck check) : m_check(std::move(check)) {}

// Only a menu the user opened can be deleted. The tree puts the kStockSpeciesCount stock menus
// first, so index kStockSpeciesCount + 1 maps to m_species[1]. A stock menu gives a negative index
// and answers nullopt, as does an index past the custom list.
std::optional<QString> MenusPage::menuToDelete() const
{
    if (!m_openedByUser)
        return std::nullopt;
    const int custom = *m_openedByUser - kStockSpeciesCount;
    if (custom < 0 || custom >= m_species.size())
        return std::nullopt;
    return m_species[custom];
}

// Replaces the names read from the species file; the tree shows them only after LoadCustomQBMenus.
void MenusPage::FillSpeciesLists()
{
    m_species = readCustomSpecies();
}

void MenusPage::LoadCustomQBMenus()
{
    m_tree.setCustomMenus(m_species);
    changed();
}

// The callback is optional, and with none set changes go unannounced.
void MenusPage::changed()
{
    if (m_changed)
        m_changed();
}

// Forwards progress as done out of total; shipsOfMenu and CheckEnabledShips call it once for each
// enabled plugin.
void MenusPage::report(int done, int total)
{
    if (m_progress)
        m_progress(done, total);
}

// Rereads both plugin lists from disk. The disabled selection is dropped because its names may no
// longer be listed, open menus are rebuilt from fresh texts, and the new enabled list is checked.
void MenusPage::FillPluginLists()
{
    const PluginLists lists = readPluginLists();
    m_enabled = lists.enabled;
    m_disabled = lists.disabled;
    m_disabledSelection.clear();
    // Plugins may have changed on disk since the menus were opened.
    m_texts.clear();
    reopen(m_tree.openMenus());
    CheckEnabledShips();
}

// Works in two passes. The first collects failures with sound effects off; the second disables all
// of them under one lock and one CommandScope, then shows a single message. quiet lives to the end
// of the outer block, so sounds stay off while that message is shown.
void MenusPage::CheckEnabledShips()
{
    struct Failure {
        QString ship;
        bool notFound = false;
    };
    QList<Failure> failures;
    {
        SoundsOff quiet;
        const ShipScripts scripts;
        const int total = int(m_enabled.size());
        // The walk runs from the end of m_enabled while report() counts up: with 5 ships, k = 4
        // reports 1 of 5 and k = 0 reports 5 of 5.
        for (int k = total - 1; k >= 0; --k) {
            const QString& ship = m_enabled[k];
            report(total - k, total);
            // The script is looked up as the disk spells it, so a plugin named "galaxy" still
            // finds "Galaxy.py".
            const QString script = scripts.find(ship + QStringLiteral(".py"));
            if (script.isEmpty()) {
                failures.append({ship, true});
                continue;
            }
            // Cleared before each check so nothing left from the previous ship is in it when
            // m_check runs; only the number m_check returns decides the failure.
            LIB().MissingFileCount = 0;
            const qint64 missing = m_check ? m_check(script) : 0;
            if (missing > 0)
                failures.append({ship, false});
        }
        // With no failure the check ends without taking the lock or showing a message.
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
            QStringList ships;
            for (const Failure& f : failures)
                ships << f.ship;
            // disableMany answers one problem per ship in the order given, so problems[i] belongs
            // to failures[i]; an empty entry means that ship had no problem.
            const QStringList problems = disableMany(ships);
            for (qsizetype i = 0; i < failures.size(); ++i) {
                const Failure& f = failures[i];
                lines << (f.notFound ? notFoundText(f.ship) : problemsText(f.ship));
                if (!problems[i].isEmpty())
                    lines << problems[i];
                anyNotFound = anyNotFound || f.notFound;
            }
        }
        // A single ship not found makes the whole message Critical, while problems alone make it a
        // Warning; one failure is shown on its own, several under a heading.
        const QString kind = anyNotFound ? kCritical : kWarning;
        if (failures.size() == 1)
            Pac_Say(lines.join(kCrLf), kind);
        else
            Pac_Say(QStringLiteral("These Ships have been Disabled:") + kCrLf + lines.join(kCrLf), kind);
    }
}

QString MenusPage::disableOne(const QString& ship)
{
    // disableMany answers one entry per ship, so constFirst has an element to return: the problem
    // text, empty when there was none.
    return disableMany({ship}).constFirst();
}

// Disables the named plugins one by one, then updates the lists from what the disk shows rather
// than from disablePlugin's answer. m_disabled must be in listOrderLess order on entry, as
// std::merge needs, and it stays that way. Answers one problem per ship, in order.
QStringList MenusPage::disableMany(const QStringList& ships)
{
    QStringList problems;
    QSet<QString> gone;
    QStringList nowDisabled;
    const QString folder = ShipPluginFolder();
    for (const QString& ship : ships) {
        // Sets m_menuIndex to the menu that holds the ship, if any, before its plugin is switched
        // off.
        FindShipMenu(ship);
        problems << disablePlugin(ship).problem;
        // The lists and the tree follow the disk: an entry moves only when its file did.
        if (!QFileInfo::exists(platform::nativePath(folder + ship + QStringLiteral(".py"))))
            gone.insert(ship);
        if (QFileInfo::exists(platform::nativePath(folder + ship + QStringLiteral(".Disabled"))))
            nowDisabled << ship;
    }
    // The lists change once for all of them, each in one pass.
    if (!gone.isEmpty()) {
        m_tree.removeShips(gone);
        m_enabled.removeIf([&](const QString& name) { return gone.contains(name); });
    }
    // A name already disabled, or given twice, is added only once.
    QSet<QString> listed(m_disabled.cbegin(), m_disabled.cend());
    QStringList added;
    for (const QString& ship : nowDisabled) {
        if (listed.contains(ship))
            continue;
        listed.insert(ship);
        added << ship;
    }
    if (!added.isEmpty()) {
        // added is sorted so both merge inputs follow listOrderLess: m_disabled {"A", "C"} with
        // added {"B"} gives {"A", "B", "C"}.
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

void MenusPage::removeFromTree(const QString& ship)
{
    // A ship may show under several open menus, so it is taken out of each one.
    for (int menu : m_tree.openMenus())
        m_tree.removeShip(menu, ship);
}

QStringList MenusPage::shipsOfMenu(int menu)
{
    // A plugin belongs to a menu when its text contains the menu's group text, converted to ANSI
    // bytes, anywhere; this is a plain byte search, so letter case counts.
    const QByteArray words = platform::toAnsi(PluginMenuGroup(m_tree.menuCaption(menu)));
    QStringList ships;
    const int total = int(m_enabled.size());
    for (int i = 0; i < total; ++i) {
        report(i + 1, total);
        if (m_texts.text(m_enabled[i]).contains(words))
            ships << m_enabled[i];
    }
    return ships;
}

void MenusPage::FindShipMenu(const QString& ship)
{
    // Tries the menus in tree order and keeps the first whose group text the plugin holds; when
    // none matches, m_menuIndex keeps its old value.
    const QByteArray text = m_texts.text(ship);
    for (int menu = 0; menu < m_tree.menuCount(); ++menu) {
        if (text.contains(platform::toAnsi(PluginMenuGroup(m_tree.menuCaption(menu))))) {
            m_menuIndex = menu;
            return;
        }
    }
}

void MenusPage::clickMenu(int menu)
{
    // Indices outside the tree are ignored without a sound.
    if (menu < 0 || menu >= m_tree.menuCount())
        return;
    playSfx("Click.wav", kNoWaitNoCut);
    // Clicking an open menu closes it and leaves m_openedByUser as it was.
    if (m_tree.isOpen(menu)) {
        m_tree.close(menu);
        return;
    }
    m_menuIndex = menu;
    // Recorded for menuToDelete, so the last menu the user opened is the one Delete QB Menu
    // targets.
    m_openedByUser = menu;
    const QStringList ships = shipsOfMenu(menu);
    if (ships.isEmpty())
        playSfx("Click.wav", kNoWaitNoCut);  // the menu closes again at once
    m_tree.open(menu, ships);
}

void MenusPage::clickShip(int menu, const QString& ship)
{
    playSfx("Click.wav", kNoWaitNoCut);
    m_tree.choose(menu, ship);
}

// Plays one click for each open menu; changed() runs once, even when nothing was open.
void MenusPage::closeAllMenus()
{
    for (int menu : m_tree.openMenus()) {
        playSfx("Click.wav", kNoWaitNoCut);
        m_tree.close(menu);
    }
    changed();
}

// All the given menus close before any reopens, and each gets its ships anew from m_enabled and
// m_texts; the chosen ship is cleared because it may no longer be listed.
void MenusPage::reopen(const QList<int>& menus)
{
    for (int menu : menus)
        m_tree.close(menu);
    for (int menu : menus)
        m_tree.open(menu, shipsOfMenu(menu));
    m_tree.clearChoice();
    changed();
}

void MenusPage::AddQBMenu()
{
    // SND_FILENAME alone plays the beep to its end before the prompt sound starts.
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\CommandBeep.wav"), 0, SND_FILENAME);
    playSfx("Specify.wav", kNoWait);
    const QString name = Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), kInformation);
    if (name.isEmpty())
        return;
    closeAllMenus();

    // The entry name is the form m_species and the tables hold; it must fit the ANSI code page
    // before any file is read.
    const QString entry = speciesEntryName(name);
    if (!platform::ansiCanHold(entry)) {
        Pac_Say(QStringLiteral("The QB Menu Name ") + name
                    + QStringLiteral(" holds Letters the Game's TGL files cannot hold!!! Please choose another Name."),
                kWarning);
        return;
    }
    if (const QString problem = menuNameProblem(name); !problem.isEmpty()) {
        Pac_Say(QStringLiteral("The QB Menu Name ") + name + QStringLiteral(" can't be used: ") + problem
                    + QStringLiteral("!!! Please choose another Name."),
                kWarning);
        return;
    }
    SpeciesTables tables;
    if (!loadTables(tables))
        return;
    QString problem;
    if (tables.holds(entry) || isGamesOwnMenu(entry)) {
        // The tables are let go before the warning waits on the user.
        tables.release();
        Pac_Say(QStringLiteral("There is already a QB Menu called ") + entry
                    + QStringLiteral("!!! Please choose another Name."),
                kWarning);
        return;
    }
    // The tables take the typed name, while m_species gets the entry name only after the write
    // succeeds; a failed write leaves m_species and the tree as they were.
    tables.add(name);
    if (!tables.write(&problem)) {
        Pac_Say(QStringLiteral("The QB Menus were not changed, a file could not be written: ") + problem, kCritical);
        return;
    }
    m_species << entry;
    Pac_Say(QStringLiteral("The QB Species Menu has been Updated!"), kInformation);
    LoadCustomQBMenus();
}

void MenusPage::DeleteQBMenu()
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    // m_openedByUser survives the closing, so it still names the menu to delete.
    closeAllMenus();
    const std::optional<QString> menu = menuToDelete();
    if (!menu)
        return;
    playSfx("Question.wav", kNoWait);
    if (Pac_Question(QStringLiteral("Are you sure you want to Delete the QB Menu ") + *menu + QStringLiteral("???"),
                     kQuestion)
        != QLatin1String("Yes"))
        return;

    QString problem;
    RefileReport refiled;
    bool removed = false;
    // read separates a file that could not be read, where nothing was written, from one that could
    // not be written, where removed stays false.
    bool read = false;
    // A custom menu bearing the caption of one of the game's own (a species
    // file from elsewhere) leaves only the program's list: the game's entry
    // and the ships under that menu stay.
    const bool gamesOwn = isGamesOwnMenu(*menu);
    {
        // The plugins first, then the tables: the order every command
        // keeps. Both are let go before anything is said.
        const core::PluginFolderLock plugins;
        if (!pluginsHeld(plugins, QStringLiteral("The QB Menu was not Removed")))
            return;
        SpeciesTables tables;
        read = tables.load(&problem);
        if (read && gamesOwn) {
            tables.removeFromSpeciesFile(*menu);
            removed = tables.write(&problem);
        } else if (read) {
            // Moves the menu's ships to "Other Ships" and removes the menu; refiled lists the
            // plugins moved and those that failed, also when the removal itself fails.
            removed = RemoveMenuWithShips(tables, *menu, &refiled, &problem);
        }
    }
    if (!read) {
        Pac_Say(kNotRead + problem, kCritical);
        return;
    }
    // Refiling may have rewritten plugin texts, so the cache is dropped.
    m_texts.clear();
    if (removed && gamesOwn) {
        Pac_Say(QStringLiteral("%1 is one of the Game's own QB Menus: it has been taken off your list of QB Menus, "
                               "and the Game keeps it with its Ships!")
                    .arg(*menu),
                kInformation);
    } else if (removed) {
        Pac_Say(QStringLiteral("The Selected QB Menu Items have been Removed from the Game!"), kInformation);
        if (refiled.failed.isEmpty())
            Pac_Say(QStringLiteral("All ships that were under that Menu have been moved to the \"Other Ships\" Menu!"),
                    kInformation);
    } else {
        Pac_Say(QStringLiteral("The QB Menu could not be Removed, a file could not be written: ") + problem, kCritical);
        if (!refiled.moved.isEmpty())
            Pac_Say(QStringLiteral("These Ship plugins have been moved to the \"Other Ships\" Menu already: ")
                        + refiled.moved.join(QStringLiteral(", ")),
                    kWarning);
    }
    // Plugins that could not be moved are named whatever the outcome.
    if (!refiled.failed.isEmpty())
        Pac_Say(QStringLiteral("These Ship plugins could not be moved to the \"Other Ships\" Menu: ")
                    + refiled.failed.join(QStringLiteral(", ")),
                kCritical);
    // The next delete needs a fresh click on a menu; species and tree are reloaded from disk even
    // after a failure.
    m_openedByUser.reset();
    FillSpeciesLists();
    LoadCustomQBMenus();
}

void MenusPage::EnableShips()
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    // The open menus are remembered so they come back after closing, also when the lock cannot be
    // taken.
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
        // Each selected plugin is enabled on its own; a failure only adds its problem, and its
        // name stays in m_disabled.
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
    // Newly enabled ships are checked at once, and one that fails is disabled again.
    CheckEnabledShips();
}

void MenusPage::DisableShips()
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    const std::optional<QBMenuTree::Choice> choice = m_tree.choice();
    // Cleared before the test, so the choice is dropped even when nothing gets disabled.
    m_tree.clearChoice();
    if (!choice || !m_enabled.contains(choice->ship))
        return;
    QString problem;
    {
        const core::PluginFolderLock lock;
        if (!pluginsHeld(lock, QStringLiteral("The Ship was not Disabled")))
            return;
        // The warning waits until the lock's block has closed.
        problem = disableOne(choice->ship);
    }
    if (!problem.isEmpty())
        Pac_Say(problem, kWarning);
}

void MenusPage::DeleteShips()
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\CommandBeep.wav"), 0, SND_FILENAME);
    QStringList enabledTargets;
    if (const std::optional<QBMenuTree::Choice> choice = m_tree.choice(); choice && m_enabled.contains(choice->ship))
        enabledTargets << choice->ship;
    const QStringList disabledTargets = m_disabledSelection;
    // ships, holding no name twice, serves only the question; the deletes use enabledTargets and
    // disabledTargets.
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
    playSfx("Question.wav", kNoWaitNoCut);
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
        for (const QString& ship : enabledTargets) {
            // Taken out of the open menus before its files go.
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
    // Rebuilds both lists and the menus from disk and reruns the check, whatever was deleted.
    FillPluginLists();
    if (problems.isEmpty())
        Pac_Say(QStringLiteral("Delete Complete... The Ship no longer Exists as a Plugin!"), kInformation);
    else
        Pac_Say(QStringLiteral("Not every Ship could be Deleted:") + kCrLf + problems.join(kCrLf), kWarning);
}

}  // namespace gametools
