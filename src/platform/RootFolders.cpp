/*
 * Places paths in the program's root folders and opens them relative to a kept handle of the root,
 * so that a link or ".." cannot take an open outside it. openRoot keeps a per-thread cache of open
 * root folders, and placeInRoot asks the provider on every call and picks the deepest root that
 * holds a path. PlacedPath opens a path's folder beneath its root and keeps the last name for the
 * *at calls; openPath and openFile open the path itself. A refusal sets kLeadsOut and stores a
 * message naming the entry in a thread-local string, which lastLeadsOutText returns. The
 * PlacedPath constructor and openPath first call finishInterruptedWrites.
 */
#include "platform/RootFolders.h"

#include "platform/KeptAside.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFile>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// A root folder, opened once and kept while its path leads to the same folder.
struct PlacedPath::Root {
    QString text;     // as the program gives it
    QByteArray native;  // its native path, links left in
    QByteArray real;    // where it really is
    dev_t dev = 0;
    ino_t ino = 0;
    // Every open beneath this root is made relative to this handle. It is closed when the last
    // shared_ptr goes, so a PlacedPath still holding the root keeps it open after the cache drops
    // it.
    int fd = -1;
    ~Root()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

using Root = PlacedPath::Root;

// Null until a provider is set; placeInRoot then finds no root, and every path is opened as it is.
constinit RootFoldersProvider g_provider = nullptr;
// One cache per thread, so it needs no lock; it holds at most kKeptRoots entries.
thread_local std::vector<std::shared_ptr<Root>> tRoots;
thread_local QString tLeadsOut;

constexpr size_t kKeptRoots = 8;

// The size check keeps a lone "/": "/a//" becomes "/a", and "/" stays "/".
QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// An empty Rel gives the base itself; "/" and "x" give "/x", with no doubled slash.
QByteArray joinPath(const QByteArray& base, const QByteArray& rel)
{
    if (rel.isEmpty())
        return base;
    return base.endsWith('/') ? base + rel : base + '/' + rel;
}

// A cached root is reused only when its text, native path, device and inode all match, so a root
// whose path now leads to another folder is opened anew. A path that is not a folder gives null.
std::shared_ptr<Root> openRoot(const QString& text)
{
    QString nativeText;
    struct stat st;
    if (!statAnyCase(text, &st, &nativeText) || !S_ISDIR(st.st_mode))
        return nullptr;
    const QByteArray native = withoutTrailingSlash(QFile::encodeName(nativeText));
    for (const auto& root : tRoots)
        if (root->text == text && root->native == native && root->dev == st.st_dev && root->ino == st.st_ino)
            return root;
    auto root = std::make_shared<Root>();
    root->text = text;
    root->native = native;
    root->fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The unshared root is dropped here, and its destructor closes any handle it opened; nothing
    // is cached on failure.
    if (root->fd < 0 || ::fstat(root->fd, &st) != 0)
        return nullptr;
    root->dev = st.st_dev;
    root->ino = st.st_ino;
    root->real = whereIs(root->fd);
    if (root->real.isEmpty())
        return nullptr;
    // An older entry with the same text is dropped first; after that, the oldest entry goes once
    // eight are held. Dropping an entry does not close a root a PlacedPath still holds.
    std::erase_if(tRoots, [&](const std::shared_ptr<Root>& r) { return r->text == text; });
    if (tRoots.size() >= kKeptRoots)
        tRoots.erase(tRoots.begin());
    tRoots.push_back(root);
    return root;
}

// The root folder that holds Native (the deepest, where one lies in another)
// and the path below it; false when none does.
bool placeInRoot(const QByteArray& native, std::shared_ptr<Root>* found, QByteArray* rel)
{
    if (!g_provider)
        return false;
    qsizetype best = -1;
    for (const QString& text : g_provider()) {
        if (text.isEmpty())
            continue;
        const std::shared_ptr<Root> root = openRoot(text);
        if (!root)
            continue;
        // Both the spelling with links and the resolved folder are tried, so a path given through
        // the root's link and one given through its target both match.
        for (const QByteArray* base : {&root->native, &root->real}) {
            QByteArray below;
            if (!inside(native, *base, &below))
                continue;
            // The longest matching base wins, so of two nested roots the inner one is chosen; on
            // equal lengths the first one found stays.
            if (base->size() > best) {
                best = base->size();
                *found = root;
                *rel = below;
            }
        }
    }
    return best >= 0;
}

// Trailing separators are cut from the root's text but its first character is kept; for example,
// root "C:\Game\" with Rel "a/b" gives shownPath("C:\Game\a\b").
QString shownEntry(const Root& root, const QByteArray& rel)
{
    QString base = root.text;
    while (base.size() > 1 && (base.endsWith(QLatin1Char('\\')) || base.endsWith(QLatin1Char('/'))))
        base.chop(1);
    if (rel.isEmpty())
        return shownPath(base);
    QString below = QFile::decodeName(rel);
    below.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return shownPath(base + QLatin1Char('\\') + below);
}

// Names the entry by which Rel leaves the root: the first link on the way
// that leads out or nowhere, else the path itself.
QString leadsOutText(const Root& root, const QByteArray& rel)
{
    const QString shownRoot = shownEntry(root, QByteArray());
    QByteArray prefix;
    // Walks Rel one part at a time against the resolved root. For "x/../y" the ".." makes the
    // message name "x\..".
    for (const QByteArray& part : rel.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        prefix = prefix.isEmpty() ? part : prefix + '/' + part;
        if (part == "..")
            return QStringLiteral("%1 leads out of %2").arg(shownEntry(root, prefix), shownRoot);
        const QByteArray full = joinPath(root.real, prefix);
        struct stat st;
        // A part that does not exist ends the walk, and the message then names the whole path.
        if (::lstat(full.constData(), &st) != 0)
            break;
        if (!S_ISLNK(st.st_mode))
            continue;
        const QByteArray real = realPath(full);
        if (real.isEmpty())
            return QStringLiteral("%1 is a broken link").arg(shownEntry(root, prefix));
        if (!inside(real, root.real))
            return QStringLiteral("%1 is a link that leads out of %2").arg(shownEntry(root, prefix), shownRoot);
    }
    return QStringLiteral("%1 leads out of %2").arg(shownEntry(root, rel), shownRoot);
}

}  // namespace

