/*
 * Keeps a file's old bytes in a record in this user's kept-aside folder while the file is written
 * in place, and puts back the bytes of writes cut short. KeptAside::keep writes a header (magic
 * line, then device, inode, old length and path length, then the path) and a copy of the file to a
 * temporary name. It syncs that and renames it to a record named with the process id and a random
 * tag; restore copies the bytes back and drop removes the record. finishInterruptedWrites lists
 * the folder and hands each record whose writer isGone judges gone to putBack, removing it once
 * putBack reports it done. Thread-local state lets a RecoveryOncePerCommand limit this to one look
 * per command, and a cached folder inode and modification time skip a folder unchanged since the
 * last full pass.
 */
#include "platform/KeptAside.h"

#include "platform/FileCalls.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A record is named this, then its writer's process id and "-".
constexpr char kRecordPrefix[] = ".vantrel-aside-";
// Its first line; the second holds the file's device, inode and length and
// the length of its path; the path follows, then a line end and the old
// bytes.
constexpr char kMagic[] = "VANTREL KEPT ASIDE 1\n";

// Parsed from a record; the old bytes start at offset length and run for size bytes.
struct Header {
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 size = 0;
    QByteArray path;
    qint64 length = 0;  // of the header itself
};

// Only the first PATH_MAX + 256 bytes are read, enough for the magic line, the numbers and a path.
// Example: "VANTREL KEPT ASIDE 1\n5 7 100 4\n/a/b\n" gives second 21, third 31, path "/a/b" and
// length 31 + 4 + 1 = 36.
bool readHeader(int fd, Header* h)
{
    char buffer[PATH_MAX + 256];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    const QByteArray head(buffer, n);
    if (!head.startsWith(kMagic))
        return false;
    const qsizetype second = sizeof(kMagic) - 1;
    const qsizetype third = head.indexOf('\n', second) + 1;
    if (third <= 0)
        return false;
    const QList<QByteArray> numbers = head.mid(second, third - 1 - second).split(' ');
    if (numbers.size() != 4)
        return false;
    bool ok[4];
    h->dev = dev_t(numbers[0].toULongLong(&ok[0]));
    h->ino = ino_t(numbers[1].toULongLong(&ok[1]));
    h->size = numbers[2].toLongLong(&ok[2]);
    const qsizetype pathLength = numbers[3].toLongLong(&ok[3]);
    h->path = head.mid(third, pathLength);
    h->length = third + pathLength + 1;
    // A path shorter than its stated length, or not ended by a line end, makes the whole header
    // invalid.
    return ok[0] && ok[1] && ok[2] && ok[3] && h->size >= 0 && pathLength > 0 && h->path.size() == pathLength
           && head.size() >= h->length && head[h->length - 1] == '\n';
}

// Puts one record's bytes back; true when the record is done with (put
// back, or its file is gone or was replaced whole meanwhile).
bool putBack(int folder, const char* name)
{
    const int record = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (record < 0)
        return errno == ENOENT;
    Header h;
    struct stat st;
    // An unreadable header or a record whose size is not header length plus old length counts as
    // done, so it is removed rather than written back.
    bool done = !readHeader(record, &h) || ::fstat(record, &st) != 0 || st.st_size != h.length + h.size;
    if (!done) {
        // The path is absolute, so AT_FDCWD is not used; O_NOFOLLOW refuses a link in the last
        // place, and a missing file or broken folder part means there is nothing left to restore.
        const int target = sys::openat(AT_FDCWD, h.path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (target < 0) {
            done = errno == ENOENT || errno == ELOOP || errno == ENOTDIR;
        } else {
            int error = 0;
            // The same path may now name a different file; only the device and inode recorded at
            // keep time may receive the bytes.
            if (::fstat(target, &st) != 0 || st.st_dev != h.dev || st.st_ino != h.ino)
                done = true;  // another file stands there now
            else
                done = copyRange(record, h.length, target, 0, h.size, &error) == CopyResult::Done
                       && sys::ftruncate(target, h.size) == 0 && sys::fsync(target) == 0;
            ::close(target);
        }
    }
    ::close(record);
    // False leaves the record in the folder for a later look.
    return done;
}

// An empty XDG_DATA_HOME falls back to ~/.local/share.
QString userDataFolderOf(const QByteArray& dataHome)
{
    QString data = QFile::decodeName(dataHome);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Vantrel");
}

QString keptAsideFolderOf(const QByteArray& dataHome)
{
    return userDataFolderOf(dataHome) + QStringLiteral("/Kept aside");
}

// The folder as bytes for the system, made again only when the variables it
// comes from change: every file written looks at it once.
QByteArray keptAsideFolderBytes()
{
    static std::mutex mutex;
    static QByteArray dataHome, home, folder;
    // HOME is compared as well because the fallback folder is built from the home path.
    static bool made = false;
    const QByteArray nowDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray nowHome = qgetenv("HOME");
    std::lock_guard lock(mutex);
    if (!made || nowDataHome != dataHome || nowHome != home) {
        dataHome = nowDataHome;
        home = nowHome;
        folder = QFile::encodeName(keptAsideFolderOf(dataHome));
        made = true;
    }
    return folder;
}

}  // namespace

