// The commands that change two TGL tables together, killed at every step of
// the change in a process of their own: a merge (both tables replaced), "Add
// QB Menu" (the species file made) and "Delete QB Menu" (the species file
// deleted, the menu's ships re-filed). Each table stays whole, and the next
// command finds both old or both new: old when the kill came before the
// journal was written, new after.

#include "core/PathSafety.h"
#include "core/PluginFolderLock.h"
#include "core/ShipTGL.h"
#include "core/TablePairCommit.h"
#include "gametools/MenusCommands.h"
#include "gametools/QBMenus.h"

#include "gametools/GameFolderKit.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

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

// A journal is only ever followed when it is the program's own. Whatever
// else lies under a journal's name (laid there by hand or by a package: the
// tables' new copies with a record that puts them in place, a record that
// deletes the species file, an undo record with an old copy, a record that
// names a file elsewhere, garbage, a folder, a record with a seal of its
// own making) changes no table, is moved aside where the user can see it,
// is said once, and stops no command.
TEST(TableCommitFaultTest, AJournalNotOfTheProgramsOwnIsMovedAsideNeverFollowedAndSaidOnce)
{
    struct Planted {
        const char* what;
        const char* name;  // in the QuickBattle folder
        // The record's bytes, and what is laid beside it, for the folders given.
        std::function<QByteArray(GameFolder&, const QString& outside)> record;
        bool folder = false;  // a folder holding the record stands in its place
    };
    const auto line = [](const char* action, const QString& table, const QString& newFile) {
        return QByteArray(action) + "\t" + QFile::encodeName(table) + "\t" + QFile::encodeName(newFile) + "\n";
    };
    const auto theirTables = [](GameFolder& f) {
        writeTable(f.game("data/TGL/.Ships.TGL.new"), {{"Theirs", "a package's table"}});
        writeTable(f.game("data/TGL/QuickBattle/.QuickBattle.TGL.new"), {{"Theirs", "a package's table"}});
    };
    const auto replaceBoth = [&](GameFolder& f) {
        return "Vantrel table change\n"
               + line("replace", f.game("data/TGL/Ships.TGL"), f.game("data/TGL/.Ships.TGL.new"))
               + line("replace", f.game("data/TGL/QuickBattle/QuickBattle.TGL"),
                      f.game("data/TGL/QuickBattle/.QuickBattle.TGL.new"));
    };
    const std::vector<Planted> planted{
        {"both tables' new copies and a record that puts them in place", ".QuickBattle.TGL.journal",
         [&](GameFolder& f, const QString&) {
             theirTables(f);
             return replaceBoth(f) + "end\n";
         }},
        {"the same with a seal of its own making", ".QuickBattle.TGL.journal",
         [&](GameFolder& f, const QString&) {
             theirTables(f);
             return replaceBoth(f) + "seal " + QByteArray(64, '0') + "\nend\n";
         }},
        {"a record that deletes the species file", ".QuickBattle.TGL.journal",
         [&](GameFolder& f, const QString&) {
             return "Vantrel table change\n" + line("delete", f.pf("QBMenus/Species.TGL"), QString()) + "end\n";
         }},
        {"an undo record with an old copy", ".QuickBattle.TGL.undo",
         [&](GameFolder& f, const QString&) {
             writeTable(f.game("data/TGL/.Ships.TGL.old"), {{"Theirs", "a package's table"}});
             return "Vantrel table change\n" + line("replace", f.game("data/TGL/Ships.TGL"), QString()) + "end\n";
         }},
        {"a record that names a file elsewhere", ".QuickBattle.TGL.journal",
         [&](GameFolder&, const QString& outside) {
             writeFile(outside + "/.Keep.TGL.new", "not to be put there");
             return "Vantrel table change\n" + line("replace", outside + "/Keep.TGL", outside + "/.Keep.TGL.new")
                    + "end\n";
         }},
        {"garbage", ".QuickBattle.TGL.journal", [](GameFolder&, const QString&) { return QByteArray("garbage"); }},
        {"a folder", ".QuickBattle.TGL.journal", [](GameFolder&, const QString&) { return QByteArray("x"); }, true},
    };
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.what);
        GameFolder f;
        writeGameTables(f, true);
        writeTable(f.pf("ShipTGLs/Galaxy.TGL"),
                   {{"Galaxy", "USS Galaxy"}, {"Galaxy Description", "Big"}, {"QBGalaxy", "USS Galaxy"}});
        const QString outside = f.game("../outside");
        QDir().mkpath(outside);
        writeFile(outside + "/Keep.TGL", "the user's own");
        const QString qbFolder = f.game("data/TGL/QuickBattle");
        const QString record = qbFolder + "/" + p.name;
        const QByteArray bytes = p.record(f, outside);
        writeFile(p.folder ? record + "/x" : record, bytes);
        const QString tables[] = {f.game("data/TGL/Ships.TGL"), f.game("data/TGL/QuickBattle/QuickBattle.TGL"),
                                  f.pf("QBMenus/Species.TGL")};
        std::vector<QByteArray> before;
        for (const QString& table : tables)
            before.push_back(readFile(table));
        ASSERT_TRUE(core::TableChangeLeft(tables[1]));

        // The start-up finds it, says so once, and follows nothing.
        f.hooks.pac.said.clear();
        FinishGameTableChange();
        const QString aside = qbFolder + "/QuickBattle.TGL record set aside 1";
        EXPECT_EQ(f.said(), QStringList{"Warning: Vantrel found " + platform::shownPath(record)
                                        + ", under the name it keeps for the record of an unfinished change of "
                                          "the TGL files, but it does not carry Vantrel's own mark. It was not "
                                          "followed, and it has been moved to "
                                        + platform::shownPath(aside) + ". Your TGL files were left as they are."});
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(readFile(tables[i]) == before[i]) << tables[i].toStdString();
        EXPECT_EQ(readFile(outside + "/Keep.TGL"), "the user's own");
        EXPECT_FALSE(QFileInfo::exists(record));
        EXPECT_EQ(readFile(p.folder ? aside + "/x" : aside), bytes);
        EXPECT_FALSE(core::TableChangeLeft(tables[1]));

        // Nothing is said again, and the next change of the tables is made.
        f.hooks.pac.said.clear();
        EXPECT_EQ(InstallShipTGL("Galaxy", "Add").outcome, ShipTGLResult::Outcome::Merged);
        EXPECT_TRUE(f.said().isEmpty()) << f.said().join('\n').toStdString();
        bool whole = false;
        EXPECT_EQ(namesIn(tables[0], &whole).size(), 304);
        EXPECT_TRUE(namesIn(tables[1], &whole).contains("Galaxy"));
        EXPECT_FALSE(namesIn(tables[1], &whole).contains("Theirs"));
        EXPECT_TRUE(readFile(tables[2]) == before[2]);
    }
}

