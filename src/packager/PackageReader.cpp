#include "packager/PackageReader.h"

#include "app/AppHooks.h"
#include "app/LIB_Vantrel.h"
#include "app/ShipTGL.h"
#include "assistant/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "packager/PackageWriter.h"
#include "packager/PathSafety.h"
#include "platform/FoldedText.h"
#include "platform/FolderTree.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace packager {
namespace {

const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

QString sfx(const QString& file)
{
    return ProgramFolder() + QStringLiteral("\\Sfx\\") + file;
}

// A refused entry as the user is shown it: one too long to be taken is cut,
// so that a hostile list cannot fill the message with megabytes.
QString shownEntry(const QString& entry)
{
    return entry.size() > kMaxEntryLength ? entry.left(kMaxEntryLength) + QStringLiteral("...") : entry;
}

// Why a package is refused, as the user is told.
QString refusal(const QString& packageName, const PackageLayout& layout)
{
    const QString nothing = QStringLiteral("  Nothing was installed.");
    if (layout.notAPackage)
        return QStringLiteral("\"%1.Orvix\" is not an Orvix File!!!").arg(packageName) + nothing;
    if (!layout.badEntry.isEmpty())
        return QStringLiteral("Orvix \"%1\" holds an unsafe entry: %2 (%3)!!!")
                   .arg(packageName, shownEntry(layout.badEntry), layout.problem)
               + nothing;
    return QStringLiteral("Orvix \"%1\" is damaged: %2!!!").arg(packageName, layout.problem) + nothing;
}

// The files of the game an install left as they were (the user kept them,
// or the package holds them empty): how many, and which when they are few.
QString keptSentence(const QStringList& kept, qsizetype files)
{
    constexpr qsizetype kNamed = 5;
    if (kept.isEmpty())
        return QString();
    if (kept.size() == 1)
        return QStringLiteral("  1 of its %1 Files was already in your Game and was kept as it was: %2")
            .arg(files)
            .arg(kept.first());
    const QString sentence =
        QStringLiteral("  %1 of its %2 Files were already in your Game and were kept as they were").arg(kept.size()).arg(files);
    return kept.size() <= kNamed ? sentence + QStringLiteral(": ") + kept.join(QStringLiteral(", ")) : sentence + QLatin1Char('.');
}

void reportWriteFailure(const QString& path, const QString& reason)
{
    // The report of any failed write of a whole file, with the system's reason.
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("Can't write to File ") + path
                        + QStringLiteral("!!!  This File is Corrupted or Missing!  (") + reason + QLatin1Char(')'),
                    QStringLiteral("Vantrel"), MessageBoxes::Icon::Critical);
}

// The package's blocks, read for writing: small ones through one buffer
// that holds many of them (so that a mod of many small files costs a read
// per megabyte, not per file), large ones copied by the system.
class PackageSource {
public:
    explicit PackageSource(int fd) : m_fd(fd), m_buffer(size_t(kStreamBlock)) {}

    platform::CopyResult copy(const PackageBlock& block, platform::ReplacingFile& out)
    {
        if (block.size > kStreamBlock / 4)
            return out.append(m_fd, block.offset, block.size);
        if (block.offset < m_start || block.offset + block.size > m_start + m_length) {
            m_start = block.offset;
            m_length = 0;
            while (m_length < qint64(m_buffer.size())) {
                const ssize_t n = ::pread(m_fd, m_buffer.data() + m_length, m_buffer.size() - size_t(m_length),
                                          m_start + m_length);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                m_length += n;
            }
            if (block.offset + block.size > m_start + m_length)
                return platform::CopyResult::ReadFailed;
        }
        return out.write(m_buffer.data() + (block.offset - m_start), block.size) ? platform::CopyResult::Done
                                                                                   : platform::CopyResult::WriteFailed;
    }

private:
    int m_fd;
    std::vector<char> m_buffer;
    qint64 m_start = 0;
    qint64 m_length = 0;
};

enum class Written { Done, WriteFailed, ReadFailed };

