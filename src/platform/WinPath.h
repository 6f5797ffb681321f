#pragma once
// Windows-style paths, as the game and its mods speak them, mapped to the
// native file system at the moment of access.

#include "platform/KeptAside.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>

namespace platform {

// The Wine prefix in use: $WINEPREFIX when set, else ~/.wine. Returned even
// when the folder does not exist (callers check).
QString winePrefix();

struct Drive {
    QString letter;  // "c:", "z:" (lower case, with the colon)
    QString target;  // the native folder the drive stands for
};

// The drives of the Wine prefix (its dosdevices links that resolve to a
// folder), sorted by letter. With no prefix this is only "z:" for "/".
QList<Drive> wineDrives();

// Turns a path given in Windows form into the native path to open:
//  - "\" becomes "/";
//  - "x:" maps through the prefix's dosdevices/x: link; with no prefix "z:" is "/";
//  - a native absolute path ("/home/...") is taken as it is; any other path
//    without a drive is relative to the current folder (the result is absolute);
//  - every component is matched without regard to case against what exists on
//    disk (the exact spelling wins among names that differ only by case);
//    components that do not exist yet keep the given spelling.
// Repeated separators are dropped and a trailing one is kept; "." and ".."
// are kept as they are (callers that take paths from outside check them).
// A drive that cannot be mapped leaves the path under a folder that does not
// exist and cannot be made, so that no access lands anywhere by accident.
// The empty text stays empty. ExactMode, when given, receives the mode of
// what the path names when the disk has it exactly as spelled, else 0.
QString nativePath(const QString& path, mode_t* exactMode = nullptr);
// What Path leads to, found in any letter case as nativePath finds it, in
// one look at the disk when it is spelled as the disk has it; false when
// nothing is there. Native, when given, receives nativePath's answer.
bool statAnyCase(const QString& path, struct stat* st, QString* native = nullptr);
// The same path as spelled, without a look at the disk: for a caller that
// tries it first and matches the case (nativePath) only when it is missing.
QString spelledNativePath(const QString& path);

// The reverse, for showing and storing a native folder the way the user picks
// it on Windows: the longest matching drive's letter (upper case, "C:")
// followed by the rest with "\" separators. A path outside every drive is
// returned unchanged.
QString windowsPath(const QString& nativeAbsolutePath);

// A path as the user is shown it, in Windows form whatever form it is given
// in: a native folder followed by a Windows relative path ("/home/me/BC" +
// "\data\x.nif") as well as a path with a drive.
QString shownPath(const QString& path);

// For the length of a command that writes many files into a few folders
// and looks names up there again (Update All TGL rewriting the ship plugins,
// the check of the enabled ships switching plugins off): nativePath reads
// each folder's listing once and keeps it, updated with what this thread
// creates, renames and deletes through this layer (ReplacingFile, the
// functions of FileOps.h), instead of reading a folder again after each
// change; and a write removes a folder's stale temporary files only the
// first time it writes there. Names that other programs make in those folders
// meanwhile are still found when spelled as on disk, but not in another
// letter case. Held on one thread; one made while another is held adds
// nothing to it.
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    struct State;

private:
    RecoveryOncePerCommand m_recoveryOnce;
    std::unique_ptr<State> m_state;  // only in the outermost one
};

// For the writers of this layer: the name Name appeared in (Present) or left
// the open folder DirFd, or the folder Folder (native).
void noteNameChange(int dirFd, const QByteArray& name, bool present);
void noteNameChange(const QString& nativeFolder, const QString& name, bool present);
// True when a writer should remove the stale temporary files of the open
// folder DirFd now: always, but within a CommandScope once per folder.
bool firstWriteInFolder(int dirFd);
// Writes the names of the open folder DirFd to the disk (after a rename into
// it): at once, but within a CommandScope once per folder when the scope
// ends, so that a command replacing many files there waits once. A name not
// yet on the disk at a power cut leaves the old file, whole.
void flushFolder(int dirFd);

}  // namespace platform
