// "Update All TGL" of the TGL Tools screen, at a size given on the command
// line: N, the entries of the game's Ships.TGL (QuickBattle.TGL holds N/10).
//
//   vantrel_bench_tgltools [N, default 10000] [runs, default 5] [work folder, default /tmp]
//
// D = N/20 ship definitions (each with a plugin from the plugin maker) go
// in, D/10, 2D/5 and D of them, with a tenth of them in the game already;
// then all D when every one is in the game already (the usual second run:
// every entry replaced). Then 50 definitions one by one, whose game files
// must equal a batch's byte for byte (a fixed number: each update reads and
// writes both whole tables). Then a full plugin folder: N/5 definitions into
// scripts\Custom\Ships holding each plugin with its compiled copy, once with
// the plugins named as the definitions are and once in another letter case
// (as a Linux copy of a game often has them). Each figure is the median of
// Runs runs [lowest-highest].

#include "BenchUtil.h"

#include "core/LIB_Vantrel.h"
#include "library/TGLFile.h"
#include "tgltools/GameTGLUpdate.h"
#include "tgltools/ShipTGLDefinition.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kOneByOne = 50;

// The sizes of one run.
struct Sizes {
    int ships = 10000;
    int quickBattle = 1000;
    int definitions = 500;
    int fullFolder = 2000;
};
Sizes g_sizes;

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plugin as the maker writes it, with the lines the update rewrites.
QByteArray plugin(const QByteArray& ship)
{
    const QByteArray def = "Foundation.ShipDef." + ship;
    QByteArray text = "import Foundation\r\nimport App\r\nabbrev = '" + ship + "'\r\n";
    text += def + " = Foundation.FedShipDef(abbrev, App.SPECIES_GALAXY, { 'name': abbrev })\r\n";
    text += "# Uncomment these if you have TGL" + QByteArray(53, ' ') + "#\r\n";
    text += "# " + def + ".hasTGLName = 1\r\n# " + def + ".hasTGLDesc = 1\r\n";
    text += "# Otherwise, uncomment this and type something in:" + QByteArray(35, ' ') + "#\r\n";
    text += def + ".desc = 'No Description Available'\r\n";
    text += "if menuGroup:           " + def + ".RegisterQBShipMenu(menuGroup)\r\n";
    return text;
}

// A game folder afresh with its two tables, holding every Every-th of the
// first Replaced new ships already, so that those are replaced.
void makeTables(const QString& game, int replaced, int every = 10)
{
    QDir(game).removeRecursively();
    TGLFile ships, quickBattle;
    for (int i = 0; i < g_sizes.ships; ++i) {
        const QString name = QStringLiteral("Stock%1").arg(i);
        ships.Strings()->Add(name, QStringLiteral("The %1, a ship of the line.").arg(name), name + ".wav");
        if (i < g_sizes.quickBattle)
            quickBattle.Strings()->Add(name, name, "sfx/QuickBattle/" + name + ".mp3");
    }
    for (int i = 0; i < replaced; i += every) {
        const QString name = QStringLiteral("NewShip%1").arg(i);
        ships.Strings()->Add(name, "Old", name + ".wav");
        ships.Strings()->Add(name + " Description", "Old", name + "Description.wav");
        quickBattle.Strings()->Add(name, "Old", "x.mp3");
    }
    QDir().mkpath(game + "/data/TGL/QuickBattle");
    ships.Update(game + "/data/TGL/Ships.TGL", true);
    quickBattle.Update(game + "/data/TGL/QuickBattle/QuickBattle.TGL", true);
}

// The game folder at its start: the two tables (every Every-th of the new
// ships already in them) and a plugin per ship.
void makeGame(const QString& game, int every = 10)
{
    makeTables(game, g_sizes.definitions, every);
    for (int i = 0; i < g_sizes.definitions; ++i) {
        const QByteArray ship = "NewShip" + QByteArray::number(i);
        writeBytes(game + "/scripts/Custom/Ships/" + QString::fromLatin1(ship) + ".py", plugin(ship));
    }
}

// The tables, and a plugin with its compiled copy for each of Count ships,
// the plugin's file name in lower case when Lower is set.
void makeFullFolder(const QString& game, int count, bool lower)
{
    makeTables(game, 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray ship = "NewShip" + QByteArray::number(i);
        const QString file = game + "/scripts/Custom/Ships/" + QString::fromLatin1(lower ? ship.toLower() : ship);
        writeBytes(file + ".py", plugin(ship));
        writeBytes(file + ".pyc", QByteArray(2000, 'c'));
    }
}