// Writes one block to its target: a new file, or in place of the old one.
// An empty block makes an empty file where there is none.
Written writeBlock(platform::FolderTree& tree, platform::FolderTree::Item& item, const PackageBlock& block,
                   PackageSource& source, bool makeFolders, QString* reason)
{
    if (!item.missingFolders.empty() && !makeFolders) {
        *reason = platform::systemReason(ENOENT);
        return Written::WriteFailed;
    }
    if (!tree.makeFolders(item, reason))
        return Written::WriteFailed;
    platform::ReplacingFile out(tree.folderHandle(item), item.name);
    out.setFlushToDisk(false);  // a package can be installed again, as tar -x leaves its files
    if (!out.open(item.kind == platform::FolderTree::Item::Kind::Missing, false)) {
        *reason = out.errorString();
        return Written::WriteFailed;
    }
    if (block.size > 0) {
        switch (source.copy(block, out)) {
        case platform::CopyResult::ReadFailed:
            return Written::ReadFailed;
        case platform::CopyResult::WriteFailed:
            *reason = out.errorString();
            return Written::WriteFailed;
        case platform::CopyResult::Done:
            break;
        }
    }
    if (!out.commit()) {
        *reason = out.errorString();
        return Written::WriteFailed;
    }
    tree.noteCreated(item);
    return Written::Done;
}

// The entries' files and the folders on their way, without regard to case:
// a package may not need a folder where it also puts a file. The folders
// are found first, each with the first entry inside it; an entry adds only
// the folders it does not share with the entry before, as entries of one
// folder follow each other. Then each entry's path is looked for among them.
QString collision(const QList<PackageBlock>& blocks, QString* entry)
{
    using Folders = std::unordered_map<QStringView, qsizetype, platform::FoldedTextHash, platform::FoldedTextEqual>;
    Folders folders[2];  // of the game's entries and of the program folder's
    QStringView previous[2];
    // The lengths of the folders: while all are in ASCII, a path in ASCII
    // of another length names none of them (beyond ASCII a folded text may
    // differ in length from its name).
    std::vector<bool> lengths(size_t(kMaxEntryLength) + 1, false);
    bool foldersInAscii = true;
    auto isAscii = [](QStringView text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QString& e = blocks[i].entry;
        const int base = isProgramFolderEntry(e) ? 1 : 0;
        // The folders this entry shares with the one before (those ending
        // inside the text both begin with) are there already.
        const QStringView before = previous[base];
        qsizetype same = 0;
        while (same < e.size() && same < before.size() && e[same] == before[same])
            ++same;
        for (qsizetype at = e.indexOf(u'\\', std::max<qsizetype>(same, 1)); at > 0; at = e.indexOf(u'\\', at + 1))
            if (folders[base].emplace(QStringView(e).left(at), i).second) {
                lengths[size_t(std::min<qsizetype>(at, kMaxEntryLength))] = true;
                foldersInAscii = foldersInAscii && isAscii(QStringView(e).left(at));
            }
        previous[base] = e;
    }
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QString& e = blocks[i].entry;
        if (foldersInAscii && isAscii(e) && (e.size() > kMaxEntryLength || !lengths[size_t(e.size())]))
            continue;
        const Folders& inBase = folders[isProgramFolderEntry(e) ? 1 : 0];
        const auto it = inBase.find(QStringView(e));
        if (it != inBase.end()) {
            *entry = e;
            return QStringLiteral("the package also holds %1, which needs a folder in its place").arg(blocks[it->second].entry);
        }
    }
    return QString();
}

}  // namespace

