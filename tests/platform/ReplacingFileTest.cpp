#include "platform/ReplacingFile.h"

#include "platform/AsAnotherUser.h"
#include "platform/FileCallLog.h"
#include "platform/KeptAside.h"
#include "platform/RootFolders.h"
#include "platform/SmallFileSystem.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace platform;
using fstest::FileCall;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

bool replaceWith(const QString& path, const QByteArray& bytes, QString* reason = nullptr)
{
    ReplacingFile out(path);
    const bool ok = out.open() && out.write(bytes.constData(), bytes.size()) && out.commit();
    if (!ok && reason)
        *reason = out.errorString();
    return ok;
}

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

TEST_F(ReplacingFileTest, ReplacesWholeKeepingModeAndOwner)
{
    ASSERT_TRUE(writeFile(path("t.py"), "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("t.py")).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    EXPECT_TRUE(root || !fstest::onCI()) << "CI runs this test as root, to give the file to somebody else";
    // Another owner whose file this user may still write by its bits.
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(path("t.py")).constData(), 1234, 1234), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path("t.py")).constData(), 0646), 0);
    }

    const struct stat before = statOf(path("t.py"));
    ASSERT_TRUE(replaceWith(path("t.py"), "new"));
    EXPECT_EQ(readFile(path("t.py")), "new");
    const struct stat after = statOf(path("t.py"));
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(namesIn(dir.path()), QStringList{"t.py"});
}

TEST_F(ReplacingFileTest, AFileThisUserMayNotWriteIsRefusedAndKept)
{
    struct Case {
        mode_t mode;
        uid_t owner;  // 0 stands for this user
        bool refused;
    };
    const Case cases[] = {
        {0444, 0, true},      // read-only, even for root
        {0644, 0, false},
        {0664, 1234, true},   // another owner, not writable for the others
        {0606, 1234, false},  // another owner, writable for everybody
    };
    for (const Case& c : cases) {
        if (c.owner != 0 && ::geteuid() != 0) {
            // Only root can give a file to somebody else.
            EXPECT_FALSE(fstest::onCI()) << "CI runs every case as root";
            continue;
        }
        ASSERT_TRUE(writeFile(path("t.py"), "old"));
        const QByteArray native = QFile::encodeName(path("t.py"));
        ASSERT_EQ(::chown(native.constData(), c.owner ? c.owner : ::geteuid(), c.owner ? c.owner : ::getegid()), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        QString reason;
        EXPECT_EQ(replaceWith(path("t.py"), "new", &reason), !c.refused) << std::oct << c.mode;
        EXPECT_EQ(readFile(path("t.py")), c.refused ? "old" : "new");
        if (c.refused) {
            EXPECT_EQ(reason, "Permission denied");
        }
        EXPECT_EQ(namesIn(dir.path()), QStringList{"t.py"});
        ::unlink(native.constData());
    }
}

TEST_F(ReplacingFileTest, AnAbandonedOrFailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    ASSERT_TRUE(writeFile(path("t.py"), "old"));
    {
        ReplacingFile out(path("t.py"));
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write("half", 4));
    }
    {
        ReplacingFile out(path("new.py"));
        ASSERT_TRUE(out.openNamed());
        EXPECT_TRUE(out.tempPath().contains("/" + QString::fromLatin1(kTempPrefix) + QString::number(::getpid()) + "-"))
            << out.tempPath().toStdString();
        ASSERT_TRUE(out.write("half", 4));
    }
    // A name that appeared meanwhile is not replaced by a new file.
    ReplacingFile fresh(path("late.py"));
    ASSERT_TRUE(fresh.open(true));
    ASSERT_TRUE(writeFile(path("late.py"), "theirs"));
    EXPECT_FALSE(fresh.commit());
    EXPECT_EQ(fresh.errorString(), "File exists");
    EXPECT_EQ(readFile(path("late.py")), "theirs");
    EXPECT_EQ(readFile(path("t.py")), "old");
    EXPECT_EQ(namesIn(dir.path()), (QStringList{"late.py", "t.py"}));
}

