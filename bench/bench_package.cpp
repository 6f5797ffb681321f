// Packing, listing and installing a 1 GiB ship mod, next to cat and tar doing
// the same byte work, with the process's peak memory; and merging a ship into
// a Ships.TGL of 10,000 entries. A plain timed run that prints its figures:
//
//   vantrel_bench_package [work folder, default /tmp]
//
// The generated mod, packages and copies live in a temporary folder under the
// work folder and are deleted at the end.

#include "app/LIB_Vantrel.h"
#include "app/ShipTGL.h"
#include "assistant/Pac_Helper.h"
#include "library/TGLFile.h"
#include "packager/PackageFormat.h"
#include "packager/PackageReader.h"
#include "packager/PackageWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Timing {
    double best = 0;
    double median = 0;
};

// Runs timings, best and median. Each run starts with no dirty pages waiting,
// so that the write-back of one run does not land in the next one's time.
Timing timed(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        prepare();
        ::sync();
        t.push_back(seconds(work));
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
}

void report(const char* what, const Timing& ours, const char* tool, const Timing& theirs)
{
    std::printf("%-30s %6.3f s (median %6.3f)   %-8s %6.3f s (median %6.3f)   ratio %.2f (medians %.2f)\n", what,
                ours.best, ours.median, tool, theirs.best, theirs.median, ours.best / theirs.best,
                ours.median / theirs.median);
}

void run(const QString& program, const QStringList& args, const QString& outFile = QString(),
         const QString& dir = QString())
{
    QProcess p;
    if (!outFile.isEmpty())
        p.setStandardOutputFile(outFile);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
}

// Writes Size bytes of model-like data (no separator line can occur in it).
void writeData(const QString& path, qint64 size, quint64 seed, std::vector<char>& buf)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    for (qint64 left = size; left > 0;) {
        const qint64 n = std::min<qint64>(left, qint64(buf.size()));
        auto* words = reinterpret_cast<quint64*>(buf.data());
        for (qint64 i = 0; i < (n + 7) / 8; ++i) {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            words[i] = seed;
        }
        f.write(buf.data(), n);
        left -= n;
    }
}

struct Mod {
    QStringList entries;
    QStringList nativeFiles;
};

// 2,000 files, 1 GiB: 6 models of 100 MiB, 60 textures of 6 MiB, and small
// scripts filling the rest. With Small, the same entries of 512 bytes each.
Mod makeMod(const QString& game, bool small)
{
    std::vector<char> buf(1 << 20);
    Mod mod;
    const qint64 total = qint64(1) << 30;
    const qint64 models = 6, textures = 60, files = 2000;
    const qint64 modelSize = 100ll << 20, textureSize = 6ll << 20;
    const qint64 scripts = files - models - textures;
    const qint64 scriptBytes = total - models * modelSize - textures * textureSize;
    quint64 seed = 88172645463325252ull;
    for (qint64 i = 0; i < files; ++i) {
        QString entry;
        qint64 size;
        if (i < models) {
            entry = QString("\\data\\Models\\Ships\\Bench%1\\Bench%1.nif").arg(i);
            size = modelSize;
        } else if (i < models + textures) {
            entry = QString("\\data\\Models\\Ships\\Bench%1\\High\\t%2.tga").arg(i % models).arg(i);
            size = textureSize;
        } else {
            const qint64 k = i - models - textures;
            entry = QString(k % 2 ? "\\scripts\\ships\\Bench%1.py" : "\\scripts\\Custom\\Ships\\Bench%1.py").arg(k);
            size = scriptBytes / scripts + (k < scriptBytes % scripts ? 1 : 0);
        }
        if (small)
            size = 512;
        const QString native = game + QString(entry).replace('\\', '/');
        writeData(native, size, seed + quint64(i), buf);
        mod.entries << entry;
        mod.nativeFiles << native;
    }
    return mod;
}

