/*
 * File operations with Windows-like results on Linux. The int-returning calls give 0 or an errno
 * code, and each failure passes through fail into a per-thread last error that lastError reads
 * back. Paths become native ones through nativePath and are opened through PlacedPath or openPath,
 * whose kLeadsOut code marks a path that leads out of its root. After each delete, rename or new
 * folder, the changed name is passed to noteNameChange. Wildcard names are matched with case
 * folded, and a pattern ending in ".*" also matches names without an extension. copyFile writes
 * through ReplacingFile, so the destination is put in place in one step.
 */
#include "platform/FileOps.h"

#include "platform/FoldedText.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Per thread, so a command on one thread never sees another thread's code.
thread_local int tLastError = 0;

// Records the code and returns it, so callers can write return fail(code).
int fail(int code)
{
    tLastError = code;
    return code;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Six characters for a name nobody can predict.
QByteArray randomTag()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray tag(6, Qt::Uninitialized);
    for (char& c : tag)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))];
    return tag;
}

// Creates Head + tag + Tail exclusively; returns the descriptor (or -1 with
// errno set) and the name used.
int createUnique(const QByteArray& head, const QByteArray& tail, mode_t mode, QByteArray* name)
{
    // Only EEXIST tries another name; any other failure returns at once with errno set. After 100
    // taken names the result is -1 with errno still EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = head + randomTag() + tail;
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// A backtracking match: on a mismatch after a '*', that star takes one more character and matching
// resumes. "*.py" against "a.py": '.' fails on 'a', the star takes 'a', and ".py" then matches.
bool globMatch(const QChar* p, const QChar* pEnd, const QChar* s, const QChar* sEnd)
{
    const QChar* star = nullptr;
    const QChar* resume = nullptr;
    while (s != sEnd) {
        if (p != pEnd && (*p == QLatin1Char('?') || *p == *s)) {
            ++p;
            ++s;
        } else if (p != pEnd && *p == QLatin1Char('*')) {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "a*" matches "a".
    while (p != pEnd && *p == QLatin1Char('*'))
        ++p;
    return p == pEnd;
}

// Pattern and Name are already case-folded. As on Windows, a pattern ending
// in ".*" also matches names without an extension ("*.*" matches all).
bool wildcardMatch(const QString& pattern, const QString& name)
{
    const QChar* s = name.constData();
    const QChar* sEnd = s + name.size();
    if (globMatch(pattern.constData(), pattern.constData() + pattern.size(), s, sEnd))
        return true;
    // A second try without the ".*": "*.*" becomes "*" and matches "readme"; "foo.*" matches
    // "foo".
    return pattern.endsWith(QLatin1String(".*"))
        && globMatch(pattern.constData(), pattern.constData() + pattern.size() - 2, s, sEnd);
}

}  // namespace

int deleteFile(const QString& path)
{
    const PlacedPath place(path);
    if (!place.ok())
        return fail(place.error());
    struct stat st;
    // AT_SYMLINK_NOFOLLOW looks at a link itself, not where it leads, so it is the link that is
    // deleted.
    if (::fstatat(place.folder(), place.name().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno);
    // A read-only file is not deleted, as on Windows (whoever asks).
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && !writableByBits(st.st_mode, st.st_uid, st.st_gid))
        return fail(EACCES);
    // A folder passes the mode check but unlinkat without AT_REMOVEDIR refuses it (EISDIR).
    if (::unlinkat(place.folder(), place.name().constData(), 0) != 0)
        return fail(errno);
    noteNameChange(place.folder(), place.name(), false);
    return 0;
}

int renameFile(const QString& source, const QString& destination)
{
    const PlacedPath from(source);
    if (!from.ok())
        return fail(from.error());
    const PlacedPath to(destination);
    if (!to.ok())
        return fail(to.error());
    const char* a = from.name().constData();
    const char* b = to.name().constData();
    // RENAME_NOREPLACE makes an existing destination fail with EEXIST instead of being replaced.
    int moved = ::renameat2(from.folder(), a, to.folder(), b, RENAME_NOREPLACE);
    // These codes mean the flag is not supported here; the existing destination is then checked
    // for separately with fstatat.
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system that cannot refuse in the same step: refuse what is there now.
        struct stat st;
        if (::fstatat(to.folder(), b, &st, AT_SYMLINK_NOFOLLOW) == 0)
            return fail(EEXIST);
        moved = ::renameat(from.folder(), a, to.folder(), b);
    }
    if (moved != 0)
        return fail(errno);
    // The old name is noted as gone and the new one as there.
    noteNameChange(from.folder(), from.name(), false);
    noteNameChange(to.folder(), to.name(), true);
    return 0;
}

int createFolder(const QString& path)
{
    PlacedPath place(path);
    if (!place.ok())
        return fail(place.error());
    if (::mkdirat(place.folder(), place.name().constData(), 0777) == 0) {
        noteNameChange(place.folder(), place.name(), true);
        return 0;
    }
    // Kept before place.open, which can change errno.
    const int code = errno;
    // There already: a folder (or a link to one inside) will do.
    const int fd = place.open(O_PATH | O_DIRECTORY);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    // The name exists but will not open as a folder: the open's error is reported, with ENOENT
    // turned into ENOTDIR, and kLeadsOut when it leads out.
    if (place.error() == kLeadsOut || code == EEXIST)
        return fail(place.error() == ENOENT ? ENOTDIR : place.error());
    return fail(code);
}

int createFolders(const QString& path)
{
    const QString native = nativePath(path);
    if (native.isEmpty())
        return fail(ENOENT);
    const int whole = openPath(native, O_PATH | O_DIRECTORY);
    if (whole >= 0) {
        ::close(whole);
        return 0;
    }
    // A path leading out creates nothing.
    if (errno == kLeadsOut)
        return fail(kLeadsOut);
    // "/a/b/c" tries "/a", then "/a/b", then "/a/b/c"; createFolder accepts a folder already
    // there, and the first failure stops the loop with its code.
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        folder += QLatin1Char('/') + part;
        if (const int code = createFolder(folder); code != 0)
            return code;
    }
    return 0;
}