QString keptAsideFolder()
{
    return keptAsideFolderOf(qgetenv("XDG_DATA_HOME"));
}

QString userDataFolder()
{
    return userDataFolderOf(qgetenv("XDG_DATA_HOME"));
}

int openOwnFolder(const QByteArray& folder)
{
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    // Made for this user alone, level by level.
    int made = 0;  // the reason a level could not be made, the one to give
    // Makes each level from the first "/" after the leading one, with mode 0700; existing levels
    // are passed over. Example: "/h/u/K" makes "/h", then "/h/u", then "/h/u/K".
    for (qsizetype at = folder.indexOf('/', 1);; at = folder.indexOf('/', at + 1)) {
        const QByteArray level = at < 0 ? folder : folder.left(at);
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST) {
            made = errno;
            break;
        }
        if (at < 0)
            break;
    }
    fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The reason the first mkdir failed is reported rather than the open's ENOENT.
    if (fd < 0 && made)
        errno = made;
    return fd;
}

int openKeptAsideFolder(QString* problem)
{
    const QByteArray folder = keptAsideFolderBytes();
    const int fd = openOwnFolder(folder);
    if (fd < 0)
        *problem = QStringLiteral("its old bytes can't be kept aside in %1 (%2)")
                       .arg(shownPath(QFile::decodeName(folder)), systemReason(errno));
    return fd;
}

namespace {
// Counts the live RecoveryOncePerCommand objects on this thread; the flag below records whether
// this command has already looked.
thread_local int tOncePerCommand = 0;
thread_local bool tLookedThisCommand = false;
}  // namespace

RecoveryOncePerCommand::RecoveryOncePerCommand() { ++tOncePerCommand; }

RecoveryOncePerCommand::~RecoveryOncePerCommand()
{
    // When the outermost one ends, the next command looks again.
    if (--tOncePerCommand == 0)
        tLookedThisCommand = false;
}

void lookAgainForInterruptedWrites() { tLookedThisCommand = false; }

void finishInterruptedWrites()
{
    // With no RecoveryOncePerCommand alive, every call goes on to the folder check.
    if (tOncePerCommand > 0) {
        if (tLookedThisCommand)
            return;
        tLookedThisCommand = true;
    }
    static std::mutex mutex;
    static timespec seen{};
    static ino_t seenFolder = 0;
    static QByteArray seenPath;
    const QByteArray folder = keptAsideFolderBytes();
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return;
    std::lock_guard lock(mutex);
    // Same path, inode and modification time as after the last full pass: no record has been added
    // or removed since.
    if (folder == seenPath && st.st_ino == seenFolder && st.st_mtim.tv_sec == seen.tv_sec
        && st.st_mtim.tv_nsec == seen.tv_nsec)
        return;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    removeStaleTemps(fd);
    std::vector<QByteArray> stale;
    // The listing reads from a duplicate so closedir leaves fd open for putBack and unlinkat
    // below.
    if (DIR* d = ::fdopendir(::dup(fd))) {
        while (const dirent* e = ::readdir(d)) {
            if (isGone(writerOf(e->d_name, kRecordPrefix)))
                stale.emplace_back(e->d_name);
        }
        ::closedir(d);
    }
    for (const QByteArray& name : stale)
        if (putBack(fd, name.constData()))
            sys::unlinkat(fd, name.constData(), 0);
    // Syncing the folder makes the removals reach the disk.
    if (!stale.empty())
        sys::fsync(fd);
    if (::fstat(fd, &st) == 0) {
        seen = st.st_mtim;
        seenFolder = st.st_ino;
        seenPath = folder;
    }
    ::close(fd);
}

