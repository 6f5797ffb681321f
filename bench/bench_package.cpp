// Making and installing packages beside cat and tar doing the same byte
// work, at a size given on the command line:
//
//   vantrel_bench_package [small files N, default 20000] [big mod MiB, default 1024] [runs, default 5]
//                         [work folder, default /tmp]
//
// Mods: the big one (its MiB in N/10 files: 6 models, 60 textures, scripts
// filling the rest), and N small files of 100 to 2,000 bytes three ways: in
// folders of 1,000, in one folder, and in a deep tree (five levels of
// folders, 10 files in each folder at the bottom).
//
// Every make and install, ours and theirs, is a process of its own started
// through /usr/bin/time, whose report gives that process's own peak memory
// (not this program's, which holds the mods' lists). cat gets its files
// through xargs, tar from a list, as a command line cannot hold 200,000. Ours and theirs run in
// turn, Runs times each, the previous output deleted and the disk synced
// before every timed run. Reported: the median of the whole runs and their
// spread [lowest-highest], the median of the pairs' ratios with its spread,
// and each side's median peak memory. Then listing a package of N/10 entries
// and merging a ship into a Ships.TGL of N/2 entries, timed in this process.
//
// The mods, packages and copies live in a temporary folder under the work
// folder and are deleted at the end. The program runs itself for each timed
// make and install:
//
//   vantrel_bench_package make    <game folder> <program folder> <package> <entry list file>
//   vantrel_bench_package install <game folder> <program folder> <package>

#include "BenchUtil.h"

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
#include <QLocale>
#include <QTemporaryDir>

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

// Runs a program to its end through /usr/bin/time: wall time, the program's
// own peak memory, success.
Run runProcess(const QString& memoryFile, const QStringList& argv, const QString& dir = QString(),
               const QString& out = QString())
{
    QStringList timed{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                      QStringLiteral("-o"), memoryFile};
    timed += argv;
    std::vector<QByteArray> bytes;
    for (const QString& a : timed)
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
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Run r;
    r.seconds = double(timer.nsecsElapsed()) / 1e9;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The report's last line is the peak in KiB (a failed command's status
    // line comes before it).
    const QStringList report = readLines(memoryFile);
    r.peakMiB = report.isEmpty() ? 0 : report.last().trimmed().toDouble() / 1024;
    if (!r.ok)
        std::fprintf(stderr, "failed: %s\n", qPrintable(argv.mid(0, 4).join(' ')));
    return r;
}

struct Pair {
    std::vector<double> ours, theirs, ratio, oursMiB, theirsMiB;
    bool ok = true;
};

// Ours and theirs in turn, Runs times each; Prepare runs before every timed
// run (it deletes what the last run made), and the disk is synced so that
// one run's write-back does not land in the next one's time.
Pair sideBySide(int runs, const std::function<void()>& prepareOurs, const std::function<Run()>& ours,
                const std::function<void()>& prepareTheirs, const std::function<Run()>& theirs)
{
    Pair p;
    for (int i = 0; i < runs; ++i) {
        prepareOurs();
        ::sync();
        const Run x = ours();
        prepareTheirs();
        ::sync();
        const Run y = theirs();
        p.ours.push_back(x.seconds);
        p.theirs.push_back(y.seconds);
        p.ratio.push_back(x.seconds / y.seconds);
        p.oursMiB.push_back(x.peakMiB);
        p.theirsMiB.push_back(y.peakMiB);
        p.ok = p.ok && x.ok && y.ok;
    }
    return p;
}

std::string secondsText(const std::vector<double>& runs)
{
    const bench::Spread s = bench::spread(runs);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s [%.3f-%.3f]", s.median, s.min, s.max);
    return text;
}

void report(const QString& what, const char* tool, const Pair& p)
{
    const bench::Spread ratio = bench::spread(p.ratio);
    char ratioText[48];
    std::snprintf(ratioText, sizeof ratioText, "%.2f [%.2f-%.2f]", ratio.median, ratio.min, ratio.max);
    std::printf("| %-58s | %-25s | %-6s %-25s | %-17s | %6.1f MiB | %6.1f MiB |%s\n", qPrintable(what),
                secondsText(p.ours).c_str(), tool, secondsText(p.theirs).c_str(), ratioText,
                bench::spread(p.oursMiB).median, bench::spread(p.theirsMiB).median, p.ok ? "" : " FAILED");
    std::fflush(stdout);
}

// ------------------------------------------------------------------ mods

