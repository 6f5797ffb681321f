#include "platform/WinPath.h"

#include "platform/BeneathRoot.h"
#include "platform/FileCalls.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Where a drive that cannot be mapped is sent: nothing can be opened or
// created below a character device, not even by mkpath.
const QString kUnmappedRoot = QStringLiteral("/dev/null/");

bool statPath(const QString& path, struct stat* st)
{
    return ::stat(QFile::encodeName(path).constData(), st) == 0;
}

qint64 mtimeNs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The names of one folder, grouped by their case-folded form, each group
// sorted so that the choice among case twins is stable.
struct Listing {
    qint64 mtime = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    QHash<QString, QStringList> byFolded;
};

bool fillListing(const QString& dir, const struct stat& st, Listing* listing)
{
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return false;
    listing->mtime = mtimeNs(st);
    listing->dev = st.st_dev;
    listing->ino = st.st_ino;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        const QString name = QFile::decodeName(n);
        listing->byFolded[name.toCaseFolded()].append(name);
    }
    ::closedir(d);
    for (QStringList& names : listing->byFolded)
        if (names.size() > 1)
            names.sort();
    return true;
}

std::shared_ptr<const Listing> readListing(const QString& dir, const struct stat& st)
{
    auto listing = std::make_shared<Listing>();
    return fillListing(dir, st, listing.get()) ? listing : nullptr;
}

QString lookupIn(const Listing& listing, const QString& name)
{
    const auto it = listing.byFolded.constFind(name.toCaseFolded());
    if (it == listing.byFolded.constEnd())
        return {};
    return it->contains(name) ? name : it->first();
}

// A folder by its device and inode, whatever path leads to it.
struct FolderKey {
    dev_t dev;
    ino_t ino;
    friend bool operator==(const FolderKey&, const FolderKey&) = default;
};

struct FolderKeyHash {
    size_t operator()(const FolderKey& k) const
    {
        return std::hash<quint64>()(quint64(k.ino) * 1000003u ^ quint64(k.dev));
    }
};

}  // namespace

// What a command scope keeps: the listings it read and the folders whose
// stale temporary files were removed.
struct CommandScope::State {
    std::unordered_map<FolderKey, Listing, FolderKeyHash> listings;
    std::unordered_set<FolderKey, FolderKeyHash> cleaned;
    std::unordered_map<FolderKey, int, FolderKeyHash> unflushed;  // folders to flush at the end, kept open
};

namespace {

thread_local CommandScope::State* tScope = nullptr;

bool folderKeyOf(int dirFd, FolderKey* key)
{
    struct stat st;
    if (::fstat(dirFd, &st) != 0)
        return false;
    *key = FolderKey{st.st_dev, st.st_ino};
    return true;
}

// Keeps a scope's listing true after a change the command made itself.
void noteIn(Listing& listing, const QString& name, bool present)
{
    const QString folded = name.toCaseFolded();
    auto it = listing.byFolded.find(folded);
    if (present) {
        if (it == listing.byFolded.end())
            it = listing.byFolded.insert(folded, {});
        if (!it->contains(name)) {
            it->append(name);
            it->sort();
        }
    } else if (it != listing.byFolded.end()) {
        it->removeAll(name);
        if (it->isEmpty())
            listing.byFolded.erase(it);
    }
}

unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Whether a file name (bytes from the directory) equals Wanted without regard
// to case. Names in ASCII, nearly all of them, are compared without decoding.
bool sameIgnoringCase(const char* entry, const QByteArray& wanted, bool wantedAscii, const QString& wantedFolded)
{
    if (wantedAscii) {
        for (const char* w = wanted.constData();; ++entry, ++w) {
            const auto a = static_cast<unsigned char>(*entry);
            const auto b = static_cast<unsigned char>(*w);
            if (a >= 0x80)
                break;  // a character outside ASCII may still fold to one
            if (a == 0 || b == 0)
                return a == b;
            if (asciiLower(a) != asciiLower(b))
                return false;
        }
    }
    return QFile::decodeName(entry).toCaseFolded() == wantedFolded;
}

// Listings of folders that were searched for a name in another case. A
// listing is reused only while the folder's modification time is unchanged,
// and is kept only when that time is old enough that a change within the same
// clock tick cannot go unseen. A folder being written to is scanned instead.
class ListingCache {
public:
    // The entry of Dir whose name equals Name without regard to case,
    // preferring Name itself, or an empty text.
    QString find(const QString& dir, const QString& name)
    {
        struct stat st;
        return statPath(dir, &st) ? find(dir, st, name) : QString();
    }

