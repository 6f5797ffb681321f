/*
 * Keeps the Quick Battle menu tree as a list of menus, each with an open flag and a ship list,
 * plus the chosen ship and the panel's scroll top; all geometry is computed from that list when
 * asked. A closed menu always lists no ships, because close clears them, removals close a menu
 * they empty, and open refuses an empty list. That lets menuBarTop, panelHeight and rows count
 * ships without checking the open flag. Every change that removes rows records the panel's bottom
 * first and then calls settleScroll. close, removeShip and removeShips also drop a choice whose
 * row went, and setCustomMenus clears it outright.
 */
#include "gametools/QBMenuTree.h"

#include "core/ShipPlugin.h"

#include <algorithm>

namespace gametools {

// m_menus is still empty here, so the bound is the page bottom. The tree starts with the stock
// menus only, all closed, with the panel top at 120.
QBMenuTree::QBMenuTree()
{
    setCustomMenus({});
}

void QBMenuTree::setCustomMenus(const QStringList& customMenus)
{
    // The old bottom is taken before the menus are rebuilt; on the first build there is none, so
    // the page height stands in.
    const int bottom = m_menus.isEmpty() ? kPageHeight : m_panelTop + panelHeight();
    m_menus.clear();
    for (const QString& stock : core::StockSpecies())
        m_menus.append({stock, false, {}});
    for (const QString& caption : customMenus)
        m_menus.append({caption, false, {}});
    m_choice.reset();
    settleScroll(bottom);
}

QString QBMenuTree::menuCaption(int menu) const
{
    return menu >= 0 && menu < menuCount() ? m_menus[menu].caption : QString();
}

bool QBMenuTree::isOpen(int menu) const
{
    return menu >= 0 && menu < menuCount() && m_menus[menu].open;
}

QList<int> QBMenuTree::openMenus() const
{
    QList<int> open;
    for (int i = 0; i < menuCount(); ++i)
        if (m_menus[i].open)
            open << i;
    return open;
}

QStringList QBMenuTree::shipsOf(int menu) const
{
    return isOpen(menu) ? m_menus[menu].ships : QStringList();
}

void QBMenuTree::open(int menu, const QStringList& ships)
{
    // An open menu opened again has its ships replaced. Opening never moves the panel or the
    // choice.
    if (menu < 0 || menu >= menuCount() || ships.isEmpty())
        return;
    m_menus[menu].open = true;
    m_menus[menu].ships = ships;
}

void QBMenuTree::close(int menu)
{
    if (menu < 0 || menu >= menuCount())
        return;
    // The bottom is read before the rows go, so settleScroll can compare against it.
    const int bottom = m_panelTop + panelHeight();
    m_menus[menu].open = false;
    m_menus[menu].ships.clear();
    dropChoiceIfGone();
    settleScroll(bottom);
}

bool QBMenuTree::removeShip(int menu, const QString& ship)
{
    if (!isOpen(menu))
        return false;
    QStringList& ships = m_menus[menu].ships;
    // indexOf takes the first row of a name; a second row of the same name stays.
    const qsizetype at = ships.indexOf(ship);
    if (at < 0)
        return false;
    const int bottom = m_panelTop + panelHeight();
    ships.removeAt(at);
    // A menu whose last ship went shows closed, as a menu without ships does.
    if (ships.isEmpty())
        m_menus[menu].open = false;
    dropChoiceIfGone();
    settleScroll(bottom);
    return true;
}

void QBMenuTree::removeShips(const QSet<QString>& ships)
{
    const int bottom = m_panelTop + panelHeight();
    for (Menu& menu : m_menus) {
        if (!menu.open)
            continue;
        // The first row of each ship goes, as removeShip takes it.
        QSet<QString> gone;
        // The gone set lets only the first row of each name per menu go, as indexOf in removeShip
        // would. remove_if keeps the other rows in order.
        const auto kept = std::remove_if(menu.ships.begin(), menu.ships.end(), [&](const QString& ship) {
            if (!ships.contains(ship) || gone.contains(ship))
                return false;
            gone.insert(ship);
            return true;
        });
        menu.ships.erase(kept, menu.ships.end());
        if (menu.ships.isEmpty())
            menu.open = false;
    }
    // The panel comes down as far as removals one by one would bring it:
    // each keeps the bottom where it was, or at the page's bottom.
    settleScroll(bottom);
    // The choice is checked after all removals, against the final rows.
    dropChoiceIfGone();
}

void QBMenuTree::choose(int menu, const QString& ship)
{
    // A ship not listed under that open menu is ignored, and the previous choice stays.
    if (shipBarTop(menu, ship) >= 0)
        m_choice = Choice{menu, ship};
}

void QBMenuTree::dropChoiceIfGone()
{
    if (m_choice && shipBarTop(m_choice->menu, m_choice->ship) < 0)
        m_choice.reset();
}

int QBMenuTree::menuBarTop(int menu) const
{
    int rows = 0;
    // Each earlier menu adds its bar plus its ship rows. With menu 0 open listing 3 ships and menu
    // 1 closed, menu 2's top is (4 + 1) × 360 = 1800.
    for (int i = 0; i < menu && i < menuCount(); ++i)
        rows += 1 + int(m_menus[i].ships.size());
    return rows * kRowHeight;
}

int QBMenuTree::shipBarTop(int menu, const QString& ship) const
{
    if (!isOpen(menu))
        return -1;
    const qsizetype at = m_menus[menu].ships.indexOf(ship);
    // The ship at index at sits at+1 rows below its menu bar; the second ship under a bar at 1800
    // is at 2520.
    return at < 0 ? -1 : menuBarTop(menu) + int(at + 1) * kRowHeight;
}

int QBMenuTree::panelHeight() const
{
    // With 8 stock and 2 custom menus and 5 ship rows, added = 10 − 8 + 1 + 5 = 8, giving a height
    // of 2925 + 2880 = 5805.
    int added = menuCount() - core::kStockSpeciesCount + 1;  // the custom menus and the spare row
    for (const Menu& menu : m_menus)
        added += int(menu.ships.size());
    return kDesignHeight + added * kRowHeight;
}

void QBMenuTree::settleScroll(int bottomBefore)
{
    const int bound = std::min(bottomBefore, int(kPageHeight));
    const int height = panelHeight();
    // The panel steps down 60 at a time until its bottom reaches the bound or its top reaches 120.
    // For example, top −300 with a bottom of 3340 against a bound of 3700 takes six steps, ending
    // at top 60. Since tops start at 120 and move by 60, the loop lands on 120 exactly.
    while (m_panelTop < kPanelTopStart && m_panelTop + height < bound)
        m_panelTop += kScrollStep;
}

bool QBMenuTree::scrollUp()
{
    if (m_panelTop >= kPanelTopStart)
        return false;
    m_panelTop += kScrollStep;
    return true;
}

bool QBMenuTree::scrollDown()
{
    // At the design height of 2925 the bottom starts at 3045 and may rise in steps until it is at
    // or above 850.
    if (m_panelTop + panelHeight() <= kScrollBottom)
        return false;
    m_panelTop -= kScrollStep;
    return true;
}

QList<QBMenuTree::Row> QBMenuTree::rows() const
{
    QList<Row> rows;
    int top = 0;
    for (int i = 0; i < menuCount(); ++i) {
        const Menu& menu = m_menus[i];
        rows.append({Row::Kind::Menu, i, menu.caption, top, menu.open, false});
        top += kRowHeight;
        for (const QString& ship : menu.ships) {
            // The choice matches by name, so two rows of the same name under the chosen menu both
            // show selected.
            const bool chosen = m_choice && m_choice->menu == i && m_choice->ship == ship;
            rows.append({Row::Kind::Ship, i, ship, top, false, chosen});
            top += kRowHeight;
        }
    }
    // The spare row's top equals menuBarTop(menuCount()); all tops are within the panel, without
    // panelTop added.
    rows.append({Row::Kind::Spare, menuCount(), QString(), top, false, false});
    return rows;
}

}  // namespace gametools
