#include "core/TablePairCommit.h"

#include "library/ErrorObject.h"
#include "library/TGLFileRep.h"
#include "platform/FileCalls.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QFile>

#include <cerrno>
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
    journal += kJournalEnd + '\n';
    const QByteArray journalName = second.at.journalName();
    {
        const int fd = ::openat(second.dir(), journalName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            m_problem = {shownOf(second.at, journalName), platform::systemReason(errno)};
            return false;
        }
        int code = writeAll(fd, journal) ? 0 : errno;
        if (!code && platform::sys::fsync(fd) != 0)
            code = errno;
        if (::close(fd) != 0 && !code)
            code = errno;
        if (!code)
            code = syncFolder(second.dir());
        if (code) {
            removeName(second.dir(), journalName);
            m_problem = {shownOf(second.at, journalName), platform::systemReason(code)};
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

}  // namespace

bool TableChangeLeft(const QString& journalTable)
{
    const Location at = locate(journalTable);
    const Folder folder(openFolder(at));
    return folder.fd() >= 0 && (present(folder.fd(), at.journalName()) || present(folder.fd(), at.undoName()));
}

bool FinishTableChange(const QString& journalTable, const QStringList& tables, TableProblem* problem)
{
    const Location at = locate(journalTable);
    const Folder folder(openFolder(at));
    if (folder.fd() < 0)
        return true;  // no folder, no journal
    // An undo journal wins: it is made from the journal by a rename.
    const bool undo = present(folder.fd(), at.undoName());
    const QByteArray journalName = undo ? at.undoName() : at.journalName();
    if (!undo && !present(folder.fd(), journalName))
        return true;
    const QString shownJournal = shownOf(at, journalName);
    auto refuse = [&](const QString& path, const QString& reason) {
        *problem = {path, reason};
        return false;
    };

    QByteArray text;
    {
        QFile file;
        QString why;
        if (!platform::openFile(file, QFile::decodeName(at.path(journalName)), QIODevice::ReadOnly, &why))
            return refuse(shownJournal, why);
        text = file.read(64 * 1024);
    }
    const QString notAJournal = QStringLiteral("it is not the record of a change of the tables");
    if (!text.endsWith('\n' + kJournalEnd + '\n')) {
        // Cut short while it was written: no table had changed yet.
        if (undo)
            return refuse(shownJournal, notAJournal);
        if (const int code = removeName(folder.fd(), journalName); code)
            return refuse(shownJournal, platform::systemReason(code));
        return true;
    }
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();
    if (lines.value(0) != kJournalHead)
        return refuse(shownJournal, notAJournal);

    // Only the tables of the caller, under the names this program gives its
    // new files, are touched: a journal that names anything else is refused.
    std::vector<Location> allowed;
    for (const QString& table : tables)
        allowed.push_back(locate(table));
    std::vector<JournalEntry> entries;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        JournalEntry entry;
        if (fields.size() != 3 || !parseAction(fields[0], &entry.action))
            return refuse(shownJournal, notAJournal);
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
        if (!known)
            return refuse(shownJournal, QStringLiteral("it names a file that is not one of the TGL tables: %1")
                                            .arg(platform::shownPath(QFile::decodeName(target))));
        entry.folder = Folder(openFolder(entry.at));
        if (entry.folder.fd() < 0)
            return refuse(entry.at.shown, platform::systemReason(errno));
        entries.push_back(std::move(entry));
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
