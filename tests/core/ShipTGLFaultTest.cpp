// The ship TGL merge with its faults made to happen: a full or read-only
// disk under the game's tables, a kill at a random moment of a merge in
// another process, two processes merging at once.

#include "core/ShipTGL.h"
#include "core/TablePairCommit.h"
#include "packager/PackagerTestKit.h"
#include "platform/ReplacingFile.h"
#include "platform/ImmutableMarks.h"
#include "platform/SmallFileSystem.h"
#include "platform/WinPath.h"

#include <QProcess>
#include <QThread>

#include <algorithm>
#include <functional>
#include <random>


using packtest::Entry3;
using packtest::readFile;
using packtest::readTable;
using packtest::writeTable;
using Outcome = ShipTGLResult::Outcome;

namespace {

std::vector<Entry3> definitionOf(const QString& ship, const QString& longName)
{
    return {{ship, longName, ship + ".wav"},
            {ship + " Description", "Description: " + longName, ship + "Description.wav"},
            {"QB" + ship, longName, "sfx/QuickBattle/" + ship + ".mp3"}};
}

// The names in a table, sorted; empty when it cannot be read whole.
QStringList namesIn(const QString& table, bool* whole = nullptr)
{
    QStringList names;
    try {
        for (const Entry3& e : readTable(table))
            names << e.name;
        if (whole)
            *whole = true;
    } catch (...) {
        if (whole)
            *whole = false;
    }
    names.sort();
    return names;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

class ShipTGLFaultTest : public packtest::Sandbox {
protected:
    QString ships, quickBattle;
    std::vector<Entry3> stockShips, stockQB;

    void SetUp() override
    {
        Sandbox::SetUp();
        ships = gameFile("/data/TGL/Ships.TGL");
        quickBattle = gameFile("/data/TGL/QuickBattle/QuickBattle.TGL");
        // Enough stock entries that writing a table takes a moment to kill into.
        for (int i = 0; i < 4000; ++i)
            stockShips.push_back({QString("Stock%1").arg(i), QString("A stock ship, number %1.").arg(i), "s.wav"});
        stockQB = {{"Akira", "Akira class", "sfx/QuickBattle/Akira.mp3"}};
        writeTable(ships, stockShips);
        writeTable(quickBattle, stockQB);
        for (const char* ship : {"Galaxy", "Nova"})
            writeTable(programFile(QString("/ShipTGLs/%1.TGL").arg(ship)), definitionOf(ship, QString("USS ") + ship));
    }

    QProcess* startMerge(const QString& ship, int times, const QString& how = QString())
    {
        QStringList args{"merge", program, game, ship, QString::number(times)};
        if (!how.isEmpty())
            args << how;
        return startChild(args);
    }
    QProcess* startChild(const QStringList& args)
    {
        auto* p = new QProcess;
        p->start(QStringLiteral(VANTREL_TEST_CHILD), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    QStringList stockNames() const
    {
        QStringList names;
        for (const Entry3& e : stockShips)
            names << e.name;
        names.sort();
        return names;
    }
    QStringList withShip(QStringList names, const QString& ship, bool qb) const
    {
        if (qb)
            names << ship;
        else
            names << ship << ship + " Description";
        names.sort();
        return names;
    }
};

TEST_F(ShipTGLFaultTest, ATableThatCannotBeWrittenLeavesBothAsTheyWere)
{
    // The game's TGL folder on a small disk of its own.
    const QString tgl = gameFile("/data/TGL");
    const QByteArray shipsBefore = readFile(ships), qbBefore = readFile(quickBattle);
    ASSERT_TRUE(QDir(tgl).removeRecursively());
    fstest::SmallFileSystem disk(tgl, 1024);
    if (!disk.mounted())
        VANTREL_SKIP_OR_FAIL("cannot mount a small file system here: " << disk.why());
    ASSERT_TRUE(packtest::writeFile(ships, shipsBefore));
    ASSERT_TRUE(packtest::writeFile(quickBattle, qbBefore));

    struct Case {
        const char* what;
        std::function<void()> fault, undo;
        const char* path;  // the table named
        QString reason;
    };
    const Case cases[] = {
        {"full disk", [&] { ASSERT_TRUE(disk.fill(4096)); }, [&] { QFile::remove(tgl + "/.filler"); },
         "\\data\\TGL\\Ships.TGL", "No space left on device"},
        {"read-only Ships.TGL", [&] { QFile::setPermissions(ships, QFileDevice::ReadOwner); },
         [&] { QFile::setPermissions(ships, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         "\\data\\TGL\\Ships.TGL", "Permission denied"},
        // Ships.TGL could be written: it is put back when the other cannot.
        {"read-only QuickBattle.TGL", [&] { QFile::setPermissions(quickBattle, QFileDevice::ReadOwner); },
         [&] { QFile::setPermissions(quickBattle, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         "\\data\\TGL\\QuickBattle\\QuickBattle.TGL", "Permission denied"},
        {"read-only disk", [&] { ASSERT_TRUE(disk.setReadOnly(true)); }, [&] { disk.setReadOnly(false); },
         "\\data\\TGL\\Ships.TGL", "Read-only file system"},
    };
    for (const Case& c : cases) {
        c.fault();
        const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.what;
        EXPECT_TRUE(r.path.endsWith(QString::fromLatin1(c.path))) << c.what << ": " << r.path.toStdString();
        EXPECT_EQ(r.reason, c.reason) << c.what;
        EXPECT_EQ(readFile(ships), shipsBefore) << c.what;
        EXPECT_EQ(readFile(quickBattle), qbBefore) << c.what;
        pac.said.clear();
        ReportShipTGLResult("Galaxy", r);
        ASSERT_EQ(pac.said.size(), 1);
        EXPECT_EQ(pac.said[0], "Critical: " + ShipTGLFailureText("Galaxy", r));
        EXPECT_TRUE(pac.said[0].contains(c.reason)) << pac.said[0].toStdString();
        EXPECT_FALSE(pac.said[0].contains("not Valid"));
        c.undo();
        // Nothing but the tables and their lock files stays behind.
        EXPECT_EQ(filesIn(tgl), (QStringList{".Ships.TGL.lock", "Ships.TGL"})) << c.what;
        EXPECT_EQ(filesIn(tgl + "/QuickBattle"), (QStringList{".QuickBattle.TGL.lock", "QuickBattle.TGL"})) << c.what;
    }
    EXPECT_EQ(InstallShipTGL("Galaxy", "Add").outcome, Outcome::Merged);
}

TEST_F(ShipTGLFaultTest, AKillAtAnyMomentLeavesEachTableWholeAndTheNextCommandPutsThemInStep)
{
    const QStringList stock = stockNames();
    const QStringList qbStock{"Akira"};
    std::mt19937 random(12345);
    int killedMidway = 0;
    for (int round = 0; round < 25; ++round) {
        // Merging and taking out again, over and over, killed at some moment.
        std::unique_ptr<QProcess> child(startMerge("Galaxy", 1000, "Delete"));
        QThread::usleep(random() % 60000);
        child->kill();
        child->waitForFinished();
        killedMidway += child->exitStatus() == QProcess::CrashExit;

        bool shipsWhole = false, qbWhole = false;
        const QStringList shipNames = namesIn(ships, &shipsWhole);
        const QStringList qbNames = namesIn(quickBattle, &qbWhole);
        ASSERT_TRUE(shipsWhole && qbWhole) << "round " << round;
        EXPECT_TRUE(shipNames == stock || shipNames == withShip(stock, "Galaxy", false)) << "round " << round;
        EXPECT_TRUE(qbNames == qbStock || qbNames == withShip(qbStock, "Galaxy", true)) << "round " << round;

        // The next command that takes the tables puts them in step: the
        // ship is in both or in neither.
        {
            const GameTablesLock lock;
            ASSERT_TRUE(lock.locked()) << lock.path().toStdString() << ": " << lock.reason().toStdString();
        }
        EXPECT_EQ(namesIn(ships).contains("Galaxy"), namesIn(quickBattle).contains("Galaxy")) << "round " << round;
    }
    EXPECT_GT(killedMidway, 0);
    // What the killed merges left in the folders goes with the next merge.
    const ShipTGLResult next = InstallShipTGL("Galaxy", "Add");
    ASSERT_TRUE(next.ok()) << next.path.toStdString() << ": " << next.reason.toStdString();
    EXPECT_EQ(filesIn(gameFile("/data/TGL")), (QStringList{".Ships.TGL.lock", "Ships.TGL"}));
    EXPECT_EQ(filesIn(gameFile("/data/TGL/QuickBattle")), (QStringList{".QuickBattle.TGL.lock", "QuickBattle.TGL"}));
}

// A new table cannot take its file's place (the file or its folder made
// immutable at that moment): a first table already in place goes back. Where
// that cannot be done either, the failure names both tables, the reason and
// the old copy that stays, and the next command puts the tables in step.
TEST_F(ShipTGLFaultTest, WhenATableCannotTakeItsPlaceTheFirstGoesBackOrIsSaidNotTo)
{
    const QString tgl = gameFile("/data/TGL");
    const QString qbFolder = tgl + "/QuickBattle";
    if (!fstest::setImmutable(quickBattle, true))
        VANTREL_SKIP_OR_FAIL("the immutable mark cannot be set here");
    fstest::setImmutable(quickBattle, false);
    const QByteArray shipsBefore = readFile(ships), qbBefore = readFile(quickBattle);
    const QString notPermitted = "Operation not permitted";
    const QString oldCopy = platform::shownPath(tgl + "/.Ships.TGL.old");

    struct Case {
        const char* what;
        QStringList marked;  // when the step is reached
        core::TableStep when;
        QString failed;      // the table named
        QString said;        // what the reason adds to the system's
        bool bothNewLater;   // the next command finishes the merge (else both stay old)
    };
    const core::TableStep journalWritten = core::TableStep::JournalWritten;
    const core::TableStep shipsInPlace = core::TableStep::FirstInPlace;
    const Case cases[] = {
        {"Ships.TGL cannot be replaced", {ships}, journalWritten, ships, QString(), false},
        {"QuickBattle.TGL cannot be replaced", {quickBattle}, shipsInPlace, quickBattle, QString(), false},
        {"nor Ships.TGL put back", {quickBattle, tgl}, shipsInPlace, quickBattle,
         "; " + platform::shownPath(ships) + " could not be put back as it was (" + notPermitted
             + "): its old copy is kept as " + oldCopy + ", and the next change of the tables puts it back",
         false},
        {"nor the journal turned into an undo", {qbFolder}, shipsInPlace, quickBattle,
         "; " + platform::shownPath(ships) + " has been changed and could not be put back (" + notPermitted
             + "): its old copy is kept as " + oldCopy + ", and the next change of the tables finishes this one",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTable(ships, stockShips);
        writeTable(quickBattle, stockQB);
        fstest::ImmutableMarks marks(c.marked);
        core::setTableStepHook([&](core::TableStep step) {
            if (step == c.when)
                marks.set();
        });
        const ShipTGLResult r = InstallShipTGL("Galaxy", "Add");
        core::setTableStepHook({});
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.path, platform::shownPath(c.failed));
        EXPECT_EQ(r.reason, notPermitted + c.said);
        pac.said.clear();
        ReportShipTGLResult("Galaxy", r);
        ASSERT_EQ(pac.said.size(), 1);
        EXPECT_TRUE(pac.said[0].contains(platform::shownPath(c.failed) + " (" + notPermitted))
            << pac.said[0].toStdString();
        if (c.said.isEmpty()) {
            EXPECT_EQ(readFile(ships), shipsBefore);
        } else {
            // Ships.TGL is new, its old copy is where the message says.
            EXPECT_TRUE(namesIn(ships).contains("Galaxy"));
            EXPECT_EQ(readFile(tgl + "/.Ships.TGL.old"), shipsBefore);
        }
        EXPECT_EQ(readFile(quickBattle), qbBefore);

        marks.clear();
        {
            const GameTablesLock lock;
            ASSERT_TRUE(lock.locked()) << lock.path().toStdString() << ": " << lock.reason().toStdString();
        }
        if (c.bothNewLater) {
            EXPECT_TRUE(namesIn(ships).contains("Galaxy"));
            EXPECT_TRUE(namesIn(quickBattle).contains("Galaxy"));
        } else {
            EXPECT_EQ(readFile(ships), shipsBefore);
            EXPECT_EQ(readFile(quickBattle), qbBefore);
        }
        EXPECT_EQ(InstallShipTGL("Galaxy", "Add").outcome, Outcome::Merged);
        EXPECT_EQ(filesIn(tgl), (QStringList{".Ships.TGL.lock", "Ships.TGL"}));
        EXPECT_EQ(filesIn(qbFolder), (QStringList{".QuickBattle.TGL.lock", "QuickBattle.TGL"}));
    }
}

TEST_F(ShipTGLFaultTest, TwoProgramsMergingAtOnceLoseNoChange)
{
    // Each adds ships of its own, one merge at a time; at the end all are in.
    const int count = 20;
    QStringList wantShips = stockNames(), wantQB{"Akira"};
    for (const char* fleet : {"Galaxy", "Nova"})
        for (int i = 0; i < count; ++i) {
            const QString ship = fleet + QString::number(i);
            writeTable(programFile("/ShipTGLs/" + ship + ".TGL"), definitionOf(ship, "USS " + ship));
            wantShips = withShip(wantShips, ship, false);
            wantQB = withShip(wantQB, ship, true);
        }
    std::unique_ptr<QProcess> galaxy(startMerge("Galaxy", count, "Series"));
    std::unique_ptr<QProcess> nova(startMerge("Nova", count, "Series"));
    for (QProcess* p : {galaxy.get(), nova.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(namesIn(ships), wantShips);
    EXPECT_EQ(namesIn(quickBattle), wantQB);
}

// "Add QB Menu" changes QuickBattle.TGL too: it takes the same lock as the
// merge, so that a merge and a new menu at once both stay.
TEST_F(ShipTGLFaultTest, AMergeAndANewQBMenuAtOnceBothStay)
{
    const int count = 40;
    QStringList wantQB{"Akira"}, wantSpecies;
    for (int i = 0; i < count; ++i) {
        const QString ship = "Galaxy" + QString::number(i);
        writeTable(programFile("/ShipTGLs/" + ship + ".TGL"), definitionOf(ship, "USS " + ship));
        wantQB = withShip(wantQB, ship, true);
        const QString menu = "Menu" + QString::number(i) + " Ships";
        wantQB = withShip(wantQB, menu, true);
        wantSpecies = withShip(wantSpecies, menu, true);
    }
    std::unique_ptr<QProcess> merges(startMerge("Galaxy", count, "Series"));
    std::unique_ptr<QProcess> menus(startChild({"species", program, game, "Menu", QString::number(count)}));
    for (QProcess* p : {merges.get(), menus.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(namesIn(quickBattle), wantQB);
    EXPECT_EQ(namesIn(programFile("/QBMenus/Species.TGL")), wantSpecies);
}
