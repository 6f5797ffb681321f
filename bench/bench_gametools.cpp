// Game Tools over a game of N ships: the integrity check of every ship
// script (models, own script and hardpoint script, named in another letter
// case than the files on disk), and opening the screen with N installed
// plugins. A plain timed run that prints its figures, each the median of
// Runs runs [lowest-highest]:
//
//   vantrel_bench_gametools [N, default 2000] [runs, default 7] [work folder, default /tmp]
//
// The check with a new checker for each script, as single clicks on the
// Checker page make them, runs over a fixed 200 scripts: each such check
// reads its folders afresh, so its cost follows the folders' size.
//
// The generated game folder lives in a temporary folder under the work folder
// and is deleted at the end.

#include "BenchUtil.h"

#include "core/LIB_Vantrel.h"
#include "gametools/IntegrityCheck.h"
#include "gametools/ui/frmGameTools.h"
#include "widgets/FileControls.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

int g_ships = 2000;
constexpr int kSingleClicks = 200;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Every ship: its model folder with three models, its ship script, its
// hardpoint script and its plugin. The scripts name the files in lower case,
// the disk holds them capitalised, as a Linux copy of a game often does.
void makeGame(const QString& game)
{
    for (const char* folder : {"/scripts/ships/Hardpoints", "/scripts/Custom/Ships", "/sfx/Weapons"})
        QDir().mkpath(game + folder);
    writeFile(game + "/stbc.exe", "");
    for (int i = 0; i < g_ships; ++i) {
        const QString ship = QString("Ship%1").arg(i, 6, 10, QChar('0'));
        const QString lower = ship.toLower();
        const QString models = game + "/data/Models/Ships/" + ship;
        QDir().mkpath(models);
        for (const char* lod : {"", "Med", "Low"})
            writeFile(models + "/" + ship + lod + ".nif", "model");
        const QByteArray script = "import App\r\ndef GetShipStats():\r\n\tkShipStats = {\r\n"
                                  "\t\t\"FilenameHigh\": \"data/models/ships/" + lower.toUtf8() + "/" + lower.toUtf8()
                                  + ".nif\",\r\n\t\t\"FilenameMed\": \"data/models/ships/" + lower.toUtf8() + "/"
                                  + lower.toUtf8() + "med.nif\",\r\n\t\t\"FilenameLow\": \"data/models/ships/"
                                  + lower.toUtf8() + "/" + lower.toUtf8() + "low.nif\",\r\n\t\t\"Name\": \""
                                  + ship.toUtf8() + "\",\r\n\t\t\"HardpointFile\": \"" + lower.toUtf8()
                                  + "\",\r\n\t\t\"Species\": App.SPECIES_GALAXY,\r\n\t}\r\n\treturn kShipStats\r\n";
        writeFile(game + "/scripts/ships/" + ship + ".py", script);
        writeFile(game + "/scripts/ships/Hardpoints/" + ship + ".py", "# hardpoints\r\n");
        writeFile(game + "/scripts/Custom/Ships/" + ship + ".py", "iconName = '" + ship.toUtf8() + "'\r\n");
    }
}

using bench::seconds;

void report(const QString& what, const std::vector<double>& t)
{
    std::printf("%-62s %s\n", qPrintable(what), bench::ms(t).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_ships = bench::sizeArgument(argc, argv, 1, 2000);
    const int runs = bench::sizeArgument(argc, argv, 2, 7);
    const QString work = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp");
    QTemporaryDir dir(work + "/vantrel-bench-gametools-XXXXXX");
    if (!dir.isValid())
        return 1;
    const QString game = dir.path() + "/game";
    std::printf("generating %d ships in %s ...\n", g_ships, qPrintable(game));
    makeGame(game);
    // The generated folder on the disk first: its write-back would land in
    // the timed runs.
    ::sync();
    LIB().GamePath = game;
    // The program's folder exists wherever the program runs; a missing one
    // would send every file access through a search of its parent.
    QDir().mkpath(dir.path() + "/prog");
    SetProgramFolder(dir.path() + "/prog");
    const QString ships = QLocale(QLocale::English).toString(g_ships);

    const QStringList scripts = QDir(game + "/scripts/ships").entryList({"*.py"}, QDir::Files, QDir::Name);
    qint64 missing = 0;
    std::vector<double> all, each;
    for (int r = 0; r < runs; ++r) {
        // One command over every ship, as the check of the enabled ships runs.
        all.push_back(seconds([&] {
            gametools::IntegrityChecker checker;
            for (const QString& script : scripts)
                missing += checker.check(script).missing;
        }));
    }
    // A fresh checker per ship, as a single click on the Checker page makes
    // one: each check lists its folders again.
    const QStringList clicked = scripts.mid(0, kSingleClicks);
    for (int r = 0; r < std::min(runs, 3); ++r) {
        each.push_back(seconds([&] {
            for (const QString& script : clicked) {
                gametools::IntegrityChecker checker;
                missing += checker.check(script).missing;
            }
        }));
    }
    if (missing != 0)
        std::fprintf(stderr, "the check reported %lld missing files\n", static_cast<long long>(missing));
    report("check " + ships + " ship scripts, one listing per folder", all);
    report(QStringLiteral("check %1 ship scripts, a new checker for each").arg(clicked.size()), each);

    std::vector<double> open, first, fill, page_;
    int listed = 0;
    for (int r = 0; r < runs; ++r) {
        frmGameTools* tools = nullptr;
        open.push_back(seconds([&] { tools = frmGameTools::open(); }));
        if (!tools)
            return 1;
        frmGameToolsShipPluginPage* page = tools->shipPlugin();
        listed = page->cboShipName->count();
        // The first fill of the name list, alone.
        page->cboShipName->clear();
        first.push_back(seconds([&] { page->FillShipList(); }));
        // The tab again: every name is listed already.
        fill.push_back(seconds([&] { page->FillShipList(); }));
        // Every script through the Checker page, selected and clicked in
        // one run, as the check of the enabled ships does.
        frmGameToolsCheckerPage* checker = tools->checker();
        page_.push_back(seconds([&] {
            frmGameToolsCheckerPage::CheckRun run(checker);
            for (int i = 0; i < tools->FileList3->count(); ++i) {
                tools->FileList3->setCurrentRow(i);
                checker->FileList3_Click();
                missing += LIB().MissingFileCount;
            }
        }));
        tools->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report("open Game Tools with " + ships + " plugins (whole load)", open);
    report("ship name list, first fill with " + ships + " plugins", first);
    report("ship name list refill on the tab, " + ships + " listed", fill);
    report("Checker page: select and click " + ships + " scripts in one run", page_);
    if (missing != 0)
        std::fprintf(stderr, "the page's check reported %lld missing files\n", static_cast<long long>(missing));
    std::printf("ship name list holds %d names\n", listed);
    return 0;
}
