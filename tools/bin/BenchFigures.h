#pragma once
// Summaries of repeated timings, shared by the benchmarks that time one action many times.
#include <QEventLoop>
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