int removeFolder(const QString& path)
{
    const PlacedPath place(path);
    if (!place.ok())
        return fail(place.error());
    if (::unlinkat(place.folder(), place.name().constData(), AT_REMOVEDIR) != 0)
        return fail(errno);
    noteNameChange(place.folder(), place.name(), false);
    return 0;
}

int addOwnerWrite(const QString& path)
{
    const int fd = openPath(path, O_PATH);
    if (fd < 0)
        return fail(errno);
    struct stat st;
    int code = ::fstat(fd, &st) == 0 ? 0 : errno;
    // Only when the owner write bit is missing; the other mode bits, setuid and sticky included,
    // are kept.
    if (!code && !(st.st_mode & S_IWUSR)) {
        // Through the descriptor: the file it names, wherever a link led.
        char proc[64];
        // An O_PATH descriptor cannot be given to fchmod, so chmod goes through its /proc name.
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        if (::chmod(proc, (st.st_mode & 07777) | S_IWUSR) != 0)
            code = errno;
    }
    ::close(fd);
    return code ? fail(code) : 0;
}

QStringList listFolder(const QString& path, Listed kinds, const QString& pattern, bool hidden, Order order)
{
    const QString native = nativePath(path);
    const int fd = native.isEmpty() ? -1 : openPath(native, O_RDONLY | O_DIRECTORY);
    // fdopendir takes over the descriptor and closedir closes it; when fdopendir fails, the
    // descriptor is closed by hand.
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    const QString folded = pattern.toCaseFolded();
    // "*.py" and its like, the usual pattern: a comparison of the name's end,
    // without folding a copy of every name of a large folder.
    const QStringView suffix = QStringView(pattern).mid(1);
    // "*.py" gives the suffix ".py", checked by a case-insensitive endsWith; "*" gives "" and
    // matches all. A pattern ending in ".*" needs wildcardMatch for its extra rule.
    const bool suffixOnly = pattern.startsWith(QLatin1Char('*')) && !hasWildcard(suffix.toString())
                            && !pattern.endsWith(QLatin1String(".*"));
    const bool files = int(kinds) & int(Listed::Files);
    const bool folders = int(kinds) & int(Listed::Folders);
    QStringList names;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        // "." and ".." are always skipped; other dot names only when Hidden is false.
        if (n[0] == '.' && (!hidden || n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        const QString name = QFile::decodeName(n);
        if (!pattern.isEmpty()
            && (suffixOnly ? !name.endsWith(suffix, Qt::CaseInsensitive) : !wildcardMatch(folded, name.toCaseFolded())))
            continue;
        unsigned char type = e->d_type;
        // Some file systems leave d_type unknown, so such an entry is opened to learn what it is.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // What a link leads to, as long as that is inside. One that
            // leads out or nowhere counts as a file: the command that opens
            // it is refused and names it.
            const int entry = openPath(native + QLatin1Char('/') + name, O_PATH);
            struct stat st;
            if (entry >= 0 && ::fstat(entry, &st) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            else
                type = errno == kLeadsOut ? DT_REG : DT_UNKNOWN;
            if (entry >= 0)
                ::close(entry);
        }
        if ((files && type == DT_REG) || (folders && type == DT_DIR))
            names << name;
    }
    ::closedir(d);
    // Otherwise the names stay in the order readdir gave them.
    if (order == Order::ByName)
        sortNameOrder(names);
    return names;
}

int copyFile(const QString& source, const QString& destination, bool failIfExists, bool flush)
{
    const QString sourceNative = nativePath(source);
    const QString destNative = nativePath(destination);
    if (sourceNative.isEmpty() || destNative.isEmpty())
        return fail(ENOENT);
    struct stat destStat;
    // lstat counts a link at the destination as existing, even one that leads nowhere.
    if (failIfExists && ::lstat(encoded(destNative).constData(), &destStat) == 0)
        return fail(EEXIST);

    const int in = openPath(sourceNative, O_RDONLY);
    if (in < 0)
        return fail(errno);
    struct stat sourceStat;
    // Cleared so that a folder source, for which fstat succeeds, reports EISDIR and not an old
    // errno.
    errno = 0;
    if (::fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode)) {
        const int code = errno ? errno : EISDIR;
        ::close(in);
        return fail(code);
    }
    // Written beside Destination and put in its place in one step; a
    // replaced file keeps its mode, a new one takes Source's mode.
    ReplacingFile out(destNative);
    out.setNewFileMode(sourceStat.st_mode & 0777);
    out.setFlushToDisk(flush);
    // The source's access and modification times, passed to the replacement before commit.
    const timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    int code = 0;
    if (!out.open(failIfExists))
        code = out.error();
    else if (out.append(in, 0, sourceStat.st_size) != CopyResult::Done)
        code = out.error();
    else if (out.setTimes(times); !out.commit())  // the time stamps are a courtesy
        code = out.error();
    ::close(in);
    return code ? fail(code) : 0;
}