// Writes Size bytes of model-like data (no separator line can occur in it).
void writeData(const QString& path, qint64 size, quint64 seed, std::vector<char>& buf)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QDir().mkpath(QFileInfo(path).path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (!f.isOpen())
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

using Files = std::vector<std::pair<QString, qint64>>;

struct Mod {
    QString name;
    QString folder;  // a game folder holding the mod's files (and stbc.exe)
    QStringList entries;
    QString relFiles;  // a file listing the same as relative native paths, one a line, for cat and tar
};

Mod makeMod(const QString& root, const QString& name, const Files& files)
{
    std::vector<char> buf(1 << 20);
    Mod mod{name, root + "/" + name, {}, root + "/" + name + ".files"};
    QStringList rels;
    QDir().mkpath(mod.folder);
    QFile(mod.folder + "/stbc.exe").open(QIODevice::WriteOnly);
    quint64 seed = 88172645463325252ull;
    for (const auto& [entry, size] : files) {
        const QString rel = QString(entry).mid(1).replace('\\', '/');
        writeData(mod.folder + "/" + rel, size, seed++, buf);
        mod.entries << entry;
        rels << rel;
    }
    QFile list(root + "/" + name + ".list");
    list.open(QIODevice::WriteOnly);
    list.write(mod.entries.join('\n').toUtf8());
    QFile relList(mod.relFiles);
    relList.open(QIODevice::WriteOnly);
    relList.write(rels.join('\n').toUtf8() + '\n');
    return mod;
}

// MiB in Count files: 6 models and 60 textures (in the proportions of 100
// and 6 MiB to the GiB), and scripts filling the rest.
Files bigMod(qint64 mib, qint64 count)
{
    Files files;
    const qint64 total = mib << 20, models = 6, textures = 60;
    const qint64 modelSize = total / 1024 * 100, textureSize = total / 1024 * 6;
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

qint64 smallSize(int i)
{
    return 100 + (i * 7919) % 1900;
}

// Count small files of 100 to 2,000 bytes, in folders of PerFolder files
// (one folder when PerFolder is Count).
Files smallMod(int count, int perFolder)
{
    Files files;
    for (int i = 0; i < count; ++i)
        files.emplace_back(QString("\\scripts\\Custom\\Pack%1\\Small%2.py").arg(i / perFolder).arg(i, 6, 10, QChar('0')),
                           smallSize(i));
    return files;
}

// Count small files in a tree five folders deep, 10 files in each folder
// at the bottom ("\scripts\Custom\Tree\L0\L1\L2\L3\L4\").
Files deepMod(int count)
{
    Files files;
    for (int i = 0; i < count; ++i) {
        QString path = QStringLiteral("\\scripts\\Custom\\Tree");
        for (int level = 4, leaf = i / 10; level >= 0; --level, leaf /= 10)
            path += QStringLiteral("\\L%1_%2").arg(level).arg(leaf % 10);
        files.emplace_back(path + QStringLiteral("\\Small%1.py").arg(i, 6, 10, QChar('0')), smallSize(i));
    }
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
    QString memoryFile() const { return root + "/peak.txt"; }

    Run make(const Mod& mod) const
    {
        return runProcess(memoryFile(), {self, "make", mod.folder, pf, mod.name, root + "/" + mod.name + ".list"});
    }
    Run install(const Mod& mod, const QString& game) const
    {
        return runProcess(memoryFile(), {self, "install", game, pf, mod.name});
    }

    // Make beside cat of the same files into one file (through xargs, as
    // many files to each cat as a command line holds).
    Pair makeVsCat(const Mod& mod) const
    {
        const QStringList cat{"/usr/bin/xargs", "-a", mod.relFiles, "-d", "\n", "/bin/cat"};
        const QString out = root + "/cat.out";
        const Pair p = sideBySide(
            runs, [&] { QFile::remove(orvix(mod.name)); }, [&] { return make(mod); }, [&] { QFile::remove(out); },
            [&] { return runProcess(memoryFile(), cat, mod.folder, out); });
        QFile::remove(out);
        return p;
    }

    // Install into an empty game folder, then over the full one with Yes to
    // All, beside tar -x of the same files into an empty and a full folder.
    std::pair<Pair, Pair> installVsTar(const Mod& mod) const
    {
        const QString game = root + "/game", tarx = root + "/tarx", tar = root + "/" + mod.name + ".tar";
        runProcess(memoryFile(), {"/bin/tar", "-cf", tar, "-T", mod.relFiles}, mod.folder);
        QDir().mkpath(tarx);
        QDir().mkpath(game);
        QFile(game + "/stbc.exe").open(QIODevice::WriteOnly);
        const QStringList extract{"/bin/tar", "-xf", tar, "-C", tarx};
        auto ours = [&] { return install(mod, game); };
        auto theirs = [&] { return runProcess(memoryFile(), extract); };
        const Pair empty = sideBySide(
            runs, [&] { removeInstalled(game); }, ours, [&] { removeInstalled(tarx); }, theirs);
        const Pair full = sideBySide(runs, [] {}, ours, [] {}, theirs);
        removeInstalled(game);
        removeInstalled(tarx);
        QFile::remove(tar);
        return {empty, full};
    }
};

int mainRun(const QString& self, int n, int bigMiB, int runs, const QString& workRoot)
{
    QTemporaryDir work(workRoot + "/vantrel-bench-XXXXXX");
    if (!work.isValid())
        return 1;
    Bench b{self, work.path(), work.path() + "/pf", runs};
    QDir().mkpath(b.pf + "/Orvixs");
    QDir().mkpath(b.pf + "/ShipTGLs");

    std::printf("work folder %s; %d runs each: medians [lowest-highest]; peaks are each process's own\n\n",
                qPrintable(b.root), runs);
    std::printf("| %-58s | %-25s | %-32s | %-17s | %10s | %10s |\n", "what (ours)", "ours", "theirs", "ratio",
                "our peak", "their peak");
    std::printf("|%s|\n", QByteArray(173, '-').constData());
    bool ok = true;

    // The peak of installing a single small file: what a process needs
    // before the first file, taken off to give the memory per file.
    double basePeak = 0;
    {
        const Mod one = makeMod(b.root, "one", smallMod(1, 1));
        ok = ok && b.make(one).ok;
        const Pair p = b.installVsTar(one).first;
        basePeak = bench::spread(p.oursMiB).median;
        QDir(one.folder).removeRecursively();
        QFile::remove(b.orvix(one.name));
    }

    const QString files = QLocale(QLocale::English).toString(n);
    const std::vector<std::pair<QString, Files>> mods{
        {QStringLiteral("%1 MiB in %2 files").arg(bigMiB).arg(n / 10), bigMod(bigMiB, n / 10)},
        {QStringLiteral("%1 small files in folders of 1,000").arg(files), smallMod(n, 1000)},
        {QStringLiteral("%1 small files in one folder").arg(files), smallMod(n, n)},
        {QStringLiteral("%1 small files in a deep tree").arg(files), deepMod(n)},
    };
    std::vector<std::pair<QString, double>> perFile;
    for (size_t m = 0; m < mods.size(); ++m) {
        const QString& label = mods[m].first;
        const Mod mod = makeMod(b.root, QStringLiteral("mod%1").arg(m), mods[m].second);
        const Pair make = b.makeVsCat(mod);
        report("make, " + label, "cat", make);
        const auto [empty, full] = b.installVsTar(mod);
        QDir(mod.folder).removeRecursively();
        report("install into empty, " + label, "tar -x", empty);
        report("install over it (All), " + label, "tar -x", full);
        ok = ok && make.ok && empty.ok && full.ok;
        if (m > 0)
            perFile.emplace_back(label, (bench::spread(empty.oursMiB).median - basePeak) * (1 << 20) / n);
        QFile::remove(b.orvix(mod.name));
    }
    std::printf("\nour install's memory per file (peak less that of a one-file install, %.1f MiB):\n", basePeak);
    for (const auto& [label, bytes] : perFile)
        std::printf("  %-58s %6.0f B\n", qPrintable(label), bytes);

    // Listing: N/10 entries.
    {
        SetProgramFolder(b.pf);
        const int count = std::max(1, n / 10);
        const Mod listed = makeMod(b.root, "list", smallMod(count, 100));
        LIB().GamePath = listed.folder;
        packager::writePackage(b.orvix("list"), listed.entries, "1/2/2024");
        qsizetype got = 0;
        const auto t = bench::timed(runs, [&] { got = packager::LoadPackageList("list").size(); });
        std::printf("\nlist a package of %d entries: %s%s\n", count, bench::ms(t).c_str(),
                    got == count ? "" : " (LIST FAILED)");
        QDir(listed.folder).removeRecursively();
    }

    // Merge: one ship into a Ships.TGL of N/2 entries.
    {
        const QString game = b.root + "/merge";
        LIB().GamePath = game;
        TGLFile ships, qb, def;
        const int entries = std::max(1, n / 2);
        for (int i = 0; i < entries; ++i) {
            const QString name = QString("Ship%1").arg(i);
            ships.Strings()->Add(name, QString("The %1, a ship of the line.").arg(name), name + ".wav");
            if (i < entries / 10)
                qb.Strings()->Add(name, name, "sfx/QuickBattle/" + name + ".mp3");
        }
        qb.Strings()->Add("Stock", "Stock", "sfx/QuickBattle/Stock.mp3");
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
        for (int i = 0; i < runs; ++i) {
            InstallShipTGL("Bench", "Delete");
            add.push_back(bench::seconds([&] { ok = InstallShipTGL("Bench", "Add").ok() && ok; }));
            replace.push_back(bench::seconds([&] { ok = InstallShipTGL("Bench", "Add").ok() && ok; }));
        }
        std::printf("merge into %d entries: add %s, replace %s\n", entries, bench::ms(add).c_str(),
                    bench::ms(replace).c_str());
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
    if (!QFile::exists(QStringLiteral("/usr/bin/time"))) {
        std::fprintf(stderr, "needs /usr/bin/time (GNU time) for each process's peak memory\n");
        return 2;
    }
    return mainRun(QCoreApplication::applicationFilePath(), bench::sizeArgument(argc, argv, 1, 20000),
                   bench::sizeArgument(argc, argv, 2, 1024), bench::sizeArgument(argc, argv, 3, 5),
                   args.value(3, QStringLiteral("/tmp")));
}
