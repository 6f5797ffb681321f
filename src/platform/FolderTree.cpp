#include "platform/FolderTree.h"

#include "platform/ProbedPlaces.h"
#include "platform/WinPath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Folders kept open at once; the others are opened again when needed.
constexpr size_t kMaxOpenFolders = 64;

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

unsigned char typeOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return DT_DIR;
    if (S_ISREG(mode))
        return DT_REG;
    if (S_ISLNK(mode))
        return DT_LNK;
    return DT_UNKNOWN + 100;  // something else: a device, a pipe
}

// A relative path in Windows or native form as the bytes of a native one.
void diskPath(const QString& rel, QByteArray& path)
{
    qsizetype lead = 0;
    while (lead < rel.size() && (rel[lead] == u'\\' || rel[lead] == u'/'))
        ++lead;
    // A path in ASCII, nearly every one, is the same in every encoding.
    path.resize(rel.size() - lead);
    char* out = path.data();
    const QChar* in = rel.constData() + lead;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = in[i].unicode();
        if (u >= 0x80) {
            path = QFile::encodeName(rel.mid(lead));
            path.replace('\\', '/');
            return;
        }
        out[i] = u == u'\\' ? '/' : char(u);
    }
}

QByteArray diskPath(const QString& rel)
{
    QByteArray path;
    diskPath(rel, path);
    return path;
}

QByteArray joinRel(const QByteArray& folder, const QByteArray& name)
{
    return folder.isEmpty() ? name : folder + '/' + name;
}

QString shownRel(const QByteArray& diskRel)
{
    QString rel = QFile::decodeName(diskRel);
    rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QLatin1Char('\\') + rel;
}

}  // namespace

QByteArray foldName(const QByteArray& name)
{
    if (isAscii(name))
        return name.toLower();
    return QFile::decodeName(name).toCaseFolded().toUtf8();
}

namespace {

// Hashing and comparing names without regard to case. Names in ASCII, nearly
// all of them, are folded byte by byte as they are compared; any other name
// through its case-folded form.
struct FoldedHash {
    using is_transparent = void;
    size_t operator()(QByteArrayView name) const
    {
        if (!isAsciiView(name)) {
            const QByteArray folded = foldName(name.toByteArray());
            return qHash(folded);
        }
        quint64 h = 1469598103934665603ull;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            h *= 1099511628211ull;
        }
        // Mixed, so that the low bits, which pick a place, depend on every byte.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return size_t(h);
    }
    static bool isAsciiView(QByteArrayView name)
    {
        return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
};

struct FoldedEqual {
    using is_transparent = void;
    bool operator()(QByteArrayView a, QByteArrayView b) const
    {
        if (FoldedHash::isAsciiView(a) && FoldedHash::isAsciiView(b))
            return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
        return foldName(a.toByteArray()) == foldName(b.toByteArray());
    }
};

}  // namespace

// The names of one folder, found without regard to case. Among names that
// differ only by case the exact spelling wins, else the first in byte order.
// The names lie in one array, found through a table of their places probed
// in turn: a look-up that finds nothing, as nearly every one of an install
// into new folders, reads a few neighbouring places of the table.
struct FolderTree::Listing {
    // A name as the folder holds it, and its type.
    struct Found {
        QByteArrayView name;
        unsigned char type = DT_UNKNOWN;
        explicit operator bool() const { return !name.isNull(); }
    };
    bool filled = false;

    // The name on disk and its type, or nothing. The name stays valid until
    // the next change of the listing.
    Found find(QByteArrayView wanted) const
    {
        if (entries.empty())
            return {};
        const quint32 hash = quint32(FoldedHash()(wanted));
        const Entry* best = nullptr;
        const size_t mask = places.size() - 1;
        for (size_t at = hash & mask; places[at] != 0; at = (at + 1) & mask) {
            if (quint32(places[at] >> 32) != hash)
                continue;
            const Entry& e = entries[quint32(places[at]) - 1];
            const QByteArrayView name = nameOf(e);
            if (!FoldedEqual()(name, wanted))
                continue;
            if (name == wanted)
                return {name, e.type};
            if (!best || name < nameOf(*best))
                best = &e;
        }
        return best ? Found{nameOf(*best), best->type} : Found{};
    }

