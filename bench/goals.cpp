#include "bench/goals.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace zelk::bench {
namespace {

enum class Clock { Processor, Wall };

// One figure taken from a benchmark: a time or a counter, divided by Per (e.g. the group count).
struct Figure {
    const char* Benchmark;
    Clock Use = Clock::Processor;
    const char* Counter = nullptr;  // a counter instead of the time
    double Per = 1;
};

// Met when value ≤ Factor × base + Offset; without a base, when value ≤ Offset.
struct Goal {
    const char* What;
    const char* Unit;  // how value and limit are shown: "ns", "ms" or "MB"
    Figure Value;
    std::optional<Figure> Base;
    double Factor = 1;
    double Offset = 0;
};

constexpr double kGroups = 32764;

const std::vector<Goal>& Goals() {
    static const std::vector<Goal> goals = {
        {"Calculate + Totals, per group (32764 groups)",
         "ns",
         {"BM_CalculateAllGroups/32764", Clock::Processor, nullptr, kGroups},
         std::nullopt,
         1,
         60e-9},
        {"Calculate + Totals, vs. rounding through texts (1/25)",
         "ns",
         {"BM_CalculateAllGroups/32764", Clock::Processor, nullptr, kGroups},
         Figure{"BM_ReferenceCalculate/32764", Clock::Processor, nullptr, kGroups},
         1.0 / 25},
        // An import or export of the largest list must not feel like a hang.
        {"Equipment list of 32764 rows read from CSV",
         "ms",
         {"BM_ReadEquipmentList/32764", Clock::Wall},
         std::nullopt,
         1,
         0.5},
        {"Load table of 32764 groups written as XLSX",
         "ms",
         {"BM_WriteLoadTableXlsx/32764", Clock::Wall},
         std::nullopt,
         1,
         3.0},
    };
    return goals;
}

std::optional<double> Take(const Measurements& measured, const Figure& f) {
    const auto it = measured.find(f.Benchmark);
    if (it == measured.end())
        return std::nullopt;
    if (f.Counter) {
        const auto c = it->second.Counters.find(f.Counter);
        if (c == it->second.Counters.end())
            return std::nullopt;
        return c->second / f.Per;
    }
    return (f.Use == Clock::Wall ? it->second.RealSeconds : it->second.CpuSeconds) / f.Per;
}

double InUnit(double value, const char* unit) {
    const std::string u = unit;
    if (u == "ns")
        return value * 1e9;
    if (u == "ms")
        return value * 1e3;
    if (u == "MB")
        return value / 1e6;
    return value;
}

}  // namespace

bool ReportGoals(const Measurements& measured) {
    bool allMet = true;
    std::printf("\n%-62s %12s %12s\n", "goal", "measured", "limit");
    for (const Goal& goal : Goals()) {
        const std::optional<double> value = Take(measured, goal.Value);
        const std::optional<double> base =
            goal.Base ? Take(measured, *goal.Base) : std::optional<double>(0.0);
        if (!value || !base) {
            std::printf("%-62s %12s %12s  not run\n", goal.What, "-", "-");
            continue;
        }
        const double limit = goal.Factor * *base + goal.Offset;
        const bool met = *value <= limit;
        allMet = allMet && met;
        std::printf("%-62s %9.3f %-2s %9.3f %-2s  %s\n", goal.What, InUnit(*value, goal.Unit),
                    goal.Unit, InUnit(limit, goal.Unit), goal.Unit, met ? "met" : "MISSED");
    }
    return allMet;
}

}  // namespace zelk::bench
