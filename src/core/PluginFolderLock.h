#pragma once
// Held for one command that reads, changes and writes back the game's ship
// plugins ("\scripts\Custom\Ships\"), or renames, deletes or replaces them:
// the lock file ".Ships.lock" beside that folder, so that two programs
// changing the same plugins lose neither change. Every such command takes it
// before the locks of the game's TGL tables (GameTablesLock), never after.
// The weapon-sound plugins ("\scripts\Custom\Autoload\") have a lock of
// their own, ".Autoload.lock" beside their folder.

#include <QString>

#include <memory>

namespace platform {
class LockFile;
}

namespace core {

// The game's folders of plugins, below the game folder.
inline constexpr char kShipPluginFolder[] = "\\scripts\\Custom\\Ships";
inline constexpr char kSoundPluginFolder[] = "\\scripts\\Custom\\Autoload";

class PluginFolderLock {
public:
    // Folder: one of the folders above.
    explicit PluginFolderLock(const char* folder = kShipPluginFolder);
    ~PluginFolderLock();
    PluginFolderLock(const PluginFolderLock&) = delete;
    PluginFolderLock& operator=(const PluginFolderLock&) = delete;

    // True when held, and when the game has no plugin folder (nothing to
    // guard, nothing locked).
    bool locked() const { return m_reason.isEmpty(); }
    // True when a lock is held: false where the folder did not exist yet.
    bool held() const;
    // When not locked: the folder (Windows form) and why.
    QString path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    std::unique_ptr<platform::LockFile> m_lock;
    QString m_path;
    QString m_reason;
};

}  // namespace core