TEST_F(ReplacingFileTest, StaleTemporaryFilesGoWhenTheFolderIsWrittenNext)
{
    const QString prefix = QString::fromLatin1(kTempPrefix);
    const QString stale = prefix + QString::number(endedProcess()) + "-0badf00d.tmp";
    const QString running = prefix + "1-0badf00d.tmp";  // the first process runs as long as the system
    const QString mine = prefix + QString::number(::getpid()) + "-0badf00d.tmp";
    for (const QString& name : {stale, running, mine, QString("other.tmp")})
        ASSERT_TRUE(writeFile(path(name), "x"));
    ASSERT_TRUE(replaceWith(path("t.py"), "new"));
    EXPECT_FALSE(QFile::exists(path(stale)));
    for (const QString& name : {running, mine, QString("other.tmp"), QString("t.py")})
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
}

// Within a command that writes many files into a folder, stale temporary
// files go with its first write there, not with every write; the next
// command looks again.
TEST_F(ReplacingFileTest, StaleTemporaryFilesAreLookedForOncePerFolderWithinACommand)
{
    const QString stale = path(QString::fromLatin1(kTempPrefix) + QString::number(endedProcess()) + "-0badf00d.tmp");
    {
        const CommandScope command;
        ASSERT_TRUE(writeFile(stale, "x"));
        ASSERT_TRUE(replaceWith(path("t.py"), "1"));
        EXPECT_FALSE(QFile::exists(stale));
        ASSERT_TRUE(writeFile(stale, "x"));
        ASSERT_TRUE(replaceWith(path("t.py"), "2"));
        EXPECT_TRUE(QFile::exists(stale));
    }
    ASSERT_TRUE(replaceWith(path("t.py"), "3"));
    EXPECT_FALSE(QFile::exists(stale));
}

TEST_F(ReplacingFileTest, AFullOrReadOnlyDiskGivesTheSystemsReason)
{
    fstest::SmallFileSystem disk(path("disk"), 64);
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    const QString target = path("disk/Ships.TGL");
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_TRUE(disk.fill());
    QString reason;
    EXPECT_FALSE(replaceWith(target, QByteArray(256 * 1024, 'x'), &reason));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(namesIn(path("disk")), (QStringList{".filler", "Ships.TGL"}));

    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_FALSE(replaceWith(target, "new", &reason));
    EXPECT_EQ(reason, "Read-only file system");
    EXPECT_EQ(readFile(target), "old");
}

// A power cut at any moment leaves the old file or the whole new one: the
// new file is on the disk before it takes the target's name, and the
// folder's names after. So whichever way the file is made: an unnamed new
// file linked in, or a named one swapped with the old or renamed into place.
TEST_F(ReplacingFileTest, ANewFileIsOnTheDiskBeforeItTakesTheNameAndTheFolderAfter)
{
    struct Case {
        const char* what;
        bool existing;
        bool named;
    };
    const Case cases[] = {
        {"a file replaced", true, false},
        {"a new file", false, false},
        {"a file replaced through a name", true, true},
        {"a new file through a name", false, true},
    };
    const QByteArray folder = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path("Ships.TGL");
        QFile::remove(target);
        if (c.existing) {
            ASSERT_TRUE(writeFile(target, "old"));
        }
        fstest::FileCallLog log;
        {
            ReplacingFile out(target);
            ASSERT_TRUE((c.named ? out.openNamed(!c.existing) : out.open(!c.existing)) && out.write("new", 3)
                        && out.commit())
                << out.errorString().toStdString();
        }
        EXPECT_EQ(readFile(target), "new");
        const auto& calls = log.calls;
        // The call that gives the new file the target's name.
        const std::ptrdiff_t named = log.find([&](const fstest::SeenCall& call) {
            return (call.call == FileCall::Rename || call.call == FileCall::Link) && call.toPath == folder + "/Ships.TGL";
        });
        ASSERT_GE(named, 0) << fstest::shown(calls);
        const quint64 made = calls[size_t(named)].ino;
        std::ptrdiff_t lastWrite = -1;
        for (std::ptrdiff_t i = 0; i < named; ++i)
            if (calls[size_t(i)].is(FileCall::Write, made))
                lastWrite = i;
        ASSERT_GE(lastWrite, 0) << fstest::shown(calls);
        const std::ptrdiff_t synced =
            log.find([&](const fstest::SeenCall& call) { return call.is(FileCall::Sync, made); }, lastWrite);
        EXPECT_TRUE(synced > lastWrite && synced < named) << fstest::shown(calls);
        const std::ptrdiff_t folderSynced = log.find(
            [&](const fstest::SeenCall& call) { return call.call == FileCall::Sync && call.path == folder; }, named);
        EXPECT_GT(folderSynced, named) << fstest::shown(calls);
    }
}

}  // namespace