KeptAside::~KeptAside()
{
    drop();
}

bool KeptAside::keep(int target, QString* problem)
{
    // Any record still held from an earlier keep is removed first.
    drop();
    struct stat st;
    if (::fstat(target, &st) != 0) {
        *problem = systemReason(errno);
        return false;
    }
    // The path is stored so that a later command can find the file without this process.
    const QByteArray path = whereIs(target);
    if (path.isEmpty()) {
        *problem = QStringLiteral("the system does not say where it lies");
        return false;
    }
    m_folder = openKeptAsideFolder(problem);
    if (m_folder < 0)
        return false;
    const QByteArray header = QByteArray(kMagic) + QByteArray::number(quint64(st.st_dev)) + ' '
                              + QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size))
                              + ' ' + QByteArray::number(path.size()) + '\n' + path + '\n';
    char temp[96], record[96];
    // Process id and random tag make the names distinct; the same tag links the temporary name to
    // its record.
    const quint32 tag = QRandomGenerator::global()->generate();
    std::snprintf(temp, sizeof temp, "%s%ld-%08x.tmp", kTempPrefix, long(::getpid()), unsigned(tag));
    std::snprintf(record, sizeof record, "%s%ld-%08x", kRecordPrefix, long(::getpid()), unsigned(tag));
    const int fd = sys::openat(m_folder, temp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const bool written = writeAllAt(fd, header.constData(), header.size(), 0, &error)
                             && copyRange(target, 0, fd, header.size(), st.st_size, &error) == CopyResult::Done;
        // The data is synced before the rename, so a record under its final name is always
        // complete on disk.
        if (written && sys::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        if (written && !error && sys::renameat(m_folder, temp, m_folder, record) != 0)
            error = errno;
        if (error)
            sys::unlinkat(m_folder, temp, 0);
    }
    if (error) {
        *problem = QStringLiteral("its old bytes can't be kept aside in %1 (%2)")
                       .arg(shownPath(keptAsideFolder()), systemReason(error));
        ::close(m_folder);
        m_folder = -1;
        return false;
    }
    // Syncing the folder makes the rename durable before the caller starts writing into the
    // target.
    sys::fsync(m_folder);
    m_record = record;
    m_offset = header.size();
    m_size = st.st_size;
    return true;
}

bool KeptAside::restore(int target, int* error)
{
    if (m_record.isEmpty()) {
        *error = ENOENT;
        return false;
    }
    const int record = ::openat(m_folder, m_record.constData(), O_RDONLY | O_CLOEXEC);
    if (record < 0) {
        *error = errno;
        return false;
    }
    // Copies to offset 0, then truncates to the old length, since the new content may have made
    // the file longer.
    bool done = copyRange(record, m_offset, target, 0, m_size, error) == CopyResult::Done;
    if (done && (sys::ftruncate(target, m_size) != 0 || sys::fsync(target) != 0)) {
        *error = errno;
        done = false;
    }
    ::close(record);
    if (done) {
        drop();
    } else {
        // Left for the next command, which puts it back once this one is gone.
        m_record.clear();
        drop();
    }
    return done;
}

void KeptAside::drop()
{
    if (!m_record.isEmpty()) {
        // The folder is synced so the removal is durable; after this a crash leaves nothing to put
        // back.
        sys::unlinkat(m_folder, m_record.constData(), 0);
        sys::fsync(m_folder);
        m_record.clear();
    }
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
}

}  // namespace platform
