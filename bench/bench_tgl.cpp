// Loading and updating whole TGL tables of 1,000 to 100,000 entries: the
// game's merge rewrites its tables in one command.
#include "library/TGLFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <map>

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A table file of N entries ("Ship12345", a 200-character text, a media
// name), written once per size.
QString tableFile(int n)
{
    static std::map<int, QString> files;
    auto it = files.find(n);
    if (it != files.end())
        return it->second;
    TGLFile f;
    for (int i = 0; i < n; ++i) {
        const QString name = QString("Ship%1").arg(i);
        QString text = QString("The %1 is a ship of the line. ").arg(name);
        while (text.size() < 200)
            text += QChar(char16_t(u'a' + text.size() % 26));
        text.truncate(200);
        f.Strings()->Add(name, text, name + ".wav");
    }
    const QString path = workDir().filePath(QString("table%1.tgl").arg(n));
    f.Update(path, true);
    return files.emplace(n, path).first->second;
}

void BM_Load(benchmark::State& state)
{
    const QString path = tableFile(int(state.range(0)));
    for (auto _ : state) {
        TGLFile f;
        f.setFilename(path);
        f.Load();
        benchmark::DoNotOptimize(f.Strings()->Count());
    }
    state.SetComplexityN(state.range(0));
}

void BM_Update(benchmark::State& state)
{
    TGLFile f;
    f.setFilename(tableFile(int(state.range(0))));
    f.Load();
    const QString target = workDir().filePath("updated.tgl");
    for (auto _ : state)
        f.Update(target, true);
    state.SetComplexityN(state.range(0));
}

// What a merge does: load a table and write it back over itself.
void BM_LoadAndUpdate(benchmark::State& state)
{
    const QString target = workDir().filePath(QString("copy%1.tgl").arg(state.range(0)));
    {
        TGLFile seed;
        seed.setFilename(tableFile(int(state.range(0))));
        seed.Load();
        seed.Update(target, true);
    }
    for (auto _ : state) {
        TGLFile f;
        f.setFilename(target);
        f.Load();
        f.Update(f.Filename(), true);
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Update)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadAndUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
