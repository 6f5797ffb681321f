// The commands that change two TGL tables together, killed at every step of
// the change in a process of their own: a merge (both tables replaced), "Add
// QB Menu" (the species file made) and "Delete QB Menu" (the species file
// deleted, the menu's ships re-filed). Each table stays whole, and the next
// command finds both old or both new: old when the kill came before the
// journal was written, new after.

#include "core/ShipTGL.h"
#include "core/TablePairCommit.h"
#include "gametools/MenusCommands.h"
#include "gametools/QBMenus.h"

#include "gametools/GameFolderKit.h"
#include "platform/WinPath.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using core::TableStep;
using gametest::filesIn;
using gametest::GameFolder;
using gametest::makerPlugin;
using gametest::readFile;
using gametest::writeFile;
using gametest::writeTable;

// The entry names of a table; none when there is no file; *whole false when
// there is one that cannot be read.
QStringList namesIn(const QString& table, bool* whole)
{
    QStringList names;
    *whole = true;
    if (!QFileInfo::exists(table))
        return names;
    try {
        for (const QString& e : gametest::tableEntries(table))
            names << e.section(QLatin1Char('|'), 0, 0);
    } catch (...) {
        *whole = false;
    }
    return names;
}

// Runs the child to its end (or its kill); true when it was killed.
bool runChild(const QStringList& args)
{
    QProcess child;
    child.start(QStringLiteral(VANTREL_TEST_CHILD), args);
    EXPECT_TRUE(child.waitForFinished(60000));
    if (child.exitStatus() == QProcess::NormalExit) {
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
    return child.exitStatus() == QProcess::CrashExit;
}

struct Command {
    const char* what;
    std::function<void(GameFolder&)> setUp;
    std::function<QStringList(GameFolder&)> args;
    // The first table of the pair (Ships.TGL or Species.TGL); the second is QuickBattle.TGL.
    std::function<QString(GameFolder&)> first;
    // Whether a table's names are as before the command (old) or after it (new).
    std::function<bool(const QStringList&)> firstOld, firstNew, secondOld, secondNew;
    // The same command again, in this process, when the kill left it undone.
    std::function<void(GameFolder&)> again;
};

// Another change of the same two tables, in this process.
void addMenu(const QString& typed)
{
    gametools::SpeciesTables tables;
    QString problem;
    ASSERT_TRUE(tables.load(&problem)) << problem.toStdString();
    tables.add(typed);
    ASSERT_TRUE(tables.write(&problem)) << problem.toStdString();
}

bool has(const QStringList& names, const char* name) { return names.contains(QString::fromLatin1(name)); }

QStringList qbStock()
{
    QStringList names;
    for (const QString& menu : core::StockSpecies())
        names << menu;
    return names;
}

void writeGameTables(GameFolder& f, bool withBorg)
{
    std::vector<std::pair<QString, QString>> ships{{"Akira", "Akira class"}, {"Akira Description", "Stock"}};
    for (int i = 0; i < 300; ++i)
        ships.emplace_back(QStringLiteral("Stock%1").arg(i), QStringLiteral("A stock ship, number %1.").arg(i));
    writeTable(f.game("data/TGL/Ships.TGL"), ships);
    std::vector<std::pair<QString, QString>> qb;
    for (const QString& menu : qbStock())
        qb.emplace_back(menu, menu);
    if (withBorg)
        qb.emplace_back("Borg Ships", "Borg Ships");
    writeTable(f.game("data/TGL/QuickBattle/QuickBattle.TGL"), qb);
    if (withBorg)
        writeTable(f.pf("QBMenus/Species.TGL"), {{"Borg Ships", "Borg Ships"}});
}

// Ships of the menu "Borg Ships" (one plugin shaped by hand) and one of another menu.
const QStringList kBorgShips{"Cube", "Sphere", "Probe", "Diamond"};

void writeBorgShips(GameFolder& f)
{
    for (const QString& ship : kBorgShips)
        f.addShip(ship, "Borg Ships", QString());
    QByteArray byHand = makerPlugin("Diamond", "Borg Ships", QString());
    byHand.replace("menuGroup = 'Borg Ships'", "menuGroup   =   \"Borg Ships\"   # by hand");
    writeFile(f.plugin("Diamond.py"), byHand);
    f.addShip("Bird", "Klingon Ships", "Klingon");
}

QStringList shipsOfMenu(GameFolder& f, const char* group)
{
    QStringList ships;
    for (const QString& file : QDir(f.game("scripts/Custom/Ships")).entryList({"*.py"}, QDir::Files, QDir::Name))
        if (readFile(f.plugin(file)).contains(QByteArray("menuGroup = '") + group + "'")
            || readFile(f.plugin(file)).contains(QByteArray("\"") + group + "\""))
            ships << file.chopped(3);
    return ships;
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> all{
        {"merge",
         [](GameFolder& f) {
             writeGameTables(f, false);
             writeTable(f.pf("ShipTGLs/Galaxy.TGL"),
                        {{"Galaxy", "USS Galaxy"}, {"Galaxy Description", "Big"}, {"QBGalaxy", "USS Galaxy"}});
         },
         [](GameFolder& f) {
             return QStringList{"merge", f.pf(QString()), f.game(QString()), "Galaxy", "1"};
         },
         [](GameFolder& f) { return f.game("data/TGL/Ships.TGL"); },
         [](const QStringList& n) { return n.size() == 302 && !has(n, "Galaxy") && !has(n, "Galaxy Description"); },
         [](const QStringList& n) { return n.size() == 304 && has(n, "Galaxy") && has(n, "Galaxy Description"); },
         [](const QStringList& n) { return n.size() == 8 && !has(n, "Galaxy"); },
         [](const QStringList& n) { return n.size() == 9 && has(n, "Galaxy"); },
         [](GameFolder&) { ASSERT_TRUE(InstallShipTGL("Galaxy", "Add").ok()); }},
        {"Add QB Menu, the species file made",
         [](GameFolder& f) { writeGameTables(f, false); },
         [](GameFolder& f) {
             return QStringList{"species", f.pf(QString()), f.game(QString()), "Borg", "1"};
         },
         [](GameFolder& f) { return f.pf("QBMenus/Species.TGL"); },
         [](const QStringList& n) { return n.isEmpty(); },
         [](const QStringList& n) { return n == QStringList{"Borg0 Ships"}; },
         [](const QStringList& n) { return n.size() == 8 && !has(n, "Borg0 Ships"); },
         [](const QStringList& n) { return n.size() == 9 && has(n, "Borg0 Ships"); },
         [](GameFolder&) { addMenu("Borg0"); }},
        {"Delete QB Menu, the species file deleted",
         [](GameFolder& f) {
             writeGameTables(f, true);
             writeBorgShips(f);
         },
         [](GameFolder& f) {
             return QStringList{"deletemenu", f.pf(QString()), f.game(QString()), "Borg Ships"};
         },
         [](GameFolder& f) { return f.pf("QBMenus/Species.TGL"); },
         [](const QStringList& n) { return n == QStringList{"Borg Ships"}; },
         [](const QStringList& n) { return n.isEmpty(); },
         [](const QStringList& n) { return n.size() == 9 && has(n, "Borg Ships"); },
         [](const QStringList& n) { return n.size() == 8 && !has(n, "Borg Ships"); },
         [](GameFolder& f) {
             // As the user gives it again: the menu is still listed.
             gametools::MenusCommands page;
             page.FillSpeciesLists();
             page.LoadCustomQBMenus();
             page.FillPluginLists();
             ASSERT_EQ(page.tree().menuCaption(8), "Borg Ships");
             page.clickMenu(8);
             f.hooks.pac.answer = "Yes";
             page.DeleteQBMenu();
         }},
    };
    return all;
}

}  // namespace

