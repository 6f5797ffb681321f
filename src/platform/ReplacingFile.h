#pragma once
// Writing a file so that it is never half there: the bytes go into a
// temporary file in the target's own folder, which takes the target's place
// in one step only when it is complete. A failed or abandoned write leaves
// the target as it was and removes the temporary file.
//
// Replacing keeps Windows' meaning: a file this user may not write by its
// owner, group and other bits is refused, not swapped for a new one (root is
// judged by the bits too, as Windows' read-only mark binds every user), and
// a replaced file keeps its permissions and its owner.

#include <QByteArray>
#include <QString>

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

// True for the name of a temporary file whose writer no longer runs.
bool isStaleTemp(const char* name);
// Removes from the open folder DirFd the temporary files whose writer no
// longer runs. Never fails: what cannot be removed stays.
void removeStaleTemps(int dirFd);

// What went wrong when bytes were copied from another file.
enum class CopyResult { Done, ReadFailed, WriteFailed };

class ReplacingFile {
public:
    // The file Name in the open folder DirFd, which must stay open until the
    // object is done with it. An existing Name that is a link is replaced as
    // a link would be by rename: callers resolve links first.
    ReplacingFile(int dirFd, QByteArray name);
    // A native path; its folder is opened here, and a link as the target is
    // followed to the file it names.
    explicit ReplacingFile(const QString& nativeTarget);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The mode a new file gets (before the process's umask); by default
    // 0666. A replaced file keeps its own.
    void setNewFileMode(mode_t mode) { m_newMode = mode; }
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
    // none). With KeepOld the replaced file stays reachable until dropOld or
    // restoreOld is called, so that a later failure can undo this step.
    bool commit(bool keepOld = false);
    // After commit(true): puts the old file back (or removes the new one when
    // there was none), or forgets it.
    bool restoreOld();
    void dropOld();

    // True when the target existed when open() looked.
    bool replacing() const { return m_replacing; }
    QString tempPath() const;
    // The system's error number and message of the last failure.
    int error() const { return m_error; }
    QString errorString() const { return systemReason(m_error); }

private:
    bool fail(int code);
    bool prepare(bool mustBeNew);
    bool putInPlace(bool keepOld);
    bool createNamedTemp(bool ownerOnly);
    void discard();

    int m_dirFd = -1;
    bool m_ownsDir = false;
    QByteArray m_name;
    QByteArray m_temp;      // the temporary file's name in the folder; empty for an unnamed one
    QByteArray m_old;       // commit(true): the replaced file's name now
    int m_fd = -1;
    int m_error = 0;
    bool m_replacing = false;
    bool m_inPlace = false;    // the owner could not be kept by a new file: written into the old one
    bool m_ownerOnly = false;  // the temporary file was made for its owner only
    bool m_committed = false;
    mode_t m_mode = 0;
    mode_t m_newMode = 0666;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    qint64 m_written = 0;
};

// A lock file beside a file that several programs read, change and write
// back (the game's TGL tables): held from construction to destruction.
class LockFile {
public:
    // Path: the native path of the file to guard; the lock is the file "."
    // + its name + ".lock" in the same folder. Waits up to TimeoutMs for a
    // lock another program holds.
    explicit LockFile(const QString& nativePath, int timeoutMs = 30000);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool locked() const { return m_fd >= 0; }
    QString lockPath() const { return m_path; }
    // Why the lock was not taken.
    QString errorString() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
    int m_fd = -1;
};

}  // namespace platform
