// "Update All TGL" of the TGL Tools screen: D ship definitions (each with a
// plugin from the plugin maker) into a Ships.TGL of 10,000 entries and a
// QuickBattle.TGL of 1,000, for D = 50, 200 and 500; then the same 500 one
// by one, whose game files must equal the batch's byte for byte. Then a full
// plugin folder: 2,000 definitions into scripts\Custom\Ships holding each
// plugin with its compiled copy (4,000 files), once with the plugins named
// as the definitions are and once in another letter case (as a Linux copy
// of a game often has them). A plain timed run that prints its figures:
//
//   vantrel_bench_tgltools [work folder, default /tmp]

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

namespace {

constexpr int kShips = 10000;
constexpr int kQuickBattle = 1000;
constexpr int kMostDefinitions = 500;
constexpr int kFullFolder = 2000;

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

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

// A game folder afresh with its two tables, holding the first Replaced of
// the new ships already (every tenth), so that those are replaced.
void makeTables(const QString& game, int replaced)
{
    QDir(game).removeRecursively();
    TGLFile ships, quickBattle;
    for (int i = 0; i < kShips; ++i) {
        const QString name = QStringLiteral("Stock%1").arg(i);
        ships.Strings()->Add(name, QStringLiteral("The %1, a ship of the line.").arg(name), name + ".wav");
        if (i < kQuickBattle)
            quickBattle.Strings()->Add(name, name, "sfx/QuickBattle/" + name + ".mp3");
    }
    for (int i = 0; i < replaced; i += 10) {
        const QString name = QStringLiteral("NewShip%1").arg(i);
        ships.Strings()->Add(name, "Old", name + ".wav");
        ships.Strings()->Add(name + " Description", "Old", name + "Description.wav");
        quickBattle.Strings()->Add(name, "Old", "x.mp3");
    }
    QDir().mkpath(game + "/data/TGL/QuickBattle");
    ships.Update(game + "/data/TGL/Ships.TGL", true);
    quickBattle.Update(game + "/data/TGL/QuickBattle/QuickBattle.TGL", true);
}

// The game folder at its start: the two tables (a tenth of the new ships
// already in them) and a plugin per ship.
void makeGame(const QString& game)
{
    makeTables(game, kMostDefinitions);
    for (int i = 0; i < kMostDefinitions; ++i) {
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

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work((argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp")) + "/vantrel-bench-XXXXXX");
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
    for (int i = 0; i < kMostDefinitions; ++i) {
        const QString ship = QStringLiteral("NewShip%1").arg(i);
        WriteShipTGL(ship, {"USS " + ship, "A ship made for the benchmark", "Phasers", "1000", "800", "Stay close"});
        files << ship + ".TGL";
    }

    bool ok = true;
    std::printf("Update All TGL into Ships.TGL of %d entries and QuickBattle.TGL of %d:\n", kShips, kQuickBattle);
    double perDefinition[3] = {};
    const int counts[3] = {50, 200, kMostDefinitions};
    QMap<QString, QByteArray> batch;
    for (int c = 0; c < 3; ++c) {
        const QStringList chosen = files.mid(0, counts[c]);
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            makeGame(game);
            std::vector<tgltools::ShipUpdate> updates;
            best = std::min(best, seconds([&] { updates = tgltools::UpdateGameTGLs(chosen); }));
            for (const tgltools::ShipUpdate& u : updates)
                ok = ok && u.ok() && u.plugin == tgltools::ShipUpdate::Plugin::SwitchedOn;
        }
        perDefinition[c] = best / counts[c];
        std::printf("  %3d definitions: %7.3f s   %6.2f ms a definition\n", counts[c], best, perDefinition[c] * 1e3);
    }
    batch = gameFiles(game);

    makeGame(game);
    const double oneByOne = seconds([&] {
        for (const QString& f : files)
            tgltools::UpdateGameTGLs({f});
    });
    const bool same = gameFiles(game) == batch;
    std::printf("  %3d one by one:  %7.3f s   game files %s\n", kMostDefinitions, oneByOne,
                same ? "equal to the batch's, byte for byte" : "DIFFER FROM THE BATCH'S");

    std::printf("Update All TGL of %d definitions into a plugin folder of %d files:\n", kFullFolder, 2 * kFullFolder);
    for (int i = kMostDefinitions; i < kFullFolder; ++i) {
        const QString ship = QStringLiteral("NewShip%1").arg(i);
        WriteShipTGL(ship, {"USS " + ship, "A ship made for the benchmark", "Phasers", "1000", "800", "Stay close"});
        files << ship + ".TGL";
    }
    for (const bool lower : {false, true}) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            makeFullFolder(game, kFullFolder, lower);
            std::vector<tgltools::ShipUpdate> updates;
            best = std::min(best, seconds([&] { updates = tgltools::UpdateGameTGLs(files); }));
            for (const tgltools::ShipUpdate& u : updates)
                ok = ok && u.ok() && u.plugin == tgltools::ShipUpdate::Plugin::SwitchedOn;
        }
        std::printf("  plugins named %-22s %7.3f s   %6.2f ms a definition\n",
                    lower ? "in another letter case:" : "as the definitions:", best, best / kFullFolder * 1e3);
    }
    if (!ok)
        std::printf("SOME DEFINITIONS DID NOT GO IN\n");
    return ok && same ? 0 : 1;
}
