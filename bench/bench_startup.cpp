// The time from the start of the program to its first window on the screen,
// beside a bare Qt window (vantrel_bench_bare_window) started the same way:
//
//   vantrel_bench_startup [runs, default 20]      (on an X display, e.g. under Xvfb)
//
// The program starts as a user's does: a game folder with Foundation, the
// assistant off, sound effects off, video effects on (settings in a folder of
// their own). Each start is a process of its own, the program and the bare
// window in turn; each prints the monotonic clock when its first window is
// exposed and ends there. Reported: medians of the runs [lowest-highest] and
// the median of the pairs' ratios. Start-up has no size to scale.
//
// The program runs itself as the program under test (main.cpp's steps with
// the event filter of FirstExpose.h added):
//   vantrel_bench_startup first-window

#include "BenchUtil.h"
#include "FirstExpose.h"

#include "core/Settings.h"
#include "shell/ui/RunProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

long long nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts Program; the seconds until it printed the clock of its first
// window, or a negative number when it did not.
double firstWindow(const QByteArray& program, const QByteArray& argument)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    std::fflush(stdout);
    const long long start = nowNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const char* args[] = {program.constData(), argument.isEmpty() ? nullptr : argument.constData(), nullptr};
        ::execv(args[0], const_cast<char* const*>(args));
        ::_exit(127);
    }
    ::close(out[1]);
    char text[64] = {};
    qsizetype got = 0;
    for (ssize_t n; got < qsizetype(sizeof text) - 1 && (n = ::read(out[0], text + got, sizeof text - 1 - got)) > 0;)
        got += n;
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const long long shown = std::atoll(text);
    return shown > start ? double(shown - start) / 1e9 : -1;
}

bool writeFile(const QString& path, const QByteArray& bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "first-window") == 0) {
        // As main.cpp, with the filter.
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Vantrel"));
        bench::FirstExpose first;
        app.installEventFilter(&first);
        return RunProgram();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display (DISPLAY), for example under Xvfb\n");
        return 2;
    }
    const int runs = bench::sizeArgument(argc, argv, 1, 20);
    QTemporaryDir work(QStringLiteral("/tmp/vantrel-bench-startup-XXXXXX"));
    if (!work.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("WINEPREFIX", QFile::encodeName(work.filePath(QStringLiteral("wine"))));
    QCoreApplication app(argc, argv);
    const QString game = work.filePath(QStringLiteral("game"));
    if (!writeFile(game + QStringLiteral("/stbc.exe"))
        || !writeFile(game + QStringLiteral("/scripts/Custom/FoundationConfig.py"), "# Foundation\r\n"))
        return 1;
    QDir().mkpath(game + QStringLiteral("/scripts/Custom/Ships"));
    SaveSetting(QStringLiteral("GamePath"), game);
    SaveSetting(QStringLiteral("PacHelper"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("SoundFX"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("VideoFX"), QStringLiteral("1"));

    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray bare = QFile::encodeName(QCoreApplication::applicationDirPath() + "/vantrel_bench_bare_window");
    // One start of each first, not counted: the disk cache holds both then.
    firstWindow(self, "first-window");
    firstWindow(bare, {});
    std::vector<double> ours, theirs, ratio;
    for (int i = 0; i < runs; ++i) {
        const double a = firstWindow(self, "first-window");
        const double b = firstWindow(bare, {});
        if (a <= 0 || b <= 0) {
            std::fprintf(stderr, "a start showed no window\n");
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
        ratio.push_back(a / b);
    }
    const bench::Spread r = bench::spread(ratio);
    std::printf("first window, %d starts each: ours %s, a bare Qt window %s, ratio %.2f [%.2f-%.2f]\n", runs,
                bench::ms(ours).c_str(), bench::ms(theirs).c_str(), r.median, r.min, r.max);
    return 0;
}