// Returning the provider set before lets a caller put it back afterwards.
RootFoldersProvider setRootFoldersProvider(RootFoldersProvider provider)
{
    const RootFoldersProvider before = g_provider;
    g_provider = provider;
    return before;
}

QString lastLeadsOutText()
{
    // Used when this thread has had no refusal yet.
    return tLeadsOut.isEmpty() ? QStringLiteral("the path leads out of its folder") : tLeadsOut;
}

// ---------------------------------------------------------------------------

PlacedPath::PlacedPath(const QString& path)
{
    finishInterruptedWrites();
    m_native = nativePath(path);
    if (m_native.isEmpty()) {
        fail(ENOENT);
        return;
    }
    const QByteArray native = withoutTrailingSlash(QFile::encodeName(m_native));
    const qsizetype slash = native.lastIndexOf('/');
    // With no slash, lastIndexOf gives -1 and the whole path is the name.
    m_name = native.mid(slash + 1);
    if (m_name.isEmpty()) {
        fail(ENOENT);
        return;
    }
    if (m_name == "." || m_name == "..") {
        fail(EINVAL);
        return;
    }
    std::shared_ptr<Root> root;
    QByteArray rel;
    // An empty Rel means the path is a root itself; it is then opened like a path outside every
    // root, through its parent's native path.
    if (placeInRoot(native, &root, &rel) && !rel.isEmpty()) {
        m_root = root;
        m_rel = rel;
        const qsizetype cut = rel.lastIndexOf('/');
        const QByteArray folderRel = cut < 0 ? QByteArray() : rel.left(cut);
        Beneath why;
        m_folder = openBeneath(root->fd, root->real, folderRel, O_RDONLY | O_DIRECTORY, 0, &why);
        // Any outcome but Failed means the folder's path leads out, which gives a refusal that
        // names the folder; otherwise errno from the failed open is kept.
        if (m_folder < 0 && why != Beneath::Failed)
            refuse(folderRel);
        else if (m_folder < 0)
            fail(errno);
        return;
    }
    // A path such as "/x" has its slash at 0, so its folder is "/".
    const QByteArray folder = slash > 0 ? native.left(slash) : QByteArray("/");
    m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        fail(errno);
}

