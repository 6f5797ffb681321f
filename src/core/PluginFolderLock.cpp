/*
 * Takes the lock for one plugin folder below the game folder. With no game path, or no such folder
 * yet, nothing is locked and the reason stays empty, so locked() is true. Otherwise a failed
 * lock's error text becomes the reason.
 */
#include "core/PluginFolderLock.h"

#include "core/LIB_Vantrel.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace core {

PluginFolderLock::PluginFolderLock(const char* gameFolder)
{
    if (LIB().GamePath.isEmpty())
        return;
    const QString given = LIB().GamePath + QLatin1String(gameFolder);
    m_path = platform::shownPath(given);
    const QString folder = platform::nativePath(given);
    if (!QFileInfo(folder).isDir())
        return;
    m_lock = std::make_unique<platform::LockFile>(folder);
    if (!m_lock->locked())
        m_reason = m_lock->errorString();
}

PluginFolderLock::~PluginFolderLock() = default;

bool PluginFolderLock::held() const { return m_lock && m_lock->locked(); }

}  // namespace core
