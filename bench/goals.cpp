#include "bench/goals.h"

#include <cmath>
#include <cstdio>
#include <limits>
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
// A figure that is measured and shown, with no limit of its own.
constexpr double kReported = std::numeric_limits<double>::infinity();

Figure PerGroup(const char* benchmark) {
    return {benchmark, Clock::Processor, nullptr, kGroups};
}

Figure Cpu(const char* benchmark) {
    return {benchmark, Clock::Processor};
}

Figure Wall(const char* benchmark) {
    return {benchmark, Clock::Wall};
}

Figure Counter(const char* benchmark, const char* counter) {
    return {benchmark, Clock::Processor, counter};
}

Goal AtMost(const char* what, const char* unit, Figure value, double limit) {
    return {what, unit, value, std::nullopt, 1, limit};
}

Goal Reported(const char* what, const char* unit, Figure value) {
    return {what, unit, value, std::nullopt, 1, kReported};
}

// A figure shown with its ratio to another, with no limit of its own.
Goal Compared(const char* what, const char* unit, Figure value, Figure base) {
    return {what, unit, value, base, 1, kReported};
}

// value <= factor x base + offset
Goal Relative(const char* what, const char* unit, Figure value, Figure base, double factor,
              double offset = 0) {
    return {what, unit, value, base, factor, offset};
}

