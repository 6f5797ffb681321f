#include "platform/ReplacingFile.h"

#include "platform/KeptAside.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QFile>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

LockWait* g_lockWait = nullptr;

// The waits shorter than this show nothing.
constexpr qint64 kQuietWaitMs = 300;

qint64 millisecondsSince(const timespec& start)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

int takeLock(int fd)
{
    if (faultHooks().lock)
        return faultHooks().lock(fd, LOCK_EX | LOCK_NB);
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

// Ends a shown wait however the lock's constructor ends.
struct WaitShown {
    LockWait* wait = nullptr;
    ~WaitShown()
    {
        if (wait)
            wait->finished();
    }
};

}  // namespace

void setLockWait(LockWait* wait)
{
    g_lockWait = wait;
}

LockFile::LockFile(const QString& nativePath, int timeoutMs)
{
    const qsizetype slash = nativePath.lastIndexOf(QLatin1Char('/'));
    m_path = nativePath.left(slash + 1) + QLatin1Char('.') + nativePath.mid(slash + 1) + QStringLiteral(".lock");
    const QString shownLock = shownPath(m_path);
    const QString shownFile = shownPath(nativePath);

    // The lock file is a plain file right in the folder (opened beneath
    // its root folder): a link is never followed, and a folder, a pipe or
    // a link laid under its name is refused in plain words, not taken for
    // the lock.
    PlacedPath place(m_path);
    if (!place.ok()) {
        m_reason = QStringLiteral("the lock file %1 can't be made (%2)").arg(shownLock, place.problem());
        return;
    }
    const int folder = place.folder();
    const char* name = place.name().constData();
    const int flags = O_NOCTTY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    m_fd = ::openat(folder, name, O_RDWR | O_CREAT | flags, 0666);
    int openError = m_fd < 0 ? errno : 0;
    if (openError == EACCES || openError == EROFS) {
        // One made by another user may still be opened for reading, which
        // is enough to lock; otherwise the first reason is the one to give.
        m_fd = ::openat(folder, name, O_RDONLY | flags);
        if (m_fd >= 0)
            openError = 0;
        else if (errno == ELOOP || errno == EISDIR)
            openError = errno;
    }
    struct stat st;
    const bool opened = m_fd >= 0;
    if (opened ? ::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)
               : (openError == ELOOP || openError == EISDIR) && ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (opened)
            ::close(m_fd);
        m_fd = -1;
        const QString kind = S_ISDIR(st.st_mode)   ? QStringLiteral("a folder")
                             : S_ISLNK(st.st_mode) ? QStringLiteral("a link")
                             : S_ISFIFO(st.st_mode) ? QStringLiteral("a pipe")
                                                    : QStringLiteral("no plain file");
        m_reason = QStringLiteral("the lock file %1 is %2, where Vantrel keeps a file of its own: move it away")
                       .arg(shownLock, kind);
        return;
    }
    if (m_fd < 0) {
        m_reason = QStringLiteral("the lock file %1 can't be made (%2)").arg(shownLock, systemReason(openError));
        return;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    WaitShown shown;
    for (;;) {
        if (takeLock(m_fd) == 0) {
            lookAgainForInterruptedWrites();
            return;
        }
        const int code = errno;
        if (code == EINTR)
            continue;
        if (code != EWOULDBLOCK) {
            // A lock that does nothing would let two programs lose each
            // other's changes: the command is refused instead.
            ::close(m_fd);
            m_fd = -1;
            const QString folder = shownLock.left(shownLock.lastIndexOf(QLatin1Char('\\')));
            m_reason = QStringLiteral("the folder %1 can't be locked (%2)").arg(folder, systemReason(code));
            return;
        }
        const qint64 waited = millisecondsSince(start);
        if (g_lockWait && waited >= kQuietWaitMs) {
            shown.wait = g_lockWait;
            if (!g_lockWait->stillWaiting(shownFile)) {
                ::close(m_fd);
                m_fd = -1;
                m_reason = QStringLiteral("you stopped waiting for another program that is changing %1").arg(shownFile);
                return;
            }
        } else if (!g_lockWait && waited >= timeoutMs) {
            ::close(m_fd);
            m_fd = -1;
            m_reason = QStringLiteral("another program holds %1").arg(shownLock);
            return;
        }
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

LockFile::~LockFile()
{
    if (m_fd >= 0)
        ::close(m_fd);  // closing lets the lock go
}

}  // namespace platform