namespace {

// A folder and a file of root's, written by another user.
class ReplacingFileOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fstest::canRunAsAnotherUser())
            VANTREL_SKIP_OR_FAIL("needs root and setpriv to act as another user");
        // Outside the tests' own private folder, which nobody may not enter.
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        // That user's own data folder, where old bytes are kept aside.
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/nobody"));
        ASSERT_EQ(::chown(QFile::encodeName(dir.path() + "/nobody").constData(), fstest::kOtherUser, fstest::kOtherUser), 0);
        env.insert("XDG_DATA_HOME", dir.path() + "/nobody");
    }
    QString folder(const QString& name, mode_t mode) const
    {
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    QString rootsFile(const QString& folder, mode_t mode, const QByteArray& bytes) const
    {
        const QString path = folder + "/Ships.TGL";
        EXPECT_TRUE(writeFile(path, bytes));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    QStringList kept() const { return namesIn(dir.path() + "/nobody/Vantrel/Kept aside"); }

    QTemporaryDir dir{QStringLiteral("/tmp/vantrel-owner-XXXXXX")};
    QProcessEnvironment env;
};

}  // namespace

// Written whole in every case: a new file renamed into place where the
// folder lets this user, which then owns it (mode kept); else the file
// itself, its owner unchanged. A file this user may not write is refused.
TEST_F(ReplacingFileOwnerTest, AnotherUsersFileIsReplacedWholeOrRefused)
{
    struct Case {
        const char* what;
        mode_t folderMode, fileMode;
        bool written;
        uid_t owner;
        const char* said;
    };
    const Case cases[] = {
        {"a folder everybody writes", 0777, 0666, true, fstest::kOtherUser, ""},
        {"a folder of root's", 0755, 0666, true, 0, ""},
        {"a folder where only owners rename", 01777, 0646, true, 0, ""},
        {"a file others may not write", 0777, 0644, false, 0, "Permission denied"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = rootsFile(folder(QString::number(++n), c.folderMode), c.fileMode, "old bytes");
        const fstest::ChildRun run = fstest::runAsAnotherUser({"replace", target, "new"}, env);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode == 0, c.written) << run.err.toStdString();
        EXPECT_EQ(run.err, QString::fromLatin1(c.said));
        EXPECT_EQ(readFile(target), c.written ? "new" : "old bytes");
        const struct stat st = statOf(target);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode);
        EXPECT_EQ(namesIn(QFileInfo(target).path()), QStringList{"Ships.TGL"});
        EXPECT_TRUE(kept().isEmpty()) << kept().join(", ").toStdString();
    }
    // Written in place only where the old bytes can be kept aside first.
    const QString target = rootsFile(folder("5", 0755), 0666, "old bytes");
    QProcessEnvironment noPlace;
    noPlace.insert("XDG_DATA_HOME", dir.path() + "/5");
    const fstest::ChildRun run = fstest::runAsAnotherUser({"replace", target, "new"}, noPlace);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "its old bytes can't be kept aside in " + shownPath(dir.path() + "/5/Vantrel/Kept aside")
                           + " (Permission denied)")
        << run.err.toStdString();
    EXPECT_EQ(readFile(target), "old bytes");
}

// Written in place, a file is torn while its new bytes go in: a kill then
// (after each block, and after the last) leaves its old bytes kept aside,
// and the next command of that user, a mere read, puts them back whole.
TEST_F(ReplacingFileOwnerTest, AKillWhileWritingInPlaceIsUndoneByTheNextCommand)
{
    const qint64 block = 1 << 20;
    const QByteArray oldBytes(3 * block + 100, 'o');
    const QByteArray newBytes(3 * block - 100, 'n');
    ASSERT_TRUE(writeFile(dir.path() + "/new.bin", newBytes));
    const QString shared = folder("game", 0755);
    for (qint64 killAt : {block, 2 * block, 3 * block - 100}) {
        SCOPED_TRACE(killAt);
        const QString target = rootsFile(shared, 0666, oldBytes);
        QProcessEnvironment killed = env;
        killed.insert("VANTREL_TEST_KILL_IN_PLACE", QString::number(killAt));
        const fstest::ChildRun write = fstest::runAsAnotherUser({"replace", target, "@" + dir.path() + "/new.bin"}, killed);
        ASSERT_TRUE(write.started);
        EXPECT_TRUE(write.killed);
        EXPECT_NE(readFile(target), oldBytes);  // torn, or new with its old bytes still kept
        EXPECT_EQ(kept().size(), 1);

        const fstest::ChildRun next = fstest::runAsAnotherUser({"read", target}, env);
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_TRUE(next.out == oldBytes);
        EXPECT_TRUE(readFile(target) == oldBytes);
        EXPECT_TRUE(kept().isEmpty());
        EXPECT_EQ(statOf(target).st_uid, 0u);
    }
}

