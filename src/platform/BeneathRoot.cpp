/*
 * Opens and resolves paths beneath a root folder on Linux. openBeneath first asks the kernel's
 * openat2 to stay beneath the root's descriptor. Only when the kernel refuses a link (EXDEV,
 * ELOOP) or lacks the call (ENOSYS) does it fall back to resolveBeneath, which follows the path
 * with realpath and checks the result against the root with inside. The path found that way is
 * then opened again through openWithoutLinks, relative to the same root descriptor, so the result
 * rests on what the kernel opens rather than on the earlier string. entryBeneath runs openBeneath
 * with O_PATH and checks once more where the descriptor really is, through whereIs. realPath and
 * whereIs give an empty result on failure.
 */
#include "platform/BeneathRoot.h"

#include "platform/ReplacingFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

long openat2(int dirFd, const QByteArray& path, int flags, mode_t mode, quint64 resolve)
{
    open_how how{};
    how.flags = quint64(flags | O_CLOEXEC);
    // The kernel refuses a nonzero mode without O_CREAT or O_TMPFILE, so it is zeroed otherwise;
    // an empty path opens the folder itself as ".".
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = resolve;
    return ::syscall(SYS_openat2, dirFd, path.isEmpty() ? "." : path.constData(), &how, sizeof how);
}

QByteArray joinPath(const QByteArray& base, const QByteArray& rel)
{
    if (rel.isEmpty())
        return base;
    // "/" and "a" give "/a"; "/games" and "a" give "/games/a".
    return base.endsWith('/') ? base + rel : base + '/' + rel;
}

}  // namespace

bool inside(QByteArrayView resolved, QByteArrayView base, QByteArray* rest)
{
    qsizetype from;
    // With base "/games/BC": "/games/BC/x" has '/' at index 9, so from is 10 and Rest is "x";
    // "/games/BC2" has '2' there and is refused.
    if (resolved == base)
        from = resolved.size();
    else if (base.endsWith('/'))  // "/" itself
        from = resolved.startsWith(base) ? base.size() : -1;
    else
        from = resolved.size() > base.size() && resolved[base.size()] == '/' && resolved.startsWith(base)
                   ? base.size() + 1
                   : -1;
    if (from < 0)
        return false;
    if (rest) {
        // Doubled slashes are skipped, so "/games/BC//x" still gives "x".
        while (from < resolved.size() && resolved[from] == '/')
            ++from;
        *rest = resolved.sliced(from).toByteArray();
    }
    return true;
}

QByteArray realPath(const QByteArray& path, int* code)
{
    char* real = ::realpath(path.constData(), nullptr);
    if (!real) {
        if (code)
            *code = errno;
        return QByteArray();
    }
    QByteArray result(real);
    std::free(real);
    return result;
}

QString realPath(const QString& path)
{
    return QFile::decodeName(realPath(QFile::encodeName(path)));
}

QByteArray whereIs(int fd)
{
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    char buffer[PATH_MAX];
    // readlink does not end its text with a zero, so only the n bytes it reports are kept.
    const ssize_t n = ::readlink(proc, buffer, sizeof buffer - 1);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

bool resolveBeneath(const QByteArray& realRoot, const QByteArray& full, QByteArray* resolved, Beneath* why,
                    bool* dangling)
{
    if (dangling)
        *dangling = false;
    // The deepest part that exists is resolved; the names below it are not
    // made yet. A part that is there but cannot be resolved is a link that
    // leads nowhere.
    int failed = 0;
    *resolved = realPath(full, &failed);
    QByteArray head = full;
    // Example: with "/r/a" present and "new" missing, "/r/a/new/f" fails, "/r/a/new" fails, and
    // "/r/a" resolves, with "/new/f" appended to it.
    while (resolved->isEmpty() && failed != ELOOP) {
        struct stat st;
        // A part that lstat finds but realpath could not resolve is a link leading nowhere; a loop
        // of links ends the search at once, without Dangling.
        if (::lstat(head.constData(), &st) == 0) {
            if (dangling)
                *dangling = true;
            failed = ELOOP;
            break;
        }
        const qsizetype slash = head.lastIndexOf('/');
        if (slash <= 0)
            break;
        head.truncate(slash);
        *resolved = realPath(head, &failed);
        if (!resolved->isEmpty())
            *resolved += full.sliced(slash);
    }
    if (resolved->isEmpty()) {
        *why = failed == ELOOP ? Beneath::BrokenLink : Beneath::Failed;
        errno = failed;
        return false;
    }
    if (!inside(*resolved, realRoot)) {
        resolved->clear();
        *why = Beneath::LeadsOut;
        return false;
    }
    *why = Beneath::Opened;
    return true;
}

int openWithoutLinks(int dirFd, const QByteArray& rel, int flags, mode_t mode)
{
    return int(openat2(dirFd, rel, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS));
}

int openBeneath(int rootFd, const QByteArray& realRoot, const QByteArray& rel, int flags, mode_t mode, Beneath* why,
                bool* dangling)
{
    *why = Beneath::Failed;
    if (dangling)
        *dangling = false;
    const long fd = openat2(rootFd, rel, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
    if (fd >= 0) {
        *why = Beneath::Opened;
        return int(fd);
    }
    const int code = errno;
    // Any other failure (missing file, no permission) is the system's, returned as is with Why
    // left Failed.
    if (code != EXDEV && code != ENOSYS && code != ELOOP)
        return -1;

    // A link the kernel will not follow beneath: where the path really leads.
    QByteArray resolved;
    if (!resolveBeneath(realRoot, joinPath(realRoot, rel), &resolved, why, dangling))
        return -1;
    if (code == ENOSYS) {
        // A system without openat2: the resolved path, checked above.
        const int plain = ::open(resolved.constData(), flags | O_CLOEXEC, mode);
        *why = plain >= 0 ? Beneath::Opened : Beneath::Failed;
        return plain;
    }
    // resolveBeneath has already checked that the path lies inside, so this only takes the part
    // below the root.
    QByteArray inner;
    inside(resolved, realRoot, &inner);
    // Lets a test change the disk between the check and the reopen.
    if (faultHooks().beforeReopen)
        faultHooks().beforeReopen(resolved);
    // Opened again without following any link: one put in meanwhile is refused.
    const int again = openWithoutLinks(rootFd, inner, flags, mode);
    if (again >= 0)
        *why = Beneath::Opened;
    else if (errno == EXDEV || errno == ELOOP)
        *why = Beneath::LeadsOut;
    else
        *why = Beneath::Failed;
    return again;
}

bool entryBeneath(int rootFd, const QByteArray& realRoot, const QByteArray& rel, QByteArray* below, struct stat* st,
                  Beneath* why, bool* dangling)
{
    const int fd = openBeneath(rootFd, realRoot, rel, O_PATH, 0, why, dangling);
    if (fd < 0)
        return false;
    const QByteArray real = whereIs(fd);
    const bool known = !real.isEmpty() && (!st || ::fstat(fd, st) == 0);
    ::close(fd);
    // The descriptor's real place is checked again; a place /proc cannot name counts as leading
    // out too.
    if (!known || !inside(real, realRoot, below)) {
        *why = Beneath::LeadsOut;
        return false;
    }
    return true;
}

}  // namespace platform
