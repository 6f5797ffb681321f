#include "packager/PackageReader.h"

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "core/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "packager/PackageWriter.h"
#include "core/PathSafety.h"
#include "platform/FoldedText.h"
#include "platform/FolderTree.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace packager {
namespace {

const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

// A refused entry as the user is shown it: one too long to be taken is cut,
// so that a hostile list cannot fill the message with megabytes.
QString shownEntry(const QString& entry)
{
    return entry.size() > core::kMaxEntryLength ? entry.left(core::kMaxEntryLength) + QStringLiteral("...") : entry;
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

// True for an entry in the game's ship plugin folder, in any letter case.
// Asked of every entry: an ASCII name is compared as it is; a character
// beyond ASCII may fold onto an ASCII letter, and is left to the full
// comparison.
bool inShipPluginFolder(const QString& entry)
{
    static constexpr char16_t kFolder[] = u"\\scripts\\custom\\ships\\";
    constexpr qsizetype length = qsizetype(std::size(kFolder)) - 1;
    if (entry.size() < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = entry[i].unicode();
        if (c >= 0x80)
            return entry.startsWith(QStringView(kFolder), Qt::CaseInsensitive);
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != kFolder[i])
            return false;
    }
    return true;
}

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
    std::vector<bool> lengths(size_t(core::kMaxEntryLength) + 1, false);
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
                lengths[size_t(std::min<qsizetype>(at, core::kMaxEntryLength))] = true;
                foldersInAscii = foldersInAscii && isAscii(QStringView(e).left(at));
            }
        previous[base] = e;
    }
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QString& e = blocks[i].entry;
        if (foldersInAscii && isAscii(e) && (e.size() > core::kMaxEntryLength || !lengths[size_t(e.size())]))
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
    PlaySfx(QStringLiteral("Click.wav"), SND_FILENAME | SND_ASYNC | SND_NOSTOP);
    PlaySfx(QStringLiteral("Scroll.wav"), SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().ReadChunkSize = 1048576;
    PackageList list;
    if (core::isPlainFileName(packageName))
        list = readPackageList(platform::nativePath(orvixPath(packageName)));
    LIB().ReadChunkSize = 16384;
    PlaySfx(QStringLiteral("BackgroundBeep.wav"), SND_FILENAME | SND_ASYNC);
    if (!list.badEntry.isEmpty())
        Pac_Say(QStringLiteral("Orvix \"%1\" holds an unsafe entry: %2 (%3)!!!")
                    .arg(packageName, shownEntry(list.badEntry), list.problem),
                QStringLiteral("Critical"));
    return list.problem.isEmpty() ? list.entries : QStringList();
}