    // The same, with Dir's status already at hand.
    QString find(const QString& dir, const struct stat& st, const QString& name)
    {
        if (!S_ISDIR(st.st_mode))
            return {};
        if (CommandScope::State* scope = tScope) {
            // Within a command: read once, then kept up to date by the command.
            const FolderKey key{st.st_dev, st.st_ino};
            auto it = scope->listings.find(key);
            if (it == scope->listings.end()) {
                Listing listing;
                if (!fillListing(dir, st, &listing))
                    return {};
                it = scope->listings.emplace(key, std::move(listing)).first;
            }
            return lookupIn(it->second, name);
        }
        {
            std::lock_guard lock(mutex_);
            const auto it = cache_.constFind(dir);
            if (it != cache_.constEnd()) {
                if ((*it)->mtime == mtimeNs(st) && (*it)->dev == st.st_dev && (*it)->ino == st.st_ino)
                    return lookupIn(**it, name);
                cache_.erase(it);
            }
        }
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const qint64 age = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - mtimeNs(st);
        if (age <= kSettledNs)
            return scan(dir, name);
        const auto listing = readListing(dir, st);
        if (!listing)
            return {};
        std::lock_guard lock(mutex_);
        if (cache_.size() >= kMaxEntries)
            cache_.clear();
        cache_.insert(dir, listing);
        return lookupIn(*listing, name);
    }

private:
    static QString scan(const QString& dir, const QString& name)
    {
        DIR* d = ::opendir(QFile::encodeName(dir).constData());
        if (!d)
            return {};
        const QByteArray wanted = QFile::encodeName(name);
        const bool wantedAscii = std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= 0; });
        const QString folded = name.toCaseFolded();
        QStringList matches;
        while (const dirent* e = ::readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            if (sameIgnoringCase(n, wanted, wantedAscii, folded))
                matches.append(QFile::decodeName(n));
        }
        ::closedir(d);
        if (matches.isEmpty())
            return {};
        if (matches.contains(name))
            return name;
        matches.sort();
        return matches.first();
    }

    static constexpr qint64 kSettledNs = 2'000'000'000;
    static constexpr qsizetype kMaxEntries = 256;
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const Listing>> cache_;
};

ListingCache& listingCache()
{
    static ListingCache cache;
    return cache;
}

QString joined(const QString& base, const QString& name)
{
    return base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
}

bool isDriveSpec(const QString& p)
{
    return p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].unicode() < 128 && p[0].isLetter();
}

QString dosDevices()
{
    return winePrefix() + QStringLiteral("/dosdevices");
}

bool isFolder(const QString& path)
{
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

// The native folder of a drive letter ("c:"), or an empty text. The link's
// resolution is kept while the link reads the same.
QString driveTarget(const QString& letter)
{
    struct Resolved {
        QByteArray link;
        QString target;
    };
    static std::mutex mutex;
    static QHash<QByteArray, Resolved> cache;

    const QString devices = dosDevices();
    const QString linkPath = devices + QLatin1Char('/') + letter;
    const QByteArray encodedLink = QFile::encodeName(linkPath);
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(encodedLink.constData(), buffer, sizeof buffer);
    if (n < 0 && errno == ENOENT && !isFolder(devices))
        return letter == QLatin1String("z:") ? QStringLiteral("/") : QString();
    const QByteArray content = n >= 0 ? QByteArray(buffer, n) : QByteArray();
    if (n >= 0) {
        std::lock_guard lock(mutex);
        const auto it = cache.constFind(encodedLink);
        if (it != cache.constEnd() && it->link == content)
            return it->target;
    }
    const QString target = realPath(linkPath);
    if (!isFolder(target))
        return {};
    if (n >= 0) {
        std::lock_guard lock(mutex);
        if (cache.size() >= 64)
            cache.clear();
        cache.insert(encodedLink, Resolved{content, target});
    }
    return target;
}

}  // namespace