PlacedPath::~PlacedPath()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

// Clearing the message makes problem() give the system's reason for Code.
bool PlacedPath::fail(int code)
{
    m_error = code;
    m_problem.clear();
    return false;
}

bool PlacedPath::refuse(const QByteArray& rel)
{
    m_error = kLeadsOut;
    m_problem = leadsOutText(*m_root, rel);
    // The message is also stored for lastLeadsOutText, and errno is set to the negative kLeadsOut
    // for callers that only read errno.
    tLeadsOut = m_problem;
    errno = kLeadsOut;
    return false;
}

QString PlacedPath::problem() const
{
    return m_error == kLeadsOut ? m_problem : systemReason(m_error);
}

// The caller now owns the handle, and the destructor no longer closes it; ok() is false
// afterwards.
int PlacedPath::takeFolder()
{
    const int fd = m_folder;
    m_folder = -1;
    return fd;
}

// Outside a root, the native path is opened with the flags as given, plus O_CLOEXEC. Inside one,
// the whole of m_rel is opened beneath the root, not the name in m_folder.
int PlacedPath::open(int flags, mode_t mode)
{
    if (!ok())
        return -1;
    if (!m_root) {
        const int fd = ::open(QFile::encodeName(m_native).constData(), flags | O_CLOEXEC, mode);
        if (fd < 0)
            fail(errno);
        return fd;
    }
    Beneath why;
    const int fd = openBeneath(m_root->fd, m_root->real, m_rel, flags, mode, &why);
    if (fd < 0 && why != Beneath::Failed)
        refuse(m_rel);
    else if (fd < 0)
        fail(errno);
    return fd;
}