    void insert(QByteArrayView name, unsigned char type)
    {
        const quint32 hash = quint32(FoldedHash()(name));
        if (!entries.empty()) {
            const size_t mask = places.size() - 1;
            for (size_t at = hash & mask; places[at] != 0; at = (at + 1) & mask)
                if (Entry& e = entries[quint32(places[at]) - 1]; quint32(places[at] >> 32) == hash && nameOf(e) == name) {
                    e.type = type;
                    return;
                }
        }
        add(name, hash, type);
    }

    // A name the folder does not hold yet.
    void add(QByteArrayView name, unsigned char type) { add(name, quint32(FoldedHash()(name)), type); }

private:
    // The names lie one after another in one block, each entry says where:
    // a folder of many thousands of names is then a few compact arrays, and
    // a look-up reads a few places of the table, one entry and the name.
    struct Entry {
        quint32 offset = 0;
        quint16 size = 0;  // a file name is at most 255 bytes
        unsigned char type = DT_UNKNOWN;
    };
    QByteArray names;
    std::vector<Entry> entries;
    // Per place: the folded name's hash in the high half, the entry's index
    // + 1 in the low half (0: free); a power of two long.
    std::vector<quint64> places;

    QByteArrayView nameOf(const Entry& e) const { return QByteArrayView(names.constData() + e.offset, e.size); }

    void add(QByteArrayView name, quint32 hash, unsigned char type)
    {
        entries.push_back({quint32(names.size()), quint16(name.size()), type});
        names.append(name);
        // At most three places in four taken: a search still ends within a
        // few neighbouring places, and a folder of ten names keeps 16, not 32.
        if (entries.size() * 4 > places.size() * 3) {
            std::vector<quint64> old = std::move(places);
            places.assign(std::max<size_t>(4, old.size() * 2), 0);
            for (quint64 p : old)
                if (p != 0)
                    putInPlace(places, p);
        }
        putInPlace(places, quint64(hash) << 32 | quint32(entries.size()));
    }
};

struct FolderTree::Node {
    int parent = -1;
    QByteArray name;  // as on disk; empty for the base
    QByteArray rel;   // below the base, as on disk, "/" between parts; empty for the base
    int fd = -1;
    int openSlot = -1;  // its place among the open handles, while it has one
    bool fresh = false;  // made by this command: known to be empty
    std::shared_ptr<Listing> listing;
};

FolderTree::FolderTree(const QString& base, Purpose purpose) : m_base(base), m_purpose(purpose)
{
    if (base.isEmpty()) {
        m_error = QStringLiteral("no folder is set");
        return;
    }
    int code = 0;
    m_real = realPath(QFile::encodeName(platform::nativePath(base)), &code);
    if (m_real.isEmpty()) {
        m_error = QStringLiteral("the folder %1 does not exist (%2)").arg(base, systemReason(code));
        return;
    }
    m_canonical = QFile::decodeName(m_real);
    m_root = ::open(m_real.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_root < 0) {
        m_error = QStringLiteral("the folder %1 can't be opened (%2)").arg(base, systemReason(errno));
        return;
    }
    auto root = std::make_unique<Node>();
    root->fd = m_root;
    m_nodes.push_back(std::move(root));
}

FolderTree::~FolderTree()
{
    for (const auto& n : m_nodes)
        if (n->fd >= 0)
            ::close(n->fd);
}

FolderTree::Node* FolderTree::node(int index)
{
    return m_nodes[size_t(index)].get();
}

quint32 FolderTree::childHash(int parent, QByteArrayView name)
{
    // FNV-1a over the parent's index and the name, mixed at the end so that
    // the low bits, which pick a place, depend on every byte.
    quint64 h = 1469598103934665603ull ^ quint64(quint32(parent));
    h *= 1099511628211ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return quint32(h);
}

