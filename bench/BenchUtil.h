#pragma once
// What the benchmarks share: timing, the median of several runs with their
// spread, and the peak memory of a process of its own.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The median of several figures and the lowest and highest of them.
struct Spread {
    double median = 0, min = 0, max = 0;
};

inline Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

// Runs Work Runs times: each run's seconds.
inline std::vector<double> timed(int runs, const std::function<void()>& work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(seconds(work));
    return t;
}

// "12.3 ms [11.9-13.0]": the median, then the spread, in milliseconds.
inline std::string ms(const Spread& s)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f ms [%.1f-%.1f]", s.median * 1e3, s.min * 1e3, s.max * 1e3);
    return text;
}

inline std::string ms(const std::vector<double>& runs)
{
    return ms(spread(runs));
}

// The peak resident memory of this process since it started its program
// (VmHWM, in KiB): what it used itself, not what the process that started
// it held.
inline long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The positive number argument Index (from 1), or Default.
inline int sizeArgument(int argc, char** argv, int index, int fallback)
{
    if (argc <= index)
        return fallback;
    const int n = std::atoi(argv[index]);
    return n > 0 ? n : fallback;
}

}  // namespace bench
