#pragma once
// Writing a file so that it is never half there: the bytes go into a
// temporary file in the target's own folder, which takes the target's place
// in one step only when it is complete, on the disk first. A failed or
// abandoned write leaves the target as it was and removes the temporary file.
//
// Replacing keeps Windows' meaning: a file this user may not write by its
// owner, group and other bits is refused, not swapped for a new one (root is
// judged by the bits too, as Windows' read-only mark binds every user). A
// replaced file keeps its mode, and its owner and group where the system
// lets this user give them; otherwise it becomes this user's, as on Windows.
// Where this user may write the file but no new file may take its place (a
// folder of another user, or a shared folder where only owners rename), the
// new bytes go into the file itself, its old bytes kept aside until they are
// all in and put back by the next command after a kill (KeptAside.h).
//
// A path given here that lies in the game or program folder is opened
// beneath that folder (RootFolders.h): a link that leads out is refused.

#include <QByteArray>
#include <QString>


#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Every temporary file the program makes beside a file it writes begins with
// this, then the writer's process id and "-". The next command that writes
// into the folder removes those whose writer no longer runs.
inline constexpr char kTempPrefix[] = ".vantrel-tmp-";

// The system's message for an errno value, on one line ("No space left on
// device"); never empty.
QString systemReason(int code);

// True when this process's user may change a file of this mode, owner and
// group by its permission bits alone.
bool writableByBits(mode_t mode, uid_t owner, gid_t group);

// The writer's process id in a name made of Prefix, the id and "-", or 0.
pid_t writerOf(const char* name, const char* prefix);
// True for a writer (not 0, not this process) that no longer runs.
bool isGone(pid_t writer);
// True for the name of a temporary file whose writer no longer runs.
bool isStaleTemp(const char* name);
// Removes from the open folder DirFd the temporary files whose writer no
// longer runs. Never fails: what cannot be removed stays.
void removeStaleTemps(int dirFd);

// What went wrong when bytes were copied from another file.
enum class CopyResult { Done, ReadFailed, WriteFailed };
// Copies Size bytes of In from InOffset to Out at OutOffset (the system's
// copy where it can); on failure *Error holds errno, or -1 when In ended
// before all its bytes were read.
CopyResult copyRange(int in, qint64 inOffset, int out, qint64 outOffset, qint64 size, int* error);
// Writes all of Data to Fd at the offset At; false with *Error (errno).
bool writeAllAt(int fd, const char* data, qint64 size, qint64 at, int* error);