// This user's own folder of the program, for one test: XDG_DATA_HOME
// points into a folder of its own, as another user's (or a new home's) would.
class OwnDataFolder {
public:
    OwnDataFolder() : m_before(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path())); }
    ~OwnDataFolder() { qputenv("XDG_DATA_HOME", m_before); }
    OwnDataFolder(const OwnDataFolder&) = delete;
    OwnDataFolder& operator=(const OwnDataFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

// A journal the program itself wrote is followed only by the user whose key
// sealed it, and only for the tables it names: one of another user (or
// found after this user's key was lost), or one whose tables are not the
// ones this command holds (the folders have moved since), is set aside.
TEST(TableCommitFaultTest, AJournalOfAnotherKeyOrOtherTablesIsNotFollowed)
{
    GameFolder f;
    writeGameTables(f, false);
    const QString qb = f.game("data/TGL/QuickBattle/QuickBattle.TGL");
    const QString species = f.pf("QBMenus/Species.TGL");
    const QByteArray qbBefore = readFile(qb);
    const QStringList args{"species", f.pf(QString()), f.game(QString()), "Borg", "1",
                           QStringLiteral("--stop-at=%1").arg(int(TableStep::JournalWritten))};
    {
        const OwnDataFolder otherKey;
        ASSERT_TRUE(runChild(args));
    }
    ASSERT_TRUE(core::TableChangeLeft(qb));
    core::TableProblem problem;
    QString notice;
    EXPECT_TRUE(core::FinishTableChange(qb, {ShipsTablePath(), qb, species}, &problem, &notice));
    EXPECT_TRUE(notice.contains("it does not carry Vantrel's own mark")) << notice.toStdString();
    EXPECT_TRUE(readFile(qb) == qbBefore);
    EXPECT_FALSE(QFileInfo::exists(species));
    EXPECT_FALSE(core::TableChangeLeft(qb));

    ASSERT_TRUE(runChild(args));
    ASSERT_TRUE(core::TableChangeLeft(qb));
    notice.clear();
    EXPECT_TRUE(core::FinishTableChange(qb, {ShipsTablePath(), qb}, &problem, &notice));
    EXPECT_TRUE(notice.contains("but it names a file that is not one of the TGL tables: " + platform::shownPath(species)))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains("QuickBattle.TGL record set aside 2")) << notice.toStdString();
    EXPECT_TRUE(readFile(qb) == qbBefore);
    EXPECT_FALSE(QFileInfo::exists(species));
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

// Every name a change of the tables keeps beside them, at every step, and
// the lock files, are names no package may bring (see the installer's entry
// rules): the rule follows the names the program really gives.
TEST(TableCommitFaultTest, EveryNameKeptBesideTheTablesIsOneNoPackageMayBring)
{
    GameFolder f;
    writeGameTables(f, false);
    writeTable(f.pf("ShipTGLs/Galaxy.TGL"),
               {{"Galaxy", "USS Galaxy"}, {"Galaxy Description", "Big"}, {"QBGalaxy", "USS Galaxy"}});
    const QString folders[] = {"data\\TGL", "data\\TGL\\QuickBattle"};
    QSet<QString> seen;
    core::setTableStepHook([&](TableStep) {
        for (const QString& folder : folders)
            for (const QString& name : filesIn(f.game(QString(folder).replace('\\', '/'))))
                seen << folder + "\\" + name;
    });
    const ShipTGLResult merged = InstallShipTGL("Galaxy", "Add");
    core::setTableStepHook({});
    ASSERT_TRUE(merged.ok());
    {
        const core::PluginFolderLock plugins;
        ASSERT_TRUE(plugins.held());
    }
    for (const QString& name : filesIn(f.game("scripts/Custom")))
        seen << "scripts\\Custom\\" + name;
    seen << "scripts\\Custom\\Ships\\" + QString::fromLatin1(platform::kTempPrefix) + "1-0000beef.tmp";

    QStringList names = seen.values();
    names.sort();
    // The two tables, and beside them their new and old copies, the record
    // and two lock files; the plugin folder's lock; a temporary file.
    EXPECT_EQ(names.size(), 11) << names.join(", ").toStdString();
    for (const QString& name : names) {
        if (!name.endsWith("\\Ships.TGL") && !name.endsWith("\\QuickBattle.TGL")) {
            EXPECT_EQ(core::entryCheck("\\" + name).rule, core::EntryRule::BookkeepingName) << name.toStdString();
        }
    }
}
