// Whole TGL tables loaded and written back, as the game's merge does in one
// command, at a size given on the command line:
//
//   vantrel_bench_tgl [entries, default 100000] [runs, default 5] [work folder, default /tmp]
//
// The table ("Ship1" on, each with a 200-character text and a media name)
// is made by a process of its own. A name whose order hash an earlier one
// has already is passed over: a table cannot hold two such names. Then, in
// this process, Runs times each: loading it, writing it back, and both (the
// merge's work); and, each in a process of its own that does nothing else,
// the peak memory of loading and writing it back, beside the file's size.
//
// The program runs itself for those processes:
//   vantrel_bench_tgl make <entries> <file>
//   vantrel_bench_tgl loadwrite <file>      (prints its peak memory in KiB)

#include "BenchUtil.h"

#include "library/TGLFile.h"
#include "library/TGLStringHasher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <unordered_set>

namespace {

int makeTable(int n, const QString& path)
{
    TGLFile f;
    std::unordered_set<std::uint32_t> hashes;
    for (int i = 1, made = 0; made < n; ++i) {
        const QString name = QStringLiteral("Ship%1").arg(i);
        if (!hashes.insert(TGLStringHasher::HashValue(name)).second)
            continue;
        QString text = QStringLiteral("The %1 is a ship of the line. ").arg(name);
        while (text.size() < 200)
            text += QChar(char16_t(u'a' + text.size() % 26));
        text.truncate(200);
        f.Strings()->Add(name, text, name + QStringLiteral(".wav"));
        ++made;
    }
    f.Update(path, true);
    return 0;
}

int loadAndWrite(const QString& path)
{
    TGLFile f;
    f.setFilename(path);
    f.Load();
    f.Update(f.Filename(), true);
    std::printf("%ld\n", bench::peakKiB());
    return 0;
}

QString self()
{
    return QCoreApplication::applicationFilePath();
}

bool runSelf(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self(), args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(args.join(' ')));
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == u"make")
            return makeTable(args.value(1).toInt(), args.value(2));
        if (args.value(0) == u"loadwrite")
            return loadAndWrite(args.value(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    const int n = bench::sizeArgument(argc, argv, 1, 100000);
    const int runs = bench::sizeArgument(argc, argv, 2, 5);
    QTemporaryDir work(args.value(2, QStringLiteral("/tmp")) + QStringLiteral("/vantrel-bench-tgl-XXXXXX"));
    if (!work.isValid())
        return 1;
    const QString table = work.filePath(QStringLiteral("table.tgl"));
    const QString copy = work.filePath(QStringLiteral("copy.tgl"));
    if (!runSelf({QStringLiteral("make"), QString::number(n), table}))
        return 1;
    const double fileMiB = double(QFileInfo(table).size()) / (1 << 20);
    std::printf("a table of %d entries, %.1f MiB; medians of %d runs [lowest-highest]\n", n, fileMiB, runs);

    const auto load = bench::timed(runs, [&] {
        TGLFile f;
        f.setFilename(table);
        f.Load();
        if (f.Strings()->Count() != n)
            std::printf("LOADED %d ENTRIES\n", f.Strings()->Count());
    });
    std::vector<double> write;
    {
        TGLFile f;
        f.setFilename(table);
        f.Load();
        write = bench::timed(runs, [&] { f.Update(copy, true); });
    }
    const auto both = bench::timed(runs, [&] {
        TGLFile f;
        f.setFilename(copy);
        f.Load();
        f.Update(f.Filename(), true);
    });
    const auto perEntry = [n](const std::vector<double>& t) { return bench::spread(t).median / n * 1e9; };
    std::printf("load:                 %s   %6.0f ns an entry\n", bench::ms(load).c_str(), perEntry(load));
    std::printf("write back:           %s   %6.0f ns an entry\n", bench::ms(write).c_str(), perEntry(write));
    std::printf("load and write back:  %s   %6.0f ns an entry\n", bench::ms(both).c_str(), perEntry(both));

    std::vector<double> peaks;
    for (int i = 0; i < std::min(runs, 3); ++i) {
        QByteArray out;
        if (!runSelf({QStringLiteral("loadwrite"), copy}, &out))
            return 1;
        peaks.push_back(out.trimmed().toDouble() / 1024);
    }
    const bench::Spread peak = bench::spread(peaks);
    std::printf("peak memory of a process loading and writing it back: %.1f MiB [%.1f-%.1f], %.2f times the file\n",
                peak.median, peak.min, peak.max, peak.median / fileMiB);
    return 0;
}
