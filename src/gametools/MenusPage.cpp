#include "gametools/MenusPage.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"
#include "gametools/ShipPlugin.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace gametools {

namespace {

const QString kInformation = QStringLiteral("Information");
const QString kWarning = QStringLiteral("Warning");
const QString kCritical = QStringLiteral("Critical");
const QString kQuestion = QStringLiteral("Question");
const QString kCrLf = QStringLiteral("\r\n");

void playSfx(const char* name, std::uint32_t mode)
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\") + QLatin1String(name), 0, mode);
}

constexpr std::uint32_t kNoWait = SND_FILENAME | SND_ASYNC;                    // 0x20001
constexpr std::uint32_t kNoWaitNoCut = SND_FILENAME | SND_ASYNC | SND_NOSTOP;  // 0x20011

// The ship scripts of the game ("*.py" of "\scripts\ships\"), by exact file name.
QSet<QString> shipScriptNames()
{
    QSet<QString> names;
    if (LIB().GamePath.isEmpty())
        return names;
    const QString folder = platform::nativePath(LIB().GamePath + QStringLiteral("\\scripts\\ships\\"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.py")}, QDir::Files | QDir::System);
    for (const QString& file : files)
        names.insert(file);
    return names;
}

// Restores the sound switch however the check ends.
class SoundsOff {
public:
    SoundsOff() : m_was(LIB().SoundFXOn) { LIB().SoundFXOn = false; }
    ~SoundsOff() { LIB().SoundFXOn = m_was; }
    SoundsOff(const SoundsOff&) = delete;
    SoundsOff& operator=(const SoundsOff&) = delete;

private:
    bool m_was;
};

void insertSorted(QStringList& list, const QString& name)
{
    const auto at = std::lower_bound(list.begin(), list.end(), name, listOrderLess);
    list.insert(at, name);
}

// Reads both tables of custom menus; says why and answers false when one
// cannot be read (nothing is then written).
bool loadTables(SpeciesTables& tables)
{
    QString problem;
    if (tables.load(&problem))
        return true;
    Pac_Say(QStringLiteral("The QB Menus were not changed, a file could not be read: ") + problem, kCritical);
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

MenusPage::MenusPage(ShipCheck check) : m_check(std::move(check)) {}

std::optional<QString> MenusPage::menuToDelete() const
{
    if (m_openedByUser && m_species.contains(*m_openedByUser))
        return m_openedByUser;
    return std::nullopt;
}

void MenusPage::FillSpeciesLists()
{
    m_species = readCustomSpecies();
}

void MenusPage::LoadCustomQBMenus()
{
    m_tree.setCustomMenus(m_species);
    changed();
}

void MenusPage::changed()
{
    if (m_changed)
        m_changed();
}

void MenusPage::report(int done, int total)
{
    if (m_progress)
        m_progress(done, total);
}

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

void MenusPage::CheckEnabledShips()
{
    struct Failure {
        QString ship;
        bool notFound = false;
    };
    QList<Failure> failures;
    {
        SoundsOff quiet;
        const QSet<QString> scripts = shipScriptNames();
        const int total = int(m_enabled.size());
        for (int k = total - 1; k >= 0; --k) {
            const QString& ship = m_enabled[k];
            report(total - k, total);
            const QString script = ship + QStringLiteral(".py");
            if (!scripts.contains(script)) {
                failures.append({ship, true});
                continue;
            }
            LIB().MissingFileCount = 0;
            const qint64 missing = m_check ? m_check(script) : 0;
            if (missing > 0)
                failures.append({ship, false});
        }
        if (failures.isEmpty())
            return;

        QStringList lines;
        bool anyNotFound = false;
        {
            // Many plugins of one folder are switched off: its listing is read once.
            const platform::CommandScope scope;
            QStringList ships;
            for (const Failure& f : failures)
                ships << f.ship;
            const QStringList problems = disableMany(ships);
            for (qsizetype i = 0; i < failures.size(); ++i) {
                const Failure& f = failures[i];
                lines << (f.notFound ? notFoundText(f.ship) : problemsText(f.ship));
                if (!problems[i].isEmpty())
                    lines << problems[i];
                anyNotFound = anyNotFound || f.notFound;
            }
        }
        const QString kind = anyNotFound ? kCritical : kWarning;
        if (failures.size() == 1)
            Pac_Say(lines.join(kCrLf), kind);
        else
            Pac_Say(QStringLiteral("These Ships have been Disabled:") + kCrLf + lines.join(kCrLf), kind);
    }
}

QString MenusPage::disableOne(const QString& ship)
{
    return disableMany({ship}).constFirst();
}

QStringList MenusPage::disableMany(const QStringList& ships)
{
    QStringList problems;
    QSet<QString> gone;
    QStringList nowDisabled;
    const QString folder = ShipPluginFolder();
    for (const QString& ship : ships) {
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

void MenusPage::removeFromTree(const QString& ship)
{
    for (int menu : m_tree.openMenus())
        m_tree.removeShip(menu, ship);
}

QStringList MenusPage::shipsOfMenu(int menu)
{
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
    if (menu < 0 || menu >= m_tree.menuCount())
        return;
    playSfx("Click.wav", kNoWaitNoCut);
    if (m_tree.isOpen(menu)) {
        m_tree.close(menu);
        return;
    }
    m_menuIndex = menu;
    m_openedByUser = m_tree.menuCaption(menu);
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

void MenusPage::closeAllMenus()
{
    for (int menu : m_tree.openMenus()) {
        playSfx("Click.wav", kNoWaitNoCut);
        m_tree.close(menu);
    }
    changed();
}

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
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\CommandBeep.wav"), 0, SND_FILENAME);
    playSfx("Specify.wav", kNoWait);
    const QString name = Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), kInformation);
    if (name.isEmpty())
        return;
    closeAllMenus();

    const QString entry = speciesEntryName(name);
    if (!platform::ansiCanHold(entry)) {
        Pac_Say(QStringLiteral("The QB Menu Name ") + name
                    + QStringLiteral(" holds Letters the Game's TGL files cannot hold!!! Please choose another Name."),
                kWarning);
        return;
    }
    SpeciesTables tables;
    if (!loadTables(tables))
        return;
    QString problem;
    bool taken = tables.holds(entry);
    for (const QString& stock : StockSpecies())
        taken = taken || entry.compare(stock, Qt::CaseInsensitive) == 0
                || entry.compare(PluginMenuGroup(stock), Qt::CaseInsensitive) == 0;
    if (taken) {
        tables.release();
        Pac_Say(QStringLiteral("There is already a QB Menu called ") + entry
                    + QStringLiteral("!!! Please choose another Name."),
                kWarning);
        return;
    }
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
    closeAllMenus();
    const std::optional<QString> menu = menuToDelete();
    if (!menu)
        return;
    playSfx("Question.wav", kNoWait);
    if (Pac_Question(QStringLiteral("Are you sure you want to Delete the QB Menu ") + *menu + QStringLiteral("???"),
                     kQuestion)
        != QLatin1String("Yes"))
        return;

    SpeciesTables tables;
    if (!loadTables(tables))
        return;
    QString problem;
    tables.remove(*menu);
    // The ships move only once the menu is gone: a menu that stays keeps them.
    RefileReport refiled;
    if (tables.write(&problem)) {
        refiled = MoveMenuShipsToOther(*menu);
        m_texts.clear();
        Pac_Say(QStringLiteral("The Selected QB Menu Items have been Removed from the Game!"), kInformation);
        Pac_Say(QStringLiteral("All ships that were under that Menu have been moved to the \"Other Ships\" Menu!"),
                kInformation);
    } else {
        Pac_Say(QStringLiteral("The QB Menu could not be Removed, a file could not be written: ") + problem, kCritical);
    }
    if (!refiled.leftAlone.isEmpty())
        Pac_Say(QStringLiteral("These Ship plugins were left as they are, they lack the Menu lines to change: ")
                    + refiled.leftAlone.join(QStringLiteral(", ")),
                kWarning);
    if (!refiled.failed.isEmpty())
        Pac_Say(QStringLiteral("These Ship plugins could not be moved to the \"Other Ships\" Menu: ")
                    + refiled.failed.join(QStringLiteral(", ")),
                kCritical);
    m_openedByUser.reset();
    FillSpeciesLists();
    LoadCustomQBMenus();
}

void MenusPage::EnableShips()
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    const QList<int> open = m_tree.openMenus();
    closeAllMenus();
    QStringList problems;
    const QStringList chosen = m_disabledSelection;
    {
        const platform::CommandScope scope;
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
    CheckEnabledShips();
}

void MenusPage::DisableShips()
{
    playSfx("CommandBeep.wav", kNoWaitNoCut);
    const std::optional<QBMenuTree::Choice> choice = m_tree.choice();
    m_tree.clearChoice();
    if (!choice || !m_enabled.contains(choice->ship))
        return;
    const QString problem = disableOne(choice->ship);
    if (!problem.isEmpty())
        Pac_Say(problem, kWarning);
}

void MenusPage::DeleteShips()
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\CommandBeep.wav"), 0, SND_FILENAME);
    playSfx("Question.wav", kNoWaitNoCut);
    QStringList enabledTargets;
    if (const std::optional<QBMenuTree::Choice> choice = m_tree.choice(); choice && m_enabled.contains(choice->ship))
        enabledTargets << choice->ship;
    const QStringList disabledTargets = m_disabledSelection;
    // Only a "Yes" deletes: a box closed without an answer deletes nothing.
    if (Pac_Question(QStringLiteral("Are you sure you want to Delete all Selected Ships from Menu???"), kQuestion)
        != QLatin1String("Yes"))
        return;

    QStringList problems;
    {
        const platform::CommandScope scope;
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
    FillPluginLists();
    if (problems.isEmpty())
        Pac_Say(QStringLiteral("Delete Complete... The Ship no longer Exists as a Plugin!"), kInformation);
    else
        Pac_Say(QStringLiteral("Not every Ship could be Deleted:") + kCrLf + problems.join(kCrLf), kWarning);
}

}  // namespace gametools
