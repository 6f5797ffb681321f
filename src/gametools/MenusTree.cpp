// The menu tree: menus opened with the enabled ships whose plugins use
// their words, ships chosen, the tree kept in step with the lists.
#include "gametools/MenusCommands.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipPlugin.h"
#include "platform/CodePage.h"

namespace gametools {

void MenusCommands::removeFromTree(const QString& ship)
{
    for (int menu : m_tree.openMenus())
        m_tree.removeShip(menu, ship);
}

QStringList MenusCommands::shipsOfMenu(int menu)
{
    const QByteArray words = platform::toAnsi(core::PluginMenuGroup(m_tree.menuCaption(menu)));
    QStringList ships;
    const int total = int(m_enabled.size());
    for (int i = 0; i < total; ++i) {
        report(i + 1, total);
        if (m_texts.text(m_enabled[i]).contains(words))
            ships << m_enabled[i];
    }
    return ships;
}

void MenusCommands::FindShipMenu(const QString& ship)
{
    const QByteArray text = m_texts.text(ship);
    for (int menu = 0; menu < m_tree.menuCount(); ++menu) {
        if (text.contains(platform::toAnsi(core::PluginMenuGroup(m_tree.menuCaption(menu))))) {
            m_menuIndex = menu;
            return;
        }
    }
}

void MenusCommands::clickMenu(int menu)
{
    if (menu < 0 || menu >= m_tree.menuCount())
        return;
    PlaySfx(QStringLiteral("Click.wav"), kNoWaitNoCut);
    if (m_tree.isOpen(menu)) {
        m_tree.close(menu);
        return;
    }
    m_menuIndex = menu;
    m_openedByUser = menu;
    const QStringList ships = shipsOfMenu(menu);
    if (ships.isEmpty())
        PlaySfx(QStringLiteral("Click.wav"), kNoWaitNoCut);  // the menu closes again at once
    m_tree.open(menu, ships);
}

void MenusCommands::clickShip(int menu, const QString& ship)
{
    PlaySfx(QStringLiteral("Click.wav"), kNoWaitNoCut);
    m_tree.choose(menu, ship);
}

void MenusCommands::closeAllMenus()
{
    for (int menu : m_tree.openMenus()) {
        PlaySfx(QStringLiteral("Click.wav"), kNoWaitNoCut);
        m_tree.close(menu);
    }
    changed();
}

void MenusCommands::reopen(const QList<int>& menus)
{
    for (int menu : menus)
        m_tree.close(menu);
    for (int menu : menus)
        m_tree.open(menu, shipsOfMenu(menu));
    m_tree.clearChoice();
    changed();
}

}  // namespace gametools
