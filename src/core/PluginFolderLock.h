#pragma once
// Held for one command that reads, changes and writes back the game's ship
// plugins ("\scripts\Custom\Ships\"), or renames, deletes or replaces them:
// the lock file ".Ships.lock" beside that folder, so that two programs
// changing the same plugins lose neither change. Every such command takes it
// before the locks of the game's TGL tables (GameTablesLock), never after.

#include <QString>

#include <memory>

namespace platform {
class LockFile;
}

namespace core {

class PluginFolderLock {
public:
    PluginFolderLock();
    ~PluginFolderLock();
    PluginFolderLock(const PluginFolderLock&) = delete;
    PluginFolderLock& operator=(const PluginFolderLock&) = delete;

    // True when held, and when the game has no plugin folder (nothing to
    // guard, nothing locked).
    bool locked() const { return m_reason.isEmpty(); }
    // True when a lock is held: false where the folder did not exist yet.
    bool held() const;
    // When not locked: the plugin folder (Windows form) and why.
    QString path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    std::unique_ptr<platform::LockFile> m_lock;
    QString m_path;
    QString m_reason;
};

}  // namespace core
