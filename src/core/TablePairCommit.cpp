#include "core/TablePairCommit.h"

#include "library/ErrorObject.h"
#include "library/TGLFileRep.h"
#include "platform/KeptAside.h"
#include "platform/FileCalls.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

std::function<void(TableStep)>& stepHook()
{
    static std::function<void(TableStep)> hook;
    return hook;
}

void reach(TableStep step)
{
    if (stepHook())
        stepHook()(step);
}

const QByteArray kJournalHead = QByteArrayLiteral("Vantrel table change");
const QByteArray kJournalSeal = QByteArrayLiteral("seal ");
const QByteArray kJournalEnd = QByteArrayLiteral("end");

enum class Action { Nothing, Replace, Create, Delete };

const char* actionWord(Action action)
{
    switch (action) {
    case Action::Replace:
        return "replace";
    case Action::Create:
        return "create";
    case Action::Delete:
        return "delete";
    case Action::Nothing:
        break;
    }
    return "";
}

bool present(int dir, const QByteArray& name)
{
    struct stat st;
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// 0, or the error; a name already gone is no error.
int removeName(int dir, const QByteArray& name)
{
    return platform::sys::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

int renameName(int dir, const QByteArray& from, const QByteArray& to)
{
    return platform::sys::renameat(dir, from.constData(), dir, to.constData()) == 0 ? 0 : errno;
}

// A folder's entries on the disk; file systems that cannot flush a folder say EINVAL.
int syncFolder(int dir)
{
    return platform::sys::fsync(dir) == 0 || errno == EINVAL ? 0 : errno;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// A copy of From under the new name To, flushed: for file systems without
// hard links.
int copyAt(int dir, const QByteArray& from, const QByteArray& to)
{
    const int in = ::openat(dir, from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return errno;
    const int out = ::openat(dir, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    int code = out < 0 ? errno : 0;
    std::vector<char> buffer(1 << 16);
    while (!code) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            code = errno;
        if (n <= 0)
            break;
        if (!writeAll(out, QByteArray::fromRawData(buffer.data(), n)))
            code = errno;
    }
    // Put back in the file's place, the copy has the file's mode.
    struct stat st;
    if (!code && (::fstat(in, &st) != 0 || ::fchmod(out, st.st_mode & 07777) != 0))
        code = errno;
    if (!code && ::fsync(out) != 0)
        code = errno;
    if (out >= 0 && ::close(out) != 0 && !code)
        code = errno;
    ::close(in);
    if (code && out >= 0)
        ::unlinkat(dir, to.constData(), 0);
    return code;
}

// Journal lines hold native paths: the few bytes that would break a line are escaped.
QByteArray escaped(const QByteArray& path)
{
    QByteArray out;
    for (const char c : path) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r')
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// A journal is followed only when it is this program's own: it is sealed
// with a key that only this user has, kept in the user's own folder, which
// no package reaches (packages write the game folder and "\ShipTGLs\").
// A journal a package or another program laid beside the tables carries no
// valid seal.
constexpr char kKeyName[] = "Table change key";
constexpr qsizetype kKeySize = 32;

struct SealKey {
    QByteArray key;  // empty when there is none
    QString path;    // the key file, in Windows form
    QString problem;
};

// The key of this user, from an open folder; an empty key with the reason
// when it is missing or not one this program made.
SealKey readKey(int folder, SealKey found)
{
    const int fd = ::openat(folder, kKeyName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        found.problem = platform::systemReason(errno);
        return found;
    }
    // This user's plain file, which nobody else may read.
    struct stat st;
    QByteArray key(kKeySize, Qt::Uninitialized);
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
                        && (st.st_mode & 077) == 0 && st.st_size == kKeySize
                        && ::pread(fd, key.data(), size_t(kKeySize), 0) == kKeySize;
    ::close(fd);
    if (usable)
        found.key = key;
    else
        found.problem = QStringLiteral("it is not a key Vantrel made; remove it, and the next change makes a new one");
    return found;
}

// The key; made (on the disk before it is used) when Make is set and there
// is none yet.
SealKey sealKey(bool make)
{
    const QByteArray folderPath = QFile::encodeName(platform::userDataFolder());
    SealKey found;
    found.path = platform::shownPath(QFile::decodeName(folderPath + '/' + kKeyName));
    const int folder =
        make ? platform::openOwnFolder(folderPath) : ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        found.problem = platform::systemReason(errno);
        return found;
    }
    found = readKey(folder, found);
    if (found.key.isEmpty() && make && !present(folder, kKeyName)) {
        quint32 words[kKeySize / 4];
        QRandomGenerator::system()->fillRange(words);
        platform::ReplacingFile out(folder, kKeyName);
        out.setNewFileMode(0600);
        // Two programs making it at once: the second takes the first's.
        if (out.open(true) && out.write(reinterpret_cast<const char*>(words), kKeySize)
            && (out.commit() || out.error() == EEXIST))
            found = readKey(folder, SealKey{QByteArray(), found.path, QString()});
        else
            found.problem = out.errorString();
    }
    ::close(folder);
    return found;
}

QByteArray sealOf(const QByteArray& key, const QByteArray& body)
{
    return QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256).toHex();
}

// A table's native folder, the folder opened, and its file name.
struct Location {
    QByteArray folder;
    QByteArray name;
    QString shown;

    QByteArray path(const QByteArray& entry) const { return (folder == "/" ? QByteArray() : folder) + '/' + entry; }
    QByteArray newName() const { return '.' + name + ".new"; }
    QByteArray oldName() const { return '.' + name + ".old"; }
    QByteArray journalName() const { return '.' + name + ".journal"; }
    QByteArray undoName() const { return '.' + name + ".undo"; }
};

Location locate(const QString& table)
{
    Location at;
    const QByteArray native = QFile::encodeName(platform::nativePath(table));
    const qsizetype slash = native.lastIndexOf('/');
    at.folder = slash > 0 ? native.left(slash) : (slash == 0 ? QByteArray("/") : QByteArray("."));
    at.name = native.mid(slash + 1);
    at.shown = platform::shownPath(table);
    return at;
}

// Opened beneath the game or program folder that holds the table: a link
// that leads out is refused.
int openFolder(const Location& at)
{
    platform::PlacedPath place(QFile::decodeName(at.path(at.name)));
    if (!place.ok()) {
        errno = place.error();
        return -1;
    }
    return place.takeFolder();
}

class Folder {
public:
    explicit Folder(int fd = -1) : m_fd(fd) {}
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder(Folder&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Folder& operator=(Folder&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

QString shownOf(const Location& at, const QByteArray& entry)
{
    return platform::shownPath(QFile::decodeName(at.path(entry)));
}

}  // namespace

void setTableStepHook(std::function<void(TableStep)> hook)
{
    stepHook() = std::move(hook);
}

struct TablePairCommit::Side {
    QString given;
    Location at;
    Folder folder;
    Action action = Action::Nothing;
    bool staged = false;   // the new file is there
    bool oldKept = false;  // the old file has its second name too

    int dir() const { return folder.fd(); }

    // Puts the new table in place of the file (or takes the file away).
    int swap() const
    {
        int code = 0;
        if (action == Action::Replace || action == Action::Create)
            code = renameName(dir(), at.newName(), at.name);
        else if (action == Action::Delete)
            code = platform::sys::unlinkat(dir(), at.name.constData(), 0) == 0 ? 0 : errno;
        if (!code && (action == Action::Create || action == Action::Delete))
            platform::noteNameChange(dir(), at.name, action == Action::Create);
        return code;
    }
    // The file as it was before swap().
    int putBack() const
    {
        int code = 0;
        if (action == Action::Replace || action == Action::Delete)
            code = renameName(dir(), at.oldName(), at.name);
        else if (action == Action::Create)
            code = platform::sys::unlinkat(dir(), at.name.constData(), 0) == 0 ? 0 : errno;
        if (!code && (action == Action::Create || action == Action::Delete))
            platform::noteNameChange(dir(), at.name, action == Action::Delete);
        return code;
    }
};

TablePairCommit::TablePairCommit(const QString& first, const QString& second)
{
    const QString* given[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        m_sides[i] = std::make_unique<Side>();
        m_sides[i]->given = *given[i];
    }
}

TablePairCommit::~TablePairCommit()
{
    if (m_committed)
        return;
    for (const auto& side : m_sides) {
        if (side->staged)
            removeName(side->dir(), side->at.newName());
        if (side->oldKept)
            removeName(side->dir(), side->at.oldName());
    }
}

bool TablePairCommit::fail(const Side& side, int code)
{
    m_problem = {side.at.shown, platform::systemReason(code)};
    return false;
}

bool TablePairCommit::prepare(const std::shared_ptr<TGLStrings>& first, const std::shared_ptr<TGLStrings>& second)
{
    const std::shared_ptr<TGLStrings>* tables[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        Side& side = *m_sides[i];
        const std::shared_ptr<TGLStrings>& table = *tables[i];
        side.at = locate(side.given);
        side.folder = Folder(openFolder(side.at));
        if (side.dir() < 0)
            return fail(side, errno);

        // The file as Windows would judge it: a read-only one is refused.
        struct stat st;
        bool exists = ::fstatat(side.dir(), side.at.name.constData(), &st, 0) == 0;
        if (!exists && errno != ENOENT)
            return fail(side, errno);
        if (!exists && present(side.dir(), side.at.name)) {
            // A link to nothing gives way to the new file.
            exists = true;
            st.st_mode = S_IFREG | 0644;
            st.st_uid = ::geteuid();
            st.st_gid = ::getegid();
        }
        if (exists && S_ISDIR(st.st_mode))
            return fail(side, EISDIR);
        if (exists && !platform::writableByBits(st.st_mode, st.st_uid, st.st_gid))
            return fail(side, EACCES);
        side.action = table ? (exists ? Action::Replace : Action::Create) : (exists ? Action::Delete : Action::Nothing);

        // What a command killed before its journal or after its end left
        // here is of no use any more (the caller finished any journal).
        removeName(side.dir(), side.at.oldName());
        if (const int code = removeName(side.dir(), side.at.newName()); code)
            return fail(side, code);
        if (table) {
            const QByteArray newName = side.at.newName();
            const int made = ::openat(side.dir(), newName.constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                      side.action == Action::Create ? 0666 : 0600);
            if (made < 0)
                return fail(side, errno);
            ::close(made);
            side.staged = true;
            try {
                TGLFileRep().WriteFile(QFile::decodeName(side.at.path(newName)), table, true);
            } catch (const ErrorObject& e) {
                m_problem = {side.at.shown, e.reason()};
                return false;
            }
            const int fd = ::openat(side.dir(), newName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                return fail(side, errno);
            int code = 0;
            if (side.action == Action::Replace) {
                // The old file's owner and group where the system lets this
                // user give them (else the group alone, else this user's), then its mode.
                if (::fchown(fd, st.st_uid, st.st_gid) != 0)
                    (void)::fchown(fd, uid_t(-1), st.st_gid);
                if (::fchmod(fd, st.st_mode & 07777) != 0)
                    code = errno;
            }
            if (!code && platform::sys::fsync(fd) != 0)
                code = errno;
            ::close(fd);
            if (code)
                return fail(side, code);
        }
        reach(i == 0 ? TableStep::FirstWritten : TableStep::SecondWritten);
    }
    m_prepared = true;
    return true;
}

bool TablePairCommit::commit()
{
    if (!m_prepared) {
        m_problem = {m_sides[1]->at.shown, QStringLiteral("the tables were not written first")};
        return false;
    }
    Side& first = *m_sides[0];
    Side& second = *m_sides[1];
    // Without the key the journal could not be told from one laid here by
    // others, and a kill would leave a change nobody may finish.
    const SealKey key = sealKey(true);
    if (key.key.isEmpty()) {
        m_problem = {key.path, QStringLiteral("the record of the change can't be marked as Vantrel's own: ")
                                   + key.problem};
        return false;
    }

    // Each old file keeps a second name until both new ones are in place.
    for (const auto& side : m_sides) {
        if (side->action != Action::Replace && side->action != Action::Delete)
            continue;
        const QByteArray oldName = side->at.oldName();
        if (const int code = removeName(side->dir(), oldName); code)
            return fail(*side, code);
        if (platform::sys::linkat(side->dir(), side->at.name.constData(), side->dir(), oldName.constData(), 0) != 0) {
            const int code = errno;
            if (code != EPERM && code != EMLINK && code != ENOTSUP && code != EOPNOTSUPP && code != ENOSYS)
                return fail(*side, code);
            if (const int copied = copyAt(side->dir(), side->at.name, oldName); copied)
                return fail(*side, copied);
        }
        side->oldKept = true;
    }
    reach(TableStep::OldKept);
    for (const auto& side : m_sides)
        if (const int code = syncFolder(side->dir()); code)
            return fail(*side, code);

    // The journal: once it is on the disk, the change is finished whatever happens.
    QByteArray journal = kJournalHead + '\n';
    for (const auto& side : m_sides) {
        journal += actionWord(side->action);
        journal += '\t' + escaped(side->at.path(side->at.name)) + '\t';
        if (side->staged)
            journal += escaped(side->at.path(side->at.newName()));
        journal += '\n';
    }
    journal += kJournalSeal + sealOf(key.key, journal) + '\n' + kJournalEnd + '\n';
    const QByteArray journalName = second.at.journalName();
    {
        // Written whole beside its name and then given it: a kill while it
        // is written leaves no journal cut short under that name, so that
        // whatever stands there unsealed is not this program's.
        platform::ReplacingFile out(second.dir(), journalName);
        out.setNewFileMode(0644);
        const bool written = out.open(true) && out.write(journal.constData(), journal.size()) && out.commit();
        const int synced = written ? syncFolder(second.dir()) : 0;
        if (!written || synced) {
            if (written)
                removeName(second.dir(), journalName);
            m_problem = {shownOf(second.at, journalName),
                         written ? platform::systemReason(synced) : out.errorString()};
            return false;
        }
    }
    reach(TableStep::JournalWritten);

    const int firstCode = first.swap();
    if (!firstCode)
        reach(TableStep::FirstInPlace);
    if (const int code = firstCode ? firstCode : second.swap(); code) {
        fail(firstCode ? first : second, code);
        // The first goes back. The journal says so first: a kill in the
        // middle of this is then undone by the next command, not finished.
        m_committed = true;  // the files stay for whoever finishes this
        const QString oldCopy = shownOf(first.at, first.at.oldName());
        const QByteArray undoName = second.at.undoName();
        if (const int flipped = renameName(second.dir(), journalName, undoName); flipped) {
            if (firstCode)
                m_problem.reason += QStringLiteral("; the change recorded in %1 could not be called off (%2): "
                                                   "the next change of the tables finishes it")
                                        .arg(shownOf(second.at, journalName), platform::systemReason(flipped));
            else
                m_problem.reason += QStringLiteral("; %1 has been changed and could not be put back (%2): its old "
                                                   "copy is kept as %3, and the next change of the tables finishes "
                                                   "this one")
                                        .arg(first.at.shown, platform::systemReason(flipped), oldCopy);
            return false;
        }
        if (const int restored = firstCode ? 0 : first.putBack(); restored) {
            m_problem.reason += QStringLiteral("; %1 could not be put back as it was (%2): its old copy is kept as "
                                               "%3, and the next change of the tables puts it back")
                                    .arg(first.at.shown, platform::systemReason(restored), oldCopy);
            return false;
        }
        syncFolder(first.dir());
        for (const auto& side : m_sides) {
            removeName(side->dir(), side->at.newName());
            removeName(side->dir(), side->at.oldName());
        }
        removeName(second.dir(), undoName);
        return false;
    }
    reach(TableStep::SecondInPlace);

    m_committed = true;
    for (const auto& side : m_sides)
        syncFolder(side->dir());
    removeName(second.dir(), journalName);
    reach(TableStep::JournalRemoved);
    for (const auto& side : m_sides)
        if (side->oldKept)
            removeName(side->dir(), side->at.oldName());
    reach(TableStep::Done);
    return true;
}

// ---------------------------------------------------------------------------

namespace {

struct JournalEntry {
    Action action = Action::Nothing;
    Location at;
    Folder folder;
};

bool parseAction(const QByteArray& word, Action* action)
{
    for (const Action a : {Action::Replace, Action::Create, Action::Delete, Action::Nothing})
        if (word == actionWord(a)) {
            *action = a;
            return true;
        }
    return false;
}

// The journal Name in the folder Dir, when it is this program's own (a
// plain file sealed with this user's key) and names only the Allowed tables
// under the names this program gives their new files: its entries. Else
// false, with what is wrong with it.
bool readOwnJournal(int dir, const QByteArray& name, const std::vector<Location>& allowed,
                    std::vector<JournalEntry>* entries, QString* wrong)
{
    const QString notOurs = QStringLiteral("it does not carry Vantrel's own mark");
    QByteArray text;
    {
        // Read where it lies: not through a link, never a folder or a pipe.
        const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            *wrong = notOurs;
            return false;
        }
        text.resize(64 * 1024);
        const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
        ::close(fd);
        text.resize(n > 0 ? n : 0);
    }
    // Head, entry lines, seal, end.
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 4 || !lines.constLast().isEmpty() || lines.value(0) != kJournalHead
        || lines[lines.size() - 2] != kJournalEnd || !lines[lines.size() - 3].startsWith(kJournalSeal)) {
        *wrong = notOurs;
        return false;
    }
    const QByteArray seal = lines[lines.size() - 3].mid(kJournalSeal.size());
    const QByteArray body = text.left(text.size() - seal.size() - kJournalSeal.size() - kJournalEnd.size() - 2);
    const SealKey key = sealKey(false);
    if (key.key.isEmpty() || seal != sealOf(key.key, body)) {
        *wrong = notOurs;
        return false;
    }

    for (qsizetype i = 1; i + 3 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        JournalEntry entry;
        if (fields.size() != 3 || !parseAction(fields[0], &entry.action)) {
            *wrong = notOurs;
            return false;
        }
        const QByteArray target = QByteArray::fromPercentEncoding(fields[1]);
        const QByteArray newFile = QByteArray::fromPercentEncoding(fields[2]);
        bool known = false;
        for (const Location& table : allowed) {
            const bool staged = entry.action == Action::Replace || entry.action == Action::Create;
            if (table.path(table.name) == target && newFile == (staged ? table.path(table.newName()) : QByteArray())) {
                entry.at = table;
                known = true;
            }
        }
        // Its own, but of tables this command does not hold (the game or
        // program folder has moved since).
        if (!known) {
            *wrong = QStringLiteral("it names a file that is not one of the TGL tables: %1")
                         .arg(platform::shownPath(QFile::decodeName(target)));
            return false;
        }
        entries->push_back(std::move(entry));
    }
    return true;
}

// Moves a journal that is not to be followed out of the way, in its folder,
// to the first free name "<table> record set aside <n>": the user may look
// at it, and no command takes it for a record of its own again. The new name
// in Windows form, or the empty text with *Reason.
QString setAside(int dir, const Location& at, const QByteArray& name, QString* reason)
{
    int code = EEXIST;
    for (int n = 1; n <= 1000 && code == EEXIST; ++n) {
        const QByteArray aside = at.name + " record set aside " + QByteArray::number(n);
        code = ::renameat2(dir, name.constData(), dir, aside.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
        if (code == EINVAL || code == ENOSYS || code == ENOTSUP)
            code = present(dir, aside) ? EEXIST : renameName(dir, name, aside);
        if (!code) {
            syncFolder(dir);
            return shownOf(at, aside);
        }
    }
    *reason = platform::systemReason(code);
    return QString();
}

}  // namespace

bool TableChangeLeft(const QString& journalTable)
{
    const Location at = locate(journalTable);
    const Folder folder(openFolder(at));
    return folder.fd() >= 0 && (present(folder.fd(), at.journalName()) || present(folder.fd(), at.undoName()));
}

bool FinishTableChange(const QString& journalTable, const QStringList& tables, TableProblem* problem,
                       QString* notice)
{
    const Location at = locate(journalTable);
    const Folder folder(openFolder(at));
    if (folder.fd() < 0)
        return true;  // no folder, no journal
    auto refuse = [&](const QString& path, const QString& reason) {
        *problem = {path, reason};
        return false;
    };

    // Only the tables of the caller, under the names this program gives its
    // new files, are touched.
    std::vector<Location> allowed;
    for (const QString& table : tables)
        allowed.push_back(locate(table));
    // An undo journal comes first: it is made from the journal by a rename.
    // One that is not this program's own is never followed: it goes aside,
    // and the user is told.
    bool undo = false;
    QByteArray journalName;
    std::vector<JournalEntry> entries;
    for (const bool isUndo : {true, false}) {
        const QByteArray name = isUndo ? at.undoName() : at.journalName();
        if (!present(folder.fd(), name))
            continue;
        QString wrong;
        std::vector<JournalEntry> own;
        if (readOwnJournal(folder.fd(), name, allowed, &own, &wrong)) {
            if (journalName.isEmpty()) {
                journalName = name;
                undo = isUndo;
                entries = std::move(own);
            }
            continue;
        }
        const QString found = shownOf(at, name);
        QString why;
        const QString aside = setAside(folder.fd(), at, name, &why);
        const QString text =
            QStringLiteral("Vantrel found %1, under the name it keeps for the record of an unfinished change of the "
                           "TGL files, but %2. It was not followed, and ")
                .arg(found, wrong)
            + (aside.isEmpty() ? QStringLiteral("it could not be moved aside (%1)").arg(why)
                               : QStringLiteral("it has been moved to %1").arg(aside))
            + QStringLiteral(". Your TGL files were left as they are.");
        if (notice)
            *notice += (notice->isEmpty() ? QString() : QStringLiteral("  ")) + text;
    }
    if (journalName.isEmpty())
        return true;
    const QString shownJournal = shownOf(at, journalName);
    for (JournalEntry& entry : entries) {
        entry.folder = Folder(openFolder(entry.at));
        if (entry.folder.fd() < 0)
            return refuse(entry.at.shown, platform::systemReason(errno));
    }

    const QString unfinished =
        QStringLiteral(" (an earlier change of the TGL tables, recorded in %1, could not be %2)")
            .arg(shownJournal, undo ? QStringLiteral("undone") : QStringLiteral("finished"));
    for (const JournalEntry& e : entries) {
        const int dir = e.folder.fd();
        int code = 0;
        if (!undo && (e.action == Action::Replace || e.action == Action::Create)) {
            if (present(dir, e.at.newName())) {
                code = renameName(dir, e.at.newName(), e.at.name);
                if (!code)
                    platform::noteNameChange(dir, e.at.name, true);
            }
        } else if (!undo && e.action == Action::Delete) {
            if (present(dir, e.at.name)) {
                code = ::unlinkat(dir, e.at.name.constData(), 0) == 0 ? 0 : errno;
                if (!code)
                    platform::noteNameChange(dir, e.at.name, false);
            }
        } else if (undo && (e.action == Action::Replace || e.action == Action::Delete)) {
            if (present(dir, e.at.oldName())) {
                code = renameName(dir, e.at.oldName(), e.at.name);
                if (!code)
                    platform::noteNameChange(dir, e.at.name, true);
            }
        } else if (undo && e.action == Action::Create) {
            // Made by the change when its new file is gone.
            if (!present(dir, e.at.newName()) && present(dir, e.at.name)) {
                code = ::unlinkat(dir, e.at.name.constData(), 0) == 0 ? 0 : errno;
                if (!code)
                    platform::noteNameChange(dir, e.at.name, false);
            }
        }
        if (code)
            return refuse(e.at.shown, platform::systemReason(code) + unfinished);
    }
    for (const JournalEntry& e : entries)
        if (const int code = syncFolder(e.folder.fd()); code)
            return refuse(e.at.shown, platform::systemReason(code) + unfinished);
    if (const int code = removeName(folder.fd(), journalName); code)
        return refuse(shownJournal, platform::systemReason(code) + unfinished);
    for (const JournalEntry& e : entries) {
        removeName(e.folder.fd(), e.at.newName());
        removeName(e.folder.fd(), e.at.oldName());
    }
    return true;
}

}  // namespace core
