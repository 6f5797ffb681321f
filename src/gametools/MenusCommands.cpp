/*
 * Holds the Menus page's callbacks and the check of the plugin folder lock.
 */
#include "gametools/MenusCommands.h"

#include "core/Pac_Helper.h"
#include "gametools/MenusShared.h"

namespace gametools {

namespace menus {

// Says why the lock failed, prefixed by What, and returns false when the plugin folder is not
// held.
bool pluginsHeld(const core::PluginFolderLock& lock, const QString& what)
{
    if (lock.locked())
        return true;
    Pac_Say(what + QStringLiteral(", the Ship plugin folder ") + lock.path() + QStringLiteral(" could not be locked: ")
                + lock.reason(),
            kCritical);
    return false;
}

}  // namespace menus

MenusCommands::MenusCommands(ShipCheck check) : m_check(std::move(check)) {}

// The callbacks are optional: an unset one is skipped.
void MenusCommands::changed()
{
    if (m_changed)
        m_changed();
}

void MenusCommands::report(int done, int total)
{
    if (m_progress)
        m_progress(done, total);
}

}  // namespace gametools
