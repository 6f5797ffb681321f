#pragma once
// The folders the program's files lie in (the game folder, the program
// folder), and opens beneath them. Every open, replace, rename and delete of
// this layer whose path lies in one of these folders is made relative to the
// folder's open handle and never leaves it (BeneathRoot.h): a link that
// stays inside is followed, one that leads out (or "..") is
// refused with a message that names it. The folder itself may be a link (a
// game folder on another disk). A path in no such folder (a package chosen
// elsewhere, the temporary folder) is opened as it is.

#include "platform/BeneathRoot.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

namespace platform {

// The root folders, in Windows or native form (empty texts are skipped),
// asked for at every operation so that a changed game folder counts at once.
// Returns the provider that was set before.
using RootFoldersProvider = QStringList (*)();
RootFoldersProvider setRootFoldersProvider(RootFoldersProvider provider);

// The error code of a refusal: the path leads out of its root folder
// through a link or "..". errorText / systemReason give the message of the
// last refusal of this thread, which names the entry.
inline constexpr int kLeadsOut = -2;
// The message of this thread's last refusal.
QString lastLeadsOutText();

// A path (Windows or native form) placed in its root folder: its folder is
// opened beneath the root, and its last name kept, for the calls that work
// on a name in an open folder (unlinkat, renameat, mkdirat, openat).
class PlacedPath {
public:
    explicit PlacedPath(const QString& path);
    ~PlacedPath();
    PlacedPath(const PlacedPath&) = delete;
    PlacedPath& operator=(const PlacedPath&) = delete;

    // The folder is open.
    bool ok() const { return m_folder >= 0; }
    // errno, or kLeadsOut.
    int error() const { return m_error; }
    // The system's reason, or the refusal naming the link.
    QString problem() const;
    // The open folder (this object's), and its ownership for a caller that
    // keeps it longer.
    int folder() const { return m_folder; }
    int takeFolder();
    // The last name, as the path spells it.
    const QByteArray& name() const { return m_name; }
    // The native path, for messages and for calls that need one.
    const QString& native() const { return m_native; }

    // Opens the path itself. A link in the last place is followed while it
    // stays beneath the root. -1 with error() and problem() set.
    int open(int flags, mode_t mode = 0);
    // When the last name is a link that stays beneath the root, folder()
    // and name() name the file it leads to afterwards; a broken link is
    // left as it is (it is the entry itself that gets replaced). False, with
    // the refusal, when it leads out.
    bool followLastLink();

    struct Root;

private:
    bool fail(int code);
    bool refuse(const QByteArray& rel);

    QString m_native;
    std::shared_ptr<Root> m_root;
    QByteArray m_rel;  // below the root; empty when not in one
    QByteArray m_name;
    int m_folder = -1;
    int m_error = 0;
    QString m_problem;
};

// Opens a file or folder by path (Windows or native form) beneath its root
// folder, or as it is when it lies in none. -1 with errno set (kLeadsOut for
// a refusal), and *Problem (when given) saying why: the system's reason or
// the refusal.
int openPath(const QString& path, int flags, mode_t mode = 0, QString* problem = nullptr);

// The same for a QFile (which must not be open): Mode as QFile::open takes
// it (a missing file is made for writing unless ExistingOnly); only a file
// is opened, never a folder. False with *Problem (when given).
bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* problem = nullptr);

}  // namespace platform