TEST(TableCommitFaultTest, AKillAtEveryStepLeavesBothTablesOldOrBothNewAndTheNextCommandFinishes)
{
    for (const Command& c : commands()) {
        for (int step = int(TableStep::FirstWritten); step <= int(TableStep::Done); ++step) {
            SCOPED_TRACE(std::string(c.what) + ", killed at step " + std::to_string(step));
            GameFolder f;
            c.setUp(f);
            const QString first = c.first(f);
            const QString second = f.game("data/TGL/QuickBattle/QuickBattle.TGL");
            ASSERT_TRUE(runChild(c.args(f) << QStringLiteral("--stop-at=%1").arg(step)));

            // Each table is whole at any moment.
            bool firstWhole = false, secondWhole = false;
            namesIn(first, &firstWhole);
            namesIn(second, &secondWhole);
            ASSERT_TRUE(firstWhole && secondWhole);

            // The next command that takes the tables puts them in step.
            {
                const GameTablesLock lock;
                ASSERT_TRUE(lock.locked()) << lock.path().toStdString() << ": " << lock.reason().toStdString();
            }
            const QStringList firstNames = namesIn(first, &firstWhole);
            const QStringList secondNames = namesIn(second, &secondWhole);
            ASSERT_TRUE(firstWhole && secondWhole);
            const bool finished = step >= int(TableStep::JournalWritten);
            EXPECT_TRUE(finished ? c.firstNew(firstNames) : c.firstOld(firstNames))
                << firstNames.join(", ").toStdString();
            EXPECT_TRUE(finished ? c.secondNew(secondNames) : c.secondOld(secondNames))
                << secondNames.join(", ").toStdString();
            EXPECT_FALSE(core::TableChangeLeft(second));

            // The ships of a deleted menu move before the tables change:
            // once they are new, every ship is under "Other Ships".
            const bool deleting = QString::fromLatin1(c.what).startsWith("Delete");
            if (deleting && finished) {
                EXPECT_TRUE(shipsOfMenu(f, "Borg Ships").isEmpty());
                EXPECT_EQ(shipsOfMenu(f, "Other Ships").size(), kBorgShips.size());
            }
            // Given again when it did not finish, the command does all it was to do.
            if (!finished)
                c.again(f);
            if (deleting) {
                EXPECT_TRUE(shipsOfMenu(f, "Borg Ships").isEmpty());
                QStringList moved = shipsOfMenu(f, "Other Ships");
                std::sort(moved.begin(), moved.end());
                QStringList want = kBorgShips;
                std::sort(want.begin(), want.end());
                EXPECT_EQ(moved, want);
                EXPECT_EQ(shipsOfMenu(f, "Klingon Ships"), QStringList{"Bird"});
                EXPECT_FALSE(QFileInfo::exists(first));
            }
            EXPECT_TRUE(c.firstNew(namesIn(first, &firstWhole)));
            EXPECT_TRUE(c.secondNew(namesIn(second, &secondWhole)));

            // What the killed command left beside the tables is gone once
            // the pair has changed again.
            if (QString::fromLatin1(c.what) == "merge")
                c.again(f);
            else
                addMenu("Dominion");
            EXPECT_EQ(filesIn(f.game("data/TGL/QuickBattle")),
                      (QStringList{".QuickBattle.TGL.lock", "QuickBattle.TGL"}));
            if (QString::fromLatin1(c.what) == "merge")
                EXPECT_EQ(filesIn(f.game("data/TGL")), (QStringList{".Ships.TGL.lock", "Ships.TGL"}));
            else
                EXPECT_EQ(filesIn(f.pf("QBMenus")), QStringList{"Species.TGL"});
        }
    }
}

