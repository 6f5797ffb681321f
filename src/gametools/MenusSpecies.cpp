// The Quick Battle species menus: the custom menus read from the species
// file, Add QB Menu and Delete QB Menu.
#include "gametools/MenusCommands.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "core/ShipPlugin.h"
#include "gametools/MenusShared.h"
#include "gametools/PluginRefile.h"
#include "gametools/QBMenus.h"
#include "platform/CodePage.h"

namespace gametools {

using namespace menus;

namespace {

// Reads both tables of custom menus; says why and answers false when one
// cannot be read (nothing is then written).
const QString kNotRead = QStringLiteral("The QB Menus were not changed, a file could not be read: ");

// Shows the read problem after kNotRead as Critical, so the caller only has to return.
bool loadTables(SpeciesTables& tables)
{
    QString problem;
    if (tables.load(&problem))
        return true;
    Pac_Say(kNotRead + problem, kCritical);
    return false;
}

// True when an entry name is one of the game's own menus, as the species box
// shows it or as plugins write it (letter case ignored, as TGL keys are).
bool isGamesOwnMenu(const QString& entry)
{
    // Matches either spelling of each stock species, its caption or its PluginMenuGroup form.
    for (const QString& stock : core::StockSpecies())
        if (entry.compare(stock, Qt::CaseInsensitive) == 0
            || entry.compare(core::PluginMenuGroup(stock), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// Only the custom menu the user last opened can be deleted. The tree puts the kStockSpeciesCount
// stock menus first, so index kStockSpeciesCount + 2 maps to m_species[2]. A stock menu or an
// index past the list answers nullopt.
std::optional<QString> MenusCommands::menuToDelete() const
{
    if (!m_openedByUser)
        return std::nullopt;
    const int custom = *m_openedByUser - core::kStockSpeciesCount;
    if (custom < 0 || custom >= m_species.size())
        return std::nullopt;
    return m_species[custom];
}

// Rereads the custom names; the tree changes only through LoadCustomQBMenus.
void MenusCommands::FillSpeciesLists()
{
    m_species = readCustomSpecies();
}

void MenusCommands::LoadCustomQBMenus()
{
    m_tree.setCustomMenus(m_species);
    changed();
}

void MenusCommands::AddQBMenu()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), SND_FILENAME);
    PlaySfx(QStringLiteral("Specify.wav"), kNoWait);
    // Set before the box opens, so the user sees the form a name takes.
    Pac_SetInputHint(QStringLiteral("Breen -> Breen Ships"));
    const QString name = Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), kInformation);
    if (name.isEmpty())
        return;
    closeAllMenus();

    // The entry name is the form the tables and m_species hold, and it must fit the ANSI code page
    // of the TGL files.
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
    // A name that duplicates a custom or stock menu is refused, and the tables are released before
    // the warning waits.
    if (tables.holds(entry) || isGamesOwnMenu(entry)) {
        tables.release();
        Pac_Say(QStringLiteral("There is already a QB Menu called ") + entry
                    + QStringLiteral("!!! Please choose another Name."),
                kWarning);
        return;
    }
    // The typed name goes to the tables; m_species gets the entry only after a successful write.
    tables.add(name);
    if (!tables.write(&problem)) {
        Pac_Say(QStringLiteral("The QB Menus were not changed, a file could not be written: ") + problem, kCritical);
        return;
    }
    m_species << entry;
    Pac_Say(QStringLiteral("The QB Species Menu has been Updated!"), kInformation);
    LoadCustomQBMenus();
}

void MenusCommands::DeleteQBMenu()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), kNoWaitNoCut);
    closeAllMenus();
    const std::optional<QString> menu = menuToDelete();
    if (!menu)
        return;
    PlaySfx(QStringLiteral("Question.wav"), kNoWait);
    if (Pac_Question(QStringLiteral("Are you sure you want to Delete the QB Menu ") + *menu + QStringLiteral("???"),
                     kQuestion)
        != QLatin1String("Yes"))
        return;
    // The file work and its messages live in removeMenu, which FinishBegunMenuDeletion shares.
    removeMenu(*menu);
}

// Offers to finish a menu deletion left unfinished. m_askedToFinish is set before the question, so
// the offer comes at most once per object, whatever the answer.
void MenusCommands::FinishBegunMenuDeletion()
{
    if (m_askedToFinish)
        return;
    const std::optional<QString> menu = UnfinishedMenuDeletion();
    if (!menu)
        return;
    m_askedToFinish = true;
    PlaySfx(QStringLiteral("Question.wav"), kNoWait);
    if (Pac_Question(QStringLiteral("The QB Menu %1 was being Deleted when Vantrel stopped: it is still in the Game, "
                                    "and some of its Ships may be under the \"Other Ships\" Menu already. Finish "
                                    "Deleting it now???")
                         .arg(*menu),
                     kQuestion)
        != QLatin1String("Yes")) {
        Pac_Say(QStringLiteral("The QB Menu %1 stays as it is for now: Delete QB Menu finishes it whenever you like.")
                    .arg(*menu),
                kInformation);
        return;
    }
    // Open menus are closed before removal, as DeleteQBMenu does.
    closeAllMenus();
    removeMenu(*menu);
}

// Takes the plugin lock, loads the tables, and either drops a stock-named menu from the species
// file or removes the menu with its ships. read separates an unreadable file from a failed write.
// After the messages, m_openedByUser is cleared and species and tree reload from disk, even after
// a failure.
void MenusCommands::removeMenu(const QString& menu)
{
    QString problem;
    RefileReport refiled;
    bool removed = false;
    bool read = false;
    // A custom menu bearing the caption of one of the game's own (a species
    // file from elsewhere) leaves only the program's list: the game's entry
    // and the ships under that menu stay.
    const bool gamesOwn = isGamesOwnMenu(menu);
    {
        // The plugins first, then the tables: the order every command
        // keeps. Both are let go before anything is said.
        const core::PluginFolderLock plugins;
        if (!pluginsHeld(plugins, QStringLiteral("The QB Menu was not Removed")))
            return;
        SpeciesTables tables;
        read = tables.load(&problem);
        if (read && gamesOwn) {
            tables.removeFromSpeciesFile(menu);
            removed = tables.write(&problem);
        } else if (read) {
            removed = RemoveMenuWithShips(tables, menu, &refiled, &problem);
        }
    }
    if (!read) {
        Pac_Say(kNotRead + problem, kCritical);
        return;
    }
    // Refiled plugins have changed texts, so the cache is dropped.
    m_texts.clear();
    if (removed && gamesOwn) {
        Pac_Say(QStringLiteral("%1 is one of the Game's own QB Menus: it has been taken off your list of QB Menus, "
                               "and the Game keeps it with its Ships!")
                    .arg(menu),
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
    // Plugins that could not be moved are named in every outcome.
    if (!refiled.failed.isEmpty())
        Pac_Say(QStringLiteral("These Ship plugins could not be moved to the \"Other Ships\" Menu: ")
                    + refiled.failed.join(QStringLiteral(", ")),
                kCritical);
    m_openedByUser.reset();
    FillSpeciesLists();
    LoadCustomQBMenus();
}

}  // namespace gametools