CommandScope::CommandScope()
{
    if (!tScope) {
        m_state = std::make_unique<State>();
        tScope = m_state.get();
    }
}

CommandScope::~CommandScope()
{
    if (!m_state)
        return;
    tScope = nullptr;
    for (const auto& [key, fd] : m_state->unflushed) {
        sys::fsync(fd);
        ::close(fd);
    }
}

void noteNameChange(int dirFd, const QByteArray& name, bool present)
{
    CommandScope::State* scope = tScope;
    FolderKey key;
    if (!scope || !folderKeyOf(dirFd, &key))
        return;
    const auto it = scope->listings.find(key);
    if (it != scope->listings.end())
        noteIn(it->second, QFile::decodeName(name), present);
}

void noteNameChange(const QString& nativeFolder, const QString& name, bool present)
{
    CommandScope::State* scope = tScope;
    struct stat st;
    if (!scope || !statPath(nativeFolder, &st))
        return;
    const auto it = scope->listings.find(FolderKey{st.st_dev, st.st_ino});
    if (it != scope->listings.end())
        noteIn(it->second, name, present);
}

bool firstWriteInFolder(int dirFd)
{
    CommandScope::State* scope = tScope;
    FolderKey key;
    if (!scope || !folderKeyOf(dirFd, &key))
        return true;
    return scope->cleaned.insert(key).second;
}

void flushFolder(int dirFd)
{
    CommandScope::State* scope = tScope;
    FolderKey key;
    if (!scope || !folderKeyOf(dirFd, &key)) {
        sys::fsync(dirFd);
        return;
    }
    if (scope->unflushed.contains(key))
        return;
    const int kept = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0)
        sys::fsync(dirFd);
    else
        scope->unflushed.emplace(key, kept);
}

QString winePrefix()
{
    const QString env = qEnvironmentVariable("WINEPREFIX");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : env;
}

QList<Drive> wineDrives()
{
    const QString devices = dosDevices();
    if (!isFolder(devices))
        return {Drive{QStringLiteral("z:"), QStringLiteral("/")}};
    QList<Drive> drives;
    const QStringList names = QDir(devices).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.size() != 2 || !isDriveSpec(name))
            continue;
        const QString letter = name.toLower();
        const bool known =
            std::any_of(drives.cbegin(), drives.cend(), [&](const Drive& d) { return d.letter == letter; });
        const QString target = known ? QString() : realPath(devices + QLatin1Char('/') + name);
        if (isFolder(target))
            drives.append(Drive{letter, target});
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

namespace {

// A path in native form as it is spelled, before any look at the disk.
struct Spelled {
    QString full;  // empty for the empty path
    QString base;
    QStringList parts;
    bool trailing = false;
    bool final = false;  // nothing to look for on disk (an unmapped drive)
};

Spelled spelled(const QString& path)
{
    Spelled s;
    if (path.isEmpty())
        return s;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));

    QString rest;
    if (isDriveSpec(p)) {
        const QString letter = p.left(2).toLower();
        rest = p.mid(2);
        s.base = driveTarget(letter);
        if (s.base.isEmpty()) {
            // Keep the rest readable in messages, but where nothing exists.
            const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            s.full = kUnmappedRoot + letter + QLatin1Char('/') + parts.join(QLatin1Char('/'));
            s.final = true;
            return s;
        }
    } else if (p.startsWith(QLatin1Char('/'))) {
        s.base = QStringLiteral("/");
        rest = p;
    } else {
        s.base = QDir::currentPath();
        rest = p;
    }

    s.parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    s.trailing = !s.parts.isEmpty() && rest.endsWith(QLatin1Char('/'));
    // Built in one string, as joined() would build it part by part.
    s.full.reserve(s.base.size() + rest.size() + 1);
    s.full.append(s.base);
    for (const QString& part : s.parts) {
        if (!s.full.endsWith(QLatin1Char('/')))
            s.full += QLatin1Char('/');
        s.full += part;
    }
    if (s.trailing)
        s.full += QLatin1Char('/');
    return s;
}