class ReplacingFile {
public:
    // The file Name in the open folder DirFd, which must stay open until the
    // object is done with it. An existing Name that is a link is replaced as
    // a link would be by rename: callers resolve links first.
    ReplacingFile(int dirFd, QByteArray name);
    // A native path; its folder is opened here (beneath its root folder),
    // and a link as the target is followed to the file it names while it
    // stays inside.
    explicit ReplacingFile(const QString& nativeTarget);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The mode a new file gets (before the process's umask); by default
    // 0666. A replaced file keeps its own.
    void setNewFileMode(mode_t mode) { m_newMode = mode; }
    // Whether the new file reaches the disk before it takes the old one's
    // place, and the folder after (the default). A package install, whose
    // many files can be installed again, leaves that to the system.
    void setFlushToDisk(bool flush) { m_flush = flush; }
    // Starts the write. Refused: a target that is a folder, a file this user
    // may not write. With MustBeNew the target is not looked at: the new
    // file is put in place only where no name is (commit fails with EEXIST).
    // Stale temporary files of the folder are removed first when
    // CleanFolder is set (callers that keep their own listing do that).
    bool open(bool mustBeNew = false, bool cleanFolder = true);
    // The same, with a temporary file that has a name (tempPath), for
    // writers that must open the file by name themselves.
    bool openNamed(bool mustBeNew = false);
    bool write(const char* data, qint64 size);
    // Gives the new file these access and modification times.
    bool setTimes(const struct timespec (&times)[2]);
    // Appends Size bytes of the file In from Offset, unchanged; where the
    // system can copy between files itself the bytes never pass through here.
    CopyResult append(int in, qint64 offset, qint64 size);
    // Puts the new file in place of the target (or makes it, when there was
    // none).
    bool commit();

    // True when the target existed when open() looked.
    bool replacing() const { return m_replacing; }
    QString tempPath() const;
    // The system's error number (or kLeadsOut) and the message of the last
    // failure.
    int error() const { return m_error; }
    QString errorString() const;

private:
    bool fail(int code);
    bool failWith(const QString& problem, int code);
    bool prepare(bool mustBeNew);
    bool canRename(const struct stat& target);
    bool putInPlace();
    bool writeInPlace();
    bool takeOverOwnerAndMode();
    bool linkUnnamed();
    bool renameIntoPlace();
    bool createNamedTemp(bool ownerOnly);
    bool openTempAside(bool named);
    int tempFolder() const { return m_asideDir >= 0 ? m_asideDir : m_dirFd; }
    void discard();

    int m_dirFd = -1;
    bool m_ownsDir = false;
    int m_asideDir = -1;  // in place: the folder of the temporary file
    QString m_problem;    // a refusal's or the kept-aside bytes' message
    QByteArray m_name;
    QByteArray m_temp;      // the temporary file's name in the folder; empty for an unnamed one
    int m_fd = -1;
    int m_error = 0;
    bool m_replacing = false;
    bool m_inPlace = false;    // no new file may take the target's place: written into it
    bool m_ownerOnly = false;  // the temporary file was made for its owner only
    bool m_committed = false;
    mode_t m_mode = 0;
    mode_t m_newMode = 0666;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    qint64 m_written = 0;
    bool m_flush = true;
    bool m_hasTimes = false;
    struct timespec m_times[2] = {};
};

// Shown while a command waits for a lock that another program holds: the
// screen installs one that keeps the window painted and lets the user give
// up; without one the wait ends after the lock's time-out.
class LockWait {
public:
    virtual ~LockWait() = default;
    // Called every few hundredths of a second while the wait goes on (the
    // first time after a short while). ShownFile: the file the lock guards,
    // in Windows form. False: the user gives up.
    virtual bool stillWaiting(const QString& shownFile) = 0;
    // The wait is over (the lock taken, or given up).
    virtual void finished() = 0;
};
void setLockWait(LockWait* wait);

// A lock file beside a file that several programs read, change and write
// back (the game's TGL tables): held from construction to destruction. A lock
// that cannot be taken for any reason but another program holding it (a
// file system without locks) is refused, never pretended.
class LockFile {
public:
    // Path: the native path of the file to guard; the lock is the file "."
    // + its name + ".lock" in the same folder (beneath its root folder), a
    // plain file: a folder, a link or a pipe under that name is refused
    // and said so in plain words.
    // Waits for a lock another program holds: up to TimeoutMs, or as long as
    // the user lets it where a LockWait is installed.
    explicit LockFile(const QString& nativePath, int timeoutMs = 30000);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool locked() const { return m_fd >= 0; }
    // Why the lock was not taken, paths in Windows form.
    QString errorString() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
    int m_fd = -1;
};

// Seams for the tests that make faults happen; left empty by the program.
struct FileCallSeen;
struct FaultHooks {
    int (*lock)(int fd, int operation) = nullptr;  // called in place of flock
    void (*writtenInPlace)(qint64 bytes) = nullptr;  // after each block written into a file in place
    // Before each call of FileCalls.h, in the order they are made.
    void (*fileCall)(const FileCallSeen& call) = nullptr;
    // Between the check of where a path beneath a root folder leads (its
    // native path, every link resolved) and its open again (BeneathRoot.h).
    void (*beforeReopen)(const QByteArray& resolved) = nullptr;
};
FaultHooks& faultHooks();

}  // namespace platform