// A journal is only ever finished for the tables it may name, under the
// names this program gives its new files: one that names another file (a
// package could lay one there) changes nothing and is said, and no command
// writes the tables until it is dealt with.
TEST(TableCommitFaultTest, AJournalNamingAnotherFileIsRefusedAndTouchesNothing)
{
    GameFolder f;
    writeGameTables(f, true);
    const QString outside = f.game("../outside");
    QDir().mkpath(outside);
    writeFile(outside + "/Keep.TGL", "the user's own");
    writeFile(outside + "/.Keep.TGL.new", "not to be put there");
    const QString journal = f.game("data/TGL/QuickBattle/.QuickBattle.TGL.journal");
    writeFile(journal, "Vantrel table change\nreplace\t" + QFile::encodeName(outside + "/Keep.TGL") + "\t"
                           + QFile::encodeName(outside + "/.Keep.TGL.new") + "\nend\n");
    const QByteArray qbBefore = readFile(f.game("data/TGL/QuickBattle/QuickBattle.TGL"));

    {
        const GameTablesLock lock;
        EXPECT_FALSE(lock.locked());
        EXPECT_EQ(lock.path(), platform::shownPath(journal));
        EXPECT_TRUE(lock.reason().startsWith("it names a file that is not one of the TGL tables: "))
            << lock.reason().toStdString();
    }
    writeTable(f.pf("ShipTGLs/Galaxy.TGL"),
               {{"Galaxy", "USS Galaxy"}, {"Galaxy Description", "Big"}, {"QBGalaxy", "USS Galaxy"}});
    EXPECT_EQ(InstallShipTGL("Galaxy", "Add").outcome, ShipTGLResult::Outcome::Failed);
    // The start-up says so too.
    f.hooks.pac.said.clear();
    FinishGameTableChange();
    ASSERT_EQ(f.said().size(), 1);
    EXPECT_TRUE(f.said()[0].startsWith("Critical: The Game's TGL files could not be brought in step again: "
                                       + platform::shownPath(journal)));

    EXPECT_EQ(readFile(outside + "/Keep.TGL"), "the user's own");
    EXPECT_EQ(readFile(outside + "/.Keep.TGL.new"), "not to be put there");
    EXPECT_EQ(readFile(f.game("data/TGL/QuickBattle/QuickBattle.TGL")), qbBefore);
    EXPECT_TRUE(QFileInfo::exists(journal));
}

// The start-up finishes what a killed command left, before any command runs.
TEST(TableCommitFaultTest, TheStartUpFinishesAChangeAKilledProgramLeft)
{
    GameFolder f;
    writeGameTables(f, false);
    ASSERT_TRUE(runChild({"species", f.pf(QString()), f.game(QString()), "Borg", "1",
                          QStringLiteral("--stop-at=%1").arg(int(TableStep::FirstInPlace))}));
    const QString qb = f.game("data/TGL/QuickBattle/QuickBattle.TGL");
    bool whole = false;
    ASSERT_FALSE(namesIn(qb, &whole).contains("Borg0 Ships"));
    ASSERT_TRUE(core::TableChangeLeft(qb));
    f.hooks.pac.said.clear();
    FinishGameTableChange();
    EXPECT_TRUE(f.said().isEmpty());
    EXPECT_TRUE(namesIn(qb, &whole).contains("Borg0 Ships"));
    EXPECT_EQ(namesIn(f.pf("QBMenus/Species.TGL"), &whole), QStringList{"Borg0 Ships"});
    EXPECT_FALSE(core::TableChangeLeft(qb));
}