// Each component matched against the disk without regard to case. Called
// once the path as spelled was not found.
QString matched(const Spelled& s)
{
    struct stat st;
    // Most often only the last name is missing or spelled otherwise: when the
    // folder holding it is there as spelled, each name before it would be
    // found as spelled too, so one look at the folder stands for all of them.
    if (s.parts.size() > 1) {
        QString parent = s.base;
        for (qsizetype i = 0; i + 1 < s.parts.size(); ++i)
            parent = joined(parent, s.parts[i]);
        if (statPath(parent, &st)) {
            const QString& last = s.parts.constLast();
            struct stat exact;
            QString found = s.trailing && statPath(joined(parent, last), &exact) ? last : QString();
            if (found.isEmpty())
                found = listingCache().find(parent, st, last);
            QString current = joined(parent, found.isEmpty() ? last : found);
            if (s.trailing)
                current += QLatin1Char('/');
            return current;
        }
    }
    QString current = s.base;
    bool missing = false;
    for (const QString& part : s.parts) {
        if (!missing) {
            const QString exact = joined(current, part);
            if (statPath(exact, &st)) {
                current = exact;
                continue;
            }
            const QString found = listingCache().find(current, part);
            if (!found.isEmpty()) {
                current = joined(current, found);
                continue;
            }
            missing = true;
        }
        current = joined(current, part);
    }
    if (s.trailing)
        current += QLatin1Char('/');
    return current;
}

}  // namespace

QString nativePath(const QString& path, mode_t* exactMode)
{
    if (exactMode)
        *exactMode = 0;
    const Spelled s = spelled(path);
    if (s.final || s.full.isEmpty())
        return s.full;
    // Nearly every access names a path exactly as it is on disk.
    struct stat st;
    if (statPath(s.full, &st)) {
        if (exactMode)
            *exactMode = st.st_mode;
        return s.full;
    }
    return matched(s);
}

bool statAnyCase(const QString& path, struct stat* st, QString* native)
{
    const Spelled s = spelled(path);
    if (native)
        *native = s.full;
    if (s.final || s.full.isEmpty())
        return false;
    if (statPath(s.full, st))
        return true;
    const QString found = matched(s);
    if (native)
        *native = found;
    return found != s.full && statPath(found, st);
}

QString spelledNativePath(const QString& path)
{
    return spelled(path).full;
}

QString windowsPath(const QString& nativeAbsolutePath)
{
    if (!nativeAbsolutePath.startsWith(QLatin1Char('/')))
        return nativeAbsolutePath;
    QString path = QDir::cleanPath(nativeAbsolutePath);
    const QString real = realPath(path);
    if (!real.isEmpty())
        path = real;

    const QList<Drive> drives = wineDrives();
    const Drive* best = nullptr;
    QString bestRest;
    for (const Drive& drive : drives) {
        QString rest;
        if (drive.target == QLatin1String("/"))
            rest = path.mid(1);
        else if (path == drive.target)
            rest.clear();
        else if (path.startsWith(drive.target + QLatin1Char('/')))
            rest = path.mid(drive.target.size() + 1);
        else
            continue;
        if (!best || drive.target.size() > best->target.size()) {
            best = &drive;
            bestRest = rest;
        }
    }
    if (!best)
        return nativeAbsolutePath;
    bestRest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Shown as Windows shows drives: "C:\Games\BC".
    return best->letter.toUpper() + QLatin1Char('\\') + bestRest;
}

QString shownPath(const QString& path)
{
    QString p = path;
    if (isDriveSpec(p)) {
        p.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return p;
    }
    if (p.startsWith(QLatin1Char('/'))) {
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return windowsPath(p);
    }
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

}  // namespace platform
