#include "platform/ReplacingFile.h"

#include "platform/KeptAside.h"
#include "platform/FileCalls.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A source file that ended before the bytes it was to give.
constexpr int kEndedEarly = -1;

constexpr qint64 kCopyBlock = 1 << 20;

bool inGroups(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

QByteArray tempName()
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%08x.tmp", kTempPrefix, long(::getpid()),
                  unsigned(QRandomGenerator::global()->generate()));
    return QByteArray(name);
}

// The process's file mode mask, read once.
mode_t processUmask()
{
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

QString systemReason(int code)
{
    if (code == kEndedEarly)
        return QStringLiteral("the file ended before all of it was read");
    if (code == kLeadsOut)
        return lastLeadsOutText();
    char buffer[256];
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return text && *text ? QString::fromLocal8Bit(text) : QStringLiteral("error %1").arg(code);
}

bool writeAllAt(int fd, const char* data, qint64 size, qint64 at, int* error)
{
    while (size > 0) {
        const ssize_t n = sys::pwrite(fd, data, size_t(std::min<qint64>(size, SSIZE_MAX)), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= n;
        at += n;
    }
    return true;
}

CopyResult copyRange(int in, qint64 inOffset, int out, qint64 outOffset, qint64 size, int* error)
{
    qint64 done = 0;
#ifdef Q_OS_LINUX
    // The kernel's copy, much faster than reading and writing here. Any
    // refusal falls back to reading and writing the rest, which also tells
    // a read failure from a write failure.
    while (done < size) {
        loff_t from = inOffset + done, to = outOffset + done;
        const ssize_t n = sys::copy_file_range(in, &from, out, &to, size_t(size - done), 0);
        if (n <= 0)
            break;
        done += n;
    }
#endif
    std::vector<char> buffer;
    while (done < size) {
        if (buffer.empty())
            buffer.resize(size_t(std::min(kCopyBlock, size - done)));
        const ssize_t n = ::pread(in, buffer.data(), size_t(std::min<qint64>(size - done, qint64(buffer.size()))),
                                  inOffset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : -1;
            return CopyResult::ReadFailed;
        }
        if (!writeAllAt(out, buffer.data(), n, outOffset + done, error))
            return CopyResult::WriteFailed;
        done += n;
    }
    return CopyResult::Done;
}

bool writableByBits(mode_t mode, uid_t owner, gid_t group)
{
    if (owner == ::geteuid())
        return mode & S_IWUSR;
    if (inGroups(group))
        return mode & S_IWGRP;
    return mode & S_IWOTH;
}

pid_t writerOf(const char* name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(name + length, &end, 10);
    return (pid > 0 && end && *end == '-') ? pid_t(pid) : 0;
}

bool isGone(pid_t writer)
{
    return writer > 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH;
}

bool isStaleTemp(const char* name)
{
    return isGone(writerOf(name, kTempPrefix));
}

void removeStaleTemps(int dirFd)
{
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    std::vector<QByteArray> stale;
    while (const dirent* e = ::readdir(d))
        if (isStaleTemp(e->d_name))
            stale.emplace_back(e->d_name);
    ::closedir(d);
    for (const QByteArray& name : stale)
        sys::unlinkat(dirFd, name.constData(), 0);
}

// ---------------------------------------------------------------------------

ReplacingFile::ReplacingFile(int dirFd, QByteArray name) : m_dirFd(dirFd), m_name(std::move(name)) {}

ReplacingFile::ReplacingFile(const QString& nativeTarget)
{
    PlacedPath place(nativeTarget);
    m_name = place.name();
    // A link is followed to the file it names, which is what gets replaced.
    if (!place.ok() || !place.followLastLink()) {
        m_error = place.error();
        m_problem = place.error() == kLeadsOut ? place.problem() : QString();
        return;
    }
    m_name = place.name();
    m_dirFd = place.takeFolder();
    m_ownsDir = true;
}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed)
        discard();
    if (m_asideDir >= 0)
        ::close(m_asideDir);
    if (m_ownsDir)
        ::close(m_dirFd);
}

bool ReplacingFile::fail(int code)
{
    m_error = code;
    m_problem = code == kLeadsOut ? lastLeadsOutText() : QString();
    return false;
}

bool ReplacingFile::failWith(const QString& problem, int code)
{
    m_error = code;
    m_problem = problem;
    return false;
}

QString ReplacingFile::errorString() const
{
    return m_problem.isEmpty() ? systemReason(m_error) : m_problem;
}

void ReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty())
        sys::unlinkat(tempFolder(), m_temp.constData(), 0);
    m_temp.clear();
}

QString ReplacingFile::tempPath() const
{
    if (m_temp.isEmpty() || tempFolder() < 0)
        return QString();
    const QByteArray folder = whereIs(tempFolder());
    return folder.isEmpty() ? QString() : QFile::decodeName(folder + '/' + m_temp);
}