// Within one command the folder of kept bytes is looked at once, not before
// every file; but a command that waited for a lock looks again once it has
// it, as the holder may have been killed while writing in place.
TEST_F(ReplacingFileOwnerTest, ACommandThatTakesALockPutsBackWhatAKilledHolderLeft)
{
    const QByteArray oldBytes(2 << 20, 'o');
    ASSERT_TRUE(writeFile(dir.path() + "/new.bin", QByteArray(2 << 20, 'n')));
    const QString target = rootsFile(folder("game", 0755), 0666, oldBytes);
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/nobody"));

    {
        const RecoveryOncePerCommand command;
        finishInterruptedWrites();  // the command's first look: nothing waits
        QProcessEnvironment killed = env;
        killed.insert("VANTREL_TEST_KILL_IN_PLACE", QString::number(1 << 20));
        const fstest::ChildRun write = fstest::runAsAnotherUser({"replace", target, "@" + dir.path() + "/new.bin"}, killed);
        ASSERT_TRUE(write.killed);
        ASSERT_EQ(kept().size(), 1);

        const LockFile lock(target, 1000);
        ASSERT_TRUE(lock.locked()) << lock.errorString().toStdString();
        QString problem;
        const int fd = openPath(target, O_RDONLY, 0, &problem);
        ASSERT_GE(fd, 0) << problem.toStdString();
        ::close(fd);
        EXPECT_TRUE(readFile(target) == oldBytes);
        EXPECT_TRUE(kept().isEmpty());
    }
    if (savedHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedHome);
}

namespace {

std::vector<fstest::SeenCall> callsIn(const QByteArray& out)
{
    std::vector<fstest::SeenCall> calls;
    for (const QByteArray& line : out.split('\n')) {
        fstest::SeenCall call;
        if (fstest::SeenCall::parse(line, &call))
            calls.push_back(call);
    }
    return calls;
}

}  // namespace

// Written in place, the old bytes are on the disk under their record's name
// before the first new byte goes into the file, and the record goes only
// once all the new bytes are on the disk: a power cut at any moment leaves
// either the old bytes in the file or a record that puts them back.
TEST_F(ReplacingFileOwnerTest, InPlaceTheOldBytesAreOnTheDiskBeforeTheFirstNewByte)
{
    const QByteArray newBytes(300000, 'n');
    ASSERT_TRUE(writeFile(dir.path() + "/new.bin", newBytes));
    const QString target = rootsFile(folder("game", 0755), 0666, QByteArray(200000, 'o'));
    QProcessEnvironment recording = env;
    recording.insert("VANTREL_TEST_RECORD_CALLS", "1");
    const fstest::ChildRun run = fstest::runAsAnotherUser({"replace", target, "@" + dir.path() + "/new.bin"}, recording);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(readFile(target) == newBytes);
    ASSERT_EQ(statOf(target).st_uid, 0u);  // the file itself, written in place

    const std::vector<fstest::SeenCall> calls = callsIn(run.out);
    const std::string shown = fstest::shown(calls);
    auto at = [&](const std::function<bool(const fstest::SeenCall&)>& match, std::ptrdiff_t from = 0) {
        return fstest::FileCallLog::findIn(calls, match, from);
    };
    auto lastBefore = [&](FileCall call, quint64 ino, std::ptrdiff_t before) {
        std::ptrdiff_t last = -1;
        for (std::ptrdiff_t i = 0; i < before; ++i)
            if (calls[size_t(i)].is(call, ino))
                last = i;
        return last;
    };
    const quint64 file = statOf(target).st_ino;
    const QByteArray aside = QFile::encodeName(QFileInfo(dir.path() + "/nobody/Vantrel/Kept aside").canonicalFilePath());
    const std::ptrdiff_t firstNew = at([&](const fstest::SeenCall& c) { return c.is(FileCall::Write, file); });
    const std::ptrdiff_t recorded = at([&](const fstest::SeenCall& c) {
        return c.call == FileCall::Rename && c.toPath.startsWith(aside + "/.vantrel-aside-");
    });
    ASSERT_GE(recorded, 0) << shown;
    ASSERT_GT(firstNew, recorded) << shown;
    const quint64 record = calls[size_t(recorded)].ino;
    const std::ptrdiff_t recordWritten = lastBefore(FileCall::Write, record, recorded);
    ASSERT_GE(recordWritten, 0) << shown;
    const std::ptrdiff_t recordSynced =
        at([&](const fstest::SeenCall& c) { return c.is(FileCall::Sync, record); }, recordWritten);
    EXPECT_TRUE(recordSynced > recordWritten && recordSynced < recorded) << shown;
    const std::ptrdiff_t nameSynced =
        at([&](const fstest::SeenCall& c) { return c.call == FileCall::Sync && c.path == aside; }, recorded);
    EXPECT_TRUE(nameSynced > recorded && nameSynced < firstNew) << shown;

    const std::ptrdiff_t recordGone = at([&](const fstest::SeenCall& c) {
        return c.call == FileCall::Unlink && c.path == calls[size_t(recorded)].toPath;
    });
    ASSERT_GT(recordGone, firstNew) << shown;
    const std::ptrdiff_t lastNew = lastBefore(FileCall::Write, file, recordGone);
    const std::ptrdiff_t fileSynced =
        at([&](const fstest::SeenCall& c) { return c.is(FileCall::Sync, file); }, lastNew);
    EXPECT_TRUE(fileSynced > lastNew && fileSynced < recordGone) << shown;
    EXPECT_TRUE(kept().isEmpty());
}

