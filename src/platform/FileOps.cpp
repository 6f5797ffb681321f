#include "platform/FileOps.h"

#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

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

thread_local int tLastError = 0;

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
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = head + randomTag() + tail;
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The folder and the last name of a native path.
QString folderOf(const QString& native)
{
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? native.left(slash) : QStringLiteral("/");
}

QString nameOf(const QString& native)
{
    return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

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
    return pattern.endsWith(QLatin1String(".*"))
        && globMatch(pattern.constData(), pattern.constData() + pattern.size() - 2, s, sEnd);
}

}  // namespace

int deleteFile(const QString& path)
{
    const QString native = nativePath(path);
    if (native.isEmpty())
        return fail(ENOENT);
    const QByteArray name = encoded(native);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return fail(errno);
    // A read-only file is not deleted, as on Windows (whoever asks).
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && !writableByBits(st.st_mode, st.st_uid, st.st_gid))
        return fail(EACCES);
    if (::unlink(name.constData()) != 0)
        return fail(errno);
    noteNameChange(folderOf(native), nameOf(native), false);
    return 0;
}

int renameFile(const QString& source, const QString& destination)
{
    const QString from = nativePath(source);
    const QString to = nativePath(destination);
    if (from.isEmpty() || to.isEmpty())
        return fail(ENOENT);
    const QByteArray a = encoded(from), b = encoded(to);
    int moved = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // A file system that cannot refuse in the same step: refuse what is there now.
        struct stat st;
        if (::lstat(b.constData(), &st) == 0)
            return fail(EEXIST);
        moved = ::rename(a.constData(), b.constData());
    }
    if (moved != 0)
        return fail(errno);
    noteNameChange(folderOf(from), nameOf(from), false);
    noteNameChange(folderOf(to), nameOf(to), true);
    return 0;
}

int createFolders(const QString& path)
{
    const QString native = nativePath(path);
    if (native.isEmpty())
        return fail(ENOENT);
    struct stat st;
    if (::stat(encoded(native).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : fail(ENOTDIR);
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        const QString parent = folder.isEmpty() ? QStringLiteral("/") : folder;
        folder += QLatin1Char('/') + part;
        const QByteArray name = encoded(folder);
        if (::mkdir(name.constData(), 0777) == 0) {
            noteNameChange(parent, part, true);
            continue;
        }
        const int code = errno;
        if (::stat(name.constData(), &st) != 0)
            return fail(code);
        if (!S_ISDIR(st.st_mode))
            return fail(ENOTDIR);
    }
    return 0;
}

int copyFile(const QString& source, const QString& destination, bool failIfExists)
{
    const QString sourceNative = nativePath(source);
    const QString destNative = nativePath(destination);
    if (sourceNative.isEmpty() || destNative.isEmpty())
        return fail(ENOENT);
    struct stat destStat;
    if (failIfExists && ::lstat(encoded(destNative).constData(), &destStat) == 0)
        return fail(EEXIST);

    const int in = ::open(encoded(sourceNative).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    struct stat sourceStat;
    errno = 0;
    if (::fstat(in, &sourceStat) != 0 || S_ISDIR(sourceStat.st_mode)) {
        const int code = errno ? errno : EISDIR;
        ::close(in);
        return fail(code);
    }
    // Written beside Destination and put in its place in one step; a
    // replaced file keeps its mode and owner, a new one takes Source's mode.
    ReplacingFile out(destNative);
    out.setNewFileMode(sourceStat.st_mode & 0777);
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
    const QString native = nativePath(path);
    struct stat st;
    return !native.isEmpty() && ::stat(encoded(native).constData(), &st) == 0;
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
    if (folder.size() == 2)
        folder += QLatin1Char('/');
    const QString native = folder.isEmpty() ? QDir::currentPath() : nativePath(folder);
    DIR* d = ::opendir(encoded(native).constData());
    if (!d)
        return false;
    const QString folded = name.toCaseFolded();
    bool found = false;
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
    if (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')) || prefix.contains(QChar(0)))
        return fail(EINVAL);
    QByteArray name;
    const int fd = createUnique(encoded(tempPath() + prefix), QByteArrayLiteral(".tmp"), 0600, &name);
    if (fd < 0)
        return fail(errno);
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
    // Only codes the system knows have a name; the text may be translated.
    if (!::strerrorname_np(code))
        return QStringLiteral("Unknown Win32 Error.");
    char buffer[256];
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text) + QStringLiteral("\r\n");
}

}  // namespace platform