bool existsLiteral(const QString& path)
{
    mode_t exact = 0;
    // True when nativePath sets Exact nonzero, or when stat finds the native path, following
    // links.
    const QString native = nativePath(path, &exact);
    struct stat st;
    return exact != 0 || (!native.isEmpty() && ::stat(encoded(native).constData(), &st) == 0);
}

QString fileNameOnDisk(const QString& path)
{
    const QFileInfo file(nativePath(path));
    return file.isFile() ? file.fileName() : QString();
}

bool exists(const QString& pattern)
{
    QString p = pattern;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype cut = p.lastIndexOf(QLatin1Char('/')) + 1;
    if (cut == 0 && p.size() >= 2 && p[1] == QLatin1Char(':'))
        cut = 2;  // "c:*.tgl": the drive's root
    const QString name = p.mid(cut);
    if (!hasWildcard(name))
        return existsLiteral(pattern);

    QString folder = p.left(cut);
    // "c:" becomes "c:/" so nativePath gets the drive's root.
    if (folder.size() == 2)
        folder += QLatin1Char('/');
    // With no folder part, the current folder is searched.
    const QString native = folder.isEmpty() ? QDir::currentPath() : nativePath(folder);
    DIR* d = ::opendir(encoded(native).constData());
    if (!d)
        return false;
    const QString folded = name.toCaseFolded();
    bool found = false;
    // Stops at the first match.
    while (!found) {
        const dirent* e = ::readdir(d);
        if (!e)
            break;
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        found = wildcardMatch(folded, QFile::decodeName(n).toCaseFolded());
    }
    ::closedir(d);
    return found;
}

QString tempPath()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

int createTempFile(const QString& prefix, QString* path)
{
    // The prefix must be a bare name part: a slash, a backslash or a NUL gives EINVAL.
    if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')) || prefix.contains(QChar(0)))
        return fail(EINVAL);
    QByteArray name;
    // Prefix "pk" gives a name like "pkAbC123.tmp" in the temporary folder, readable and writable
    // only by the owner.
    const int fd = createUnique(encoded(tempPath() + prefix), QByteArrayLiteral(".tmp"), 0600, &name);
    if (fd < 0)
        return fail(errno);
    // Only the name is handed back; a close that fails removes the file again.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        return fail(code);
    }
    if (path)
        *path = QFile::decodeName(name);
    return 0;
}

int lastError()
{
    return tLastError;
}

QString errorText(int code)
{
    if (code == kLeadsOut)
        return lastLeadsOutText() + QStringLiteral("\r\n");
    // Only codes the system knows have a name; the text may be translated.
    if (!::strerrorname_np(code))
        return QStringLiteral("Unknown Win32 Error.");
    char buffer[256];
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text) + QStringLiteral("\r\n");
}

}  // namespace platform
