#pragma once
// File operations with Windows' meaning. Every path is taken in Windows form
// or native form (see WinPath.h); failures give an error code (an errno
// value, or kLeadsOut) that errorText() turns into the system's message.
// A path in the game or program folder is worked on beneath that folder
// (RootFolders.h): a link that leads out is refused, never followed.

#include <QString>
#include <QStringList>

namespace platform {

// Deletes one file (never a folder). A link is deleted itself, never what it
// names. Returns 0 or an error code.
int deleteFile(const QString& path);

// Gives a file (or folder) another name, in one step. As on Windows, an
// existing Destination (in any letter case) is never replaced: the rename is
// refused with EEXIST and nothing changes. Returns 0 or an error code.
int renameFile(const QString& source, const QString& destination);

// Makes a folder and the folders above it that are missing; one that is
// there already is no failure. Returns 0 or an error code.
int createFolders(const QString& path);
// Makes one folder, whose folder must exist; one that is there already is
// no failure. Returns 0 or an error code.
int createFolder(const QString& path);
// Removes an empty folder. Returns 0 or an error code.
int removeFolder(const QString& path);

// Gives the owner the right to write a file (Windows' read-only mark
// cleared). Returns 0 or an error code.
int addOwnerWrite(const QString& path);

// The names in a folder, sorted without regard to case (then by case):
// files (a link counts as what it leads to inside its root folder; one that
// leads out of it counts as a file, whose every open is refused), folders,
// or both; names beginning with "." only
// when asked; Pattern (empty for all) with '*' and '?', matched without
// regard to case. A folder that cannot be read gives none. AsStored gives
// them unsorted, in the folder's own order, for a caller that sorts later or
// compares a listing with the one before.
enum class Listed { Files = 1, Folders = 2, Both = 3 };
enum class Order { ByName, AsStored };
QStringList listFolder(const QString& path, Listed kinds, const QString& pattern = QString(), bool hidden = false,
                       Order order = Order::ByName);

// Copies Source to Destination. When failIfExists is true and Destination
// exists, nothing is changed and an error code is returned. The copy is
// written beside Destination and renamed into place in one step, so a failed
// copy leaves Destination as it was (or absent) and no stray file. A replaced
// file keeps its permissions; a read-only one (no write permission at all) is
// refused, as Windows refuses it. The time stamps follow Source. The copy
// reaches the disk before it takes Destination's place, unless Flush is
// false (many files that can be copied again, as a package's).
int copyFile(const QString& source, const QString& destination, bool failIfExists, bool flush = true);

// True when a file or folder matches. The last component may hold the
// wildcards '*' and '?', matched without regard to case; as on Windows, a
// pattern ending in ".*" also matches names without an extension.
bool exists(const QString& pattern);
// True when this very file or folder exists: '*' and '?' are plain characters.
bool existsLiteral(const QString& path);
// The name of the file a path names, as it is spelt on disk (each part
// matched without regard to case, as Windows matches it); empty when there
// is no such file (a folder is none).
QString fileNameOnDisk(const QString& path);

// The temporary folder, in native form, ending in "/".
QString tempPath();
// Creates a new, empty file with a unique, unpredictable name beginning with
// Prefix in the temporary folder, readable by its owner only; it stays until
// somebody deletes it. On success returns 0 and sets *path (native form); else
// an error code. A Prefix holding a separator is refused.
int createTempFile(const QString& prefix, QString* path);

// The error code of the last failed file operation of this thread.
int lastError();
// The system's message text for an error code, ending with a line end;
// "Unknown Win32 Error." when the system has none.
QString errorText(int code);

}  // namespace platform