int FolderTree::findChild(int parent, QByteArrayView name, quint32 hash) const
{
    if (m_childPlaces.empty())
        return -1;
    const size_t mask = m_childPlaces.size() - 1;
    for (size_t at = hash & mask; m_childPlaces[at] != 0; at = (at + 1) & mask) {
        if (quint32(m_childPlaces[at] >> 32) != hash)
            continue;
        const int index = int(quint32(m_childPlaces[at]) - 1);
        const Node& n = *m_nodes[size_t(index)];
        if (n.parent == parent && QByteArrayView(n.name) == name)
            return index;
    }
    return -1;
}

int FolderTree::childNode(int parent, QByteArrayView name)
{
    const quint32 hash = childHash(parent, name);
    if (const int found = findChild(parent, name, hash); found >= 0)
        return found;
    auto n = std::make_unique<Node>();
    n->parent = parent;
    n->name = name.toByteArray();
    n->rel = joinRel(node(parent)->rel, n->name);
    m_nodes.push_back(std::move(n));
    const int index = int(m_nodes.size() - 1);
    if ((m_nodes.size()) * 2 > m_childPlaces.size()) {
        std::vector<quint64> old = std::move(m_childPlaces);
        m_childPlaces.assign(std::max<size_t>(64, old.size() * 2), 0);
        for (quint64 p : old)
            if (p != 0)
                putInPlace(m_childPlaces, p);
    }
    putInPlace(m_childPlaces, quint64(hash) << 32 | quint32(index + 1));
    return index;
}

int FolderTree::nodeFor(QByteArrayView diskRel)
{
    int current = 0;
    for (qsizetype from = 0; from < diskRel.size();) {
        qsizetype to = diskRel.indexOf('/', from);
        if (to < 0)
            to = diskRel.size();
        if (to > from)
            current = childNode(current, diskRel.sliced(from, to - from));
        from = to + 1;
    }
    return current;
}

// Opens Rel below the base without leaving it. On a refusal *problem says
// why; on any other failure errno does.
int FolderTree::openBeneath(const QByteArray& rel, int flags, QString* problem)
{
    Beneath why;
    const int fd = platform::openBeneath(m_root, m_real, rel, flags, 0, &why);
    if (fd < 0 && why != Beneath::Failed)
        *problem = refusal(why);
    return fd;
}

QString FolderTree::refusal(Beneath why) const
{
    return why == Beneath::LeadsOut ? QStringLiteral("it leads out of %1 through a link").arg(m_base)
                                    : QStringLiteral("it leads through a broken link");
}

int FolderTree::ensureOpen(int index)
{
    Node* n = node(index);
    if (n->fd >= 0) {
        if (n->openSlot >= 0)
            m_open[size_t(n->openSlot)].lastUse = ++m_useClock;
        return n->fd;
    }
    QString problem;
    // Below an open parent, one name is resolved rather than the whole path;
    // a link there is left to the check from the base.
    const Node* parent = n->parent >= 0 ? node(n->parent) : nullptr;
    if (parent && parent->fd >= 0)
        n->fd = openWithoutLinks(parent->fd, n->name, O_RDONLY | O_DIRECTORY);
    if (n->fd < 0)
        n->fd = openBeneath(n->rel, O_RDONLY | O_DIRECTORY, &problem);
    if (n->fd < 0)
        return -1;
    n->openSlot = int(m_open.size());
    m_open.push_back({index, ++m_useClock});
    if (m_open.size() > kMaxOpenFolders) {
        // The handle asked for longest ago is closed: in a deep tree the
        // parents of the folders being filled stay open, and a handle just
        // handed out is never the one closed. The times lie side by side,
        // so the search reads no node.
        size_t least = 0;
        for (size_t i = 1; i < m_open.size(); ++i)
            if (m_open[i].lastUse < m_open[least].lastUse)
                least = i;
        Node* oldest = node(m_open[least].node);
        ::close(oldest->fd);
        oldest->fd = -1;
        oldest->openSlot = -1;
        m_open[least] = m_open.back();
        m_open.pop_back();
        if (least < m_open.size())
            node(m_open[least].node)->openSlot = int(least);
    }
    return n->fd;
}