QStringList LoadPackageList(const QString& packageName)
{
    PlaySoundFX(sfx(QStringLiteral("Click.wav")), 0, SND_FILENAME | SND_ASYNC | SND_NOSTOP);
    PlaySoundFX(sfx(QStringLiteral("Scroll.wav")), 0, SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().ReadChunkSize = 1048576;
    PackageList list;
    if (isPlainFileName(packageName))
        list = readPackageList(platform::nativePath(orvixPath(packageName)));
    LIB().ReadChunkSize = 16384;
    PlaySoundFX(sfx(QStringLiteral("BackgroundBeep.wav")), 0, SND_FILENAME | SND_ASYNC);
    if (!list.badEntry.isEmpty())
        Pac_Say(QStringLiteral("Orvix \"%1\" holds an unsafe entry: %2 (%3)!!!")
                    .arg(packageName, shownEntry(list.badEntry), list.problem),
                QStringLiteral("Critical"));
    return list.problem.isEmpty() ? list.entries : QStringList();
}

void CreateFolderPath(const QString& entry)
{
    const QString& gamePath = LIB().GamePath;
    if (gamePath.isEmpty() || !entryProblem(entry).isEmpty())
        return;
    const qsizetype last = entry.lastIndexOf(QLatin1Char('\\'));
    if (last <= 0)
        return;  // a file right in the game folder
    // What exists is followed (links only while they stay in the game
    // folder); what is missing below it is made folder by folder.
    platform::FolderTree tree(gamePath, platform::FolderTree::Purpose::Write);
    platform::FolderTree::Item item = tree.lookup(entry);
    QString reason;
    if (item.ok())
        tree.makeFolders(item, &reason);
}

InstallResult UnpakTest(const QString& packageName, const ProgressFn& progress, const QuestionFn& ask)
{
    InstallResult result;
    if (packageName.isEmpty()) {
        Pac_Say(QStringLiteral("You did not enter a File Name!!!"), QStringLiteral("Warning"));
        return result;
    }
    const QString packagePath = orvixPath(packageName);
    // Only a plain name is looked up: "\Orvixs\" + name must stay in "\Orvixs\".
    if (!isPlainFileName(packageName) || CheckFile(packagePath) == kMissing) {
        Pac_Say(QStringLiteral("That is not a Valid Orvix File Name!!!"), QStringLiteral("Critical"));
        return result;
    }
    // Without a game folder every game path would be a path from the root.
    const QString gamePath = LIB().GamePath;
    if (!isGameFolder(gamePath)) {
        Pac_Say(QStringLiteral("This is not a Valid Bridge Commander Folder to edit!!!"), QStringLiteral("Critical"));
        return result;
    }
    PlaySoundFX(sfx(QStringLiteral("CommandBeep.wav")), 0, SND_FILENAME);
    PlaySoundFX(sfx(QStringLiteral("Scroll.wav")), 0, SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().ReadChunkSize = 1048576;

    // The whole package is read and checked before the first write, so a
    // damaged or hostile package never half-installs. The two folders are
    // read once; the folders of an entry are walked once for all the entries
    // of that folder that follow each other, so that checking an entry, and
    // again writing it, costs a look-up of its own name.
    const QString nativePackage = platform::nativePath(packagePath);
    PackageLayout layout = readPackageLayout(nativePackage, platform::shownPath(packagePath), progress);
    platform::FolderTree game(gamePath, platform::FolderTree::Purpose::Write);
    platform::FolderTree program(ProgramFolder(), platform::FolderTree::Purpose::Write);
    auto treeOf = [&](const QString& entry) -> platform::FolderTree& {
        return isProgramFolderEntry(entry) ? program : game;
    };
    bool blocked = false;
    if (layout.ok()) {
        QString entry;
        const QString problem = collision(layout.blocks, &entry);
        if (!problem.isEmpty()) {
            layout.badEntry = entry;
            layout.problem = problem;
            blocked = true;
        }
    }
    for (qsizetype i = 0; layout.ok() && i < layout.blocks.size(); ++i) {
        const QString& entry = layout.blocks[i].entry;
        const platform::FolderTree::Item item = treeOf(entry).check(entry);
        QString problem = item.problem;
        blocked = item.blocked;
        if (problem.isEmpty() && item.kind != platform::FolderTree::Item::Kind::Missing
            && item.kind != platform::FolderTree::Item::Kind::File) {
            problem = QStringLiteral("a folder or other thing than a file has its name");
            blocked = true;
        }
        if (!problem.isEmpty()) {
            layout.badEntry = entry;
            layout.problem = problem;
        }
    }
    PlaySoundFX(sfx(QStringLiteral("BackgroundBeep.wav")), 0, SND_FILENAME | SND_ASYNC);
    if (!layout.ok()) {
        Pac_Say(blocked ? QStringLiteral("Orvix \"%1\" can't be installed: %2 (%3)!!!  Nothing was installed.")
                              .arg(packageName, shownEntry(layout.badEntry), layout.problem)
                        : refusal(packageName, layout),
                QStringLiteral("Critical"));
        return result;
    }
    for (const PackageBlock& block : layout.blocks)
        result.entries.append(block.entry);

    const int packageFd = ::open(QFile::encodeName(nativePackage).constData(), O_RDONLY | O_CLOEXEC);
    if (packageFd < 0) {
        Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
        return result;
    }
    PackageSource source(packageFd);
    const QuestionFn question =
        ask ? ask : [](const QString& message) { return Pac_Question(message, QStringLiteral("Warning")); };
    // Progress while writing: the file being written, as the user knows
    // the path, and the bytes written of all the package's files.
    const QString shownGame = platform::shownPath(gamePath);
    const QString shownProgram = platform::shownPath(ProgramFolder());
    qint64 total = 0, done = 0;
    for (const PackageBlock& block : layout.blocks)
        total += block.size;
    QString answer;  // the last answer; "All" lasts to the end of this install
    bool allWritten = true;
    QStringList notMerged;
    QStringList kept;  // game files left as they were
    for (const PackageBlock& block : layout.blocks) {
        const QString& entry = block.entry;
        const bool programEntry = isProgramFolderEntry(entry);
        auto shown = [&] { return (programEntry ? shownProgram : shownGame) + entry; };
        if (progress)
            progress(shown(), std::max<qint64>(done, 1), std::max<qint64>(total, 1));
        // Looked up again: an earlier entry may have made its folders or the file.
        platform::FolderTree& tree = treeOf(entry);
        platform::FolderTree::Item item = tree.lookup(entry);
        const bool missing = item.kind == platform::FolderTree::Item::Kind::Missing;
        Written written = Written::Done;
        QString reason;
        bool write = true;
        if (block.size == 0 && !missing) {
            write = false;  // an empty block never empties a file
        } else if (!programEntry) {
            // As CheckFile would: every miss counts.
            if (missing)
                ++LIB().MissingFileCount;
            write = missing || answer == u"All";
            if (!write) {
                answer = question(QStringLiteral("File ") + entry
                                  + QStringLiteral(" already exists!!!  Would you like to Overwrite???"));
                write = answer == u"Yes" || answer == u"All";
            }
        }
        // Ship TGL definitions are the program's own: replaced without a
        // question, in the folder as it is.
        if (write) {
            // A ship plugin is replaced while no other command reads, changes and writes it back.
            std::optional<core::PluginFolderLock> plugins;
            if (!programEntry && entry.startsWith(QStringLiteral("\\scripts\\Custom\\Ships\\"), Qt::CaseInsensitive))
                plugins.emplace();
            if (plugins && !plugins->locked()) {
                written = Written::WriteFailed;
                reason = plugins->reason();
            } else {
                written = writeBlock(tree, item, block, source, !programEntry, &reason);
            }
        } else if (!programEntry) {
            kept << entry;
        }
        if (written == Written::ReadFailed) {
            ::close(packageFd);
            Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
            return result;
        }
        if (written == Written::WriteFailed) {
            reportWriteFailure(shown(), reason);
            allWritten = false;
        }
        done += block.size;
        // A definition is merged only as it was written: one that could not
        // be written would merge whatever file was there before.
        if (programEntry) {
            const QString ship = shipNameOfEntry(entry);
            const ShipTGLResult merged =
                written == Written::Done ? InstallShipTGL(ship, QStringLiteral("Add")) : ShipTGLResult{};
            if (written == Written::Done && !merged.ok())
                ReportShipTGLResult(ship, merged);
            if (!merged.ok())
                notMerged << ship;
        }
    }
    ::close(packageFd);
    if (progress)
        progress(QString(), std::max<qint64>(total, 1), std::max<qint64>(total, 1));

    if (allWritten && notMerged.isEmpty()) {
        Pac_Say(QStringLiteral("Orvix \"%1\" has been installed into your Game!").arg(packageName)
                    + keptSentence(kept, layout.blocks.size()),
                QStringLiteral("Information"));
    } else {
        QString message = QStringLiteral("Orvix \"%1\" was NOT completely installed into your Game!").arg(packageName);
        if (!allWritten)
            message += QStringLiteral("  Some Files could not be written.");
        if (!notMerged.isEmpty())
            message += QStringLiteral("  The TGL entries of %1 could not be merged.").arg(notMerged.join(QStringLiteral(", ")));
        Pac_Say(message + keptSentence(kept, layout.blocks.size()), QStringLiteral("Critical"));
    }
    result.installed = allWritten && notMerged.isEmpty();
    return result;
}

}  // namespace packager