bool PlacedPath::followLastLink()
{
    if (!ok())
        return false;
    struct stat st;
    // If the entry cannot be looked at or is not a link, nothing changes and the call succeeds.
    if (::fstatat(m_folder, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
        return true;
    QByteArray target;
    if (!m_root) {
        target = realPath(QFile::encodeName(m_native));
        if (target.isEmpty())
            return true;  // a broken link: the entry itself
    } else {
        // A link that leads nowhere is the entry itself, unless the kernel
        // would not follow it beneath (one that leads out, or absolute).
        Beneath why;
        bool dangling = false;
        QByteArray below;
        if (!entryBeneath(m_root->fd, m_root->real, m_rel, &below, nullptr, &why, &dangling))
            return why == Beneath::LeadsOut || dangling ? refuse(m_rel) : true;
        target = joinPath(m_root->real, below);
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray("/");
    int fd = -1;
    if (m_root) {
        QByteArray inner;
        inside(folder, m_root->real, &inner);
        Beneath why;
        fd = openBeneath(m_root->fd, m_root->real, inner, O_RDONLY | O_DIRECTORY, 0, &why);
        if (fd < 0 && why != Beneath::Failed)
            return refuse(inner);
        // m_rel now names the target, so a later open() reaches the file the link leads to.
        m_rel = joinPath(inner, target.mid(slash + 1));
    } else {
        fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // The old folder is closed only once the new one is open; on failure folder() and name() still
    // name the link.
    if (fd < 0)
        return fail(errno);
    ::close(m_folder);
    m_folder = fd;
    m_name = target.mid(slash + 1);
    m_native = QFile::decodeName(target);
    return true;
}

namespace {

int openNative(const QString& native, int flags, mode_t mode, QString* problem);

}  // namespace

int openPath(const QString& path, int flags, mode_t mode, QString* problem)
{
    finishInterruptedWrites();
    // A path that names a file as it is spelled on disk is opened with one
    // look-up; only a missing one is matched without regard to case. A
    // creating open matches first, so that it never makes a twin in
    // another case.
    if (!(flags & O_CREAT)) {
        const QString spelled = spelledNativePath(path);
        if (!spelled.isEmpty()) {
            const int fd = openNative(spelled, flags, mode, problem);
            // errno is saved before nativePath runs, because that call may change it.
            const int code = errno;
            if (fd >= 0 || (code != ENOENT && code != ENOTDIR))
                return fd;
            const QString native = nativePath(path);
            // When the case-blind match gives the same spelling, trying again would only repeat
            // the failed open.
            if (native == spelled) {
                errno = code;
                return -1;
            }
            return openNative(native, flags, mode, problem);
        }
    }
    return openNative(nativePath(path), flags, mode, problem);
}

namespace {

int openNative(const QString& native, int flags, mode_t mode, QString* problem)
{
    if (native.isEmpty()) {
        errno = ENOENT;
        if (problem)
            *problem = systemReason(ENOENT);
        return -1;
    }
    const QByteArray encoded = withoutTrailingSlash(QFile::encodeName(native));
    std::shared_ptr<Root> root;
    QByteArray rel;
    int fd;
    if (placeInRoot(encoded, &root, &rel)) {
        Beneath why;
        fd = openBeneath(root->fd, root->real, rel, flags, mode, &why);
        if (fd < 0 && why != Beneath::Failed) {
            tLeadsOut = leadsOutText(*root, rel);
            if (problem)
                *problem = tLeadsOut;
            errno = kLeadsOut;
            return -1;
        }
    } else {
        fd = ::open(encoded.constData(), flags | O_CLOEXEC, mode);
    }
    // errno is saved around systemReason so the caller still sees the open's code.
    if (fd < 0 && problem) {
        const int code = errno;
        *problem = systemReason(code);
        errno = code;
    }
    return fd;
}

}  // namespace

bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* problem)
{
    // ReadWrite maps to O_RDWR and WriteOnly to O_WRONLY; anything else is read-only. A writing
    // open creates the file unless ExistingOnly is set.
    int flags = (mode & QIODevice::ReadWrite) == QIODevice::ReadWrite ? O_RDWR
                : (mode & QIODevice::WriteOnly)                     ? O_WRONLY
                                                                     : O_RDONLY;
    if (flags != O_RDONLY && !(mode & QIODevice::ExistingOnly))
        flags |= O_CREAT;
    if (mode & QIODevice::NewOnly)
        flags |= O_CREAT | O_EXCL;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    QString why;
    // O_NONBLOCK keeps a read-only open of a pipe from waiting for a writer. It is cleared again
    // once fstat shows a regular file.
    const int fd = openPath(path, flags | O_NOCTTY | (flags == O_RDONLY ? O_NONBLOCK : 0), 0666, &why);
    struct stat st {};
    int code = fd < 0 ? errno : 0;
    // If fstat fails, st stays zeroed, which gives EINVAL and "it is not a file".
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        why = S_ISDIR(st.st_mode) ? systemReason(EISDIR) : QStringLiteral("it is not a file");
    } else if (fd >= 0 && flags == O_RDONLY) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // NewOnly, ExistingOnly and Truncate were already applied as open flags, so they are removed
    // here. With AutoCloseHandle, the QFile closes the handle from then on.
    if (fd >= 0 && !code && file.open(fd, mode & ~(QIODevice::NewOnly | QIODevice::ExistingOnly | QIODevice::Truncate),
                                      QFileDevice::AutoCloseHandle))
        return true;
    if (fd >= 0) {
        if (!code)
            why = file.errorString();
        ::close(fd);
    }
    if (problem)
        *problem = why;
    // EIO stands in when QFile refused the handle without an errno code.
    errno = code ? code : EIO;
    return false;
}

}  // namespace platform