FolderTree::Listing& FolderTree::listing(int index)
{
    Node* n = node(index);
    if (n->listing && n->listing->filled)
        return *n->listing;
    if (n->fresh && !n->listing) {
        // Made by this command: empty, and no other path leads to it yet;
        // nothing to open or to read.
        n->listing = std::make_shared<Listing>();
        n->listing->filled = true;
        return *n->listing;
    }
    const int fd = ensureOpen(index);
    if (!n->listing) {
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            std::shared_ptr<Listing>& shared = m_listingById[{quint64(st.st_dev), quint64(st.st_ino)}];
            if (!shared)
                shared = std::make_shared<Listing>();
            n->listing = shared;
        } else {
            n->listing = std::make_shared<Listing>();
        }
    }
    Listing& l = *n->listing;
    if (l.filled)
        return l;
    l.filled = true;
    if (n->fresh || fd < 0)
        return l;
    const int dup = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = dup >= 0 ? ::fdopendir(dup) : nullptr;
    if (!d) {
        if (dup >= 0)
            ::close(dup);
        return l;
    }
    const bool clean = m_purpose == Purpose::Write;
    while (const dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (clean && name[0] == '.' && isStaleTemp(name)) {
            ::unlinkat(fd, name, 0);
            continue;
        }
        l.add(QByteArrayView(name), e->d_type);  // a folder holds each name once
    }
    ::closedir(d);
    return l;
}

// What Name in the folder Current really is when readdir did not say, or
// it is a link: its type, and where it leads below the base (a link is
// followed only while it stays below it). False with Problem set when it
// cannot be used. Rel is the name's path below the base.
bool FolderTree::inspect(int current, const QByteArray& name, const QByteArray& rel, unsigned char& type,
                         QByteArray& target, QString& problem)
{
    target = rel;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st;
        const int fd = ensureOpen(current);
        if (fd < 0 || ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            problem = QStringLiteral("%1 can't be read (%2)").arg(shownRel(rel), systemReason(errno));
            return false;
        }
        type = typeOf(st.st_mode);
    }
    if (type != DT_LNK)
        return true;
    // Followed only while it stays below the base.
    Beneath why;
    struct stat st;
    if (!entryBeneath(m_root, m_real, rel, &target, &st, &why)) {
        problem = refusal(why);
        return false;
    }
    type = typeOf(st.st_mode);
    return true;
}

// Where a path's folders lead: the folder part of the last path walked is
// kept, so that the next entry of the same folder costs one look-up of its
// own name, not one of every folder on its way again.
const FolderTree::FolderWalk& FolderTree::walk(QByteArrayView folders)
{
    if (m_walk.valid && QByteArrayView(m_walk.key) == folders)
        return m_walk;
    FolderWalk w;
    w.key = folders.toByteArray();
    w.valid = true;
    int current = 0;
    qsizetype from = 0;
    // The folders this path shares with the last one walked are taken as
    // found then, as far as their listings have not changed since.
    const QByteArrayView last(m_walk.key);
    qsizetype same = 0;
    while (same < folders.size() && same < last.size() && folders[same] == last[same])
        ++same;
    for (size_t k = m_walk.steps.size(); k-- > 0;) {
        if (m_walk.steps[k].first > same)
            continue;
        w.steps.assign(m_walk.steps.begin(), m_walk.steps.begin() + qsizetype(k) + 1);
        w.through.assign(m_walk.through.begin(), m_walk.through.begin() + qsizetype(k) + 1);
        from = m_walk.steps[k].first;
        current = m_walk.steps[k].second;
        break;
    }
    while (from < folders.size()) {
        qsizetype to = folders.indexOf('/', from);
        if (to < 0)
            to = folders.size();
        const QByteArrayView part = folders.sliced(from, to - from);
        from = to + 1;
        if (part.isEmpty())
            continue;
        if (!w.missing.empty()) {
            w.missing.push_back(part.toByteArray());
            continue;
        }
        w.through.push_back(current);
        const Listing::Found found = listing(current).find(part);
        if (!found) {
            w.missing.push_back(part.toByteArray());
            continue;
        }
        unsigned char type = found.type;
        if (type == DT_DIR) {
            current = childNode(current, found.name);
            w.steps.emplace_back(std::min(from, folders.size()), current);
            continue;
        }
        const QByteArray name = found.name.toByteArray();
        const QByteArray rel = joinRel(node(current)->rel, name);
        QByteArray target;
        if (!inspect(current, name, rel, type, target, w.problem))
            break;
        if (type != DT_DIR) {
            w.problem = QStringLiteral("%1 is a file, where a folder is needed").arg(shownRel(rel));
            w.blocked = true;
            break;
        }
        current = nodeFor(target);
        w.steps.emplace_back(std::min(from, folders.size()), current);
    }
    w.node = current;
    m_walk = std::move(w);
    return m_walk;
}