void removeInstalled(const QString& game)
{
    QDir(game + "/data").removeRecursively();
    QDir(game + "/scripts").removeRecursively();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString workRoot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir work(workRoot + "/vantrel-bench-XXXXXX");
    if (!work.isValid())
        return 1;
    const QString root = work.path();
    const QString source = root + "/mod", small = root + "/small", target = root + "/game", pf = root + "/pf";
    for (const QString& d : {source, small, target, pf + "/Orvixs", pf + "/ShipTGLs", root + "/tarx"})
        QDir().mkpath(d);
    for (const QString& g : {source, small, target})
        QFile(g + "/stbc.exe").open(QIODevice::WriteOnly);
    SetProgramFolder(pf);
    LIB().AppVersion = "BETA v4.4";

    std::printf("generating the mod under %s ...\n", qPrintable(root));
    const Mod mod = makeMod(source, false);
    makeMod(small, true);
    run("tar", QStringList{"-cf", root + "/mod.tar", "data", "scripts"}, QString(), source);
    const long baseline = peakRssKiB();

    // Make: the package beside cat of the same files.
    LIB().GamePath = source;
    const QString package = pf + "/Orvixs/mod.Orvix";
    bool ok = true;
    auto make = [&] { ok = ok && packager::writePackage(package, mod.entries, "1/2/2024").ok; };
    auto cat = [&] { run("cat", mod.nativeFiles, root + "/cat.out"); };
    auto none = [] {};
    const int runs = 5;
    const Timing tCat = timed(runs, [&] { QFile::remove(root + "/cat.out"); }, cat);
    const Timing tMake = timed(runs, [&] { QFile::remove(package); }, make);
    report("make, 1 GiB in 2,000 files:", tMake, "cat:", tCat);
    // For scale: cat copies inside the kernel and never sees the bytes, which
    // the writer must look at for the separator. Through a pipe, cat reads
    // and writes them as a program that looks at them does.
    auto catPipe = [&] {
        QProcess first, second;
        first.setStandardOutputProcess(&second);
        second.setStandardOutputFile(root + "/cat.out");
        first.start("cat", mod.nativeFiles);
        second.start("cat", QStringList());
        first.waitForFinished(-1);
        second.waitForFinished(-1);
    };
    const Timing tCatPipe = timed(runs, [&] { QFile::remove(root + "/cat.out"); }, catPipe);
    report("make, 1 GiB in 2,000 files:", tMake, "cat|cat:", tCatPipe);
    QFile::remove(root + "/cat.out");

    // Install: into an empty game folder, then over the full one with Yes to All.
    LIB().GamePath = target;
    const QString tarx = root + "/tarx";
    auto yesToAll = [](const QString&) { return QStringLiteral("All"); };
    auto install = [&] { ok = ok && packager::UnpakTest("mod", {}, yesToAll).installed; };
    auto tarExtract = [&] { run("tar", QStringList{"-xf", root + "/mod.tar", "-C", tarx}); };
    const Timing tTarEmpty = timed(runs, [&] { removeInstalled(tarx); }, tarExtract);
    const Timing tInstallEmpty = timed(runs, [&] { removeInstalled(target); }, install);
    const Timing tTarFull = timed(runs, none, tarExtract);
    const Timing tInstallFull = timed(runs, none, install);
    report("install into an empty folder:", tInstallEmpty, "tar -x:", tTarEmpty);
    report("install over it, Yes to All:", tInstallFull, "tar -x:", tTarFull);
    if (!ok)
        std::printf("A MAKE OR INSTALL FAILED\n");
    std::printf("peak RSS above baseline after make and install: %.1f MiB\n", (peakRssKiB() - baseline) / 1024.0);
    removeInstalled(target);
    removeInstalled(tarx);

    // Listing: the same 2,000 entries in a 1 GiB and in a 1 MiB package.
    LIB().GamePath = small;
    packager::writePackage(pf + "/Orvixs/small.Orvix", mod.entries, "1/2/2024");
    const int listings = 200;
    qsizetype listed = 0;
    const double tListBig = seconds([&] {
        for (int i = 0; i < listings; ++i)
            listed += packager::LoadPackageList("mod").size();
    });
    const double tListSmall = seconds([&] {
        for (int i = 0; i < listings; ++i)
            listed += packager::LoadPackageList("small").size();
    });
    std::printf("list 1 GiB package: %.2f ms   list 1 MiB package: %.2f ms   (%s, %lld bytes vs %lld)\n",
                tListBig / listings * 1e3, tListSmall / listings * 1e3,
                listed == 2 * listings * mod.entries.size() ? "2,000 entries each" : "LIST FAILED",
                QFileInfo(package).size(), QFileInfo(pf + "/Orvixs/small.Orvix").size());

    // Merge: one ship into a Ships.TGL of 10,000 entries.
    LIB().GamePath = target;
    {
        TGLFile ships, qb, def;
        for (int i = 0; i < 10000; ++i) {
            const QString name = QString("Ship%1").arg(i);
            ships.Strings()->Add(name, QString("The %1, a ship of the line.").arg(name), name + ".wav");
            if (i < 1000)
                qb.Strings()->Add(name, name, "sfx/QuickBattle/" + name + ".mp3");
        }
        QDir().mkpath(target + "/data/TGL/QuickBattle");
        ships.Update(target + "/data/TGL/Ships.TGL", true);
        qb.Update(target + "/data/TGL/QuickBattle/QuickBattle.TGL", true);
        def.Strings()->Add("Bench", "USS Bench", "Bench.wav");
        def.Strings()->Add("Bench Description", "Description: d\r\nWeapons: w\r\nShield Rating: s\r\nHull Rating: "
                                                "h\r\nTactics: t",
                           "BenchDescription.wav");
        def.Strings()->Add("QBBench", "USS Bench", "sfx/QuickBattle/Bench.mp3");
        def.Update(pf + "/ShipTGLs/Bench.TGL", true);
    }
    const double tAdd = seconds([] { InstallShipTGL("Bench", "Add"); });
    // An installed ship is replaced in one call.
    const double tReplace = seconds([] { InstallShipTGL("Bench", "Add"); });
    std::printf("merge into 10,000 entries: add %.1f ms   replace (remove + add) %.1f ms\n", tAdd * 1e3,
                tReplace * 1e3);
    std::printf("peak RSS above baseline, whole run: %.1f MiB\n", (peakRssKiB() - baseline) / 1024.0);
    return ok ? 0 : 1;
}