// Whether a new file may take the place of Target in the folder: the folder
// is this user's to write, and where only owners may rename in it (the
// sticky bit), this user owns the file or the folder.
bool ReplacingFile::canRename(const struct stat& target)
{
    const uid_t me = ::geteuid();
    if (me == 0)
        return true;
    if (::faccessat(m_dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    struct stat folder;
    if (::fstat(m_dirFd, &folder) != 0)
        return false;
    return !(folder.st_mode & S_ISVTX) || folder.st_uid == me || target.st_uid == me;
}

bool ReplacingFile::prepare(bool mustBeNew)
{
    if (m_dirFd < 0)
        return m_problem.isEmpty() ? fail(m_error ? m_error : EBADF) : false;
    if (m_name.isEmpty())
        return fail(ENOENT);
    m_replacing = false;
    m_inPlace = false;
    // A new file is put in place only where no name is: nothing to look at.
    if (mustBeNew)
        return true;
    struct stat st;
    if (::fstatat(m_dirFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return fail(errno);
        return true;
    }
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR);
    // A link gives way to the new file, which takes the mode of what it named.
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::fstatat(m_dirFd, m_name.constData(), &st, 0) != 0) {
        st.st_mode = S_IFREG | 0644;
        st.st_uid = ::geteuid();
        st.st_gid = ::getegid();
    }
    if (!writableByBits(st.st_mode, st.st_uid, st.st_gid))
        return fail(EACCES);
    // Nothing can be written on a read-only disk, in place or beside.
    if (::faccessat(m_dirFd, ".", W_OK, AT_EACCESS) != 0 && errno == EROFS)
        return fail(EROFS);
    m_replacing = true;
    m_mode = st.st_mode & 07777;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    m_inPlace = !link && S_ISREG(st.st_mode) && !canRename(st);
    return true;
}

bool ReplacingFile::createNamedTemp(bool ownerOnly)
{
    // A replacing file is made with the old one's mode where it can be.
    const mode_t mode = !m_replacing ? (ownerOnly ? 0600 : m_newMode) : ownerOnly ? 0600 : m_mode;
    m_ownerOnly = ownerOnly;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = tempName();
        m_fd = sys::openat(tempFolder(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (m_fd >= 0) {
            m_temp = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

// In place: the new bytes are gathered in this user's own folder first, so
// that the target is touched only once they are all there.
bool ReplacingFile::openTempAside(bool named)
{
    if (m_asideDir < 0) {
        QString problem;
        m_asideDir = openKeptAsideFolder(&problem);
        if (m_asideDir < 0)
            return failWith(problem, EACCES);
    }
    if (!named) {
        m_fd = sys::openat(m_asideDir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            return true;
    }
    return createNamedTemp(true);
}

bool ReplacingFile::open(bool mustBeNew, bool cleanFolder)
{
    discard();
    m_written = 0;
    m_committed = false;
    m_hasTimes = false;
    if (cleanFolder && m_dirFd >= 0 && firstWriteInFolder(m_dirFd))
        removeStaleTemps(m_dirFd);
    finishInterruptedWrites();
    if (!prepare(mustBeNew))
        return false;
    if (m_inPlace)
        return openTempAside(false);
    if (!m_replacing) {
        // An unnamed file: a kill leaves nothing behind, and linking it in
        // refuses a name that appeared meanwhile.
        m_fd = sys::openat(m_dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_newMode);
        if (m_fd >= 0)
            return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return fail(errno);
    }
    return createNamedTemp(false);
}

bool ReplacingFile::openNamed(bool mustBeNew)
{
    discard();
    m_written = 0;
    m_committed = false;
    m_hasTimes = false;
    if (m_dirFd >= 0 && firstWriteInFolder(m_dirFd))
        removeStaleTemps(m_dirFd);
    finishInterruptedWrites();
    if (!prepare(mustBeNew))
        return false;
    if (m_inPlace)
        return openTempAside(true);
    // The writer opens it again by its name, for reading and writing.
    return createNamedTemp(true);
}

bool ReplacingFile::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return fail(m_error ? m_error : EBADF);
    int code = 0;
    if (!writeAllAt(m_fd, data, size, m_written, &code))
        return fail(code);
    m_written += size;
    return true;
}

bool ReplacingFile::setTimes(const struct timespec (&times)[2])
{
    if (m_fd < 0)
        return fail(m_error ? m_error : EBADF);
    m_times[0] = times[0];
    m_times[1] = times[1];
    m_hasTimes = true;
    return ::futimens(m_fd, times) == 0 || fail(errno);
}

CopyResult ReplacingFile::append(int in, qint64 offset, qint64 size)
{
    if (m_fd < 0) {
        fail(EBADF);
        return CopyResult::WriteFailed;
    }
    int code = 0;
    const CopyResult result = copyRange(in, offset, m_fd, m_written, size, &code);
    if (result != CopyResult::Done) {
        fail(code);
        return result;
    }
    m_written += size;
    return CopyResult::Done;
}

bool ReplacingFile::commit()
{
    if (!putInPlace())
        return false;
    if (!m_replacing)
        noteNameChange(m_dirFd, m_name, true);
    return true;
}

// The new bytes, complete in their temporary file, go into the target
// itself, its old bytes kept aside until they are all in and on the disk.
bool ReplacingFile::writeInPlace()
{
    struct stat news;
    if (::fstat(m_fd, &news) != 0)
        return fail(errno);
    const int target = sys::openat(m_dirFd, m_name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (target < 0)
        return fail(errno);
    KeptAside aside;
    QString problem;
    if (!aside.keep(target, &problem)) {
        ::close(target);
        return failWith(problem, EIO);
    }
    int code = 0;
    for (qint64 done = 0; !code && done < news.st_size;) {
        const qint64 block = std::min(kCopyBlock, qint64(news.st_size) - done);
        if (copyRange(m_fd, done, target, done, block, &code) != CopyResult::Done)
            break;
        done += block;
        if (faultHooks().writtenInPlace)
            faultHooks().writtenInPlace(done);
    }
    if (!code && sys::ftruncate(target, news.st_size) != 0)
        code = errno;
    if (!code && m_hasTimes)
        ::futimens(target, m_times);  // the time stamps are a courtesy
    if (!code && sys::fsync(target) != 0)
        code = errno;
    if (code) {
        int ignored = 0;
        aside.restore(target, &ignored);  // else the next command puts it back
        ::close(target);
        return fail(code == kEndedEarly ? EIO : code);
    }
    ::close(target);
    discard();
    m_committed = true;
    return true;
}

// The new file gets what the old one had: its owner and group where this
// user may give them (root), else this user's with the old group where this
// user belongs to it; then its mode (after the owner: a change of owner
// takes the set-id bits away). A new file made for its owner only gets the
// mode of new files.
bool ReplacingFile::takeOverOwnerAndMode()
{
    if (!m_replacing)
        return !m_ownerOnly || ::fchmod(m_fd, m_newMode & ~processUmask()) == 0 || fail(errno);
    struct stat mine;
    if (::fstat(m_fd, &mine) != 0)
        return fail(errno);
    if ((mine.st_uid != m_uid || mine.st_gid != m_gid) && ::fchown(m_fd, m_uid, m_gid) != 0
        && mine.st_gid != m_gid && inGroups(m_gid))
        ::fchown(m_fd, uid_t(-1), m_gid);
    if ((mine.st_mode & 07777) != m_mode || (m_mode & 06000) != 0) {
        if (::fchmod(m_fd, m_mode) != 0)
            return fail(errno);
    }
    return true;
}

// An unnamed file gets its name in one step: by its descriptor where the
// system lets this process (it asks for a right root has), else through its
// name under /proc. A name that appeared meanwhile is not replaced.
bool ReplacingFile::linkUnnamed()
{
    static std::atomic<bool> byDescriptor{true};
    int linked = -1;
    if (byDescriptor) {
        linked = sys::linkat(m_fd, "", m_dirFd, m_name.constData(), AT_EMPTY_PATH);
        if (linked != 0 && (errno == ENOENT || errno == EPERM || errno == EINVAL))
            byDescriptor = false;
    }
    if (linked != 0 && !byDescriptor) {
        char proc[64];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", m_fd);
        linked = sys::linkat(AT_FDCWD, proc, m_dirFd, m_name.constData(), AT_SYMLINK_FOLLOW);
    }
    if (linked != 0)
        return fail(errno);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
        const int code = errno;
        sys::unlinkat(m_dirFd, m_name.constData(), 0);
        return fail(code);
    }
    return true;
}

// The named temporary file takes the target's name. A replaced file and its
// successor swap names in one step, and the old one, now under the
// temporary name, goes; where the system cannot swap, a rename over it. A
// new file never goes over a name that appeared meanwhile.
bool ReplacingFile::renameIntoPlace()
{
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return fail(errno);
    int moved;
    if (m_replacing) {
        if (sys::renameat2(m_dirFd, m_temp.constData(), m_dirFd, m_name.constData(), RENAME_EXCHANGE) == 0) {
            sys::unlinkat(m_dirFd, m_temp.constData(), 0);
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != ENOENT)
            return fail(errno);
        moved = sys::renameat(m_dirFd, m_temp.constData(), m_dirFd, m_name.constData());
    } else {
        moved = sys::renameat2(m_dirFd, m_temp.constData(), m_dirFd, m_name.constData(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
            moved = sys::linkat(m_dirFd, m_temp.constData(), m_dirFd, m_name.constData(), 0);
            if (moved == 0)
                sys::unlinkat(m_dirFd, m_temp.constData(), 0);
        }
    }
    return moved == 0 || fail(errno);
}

bool ReplacingFile::putInPlace()
{
    if (m_fd < 0)
        return fail(m_error ? m_error : EBADF);
    if (m_inPlace)
        return writeInPlace();
    if (!takeOverOwnerAndMode())
        return false;
    // On the disk before it takes the old file's place: a power cut must
    // not leave an empty file where a whole one was.
    if (m_flush && sys::fsync(m_fd) != 0)
        return fail(errno);
    if (!(m_temp.isEmpty() ? linkUnnamed() : renameIntoPlace()))
        return false;
    m_temp.clear();
    if (m_flush)
        flushFolder(m_dirFd);
    m_committed = true;
    return true;
}

FaultHooks& faultHooks()
{
    static FaultHooks hooks;
    return hooks;
}

}  // namespace platform
