#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

// What the latency benchmarks share: the clock the first-audio shim writes, and the median
// and 95th percentile of a run.
namespace bench {

// CLOCK_MONOTONIC in nanoseconds.
inline qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct Summary {
    double median = -1;
    double p95 = -1;
};

inline Summary summarise(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    return {at(0.5), at(0.95)};
}

}  // namespace bench
