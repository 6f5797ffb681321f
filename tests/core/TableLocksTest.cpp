// The locks around the changes of the game's TGL tables never pretend: a
// lock that the system cannot give (an injected flock failure, as on a file
// system without locks) or a lock file that cannot be made refuses the
// command with the system's first reason and the path in Windows form. And
// tables that belong to another user are merged into whole, or refused.

#include "core/ShipTGL.h"
#include "core/TablePairCommit.h"
#include "gametools/QBMenus.h"
#include "packager/PackagerTestKit.h"
#include "platform/AsAnotherUser.h"
#include "tgltools/GameTGLUpdate.h"
#include "platform/SmallFileSystem.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <functional>
#include <tuple>

#include <sys/stat.h>

using packtest::Entry3;
using packtest::readFile;
using packtest::writeTable;
using Outcome = ShipTGLResult::Outcome;

namespace {

std::vector<Entry3> definitionOf(const QString& ship)
{
    return {{ship, "USS " + ship, ship + ".wav"},
            {ship + " Description", "The USS " + ship, ship + "Description.wav"},
            {"QB" + ship, "USS " + ship, "sfx/QuickBattle/" + ship + ".mp3"}};
}

QStringList namesIn(const QString& table)
{
    QStringList names;
    try {
        for (const Entry3& e : packtest::readTable(table))
            names << e.name;
    } catch (...) {
        names << "<not whole>";
    }
    names.sort();
    return names;
}

// A game folder and a program folder that another user may enter.
class TableLocksTest : public ::testing::Test {
protected:
    QTemporaryDir dir{QStringLiteral("/tmp/vantrel-tables-XXXXXX")};
    QString game, program, tgl, ships, quickBattle;
    QStringList stock;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        game = dir.path() + "/game";
        program = dir.path() + "/pf";
        tgl = game + "/data/TGL";
        ships = tgl + "/Ships.TGL";
        quickBattle = tgl + "/QuickBattle/QuickBattle.TGL";
        writeTables();
        writeTable(program + "/ShipTGLs/Galaxy.TGL", definitionOf("Galaxy"));
        ASSERT_TRUE(packtest::writeFile(game + "/stbc.exe", QByteArray()));
        LIB().GamePath = game;
        LIB().AppVersion = "BETA v4.4";
        SetProgramFolder(program);
    }
    void writeTables()
    {
        std::vector<Entry3> stockShips;
        stock.clear();
        for (int i = 0; i < 3000; ++i) {
            stockShips.push_back({QString("Stock%1").arg(i), QString("A stock ship, number %1.").arg(i), "s.wav"});
            stock << QString("Stock%1").arg(i);
        }
        stock.sort();
        writeTable(ships, stockShips);
        writeTable(quickBattle, {{"Akira", "Akira class", "sfx/QuickBattle/Akira.mp3"}});
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        LIB() = {};
    }

    QProcess* start(const QStringList& args, const QProcessEnvironment& env)
    {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(VANTREL_TEST_CHILD), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
};

}  // namespace

TEST_F(TableLocksTest, ALockTheSystemCannotGiveRefusesTheCommandAndChangesNothing)
{
    const QByteArray shipsBefore = readFile(ships), qbBefore = readFile(quickBattle);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTREL_TEST_LOCK_ERROR", QString::number(ENOLCK));
    const QString cannot = " can't be locked (No locks available)";
    struct Case {
        QStringList args;
        QString said;
    };
    // Both take the tables' locks in one order, Ships.TGL's first.
    const QString said = platform::shownPath(ships) + ": the folder " + platform::shownPath(tgl) + cannot;
    const Case cases[] = {
        {{"merge", program, game, "Galaxy", "1"}, said},
        {{"species", program, game, "Borg", "1"}, said},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QProcess> child(start(c.args, env));
        ASSERT_TRUE(child->waitForFinished(30000));
        EXPECT_EQ(child->exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(child->readAllStandardError()).trimmed(), c.said);
        EXPECT_EQ(readFile(ships), shipsBefore);
        EXPECT_EQ(readFile(quickBattle), qbBefore);
        EXPECT_FALSE(QFile::exists(program + "/QBMenus/Species.TGL"));
    }
}

