#pragma once
// Summaries of repeated timings, shared by the benchmarks that time one action many times.
#include <QString>
#include <algorithm>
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

} // namespace BenchFigures