// In a folder where only owners rename, the file's owner swaps it for a link
// after the writer judged it and before the writer opens it to write in
// place: the link is not followed, so what it names (a file of the writer's
// own) keeps its bytes, and the write is refused.
TEST_F(ReplacingFileOwnerTest, InPlaceAFileSwappedForALinkBeforeItIsOpenedIsNotFollowed)
{
    const QString target = rootsFile(folder("shared", 01777), 0646, "old bytes");
    const QString own = dir.path() + "/nobody/own.txt";
    ASSERT_TRUE(writeFile(own, "their own"));
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), fstest::kOtherUser, fstest::kOtherUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    QProcessEnvironment paused = env;
    paused.insert("VANTREL_TEST_PAUSE_AT_OPEN", "Ships.TGL");
    bool swapped = false;
    const fstest::ChildRun run = fstest::runAsAnotherUser({"replace", target, "new bytes"}, paused, [&] {
        swapped = QFile::remove(target) && QFile::link(own, target);
    });
    ASSERT_TRUE(swapped);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Too many levels of symbolic links");
    EXPECT_EQ(readFile(own), "their own");
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_TRUE(kept().isEmpty()) << kept().join(", ").toStdString();
}

// Written in place on a disk that fills up: the write fails and says so, and
// the file has its old bytes back, exactly, its length too.
TEST_F(ReplacingFileOwnerTest, InPlaceAWriteThatFillsTheDiskIsReportedAndUndone)
{
    const QString game = dir.path() + "/disk";
    fstest::SmallFileSystem disk(game, 256);
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    ASSERT_EQ(::chmod(QFile::encodeName(game).constData(), 0755), 0);
    QByteArray oldBytes;
    for (int i = 0; i < 4000; ++i)
        oldBytes += "old " + QByteArray::number(i) + '\n';
    const QString target = rootsFile(game, 0666, oldBytes);
    ASSERT_TRUE(disk.fill(32 * 1024));
    const QByteArray newBytes(512 * 1024, 'n');
    ASSERT_TRUE(writeFile(dir.path() + "/new.bin", newBytes));
    const fstest::ChildRun run = fstest::runAsAnotherUser({"replace", target, "@" + dir.path() + "/new.bin"}, env);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "No space left on device");
    EXPECT_TRUE(readFile(target) == oldBytes) << readFile(target).size() << " bytes";
    EXPECT_EQ(statOf(target).st_uid, 0u);
    EXPECT_EQ(namesIn(game), (QStringList{".filler", "Ships.TGL"}));
    EXPECT_TRUE(kept().isEmpty()) << kept().join(", ").toStdString();
}
