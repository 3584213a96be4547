#pragma once
// Summaries of repeated timings, shared by the benchmarks that time one action many times.
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <numeric>
#include <vector>

namespace BenchFigures {

inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// "  what  mean …, median …, p95 …, max …" with the label padded to width.
inline QString Summary(const char* what, const std::vector<double>& v, int width) {
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    return QString::asprintf("  %-*s mean %6.2f ms, median %6.2f ms, p95 %6.2f ms, max %6.2f ms", width, what,
                             mean, Percentile(v, 0.5), Percentile(v, 0.95),
                             *std::max_element(v.begin(), v.end()));
}

// Processor time of the whole process (every thread) in milliseconds.
inline double ProcessorMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The machine's load average over 1, 5 and 15 minutes ("1.02 0.85 0.60"), "?" where it cannot be read: the
// figures of a shared machine are read beside it.
inline QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Lets the events and the idle work after a load run until the process stops using the processor, as it
// has by the time a user reaches the next key or menu item.
inline void Settle() {
    double last = ProcessorMs();
    for (int quiet = 0; quiet < 3;) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        const double now = ProcessorMs();
        quiet = now - last < 2 ? quiet + 1 : 0;
        last = now;
    }
}

} // namespace BenchFigures