// Without its key, which marks the record of a change as the program's own,
// a change that a kill could leave half made is refused, not made unmarked.
TEST_F(TableLocksTest, AChangeThatCannotBeMarkedAsTheProgramsOwnIsRefused)
{
    const QByteArray shipsBefore = readFile(ships), qbBefore = readFile(quickBattle);
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    ASSERT_TRUE(packtest::writeFile(dir.path() + "/file", "a file, where a folder is needed"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/file/data"));
    const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.path, platform::shownPath(dir.path() + "/file/data/Vantrel/Table change key"));
    EXPECT_EQ(r.reason, "the record of the change can't be marked as Vantrel's own: Not a directory");
    EXPECT_TRUE(readFile(ships) == shipsBefore);
    EXPECT_TRUE(readFile(quickBattle) == qbBefore);
    EXPECT_EQ(QDir(tgl).entryList(QDir::Files | QDir::Hidden), (QStringList{".Ships.TGL.lock", "Ships.TGL"}));
}

TEST_F(TableLocksTest, ALockFileThatCannotBeMadeGivesTheSystemsFirstReason)
{
    // On a read-only disk, where no lock file is yet.
    ASSERT_TRUE(QDir(tgl).removeRecursively());
    {
        fstest::SmallFileSystem disk(tgl, 1024);
        if (!disk.mounted())
            VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
        writeTables();
        const QByteArray shipsBefore = readFile(ships);
        ASSERT_TRUE(disk.setReadOnly(true));
        const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.path, platform::shownPath(ships));
        EXPECT_EQ(r.reason, "the lock file " + platform::shownPath(tgl + "/.Ships.TGL.lock")
                                + " can't be made (Read-only file system)");
        EXPECT_EQ(readFile(ships), shipsBefore);
    }
    writeTables();
    const QByteArray shipsBefore = readFile(ships);

    // In a folder of another user's, where no lock file is yet.
    if (!fstest::canRunAsAnotherUser())
        VANTREL_SKIP_OR_FAIL("needs root and setpriv to act as another user");
    for (const QString& file : {ships, quickBattle})
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    const fstest::ChildRun run = fstest::runAsAnotherUser({"merge", program, game, "Galaxy", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, platform::shownPath(ships) + ": the lock file " + platform::shownPath(tgl + "/.Ships.TGL.lock")
                           + " can't be made (Permission denied)");
    EXPECT_EQ(readFile(ships), shipsBefore);
}

// Tables of root's, which another user may write: in folders that user may
// write too they are merged whole, new files taking their places (mode kept,
// the owner now that user, as on Windows); in folders that user may not
// write, where no new table can be made beside, the merge is refused and
// both stay as they were.
TEST_F(TableLocksTest, TablesOfAnotherUserAreMergedWholeOrRefused)
{
    if (!fstest::canRunAsAnotherUser())
        VANTREL_SKIP_OR_FAIL("needs root and setpriv to act as another user");
    const QByteArray shipsBefore = readFile(ships), qbBefore = readFile(quickBattle);
    for (const QString& file : {ships, quickBattle}) {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        // The lock files as a merge by root leaves them.
        ASSERT_TRUE(packtest::writeFile(QFileInfo(file).path() + "/." + QFileInfo(file).fileName() + ".lock", ""));
    }
    const fstest::ChildRun refused = fstest::runAsAnotherUser({"merge", program, game, "Galaxy", "1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.endsWith("Permission denied")) << refused.err.toStdString();
    EXPECT_TRUE(readFile(ships) == shipsBefore);
    EXPECT_TRUE(readFile(quickBattle) == qbBefore);

    for (const QString& folder : {tgl, tgl + "/QuickBattle"})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const fstest::ChildRun merge =
        fstest::runAsAnotherUser({"merge", program, game, "Galaxy", "1"}, fstest::ownDataHome(dir.path() + "/nobody"));
    EXPECT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    QStringList withGalaxy = stock;
    withGalaxy << "Galaxy" << "Galaxy Description";
    withGalaxy.sort();
    EXPECT_EQ(namesIn(ships), withGalaxy);
    EXPECT_EQ(namesIn(quickBattle), (QStringList{"Akira", "Galaxy"}));
    for (const QString& file : {ships, quickBattle}) {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        EXPECT_EQ(st.st_uid, fstest::kOtherUser);
        EXPECT_EQ(st.st_mode & 07777, 0666u);
        const QStringList left = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, (QStringList{"." + QFileInfo(file).fileName() + ".lock", QFileInfo(file).fileName()}));
    }
}

// A lock file that is no plain file (a folder, a link or a pipe laid under
// its name, by hand or by a package of an earlier version) refuses the
// command in plain words, and the command changes nothing.
TEST_F(TableLocksTest, ALockFileThatIsNoFileIsSaidSoAndTheCommandChangesNothing)
{
    const QString shipsLock = tgl + "/.Ships.TGL.lock";
    const QString qbLock = tgl + "/QuickBattle/.QuickBattle.TGL.lock";
    struct Case {
        QString lock;
        std::function<bool(const QString&)> lay;
        const char* kind;
    };
    const auto folder = [](const QString& at) { return packtest::writeFile(at + "/x", "x"); };
    const Case cases[] = {
        {shipsLock, folder, "a folder"},
        {qbLock, folder, "a folder"},
        {shipsLock, [&](const QString& at) { return QFile::link(ships, at); }, "a link"},
        {qbLock, [&](const QString& at) { return QFile::link(tgl + "/gone", at); }, "a link"},
        {shipsLock, [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0644) == 0; }, "a pipe"},
    };
    // The tables and the names beside them (a pipe is not read).
    const auto state = [&] {
        QStringList all;
        for (const QString& folder : {tgl, tgl + "/QuickBattle"})
            all << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        return std::tuple{all, readFile(ships), readFile(quickBattle)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock.toStdString() + ": " + c.kind);
        // The other lock file as an earlier command left it.
        for (const QString& lock : {shipsLock, qbLock})
            ASSERT_TRUE(QDir(lock).removeRecursively() && QFile::remove(lock) | packtest::writeFile(lock, ""));
        ASSERT_TRUE(QFile::remove(c.lock));
        ASSERT_TRUE(c.lay(c.lock));
        const auto before = state();
        const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.reason, "the lock file " + platform::shownPath(c.lock) + " is " + c.kind
                                + ", where Vantrel keeps a file of its own: move it away");
        EXPECT_TRUE(state() == before);
        ASSERT_TRUE(QDir(c.lock).removeRecursively() && (QFile::remove(c.lock) || !QFileInfo(c.lock).isSymLink()));
    }

    // The ship plugin folder's lock alike: Update All TGL changes no table
    // and no plugin.
    const QString plugin = game + "/scripts/Custom/Ships/Galaxy.py";
    ASSERT_TRUE(packtest::writeFile(plugin, "# Uncomment these if you have TGL\r\n"));
    ASSERT_TRUE(folder(game + "/scripts/Custom/.Ships.lock"));
    const auto before = state();
    const std::vector<tgltools::ShipUpdate> updates = tgltools::UpdateGameTGLs({"Galaxy.TGL"});
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FALSE(updates[0].ok());
    EXPECT_EQ(updates[0].merge.reason, "the lock file " + platform::shownPath(game + "/scripts/Custom/.Ships.lock")
                                           + " is a folder, where Vantrel keeps a file of its own: move it away");
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(readFile(plugin), "# Uncomment these if you have TGL\r\n");
}