void FolderTree::listingChanged(int index)
{
    // The walk stands while no folder it looked into changed; the steps
    // before the first look into the changed one still stand.
    const auto at = std::find(m_walk.through.begin(), m_walk.through.end(), index);
    if (at == m_walk.through.end())
        return;
    const size_t k = size_t(at - m_walk.through.begin());
    m_walk.valid = false;
    m_walk.through.resize(k);
    if (m_walk.steps.size() > k)
        m_walk.steps.resize(k);
}

// The last walk stopped at Parent, where the folder Child is now made (or
// found made): the walk goes on into it, so that the next entry of that
// folder is not walked again from where the change was.
bool FolderTree::extendWalk(int parent, int child)
{
    FolderWalk& w = m_walk;
    if (!w.valid || w.node != parent || w.missing.empty() || w.through.empty() || w.through.back() != parent
        || std::count(w.through.begin(), w.through.end(), parent) != 1)
        return false;
    // The first missing name follows the last folder found.
    const QByteArrayView key(w.key);
    qsizetype at = w.steps.empty() ? 0 : w.steps.back().first;
    while (at < key.size() && key[at] == '/')
        ++at;
    qsizetype to = key.indexOf('/', at);
    if (to < 0)
        to = key.size();
    if (key.sliced(at, to - at) != QByteArrayView(w.missing.front())
        || !FoldedEqual()(node(child)->name, w.missing.front()))
        return false;
    w.steps.emplace_back(std::min(to + 1, key.size()), child);
    w.missing.erase(w.missing.begin());
    w.node = child;
    if (!w.missing.empty())
        w.through.push_back(child);
    return true;
}

FolderTree::Item FolderTree::resolve(const QByteArray& path, bool names)
{
    Item item;
    if (!isOpen()) {
        item.problem = m_error;
        return item;
    }
    // The last part names the item, the parts before it its folder.
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0) {
        item.problem = QStringLiteral("it names no file");
        return item;
    }
    const qsizetype slash = QByteArrayView(path.constData(), end).lastIndexOf('/');
    const QByteArrayView wanted(path.constData() + slash + 1, end - slash - 1);
    const FolderWalk& folder = walk(QByteArrayView(path.constData(), slash + 1));
    if (!folder.problem.isEmpty()) {
        item.problem = folder.problem;
        item.blocked = folder.blocked;
        return item;
    }
    const int current = folder.node;
    const Listing::Found found = folder.missing.empty() ? listing(current).find(wanted) : Listing::Found{};
    if (!found) {
        item.folder = current;
        if (names) {
            item.missingFolders = folder.missing;
            item.name = wanted.toByteArray();
        }
        item.kind = Item::Kind::Missing;
        return item;
    }
    unsigned char type = found.type;
    item.folder = current;
    if (names)
        item.name = found.name.toByteArray();
    if (type == DT_UNKNOWN || type == DT_LNK) {
        const QByteArray name = found.name.toByteArray();
        const QByteArray rel = joinRel(node(current)->rel, name);
        QByteArray target;
        if (!inspect(current, name, rel, type, target, item.problem)) {
            item.folder = -1;
            item.name.clear();
            return item;
        }
        const qsizetype targetSlash = target.lastIndexOf('/');
        if (target != rel)
            item.folder = nodeFor(targetSlash < 0 ? QByteArray() : target.left(targetSlash));
        if (names)
            item.name = target.mid(targetSlash + 1);
    }
    item.kind = type == DT_DIR ? Item::Kind::Folder : type == DT_REG ? Item::Kind::File : Item::Kind::Other;
    return item;
}

