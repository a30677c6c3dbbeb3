// Every benchmark reports the best of its repetitions beside mean and median: on a machine that
// others share, the fastest run is the one least disturbed.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace zelk::bench {

inline constexpr const char* kBestOfRuns = "min";

inline void BestOfRuns(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics(kBestOfRuns, [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    });
}

}  // namespace zelk::bench