// The merge, and the change of the Quick Battle menus, look at their locks,
// and at a change a killed command left, before they read a table: that is
// the reason given, also where a table could not be read.
TEST_F(TableLocksTest, TheLocksReasonIsGivenBeforeATableIsRead)
{
    struct Case {
        const char* what;
        std::function<void()> lay;
        QString reason;  // how the reason ends
    };
    const Case cases[] = {
        {"a folder in the lock's place, no tables",
         [&] {
             ASSERT_TRUE(packtest::writeFile(tgl + "/.Ships.TGL.lock/x", "x"));
             ASSERT_TRUE(QFile::remove(ships) && QFile::remove(quickBattle));
         },
         "where Vantrel keeps a file of its own: move it away"},
        {"a lock the system cannot give, no tables",
         [&] {
             platform::faultHooks().lock = [](int, int) {
                 errno = ENOLCK;
                 return -1;
             };
             ASSERT_TRUE(QFile::remove(ships) && QFile::remove(quickBattle));
         },
         "can't be locked (No locks available)"},
        {"an unfinished change that cannot be finished, folders in the tables' places",
         [&] {
             QProcess child;
             child.start(QStringLiteral(VANTREL_TEST_CHILD),
                         {"merge", program, game, "Galaxy", "1",
                          QStringLiteral("--stop-at=%1").arg(int(core::TableStep::JournalWritten))});
             ASSERT_TRUE(child.waitForFinished(60000));
             ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
             for (const QString& table : {ships, quickBattle})
                 ASSERT_TRUE(QFile::remove(table) && packtest::writeFile(table + "/x", "x"));
         },
         "could not be finished)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(tgl).removeRecursively());
        writeTables();
        c.lay();
        const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_TRUE(r.reason.endsWith(c.reason)) << r.reason.toStdString();
        gametools::SpeciesTables menus;
        QString problem;
        EXPECT_FALSE(menus.load(&problem));
        EXPECT_TRUE(problem.endsWith(c.reason)) << problem.toStdString();
        platform::faultHooks().lock = nullptr;
    }
}
