// Making and installing packages next to cat and tar doing the same byte
// work, each as a process of its own, timed side by side (one of ours, one
// of theirs, in turn) with the previous output deleted before every timed
// run; the peak memory of each process; and how the install of one folder of
// many small files grows with their number. Then listing a package and
// merging a ship into a Ships.TGL of 10,000 entries, in this process.
//
//   vantrel_bench_package [work folder, default /tmp] [runs, default 5]
//
// The mods, packages and copies live in a temporary folder under the work
// folder and are deleted at the end. The program runs itself for each timed
// make and install:
//
//   vantrel_bench_package make    <game folder> <program folder> <package> <entry list file>
//   vantrel_bench_package install <game folder> <program folder> <package>

#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "library/TGLFile.h"
#include "packager/PackageFormat.h"
#include "packager/PackageReader.h"
#include "packager/PackageWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// ------------------------------------------------------------------ children

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

int child(const QStringList& args)
{
    if (args.size() < 4)
        return 2;
    LIB().GamePath = args[1];
    LIB().AppVersion = "BETA v4.4";
    SetProgramFolder(args[2]);
    if (args[0] == "make") {
        const packager::PackResult r =
            packager::writePackage(packager::orvixPath(args[3]), readLines(args.value(4)), "1/2/2024");
        if (!r.ok)
            std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return r.ok ? 0 : 1;
    }
    if (args[0] == "install") {
        const auto yesToAll = [](const QString&) { return QStringLiteral("All"); };
        return packager::UnpakTest(args[3], {}, yesToAll).installed ? 0 : 1;
    }
    return 2;
}

// ------------------------------------------------------------------ timing

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// Runs a program to its end: wall time, peak memory, success.
Run runProcess(const QStringList& argv, const QString& dir = QString(), const QString& out = QString())
{
    std::vector<QByteArray> bytes;
    for (const QString& a : argv)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> args;
    for (QByteArray& b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    const QByteArray cwd = QFile::encodeName(dir), outFile = QFile::encodeName(out);

    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!cwd.isEmpty() && ::chdir(cwd.constData()) != 0)
            ::_exit(127);
        if (!outFile.isEmpty()) {
            if (!std::freopen(outFile.constData(), "w", stdout))
                ::_exit(127);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = double(timer.nsecsElapsed()) / 1e9;
    r.peakMiB = usage.ru_maxrss / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.ok)
        std::fprintf(stderr, "failed: %s\n", qPrintable(argv.join(' ')));
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Pair {
    double ours = 0, theirs = 0, ratio = 0;  // medians; the ratio is the median of the pairs' ratios
    double oursMiB = 0, theirsMiB = 0;       // the largest peak of any run
    bool ok = true;
};

// Ours and theirs in turn, Runs times each; Prepare runs before every timed
// run (it deletes what the last run made), and the disk is synced so that
// one run's write-back does not land in the next one's time.
Pair sideBySide(int runs, const std::function<void()>& prepareOurs, const std::function<Run()>& ours,
                const std::function<void()>& prepareTheirs, const std::function<Run()>& theirs)
{
    std::vector<double> a, b, ratio;
    Pair p;
    for (int i = 0; i < runs; ++i) {
        prepareOurs();
        ::sync();
        const Run x = ours();
        prepareTheirs();
        ::sync();
        const Run y = theirs();
        a.push_back(x.seconds);
        b.push_back(y.seconds);
        ratio.push_back(x.seconds / y.seconds);
        p.oursMiB = std::max(p.oursMiB, x.peakMiB);
        p.theirsMiB = std::max(p.theirsMiB, y.peakMiB);
        p.ok = p.ok && x.ok && y.ok;
    }
    p.ours = median(a);
    p.theirs = median(b);
    p.ratio = median(ratio);
    return p;
}

void report(const char* what, const char* tool, const Pair& p)
{
    std::printf("| %-44s | %7.3f s | %-7s %7.3f s | %5.2f | %6.1f MiB | %6.1f MiB |%s\n", what, p.ours, tool, p.theirs,
                p.ratio, p.oursMiB, p.theirsMiB, p.ok ? "" : " FAILED");
    std::fflush(stdout);
}

// ------------------------------------------------------------------ mods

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
    QString name;
    QString folder;   // a game folder holding the mod's files (and stbc.exe)
    QStringList entries;
    QStringList relFiles;  // the same, relative native paths, for cat and tar
};

Mod makeMod(const QString& root, const QString& name, const std::vector<std::pair<QString, qint64>>& files)
{
    std::vector<char> buf(1 << 20);
    Mod mod{name, root + "/" + name, {}, {}};
    QDir().mkpath(mod.folder);
    QFile(mod.folder + "/stbc.exe").open(QIODevice::WriteOnly);
    quint64 seed = 88172645463325252ull;
    for (const auto& [entry, size] : files) {
        const QString rel = QString(entry).mid(1).replace('\\', '/');
        writeData(mod.folder + "/" + rel, size, seed++, buf);
        mod.entries << entry;
        mod.relFiles << rel;
    }
    QFile list(root + "/" + name + ".list");
    list.open(QIODevice::WriteOnly);
    list.write(mod.entries.join('\n').toUtf8());
    return mod;
}