void CreateFolderPath(const QString& entry)
{
    const QString& gamePath = LIB().GamePath;
    if (gamePath.isEmpty() || !core::entryProblem(entry).isEmpty())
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

namespace {

// The package's name, the package and the game folder, each checked before
// anything is read; false, with the message, when one does not do.
bool canInstallFrom(const QString& packageName, const QString& packagePath, const QString& gamePath)
{
    if (packageName.isEmpty()) {
        Pac_Say(QStringLiteral("You did not enter a File Name!!!"), QStringLiteral("Warning"));
        return false;
    }
    // Only a plain name is looked up: "\Orvixs\" + name must stay in "\Orvixs\".
    if (!core::isPlainFileName(packageName) || CheckFile(packagePath) == kMissing) {
        Pac_Say(QStringLiteral("That is not a Valid Orvix File Name!!!"), QStringLiteral("Critical"));
        return false;
    }
    // Without a game folder every game path would be a path from the root.
    if (!isGameFolder(gamePath)) {
        Pac_Say(QStringLiteral("This is not a Valid Bridge Commander Folder to edit!!!"), QStringLiteral("Critical"));
        return false;
    }
    return true;
}

// The two folders an install writes into, opened once for the whole install.
struct InstallFolders {
    platform::FolderTree game;
    platform::FolderTree program;

    explicit InstallFolders(const QString& gamePath)
        : game(gamePath, platform::FolderTree::Purpose::Write),
          program(ProgramFolder(), platform::FolderTree::Purpose::Write)
    {
    }
    platform::FolderTree& of(bool programEntry) { return programEntry ? program : game; }
    platform::FolderTree& of(const QString& entry) { return of(isProgramFolderEntry(entry)); }
};

// Every entry checked against the folders before the first write: no entry
// needs a folder where another puts a file, and none names a folder, a
// thing that is no file, or a path that leads out. The first that fails is
// the layout's bad entry; true when it is blocked by what is on disk or in
// the package rather than unsafe in itself.
bool checkEntries(PackageLayout& layout, InstallFolders& folders)
{
    bool blocked = false;
    if (layout.ok()) {
        // EntryRule::FolderOfAnotherEntry: one of the two could not be written.
        QString entry;
        const QString problem = collision(layout.blocks, &entry);
        if (!problem.isEmpty()) {
            layout.badEntry = entry;
            layout.problem = problem;
            layout.badRule = core::EntryRule::FolderOfAnotherEntry;
            blocked = true;
        }
    }
    for (qsizetype i = 0; layout.ok() && i < layout.blocks.size(); ++i) {
        const QString& entry = layout.blocks[i].entry;
        const platform::FolderTree::Item item = folders.of(entry).check(entry);
        QString problem = item.problem;
        blocked = item.blocked;
        // EntryRule::FileInTheWay: a file of the folder stands where the
        // entry needs a folder; EntryRule::LeadsOut: a link on its way
        // leads out of the folder, or nowhere.
        core::EntryRule rule = item.blocked ? core::EntryRule::FileInTheWay : core::EntryRule::LeadsOut;
        // EntryRule::NotAFile: the entry would replace a folder (or a device,
        // a pipe) with a file.
        if (problem.isEmpty() && item.kind != platform::FolderTree::Item::Kind::Missing
            && item.kind != platform::FolderTree::Item::Kind::File) {
            problem = QStringLiteral("a folder or other thing than a file has its name");
            rule = core::EntryRule::NotAFile;
            blocked = true;
        }
        if (!problem.isEmpty()) {
            layout.badEntry = entry;
            layout.problem = problem;
            layout.badRule = rule;
        }
    }
    return blocked;
}

// The writing of a checked package's blocks, one after the other, and what
// the install met on the way.
class BlockWriter {
public:
    BlockWriter(InstallFolders& folders, PackageSource& source, const QuestionFn& ask, const ProgressFn& progress,
                const QString& gamePath)
        : m_folders(folders), m_source(source), m_progress(progress),
          m_ask(ask ? ask : [](const QString& message) { return Pac_Question(message, QStringLiteral("Warning")); }),
          m_shownGame(platform::shownPath(gamePath)), m_shownProgram(platform::shownPath(ProgramFolder()))
    {
    }

    void setTotal(qint64 total) { m_total = total; }
    // False when the package could no longer be read: the install ends.
    bool install(const PackageBlock& block);
    void finish() const
    {
        if (m_progress)
            m_progress(QString(), std::max<qint64>(m_total, 1), std::max<qint64>(m_total, 1));
    }

    bool allWritten = true;
    QStringList notMerged;
    QStringList kept;  // game files left as they were

private:
    // Asked for a game entry only; program folder entries are always written.
    bool shouldWrite(const QString& entry, bool missing);
    Written write(platform::FolderTree& tree, platform::FolderTree::Item& item, const PackageBlock& block,
                  bool programEntry, QString* reason);
    void merge(const QString& entry, Written written);

    InstallFolders& m_folders;
    PackageSource& m_source;
    const ProgressFn& m_progress;
    const QuestionFn m_ask;
    // Progress while writing: the file being written, as the user knows
    // the path, and the bytes written of all the package's files.
    const QString m_shownGame;
    const QString m_shownProgram;
    qint64 m_total = 0;
    qint64 m_done = 0;
    QString m_answer;  // the last answer; "All" lasts to the end of this install
    // Taken at the first ship plugin and held to the end of the install: no
    // other command reads, changes and writes back a plugin meanwhile, and a
    // package of many plugins locks once, not once for each.
    std::optional<core::PluginFolderLock> m_plugins;
};

bool BlockWriter::install(const PackageBlock& block)
{
    const QString& entry = block.entry;
    const bool programEntry = isProgramFolderEntry(entry);
    // Built only for the user's eyes: most installs of many files show no
    // progress per file and fail none.
    const auto shown = [&] { return (programEntry ? m_shownProgram : m_shownGame) + entry; };
    if (m_progress)
        m_progress(shown(), std::max<qint64>(m_done, 1), std::max<qint64>(m_total, 1));
    // Looked up again: an earlier entry may have made its folders or the file.
    platform::FolderTree& tree = m_folders.of(programEntry);
    platform::FolderTree::Item item = tree.lookup(entry);
    const bool missing = item.kind == platform::FolderTree::Item::Kind::Missing;
    Written written = Written::Done;
    QString reason;
    if (block.size == 0 && !missing) {
        if (!programEntry)
            kept << entry;  // an empty block never empties a file
    } else if (programEntry || shouldWrite(entry, missing)) {
        written = write(tree, item, block, programEntry, &reason);
    } else {
        kept << entry;
    }
    if (written == Written::ReadFailed)
        return false;
    if (written == Written::WriteFailed) {
        reportWriteFailure(shown(), reason);
        allWritten = false;
    }
    m_done += block.size;
    if (programEntry)
        merge(entry, written);
    return true;
}

// Ship TGL definitions are the program's own: replaced without a question,
// in the folder as it is. A game file that is there is replaced only on Yes
// (or after All).
bool BlockWriter::shouldWrite(const QString& entry, bool missing)
{
    // As CheckFile would: every miss counts.
    if (missing)
        ++LIB().MissingFileCount;
    if (missing || m_answer == u"All")
        return true;
    m_answer =
        m_ask(QStringLiteral("File ") + entry + QStringLiteral(" already exists!!!  Would you like to Overwrite???"));
    return m_answer == u"Yes" || m_answer == u"All";
}

Written BlockWriter::write(platform::FolderTree& tree, platform::FolderTree::Item& item, const PackageBlock& block,
                           bool programEntry, QString* reason)
{
    if (!programEntry && inShipPluginFolder(block.entry)) {
        // Again while the folder did not exist yet: this install may have made it.
        if (!m_plugins || (m_plugins->locked() && !m_plugins->held()))
            m_plugins.emplace();
        if (!m_plugins->locked()) {
            *reason = m_plugins->reason();
            return Written::WriteFailed;
        }
    }
    return writeBlock(tree, item, block, m_source, !programEntry, reason);
}

// A definition is merged only as it was written: one that could not be
// written would merge whatever file was there before.
void BlockWriter::merge(const QString& entry, Written written)
{
    const QString ship = shipNameOfEntry(entry);
    const ShipTGLResult merged =
        written == Written::Done ? InstallShipTGL(ship, QStringLiteral("Add")) : ShipTGLResult{};
    if (written == Written::Done && !merged.ok())
        ReportShipTGLResult(ship, merged);
    if (!merged.ok())
        notMerged << ship;
}

void reportInstall(const QString& packageName, const BlockWriter& writer, qsizetype files)
{
    if (writer.allWritten && writer.notMerged.isEmpty()) {
        Pac_Say(QStringLiteral("Orvix \"%1\" has been installed into your Game!").arg(packageName)
                    + keptSentence(writer.kept, files),
                QStringLiteral("Information"));
        return;
    }
    QString message = QStringLiteral("Orvix \"%1\" was NOT completely installed into your Game!").arg(packageName);
    if (!writer.allWritten)
        message += QStringLiteral("  Some Files could not be written.");
    if (!writer.notMerged.isEmpty())
        message += QStringLiteral("  The TGL entries of %1 could not be merged.")
                       .arg(writer.notMerged.join(QStringLiteral(", ")));
    Pac_Say(message + keptSentence(writer.kept, files), QStringLiteral("Critical"));
}

}  // namespace

InstallResult UnpakTest(const QString& packageName, const ProgressFn& progress, const QuestionFn& ask)
{
    InstallResult result;
    const QString packagePath = orvixPath(packageName);
    const QString gamePath = LIB().GamePath;
    if (!canInstallFrom(packageName, packagePath, gamePath))
        return result;
    PlaySfx(QStringLiteral("CommandBeep.wav"), SND_FILENAME);
    PlaySfx(QStringLiteral("Scroll.wav"), SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().ReadChunkSize = 1048576;

    // The whole package is read and checked before the first write, so a
    // damaged or hostile package never half-installs. The two folders are
    // read once; the folders of an entry are walked once for all the entries
    // of that folder that follow each other, so that checking an entry, and
    // again writing it, costs a look-up of its own name.
    const QString nativePackage = platform::nativePath(packagePath);
    PackageLayout layout = readPackageLayout(nativePackage, platform::shownPath(packagePath), progress);
    InstallFolders folders(gamePath);
    const bool blocked = checkEntries(layout, folders);
    PlaySfx(QStringLiteral("BackgroundBeep.wav"), SND_FILENAME | SND_ASYNC);
    if (!layout.ok()) {
        Pac_Say(blocked ? QStringLiteral("Orvix \"%1\" can't be installed: %2 (%3)!!!  Nothing was installed.")
                              .arg(packageName, shownEntry(layout.badEntry), layout.problem)
                        : refusal(packageName, layout),
                QStringLiteral("Critical"));
        result.refusedBy = layout.badRule;
        return result;
    }
    result.entries.reserve(layout.blocks.size());
    for (const PackageBlock& block : layout.blocks)
        result.entries.append(block.entry);

    const int packageFd = ::open(QFile::encodeName(nativePackage).constData(), O_RDONLY | O_CLOEXEC);
    if (packageFd < 0) {
        Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
        return result;
    }
    PackageSource source(packageFd);
    BlockWriter writer(folders, source, ask, progress, gamePath);
    qint64 total = 0;
    for (const PackageBlock& block : layout.blocks)
        total += block.size;
    writer.setTotal(total);
    for (const PackageBlock& block : layout.blocks) {
        if (!writer.install(block)) {
            ::close(packageFd);
            Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
            return result;
        }
    }
    ::close(packageFd);
    writer.finish();
    reportInstall(packageName, writer, layout.blocks.size());
    result.installed = writer.allWritten && writer.notMerged.isEmpty();
    return result;
}

}  // namespace packager
