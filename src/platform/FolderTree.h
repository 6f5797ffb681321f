#pragma once
// A folder opened once for the length of a command (the game folder, the
// program folder), under which the command reads, writes and makes folders
// by paths in Windows form ("\data\Models\Ships\x.nif"):
//  - each component is matched without regard to case, as Windows does,
//    through one listing per folder, read on first use and kept up to date
//    with what the command itself creates, so that a look-up costs no system
//    call and a folder of many thousands of files is read once;
//  - every open is made relative to the folder's open handle and never
//    leaves it: a link that leads out of the folder, a broken link, "..",
//    an absolute path are refused (BeneathRoot.h);
//  - a command that writes removes the stale temporary files of each folder
//    it reads the listing of (ReplacingFile.h).
// Links that stay inside the folder are followed.

#include "platform/BeneathRoot.h"
#include "platform/KeptAside.h"
#include "platform/ReplacingFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class FolderTree {
public:
    enum class Purpose { Read, Write };
    // Base: a folder in Windows or native form, resolved once here.
    explicit FolderTree(const QString& base, Purpose purpose = Purpose::Read);
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    bool isOpen() const { return m_root >= 0; }
    // Why the base could not be opened.
    QString errorString() const { return m_error; }
    // The base as given, and its native path with every link resolved.
    const QString& base() const { return m_base; }
    const QString& canonicalBase() const { return m_canonical; }

    // What a path below the base names.
    struct Item {
        enum class Kind { Missing, File, Folder, Other };
        Kind kind = Kind::Missing;
        // Why the path cannot be used: it leads out of the base, through a
        // broken link, or needs a folder where a file is. Empty when fine.
        QString problem;
        bool blocked = false;  // the problem: a file stands where a folder is needed
        // The deepest existing folder on the way (an index of this tree),
        // the names of the folders still to be made below it, and the last
        // name (on disk when it exists, else as given).
        int folder = -1;
        std::vector<QByteArray> missingFolders;
        QByteArray name;
        bool ok() const { return problem.isEmpty(); }
    };
    // Rel: "\a\b\c" or "a/b/c", each part one plain name (callers check
    // that outside text holds no "." or ".." parts).
    Item lookup(const QString& rel);
    // What lookup answers of the path's kind and problem, without the names
    // (missingFolders and name stay empty): for a check before any write.
    Item check(const QString& rel);

    // The native path of an item, for other calls and for messages; empty
    // when the item has a problem.
    QString nativePath(const Item& item) const;

    // Makes the folders an item still needs; afterwards Item names its own
    // folder. False with the system's reason.
    bool makeFolders(Item& item, QString* reason);
    // The open handle of the item's folder (valid until the tree is gone or
    // the next look-up), or -1: the folders are not made yet.
    int folderHandle(const Item& item);
    // Records that the command made (or removed) the item's file, so that
    // the listing stays true.
    void noteCreated(const Item& item);

    // Opens an existing file below the base for reading (the descriptor is
    // the caller's to close), or -1 with *problem saying why: missing, a
    // folder, or a path that leads out of the base.
    int openForRead(const QString& rel, QString* problem);

private:
    struct Listing;
    struct Node;
    Node* node(int index);
    int childNode(int parent, QByteArrayView name);
    int nodeFor(QByteArrayView diskRel);
    int openBeneath(const QByteArray& rel, int flags, QString* problem);
    QString refusal(Beneath why) const;
    Listing& listing(int index);
    int ensureOpen(int index);
    Item resolve(const QByteArray& path, bool names);
    bool inspect(int current, const QByteArray& name, const QByteArray& rel, unsigned char& type, QByteArray& target,
                 QString& problem);
    // Where the folder part of a path leads: its deepest existing folder and
    // the folders still missing below it, or why it cannot be used.
    struct FolderWalk {
        QByteArray key;  // the folder part, as given
        bool valid = false;
        int node = 0;
        std::vector<QByteArray> missing;
        QString problem;
        bool blocked = false;
        std::vector<int> through;  // the folders whose listings it looked into
        // The folders found, in order: where each one's name ends in Key
        // (after its "/"), and its node.
        std::vector<std::pair<qsizetype, int>> steps;
    };
    const FolderWalk& walk(QByteArrayView folders);
    // Told when the command changed a folder's listing.
    void listingChanged(int index);
    bool extendWalk(int parent, int child);

    // A tree lives for one command: what a killed write left is put back
    // before its first file, not looked for again before each one.
    RecoveryOncePerCommand m_recoveryOnce;
    QString m_base;
    QString m_canonical;
    QByteArray m_real;  // m_canonical, as the system takes it
    QString m_error;
    Purpose m_purpose;
    int m_root = -1;
    std::vector<std::unique_ptr<Node>> m_nodes;
    // Each folder node under its parent and its name on disk: per place the
    // hash of the two in the high half, the node's index + 1 in the low half
    // (0: free); a power of two long, at most half used. A look-up hashes a
    // short name and builds no path.
    std::vector<quint64> m_childPlaces;
    static quint32 childHash(int parent, QByteArrayView name);
    int findChild(int parent, QByteArrayView name, quint32 hash) const;
    QHash<std::pair<quint64, quint64>, std::shared_ptr<Listing>> m_listingById;  // by device and inode: links share
    // The nodes with an open handle (the base's aside), each with when its
    // handle was last asked for.
    struct OpenHandle {
        int node;
        std::uint64_t lastUse;
    };
    std::vector<OpenHandle> m_open;
    std::uint64_t m_useClock = 0;
    FolderWalk m_walk;             // the last folder walked
    QByteArray m_path;             // the path being looked up, as bytes
};

// Case folding of one name as the listings use it.
QByteArray foldName(const QByteArray& name);

}  // namespace platform