// 2,000 files, 1 GiB: 6 models of 100 MiB, 60 textures of 6 MiB, and
// scripts filling the rest.
std::vector<std::pair<QString, qint64>> bigMod()
{
    std::vector<std::pair<QString, qint64>> files;
    const qint64 total = qint64(1) << 30, models = 6, textures = 60, count = 2000;
    const qint64 modelSize = 100ll << 20, textureSize = 6ll << 20;
    const qint64 scripts = count - models - textures;
    const qint64 scriptBytes = total - models * modelSize - textures * textureSize;
    for (qint64 i = 0; i < count; ++i) {
        if (i < models) {
            files.emplace_back(QString("\\data\\Models\\Ships\\Bench%1\\Bench%1.nif").arg(i), modelSize);
        } else if (i < models + textures) {
            files.emplace_back(QString("\\data\\Models\\Ships\\Bench%1\\High\\t%2.tga").arg(i % models).arg(i),
                               textureSize);
        } else {
            const qint64 k = i - models - textures;
            files.emplace_back(
                QString(k % 2 ? "\\scripts\\ships\\Bench%1.py" : "\\scripts\\Custom\\Ships\\Bench%1.py").arg(k),
                scriptBytes / scripts + (k < scriptBytes % scripts ? 1 : 0));
        }
    }
    return files;
}

// Count small files of 100 to 2,000 bytes, in folders of PerFolder files
// (one folder when PerFolder is Count).
std::vector<std::pair<QString, qint64>> smallMod(int count, int perFolder)
{
    std::vector<std::pair<QString, qint64>> files;
    for (int i = 0; i < count; ++i)
        files.emplace_back(QString("\\scripts\\Custom\\Pack%1\\Small%2.py").arg(i / perFolder).arg(i, 5, 10, QChar('0')),
                           100 + (i * 7919) % 1900);
    return files;
}

void removeInstalled(const QString& game)
{
    QDir(game + "/data").removeRecursively();
    QDir(game + "/scripts").removeRecursively();
}

// ------------------------------------------------------------------ main run

struct Bench {
    QString self, root, pf;
    int runs = 5;

    QString orvix(const QString& name) const { return pf + "/Orvixs/" + name + ".Orvix"; }

    Run make(const Mod& mod) const
    {
        return runProcess({self, "make", mod.folder, pf, mod.name, root + "/" + mod.name + ".list"});
    }
    Run install(const Mod& mod, const QString& game) const { return runProcess({self, "install", game, pf, mod.name}); }

    // Make beside cat of the same files into one file.
    Pair makeVsCat(const Mod& mod) const
    {
        QStringList cat{"cat"};
        cat += mod.relFiles;
        const QString out = root + "/cat.out";
        return sideBySide(
            runs, [&] { QFile::remove(orvix(mod.name)); }, [&] { return make(mod); },
            [&] { QFile::remove(out); }, [&] { return runProcess(cat, mod.folder, out); });
    }

    // Install into an empty game folder, then over the full one with Yes to
    // All, beside tar -x of the same files into an empty and a full folder.
    std::pair<Pair, Pair> installVsTar(const Mod& mod) const
    {
        const QString game = root + "/game", tarx = root + "/tarx", tar = root + "/" + mod.name + ".tar";
        QStringList tarCreate{"tar", "-cf", tar};
        runProcess(tarCreate + mod.relFiles, mod.folder);
        QDir().mkpath(tarx);
        QDir().mkpath(game);
        QFile(game + "/stbc.exe").open(QIODevice::WriteOnly);
        const QStringList extract{"tar", "-xf", tar, "-C", tarx};
        auto ours = [&] { return install(mod, game); };
        auto theirs = [&] { return runProcess(extract); };
        const Pair empty = sideBySide(
            runs, [&] { removeInstalled(game); }, ours, [&] { removeInstalled(tarx); }, theirs);
        const Pair full = sideBySide(runs, [] {}, ours, [] {}, theirs);
        removeInstalled(game);
        removeInstalled(tarx);
        QFile::remove(tar);
        return {empty, full};
    }
};