FolderTree::Item FolderTree::lookup(const QString& rel)
{
    diskPath(rel, m_path);
    return resolve(m_path, true);
}

FolderTree::Item FolderTree::check(const QString& rel)
{
    diskPath(rel, m_path);
    return resolve(m_path, false);
}

QString FolderTree::nativePath(const Item& item) const
{
    if (!item.ok() || item.folder < 0)
        return QString();
    QByteArray path = QFile::encodeName(m_canonical);
    const QByteArray& rel = m_nodes[size_t(item.folder)]->rel;
    if (!rel.isEmpty())
        path += '/' + rel;
    for (const QByteArray& folder : item.missingFolders)
        path += '/' + folder;
    return QFile::decodeName(path + '/' + item.name);
}

bool FolderTree::makeFolders(Item& item, QString* reason)
{
    if (!item.ok() || item.folder < 0) {
        *reason = item.problem;
        return false;
    }
    while (!item.missingFolders.empty()) {
        const QByteArray name = item.missingFolders.front();
        // Made meanwhile, maybe spelled otherwise: that one is used.
        if (const Listing::Found found = listing(item.folder).find(name); found && found.type == DT_DIR) {
            const int child = childNode(item.folder, found.name);
            extendWalk(item.folder, child);
            item.folder = child;
            item.missingFolders.erase(item.missingFolders.begin());
            continue;
        }
        const int fd = ensureOpen(item.folder);
        const int made = fd < 0 ? -1 : ::mkdirat(fd, name.constData(), 0777);
        if (made != 0 && (fd < 0 || errno != EEXIST)) {
            *reason = systemReason(errno);
            return false;
        }
        listing(item.folder).insert(name, DT_DIR);
        const int child = childNode(item.folder, name);
        if (!extendWalk(item.folder, child))
            listingChanged(item.folder);
        if (made == 0)
            node(child)->fresh = true;
        item.folder = child;
        item.missingFolders.erase(item.missingFolders.begin());
    }
    return true;
}

int FolderTree::folderHandle(const Item& item)
{
    if (!item.ok() || item.folder < 0 || !item.missingFolders.empty())
        return -1;
    return ensureOpen(item.folder);
}

void FolderTree::noteCreated(const Item& item)
{
    if (item.ok() && item.folder >= 0 && item.missingFolders.empty()) {
        listing(item.folder).insert(item.name, DT_REG);
        listingChanged(item.folder);
    }
}

int FolderTree::openForRead(const QString& rel, QString* problem)
{
    problem->clear();
    if (!isOpen()) {
        *problem = m_error;
        return -1;
    }
    const QByteArray path = diskPath(rel);
    // Nearly every file is named as it is spelled on disk.
    int fd = openBeneath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, problem);
    if (fd < 0 && problem->isEmpty() && (errno == ENOENT || errno == ENOTDIR)) {
        const Item item = resolve(path, true);
        if (!item.ok()) {
            *problem = item.problem;
            return -1;
        }
        if (item.kind == Item::Kind::Missing) {
            *problem = QStringLiteral("it does not exist");
            return -1;
        }
        fd = openBeneath(joinRel(node(item.folder)->rel, item.name), O_RDONLY | O_NONBLOCK | O_NOCTTY, problem);
    }
    if (fd < 0) {
        if (problem->isEmpty())
            *problem = errno == ENOENT ? QStringLiteral("it does not exist") : systemReason(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *problem = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is not a file");
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace platform