const std::vector<Goal>& Goals() {
    static const std::vector<Goal> goals = {
        AtMost("Calculate + Totals, per group (32764 groups)", "ns",
               PerGroup("BM_CalculateAllGroups/32764"), 60e-9),
        Relative("Calculate + Totals, vs. rounding through texts (1/25)", "ns",
                 PerGroup("BM_CalculateAllGroups/32764"), PerGroup("BM_ReferenceCalculate/32764"),
                 1.0 / 25),
        AtMost("Group count 1 -> 32764 -> 1 typed into the dialog", "ms",
               Cpu("BM_GroupCountToTheLimitAndBack"), 5e-3),
        AtMost("TextReport with GBK, per group (32764 groups)", "ns",
               PerGroup("BM_TextReport/32764"), 250e-9),
        AtMost("Data file of 1000 sets x 12 groups: read", "ms", Cpu("BM_ReadDataFile"), 10e-3),
        AtMost("Data file of 1000 sets x 12 groups: record built", "ms",
               Cpu("BM_BuildDataFileRecord"), 3e-3),
        Reported("One set saved: read, change, durable write", "ms", Wall("BM_SaveParameterSet")),
        Reported("  the file replaced, flushed to the disk", "ms",
                 Wall("BM_ReplaceDataFile/flush:1")),
        Reported("  the file replaced, without the flush", "ms",
                 Wall("BM_ReplaceDataFile/flush:0")),
        // Saving, loading or deleting the largest set must not feel like a hang.
        AtMost("Set of 32764 groups saved: read, store, durable write", "ms",
               Wall("BM_SaveLargeSet"), 1.0),
        AtMost("Set of 32764 groups loaded: read, set read and taken", "ms",
               Wall("BM_LoadLargeSet"), 1.0),
        AtMost("Set of 32764 groups deleted: read, delete, durable write", "ms",
               Wall("BM_DeleteLargeSet"), 1.0),
        // The goal is the view's; the drawing routine on a larger image is shown beside it.
        Reported("Report drawing on a 1280x1024 image, 32764 groups", "ms",
                 Cpu("BM_PaintReportScreen/32764")),
        Reported("  the same, 60 groups", "ms", Cpu("BM_PaintReportScreen/60")),
        AtMost("First report page at 32764 groups (A4, 1200 dpi)", "ms",
               Cpu("BM_FirstReportPage/32764"), 200e-3),
        // 60 groups fill the view's screen as 32764 do.
        Relative("Print window's view, one screen, 32764 groups (1.2x at 60)", "ms",
                 Cpu("BM_PaintViewScreen/32764"), Cpu("BM_PaintViewScreen/60"), 1.2),
        // 60 groups fill the table's screen as 32764 do.
        Relative("负荷计算表: one cell typed, calculated, painted, 32764 groups (1.2x at 60)", "ms",
                 Cpu("BM_EditCellAndPaint/32764"), Cpu("BM_EditCellAndPaint/60"), 1.2),
        AtMost("负荷计算表: 32764 rows pasted, checked, calculated, painted", "ms",
               Wall("BM_PasteLargestTable"), 1.0),
        AtMost("Preview until its first page is drawn, 32764 groups", "ms",
               Wall("BM_PreviewFirstPage/32764"), 200e-3),
        Relative("Peak memory, 32764 groups (1.5x at 1 group + 10 MB)", "MB",
                 Counter("BM_PeakMemory/32764", "peak_rss_bytes"),
                 Counter("BM_PeakMemory/1", "peak_rss_bytes"), 1.5, 10e6),
        // Both programs started in turn, the best single start of each; the goal is the first
        // paint on an X server, offscreen the same is shown with its ratio.
        Relative("Start-up until the first paint, X11 (1.15x plain dialog)", "ms",
                 Counter("BM_StartUp/x11", "program_painted_s"),
                 Counter("BM_StartUp/x11", "plain_painted_s"), 1.15),
        Reported("  the plain dialog, first paint done", "ms",
                 Counter("BM_StartUp/x11", "plain_painted_s")),
        Reported("  the program, mapped", "ms", Counter("BM_StartUp/x11", "program_shown_s")),
        Reported("  the plain dialog, mapped", "ms", Counter("BM_StartUp/x11", "plain_shown_s")),
        Compared("Start-up until the first paint, offscreen (vs plain dialog)", "ms",
                 Counter("BM_StartUp/offscreen", "program_painted_s"),
                 Counter("BM_StartUp/offscreen", "plain_painted_s")),
        Reported("  the plain dialog, first paint done", "ms",
                 Counter("BM_StartUp/offscreen", "plain_painted_s")),
        Reported("  the program, shown", "ms", Counter("BM_StartUp/offscreen", "program_shown_s")),
        Reported("  the plain dialog, shown", "ms",
                 Counter("BM_StartUp/offscreen", "plain_shown_s")),
        // An import or export of the largest list must not feel like a hang.
        AtMost("Equipment list of 32764 rows read from CSV", "ms",
               Wall("BM_ReadEquipmentList/32764"), 0.5),
        AtMost("Load table of 32764 groups written as XLSX", "ms",
               Wall("BM_WriteLoadTableXlsx/32764"), 3.0),
        // An explanation page opens without a noticeable wait; a damaged or huge one never hangs.
        AtMost("Explanation page read, turned into HTML and laid out", "ms",
               Wall("BM_ShowShippedPage"), 0.1),
        AtMost("RTF of 4 MB read", "ms", Wall("BM_ReadLargePage/4"), 1.0),
        AtMost("Largest page shown (32 MB, as many paragraphs as it may hold)", "ms",
               Wall("BM_ShowLargestPage"), 2.0),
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
        // A figure against a base is shown with its ratio to it.
        char ratio[32] = "";
        if (goal.Base && *base > 0)
            std::snprintf(ratio, sizeof ratio, "  (%.2fx)", *value / *base);
        if (std::isinf(limit)) {
            std::printf("%-62s %9.3f %-2s %12s  reported%s\n", goal.What, InUnit(*value, goal.Unit),
                        goal.Unit, "-", ratio);
            continue;
        }
        const bool met = *value <= limit;
        allMet = allMet && met;
        std::printf("%-62s %9.3f %-2s %9.3f %-2s  %s%s\n", goal.What, InUnit(*value, goal.Unit),
                    goal.Unit, InUnit(limit, goal.Unit), goal.Unit, met ? "met" : "MISSED", ratio);
    }
    return allMet;
}

}  // namespace zelk::bench
