// The clocks of the benchmarks: wall time and this process's processor time
// of one piece of work, and the median that turns paired rounds into one
// figure. Processor time beside wall time tells waiting on a busy machine
// from work done.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace quorvel::bench {

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// User and system time of this process so far, in seconds.
inline double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct TTiming {
    double wall = 0;
    double cpu = 0;
};

inline TTiming Measure(const std::function<void()>& work) {
    const double cpu = CpuSeconds();
    const double wall = SecondsOf(work);
    return {wall, CpuSeconds() - cpu};
}

}  // namespace quorvel::bench
