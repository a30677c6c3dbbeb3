// The figures the program must meet on this machine, checked against one run of the benchmarks.
#pragma once

#include <map>
#include <string>

namespace zelk::bench {

// What a benchmark measured: its best time per iteration in seconds (wall clock and processor)
// and its counters.
struct Measured {
    double RealSeconds = 0;
    double CpuSeconds = 0;
    std::map<std::string, double> Counters;
};

// Keyed by benchmark name with its arguments, e.g. "BM_CalculateAllGroups/32764".
using Measurements = std::map<std::string, Measured>;

// Prints one line per goal (measured, limit, met or missed; goals whose benchmarks did not run
// are shown as such). Returns false when a goal that ran was missed.
bool ReportGoals(const Measurements& measured);

}  // namespace zelk::bench
