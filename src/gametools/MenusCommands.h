#pragma once
// The commands of the Game Tools screen's Menus page, apart from its widgets:
// the Quick Battle species menus ("Add QB Menu", "Delete QB Menu";
// MenusSpecies.cpp), the menu tree (MenusTree.cpp), and the game's ship
// plugins switched on, off or deleted, with the check of the enabled ships
// (MenusPluginSwitches.cpp). The page draws tree() and the lists and forwards
// its clicks here; every command talks to the user through the message API
// and plays its sounds through PlaySoundFX.

#include "gametools/PluginFolder.h"
#include "gametools/QBMenuTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace gametools {

// The integrity check of one ship script of the game's "\scripts\ships\"
// (by file name, "Galaxy.py"): the number of files it misses.
using ShipCheck = std::function<qint64(const QString& scriptFileName)>;
// Progress of plugins or scripts being read: Done of Total.
using ReadProgress = std::function<void(int done, int total)>;

class MenusCommands {
public:
    explicit MenusCommands(ShipCheck check = {});

    void setReadProgress(ReadProgress progress) { m_progress = std::move(progress); }
    // Told whenever the tree or the lists changed in the middle of a command
    // (before a message that the user reads over the page).
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    // The custom menus in the species file's order (the species box of the
    // Ship Plugin page lists them after the stock menus).
    const QStringList& customSpecies() const { return m_species; }
    // The enabled and disabled plugin names, each in list order.
    const QStringList& enabled() const { return m_enabled; }
    const QStringList& disabled() const { return m_disabled; }
    // The disabled entries the user selected (names); kept in step with the list.
    void setDisabledSelection(const QStringList& names) { m_disabledSelection = names; }
    const QStringList& disabledSelection() const { return m_disabledSelection; }

    const QBMenuTree& tree() const { return m_tree; }
    // The menu opened last (or found for a ship).
    int MenuIndex() const { return m_menuIndex; }
    // The custom menu that Delete QB Menu acts on: the menu the user opened
    // last, by its row, when that row is a custom menu; none otherwise.
    std::optional<QString> menuToDelete() const;

    // Reads the custom menus into the lists (and the tree's custom menus).
    void FillSpeciesLists();
    // Rebuilds the tree's custom menus from the list, every menu closed.
    void LoadCustomQBMenus();
    // Reads both plugin lists from the plugin folder, shows the open menus
    // with what is enabled now, then checks the enabled ships.
    void FillPluginLists();
    // Disables, with one message, every enabled plugin whose ship script is
    // missing or misses files: the scripts its ShipDef lines name (every
    // ship of a plugin that makes many), else the script named like the
    // plugin. Acts on nothing else.
    void CheckEnabledShips();

    // A click on a menu bar or its caption: opens a closed menu with the
    // enabled ships that belong to it (it stays closed when none does),
    // closes an open one.
    void clickMenu(int menu);
    // A click on a ship row: chooses that ship.
    void clickShip(int menu, const QString& ship);
    // Sets MenuIndex to the first menu whose plugin words the ship's plugin holds.
    void FindShipMenu(const QString& ship);
    // The enabled ships that belong to a menu, in list order.
    QStringList shipsOfMenu(int menu);

    // The page's commands.
    void AddQBMenu();
    void DeleteQBMenu();
    // A Delete QB Menu that was begun and not finished (the program was
    // stopped while it moved the menu's ships): says so, once for the page,
    // and finishes it when the user answers Yes.
    void FinishBegunMenuDeletion();
    void EnableShips();
    void DisableShips();
    void DeleteShips();

    // The scroll arrows; false at the bound.
    bool scrollUp() { return m_tree.scrollUp(); }
    bool scrollDown() { return m_tree.scrollDown(); }

private:
    // Delete QB Menu once the user has said Yes.
    void removeMenu(const QString& menu);
    void closeAllMenus();
    void reopen(const QList<int>& menus);
    // Takes a ship's rows out of every open menu listing it.
    void removeFromTree(const QString& ship);
    // Disables one ship and moves its entry as its files moved; what went
    // wrong, or the empty text.
    QString disableOne(const QString& ship);
    // The same for several ships, the lists and the tree changed once: what
    // went wrong with each, in order.
    QStringList disableMany(const QStringList& ships);
    void report(int done, int total);
    void changed();

    ShipCheck m_check;
    ReadProgress m_progress;
    std::function<void()> m_changed;
    QStringList m_species;
    QStringList m_enabled;
    QStringList m_disabled;
    QStringList m_disabledSelection;
    QBMenuTree m_tree;
    PluginTextCache m_texts;
    PluginCache<QStringList> m_scripts;  // the ship scripts each plugin's ships are made from
    int m_menuIndex = 0;
    // The row of the menu the user opened last: a custom menu may bear the
    // caption of one of the game's own.
    std::optional<int> m_openedByUser;
    bool m_askedToFinish = false;
};

}  // namespace gametools