int mainRun(const QString& self, const QString& workRoot, int runs)
{
    QTemporaryDir work(workRoot + "/vantrel-bench-XXXXXX");
    if (!work.isValid())
        return 1;
    Bench b{self, work.path(), work.path() + "/pf", runs};
    QDir().mkpath(b.pf + "/Orvixs");
    QDir().mkpath(b.pf + "/ShipTGLs");

    std::printf("work folder %s, %d runs each; medians\n\n", qPrintable(b.root), runs);
    std::printf("| %-44s | %9s | %-17s | %5s | %10s | %10s |\n", "what (ours)", "ours", "theirs", "ratio", "our peak",
                "their peak");
    std::printf("|%s|\n", QByteArray(118, '-').constData());
    bool ok = true;
    for (const auto& [name, files] :
         std::vector<std::pair<QString, std::vector<std::pair<QString, qint64>>>>{
             {"big", bigMod()}, {"small", smallMod(20000, 1000)}}) {
        const Mod mod = makeMod(b.root, name, files);
        const QString label = name == "big" ? "1 GiB in 2,000 files" : "20,000 small files in 20 folders";
        const Pair make = b.makeVsCat(mod);
        report(qPrintable("make, " + label), "cat", make);
        const auto [empty, full] = b.installVsTar(mod);
        report(qPrintable("install into an empty folder, " + label), "tar -x", empty);
        report(qPrintable("install over it (Yes to All), " + label), "tar -x", full);
        ok = ok && make.ok && empty.ok && full.ok;
        QDir(mod.folder).removeRecursively();
    }

    // One folder of ever more files: the time per file should not grow.
    std::printf("\none folder of N small files, install into an empty game folder:\n\n");
    std::printf("| %6s | %9s | %12s | %9s | %12s | %5s | %10s |\n", "N", "ours", "ours per file", "tar -x",
                "tar per file", "ratio", "our peak");
    for (int n : {2000, 5000, 10000, 20000}) {
        const Mod mod = makeMod(b.root, QString("flat%1").arg(n), smallMod(n, n));
        Run made = b.make(mod);
        const Pair p = b.installVsTar(mod).first;
        std::printf("| %6d | %7.3f s | %9.1f us | %7.3f s | %9.1f us | %5.2f | %6.1f MiB |%s\n", n, p.ours,
                    p.ours / n * 1e6, p.theirs, p.theirs / n * 1e6, p.ratio, p.oursMiB, p.ok && made.ok ? "" : " FAILED");
        std::fflush(stdout);
        ok = ok && p.ok && made.ok;
        QDir(mod.folder).removeRecursively();
        QFile::remove(b.orvix(mod.name));
    }

    // Listing: the same 2,000 entries in a large and in a small package.
    {
        SetProgramFolder(b.pf);
        const Mod big = makeMod(b.root, "list", smallMod(2000, 100));
        LIB().GamePath = big.folder;
        packager::writePackage(b.orvix("list"), big.entries, "1/2/2024");
        QElapsedTimer t;
        t.start();
        qsizetype listed = 0;
        for (int i = 0; i < 200; ++i)
            listed += packager::LoadPackageList("list").size();
        std::printf("\nlist a package of 2,000 entries: %.2f ms%s\n", t.nsecsElapsed() / 200 / 1e6,
                    listed == 200 * 2000 ? "" : " (LIST FAILED)");
    }

    // Merge: one ship into a Ships.TGL of 10,000 entries.
    {
        const QString game = b.root + "/merge";
        LIB().GamePath = game;
        TGLFile ships, qb, def;
        for (int i = 0; i < 10000; ++i) {
            const QString name = QString("Ship%1").arg(i);
            ships.Strings()->Add(name, QString("The %1, a ship of the line.").arg(name), name + ".wav");
            if (i < 1000)
                qb.Strings()->Add(name, name, "sfx/QuickBattle/" + name + ".mp3");
        }
        QDir().mkpath(game + "/data/TGL/QuickBattle");
        ships.Update(game + "/data/TGL/Ships.TGL", true);
        qb.Update(game + "/data/TGL/QuickBattle/QuickBattle.TGL", true);
        def.Strings()->Add("Bench", "USS Bench", "Bench.wav");
        def.Strings()->Add("Bench Description", "Description: d\r\nWeapons: w\r\nShield Rating: s\r\nHull Rating: "
                                                "h\r\nTactics: t",
                           "BenchDescription.wav");
        def.Strings()->Add("QBBench", "USS Bench", "sfx/QuickBattle/Bench.mp3");
        def.Update(b.pf + "/ShipTGLs/Bench.TGL", true);
        std::vector<double> add, replace;
        for (int i = 0; i < 5; ++i) {
            InstallShipTGL("Bench", "Delete");
            QElapsedTimer t;
            t.start();
            ok = ok && InstallShipTGL("Bench", "Add").ok();
            add.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            ok = ok && InstallShipTGL("Bench", "Add").ok();
            replace.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("merge into 10,000 entries: add %.1f ms, replace %.1f ms (medians)\n", median(add),
                    median(replace));
    }
    if (!ok)
        std::printf("\nA MAKE, INSTALL OR MERGE FAILED\n");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && (args[0] == "make" || args[0] == "install"))
        return child(args);
    const QString self = QCoreApplication::applicationFilePath();
    return mainRun(self, args.value(0, "/tmp"), args.value(1, "5").toInt());
}
