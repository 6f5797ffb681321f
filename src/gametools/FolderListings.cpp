/*
 * Answers case-blind file look-ups against folders on disk, listing each folder once into a hash
 * keyed by case-folded name. fileOnDisk maps the base through nativeBase, then walks Rel's parts,
 * each step fetching or building that folder's cached listing with listing and picking a matching
 * entry. isFile is only fileOnDisk's answer tested for emptiness.
 */
#include "gametools/FolderListings.h"

#include "platform/WinPath.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace gametools {
namespace {

// An entry of type DT_DIR is a folder and any other known type is not; only a link or an unknown
// type is settled with stat, which follows links, so a broken link counts as no folder.
bool isFolderOnDisk(const QString& dir, const char* name, unsigned char type)
{
    if (type == DT_DIR)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    // A link counts as what it leads to.
    struct stat st;
    const QByteArray path = QFile::encodeName(dir) + '/' + name;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

QString FolderListings::nativeBase(const QString& base)
{
    // Each base is mapped once; trailing slashes are cut but a lone "/" is kept, so "/games/BC/"
    // is stored as "/games/BC".
    auto it = m_bases.constFind(base);
    if (it == m_bases.constEnd()) {
        QString native = platform::nativePath(base);
        while (native.size() > 1 && native.endsWith(QLatin1Char('/')))
            native.chop(1);
        it = m_bases.insert(base, native);
    }
    return *it;
}

const FolderListings::Listing& FolderListings::listing(const QString& nativeFolder)
{
    auto it = m_listings.constFind(nativeFolder);
    if (it != m_listings.constEnd())
        return *it;
    Listing entries;
    // A folder that cannot be opened leaves an empty listing, which is cached as well, so every
    // later look-up in it fails.
    if (DIR* d = ::opendir(QFile::encodeName(nativeFolder).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            const QString name = QFile::decodeName(n);
            entries[name.toCaseFolded()].append(Entry{name, isFolderOnDisk(nativeFolder, n, e->d_type)});
        }
        ::closedir(d);
    }
    // Among names that differ only by case the choice stays the same from run to run.
    for (QList<Entry>& twins : entries)
        if (twins.size() > 1)
            std::sort(twins.begin(), twins.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return *m_listings.insert(nativeFolder, std::move(entries));
}

QString FolderListings::fileOnDisk(const QString& base, const QString& rel)
{
    QString folder = nativeBase(base);
    // A Rel ending in a separator names a folder, never a file.
    if (folder.isEmpty() || rel.endsWith(QLatin1Char('\\')) || rel.endsWith(QLatin1Char('/')))
        return QString();
    QString rest = rel;
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Empty parts are skipped, so "a\\b" and "a\b" look up the same file; an empty Rel yields no
    // parts and the empty text.
    const QStringList parts = rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QStringList spelled;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const Listing& entries = listing(folder);
        const auto twins = entries.constFind(parts[i].toCaseFolded());
        if (twins == entries.constEnd())
            return QString();
        const Entry* chosen = nullptr;
        for (const Entry& entry : *twins) {
            // Every part but the last must be a folder and the last must not be; an exact spelling
            // wins, else the first entry in sorted order.
            if (entry.folder == last)
                continue;
            if (entry.name == parts[i]) {
                chosen = &entry;
                break;
            }
            if (!chosen)
                chosen = &entry;
        }
        if (!chosen)
            return QString();
        spelled.append(chosen->name);
        // Below the root "/" the name is appended without a second slash.
        folder = folder == QLatin1String("/") ? folder + chosen->name : folder + QLatin1Char('/') + chosen->name;
    }
    return spelled.join(QLatin1Char('\\'));
}

bool FolderListings::isFile(const QString& base, const QString& rel) { return !fileOnDisk(base, rel).isEmpty(); }

}  // namespace gametools