QMap<QString, QByteArray> gameFiles(const QString& game)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(game, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all[path.mid(game.size())] = readBytes(path);
    }
    return all;
}

// Runs Update All TGL of Files into a fresh game Runs times; false when a
// definition did not go in.
bool updateRuns(int runs, const std::function<void()>& fresh, const QStringList& files, std::vector<double>& times)
{
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        fresh();
        ::sync();  // the fresh game on the disk first: its write-back is not the update's
        std::vector<tgltools::ShipUpdate> updates;
        times.push_back(bench::seconds([&] { updates = tgltools::UpdateGameTGLs(files); }));
        for (const tgltools::ShipUpdate& u : updates)
            ok = ok && u.ok() && u.plugin == tgltools::ShipUpdate::Plugin::SwitchedOn;
    }
    return ok;
}

void writeDefinitions(QStringList& files, int upTo)
{
    for (int i = int(files.size()); i < upTo; ++i) {
        const QString ship = QStringLiteral("NewShip%1").arg(i);
        WriteShipTGL(ship, {"USS " + ship, "A ship made for the benchmark", "Phasers", "1000", "800", "Stay close"});
        files << ship + ".TGL";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = bench::sizeArgument(argc, argv, 1, 10000);
    const int runs = bench::sizeArgument(argc, argv, 2, 5);
    g_sizes = {n, std::max(1, n / 10), std::max(10, n / 20), std::max(1, n / 5)};
    QTemporaryDir work((argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp")) + "/vantrel-bench-XXXXXX");
    if (!work.isValid()) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    const QString program = work.filePath("pf");
    const QString game = work.filePath("game");
    QDir().mkpath(program + "/ShipTGLs");
    SetProgramFolder(program);
    LIB().GamePath = game;
    LIB().CurrentTool = QStringLiteral("TGL Tools");

    QStringList files;
    writeDefinitions(files, g_sizes.definitions);

    bool ok = true;
    std::printf("Update All TGL into Ships.TGL of %d entries and QuickBattle.TGL of %d; medians of %d runs "
                "[lowest-highest]:\n",
                g_sizes.ships, g_sizes.quickBattle, runs);
    const int d = g_sizes.definitions;
    for (const int count : {d / 10, 2 * d / 5, d}) {
        std::vector<double> t;
        ok = updateRuns(runs, [&] { makeGame(game); }, files.mid(0, count), t) && ok;
        std::printf("  %5d definitions, a tenth in the game:  %-28s %6.3f ms a definition\n", count,
                    bench::ms(t).c_str(), bench::spread(t).median / count * 1e3);
    }
    {
        std::vector<double> t;
        ok = updateRuns(runs, [&] { makeGame(game, 1); }, files, t) && ok;
        std::printf("  %5d definitions, all in the game:      %-28s %6.3f ms a definition\n", d,
                    bench::ms(t).c_str(), bench::spread(t).median / d * 1e3);
    }

    const QStringList few = files.mid(0, kOneByOne);
    makeGame(game);
    tgltools::UpdateGameTGLs(few);
    const QMap<QString, QByteArray> batch = gameFiles(game);
    makeGame(game);
    ::sync();
    const double oneByOne = bench::seconds([&] {
        for (const QString& f : few)
            tgltools::UpdateGameTGLs({f});
    });
    const bool same = gameFiles(game) == batch;
    std::printf("  %5d one by one:  %.3f s   game files %s\n", int(few.size()), oneByOne,
                same ? "equal to the batch's, byte for byte" : "DIFFER FROM THE BATCH'S");

    std::printf("Update All TGL of %d definitions into a plugin folder of %d files:\n", g_sizes.fullFolder,
                2 * g_sizes.fullFolder);
    writeDefinitions(files, g_sizes.fullFolder);
    const QStringList all = files.mid(0, g_sizes.fullFolder);
    for (const bool lower : {false, true}) {
        std::vector<double> t;
        ok = updateRuns(runs, [&] { makeFullFolder(game, g_sizes.fullFolder, lower); }, all, t) && ok;
        std::printf("  plugins named %-22s %-28s %6.3f ms a definition\n",
                    lower ? "in another letter case:" : "as the definitions:", bench::ms(t).c_str(),
                    bench::spread(t).median / g_sizes.fullFolder * 1e3);
    }
    if (!ok)
        std::printf("SOME DEFINITIONS DID NOT GO IN\n");
    return ok && same ? 0 : 1;
}
