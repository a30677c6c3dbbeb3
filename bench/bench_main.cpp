// The benchmark program: runs the benchmarks and checks the figures the program must meet, or,
// with --check, runs the long randomized comparison of the two-decimal rounding instead.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>

#include "bench/best_of_runs.h"
#include "bench/goals.h"
#include "bench/peak_memory.h"
#include "bench/rounding_check.h"
#include "platform/app_setup.h"

namespace {

// The console output as usual; besides, the best run of each benchmark for the goals.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            Take(run);
    }
    const zelk::bench::Measurements& Measured() const { return measured_; }

private:
    void Take(const Run& run) {
        if (run.error_occurred)
            return;
        const bool best =
            run.run_type == Run::RT_Aggregate && run.aggregate_name == zelk::bench::kBestOfRuns;
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!best && !single)
            return;
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        const double perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
        zelk::bench::Measured& m = measured_[name];
        m.RealSeconds = run.GetAdjustedRealTime() / perSecond;
        m.CpuSeconds = run.GetAdjustedCPUTime() / perSecond;
        for (const auto& [counter, value] : run.counters)
            m.Counters[counter] = value.value;
    }
    zelk::bench::Measurements measured_;
};

// "--name=value" → value, when arg has that name.
const char* OptionValue(const char* arg, const char* name) {
    const std::size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 && arg[n] == '=' ? arg + n + 1 : nullptr;
}

bool WantsCheck(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            return true;
    }
    return false;
}

// The group count of a peak-memory probe run (--peak-memory=N), or null.
const char* PeakMemoryGroups(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (const char* v = OptionValue(argv[i], "--peak-memory"))
            return v;
    }
    return nullptr;
}

int RunCheck(int argc, char** argv) {
    zelk::bench::CheckOptions options;
    for (int i = 1; i < argc; ++i) {
        if (const char* v = OptionValue(argv[i], "--values"))
            options.Values = std::strtoull(v, nullptr, 10);
        else if (const char* v = OptionValue(argv[i], "--seed"))
            options.Seed = std::strtoull(v, nullptr, 10);
        else if (const char* v = OptionValue(argv[i], "--threads"))
            options.Threads = std::atoi(v);
    }
    return zelk::bench::RunRoundingCheck(options);
}

}  // namespace

int main(int argc, char** argv) {
    if (WantsCheck(argc, argv))
        return RunCheck(argc, argv);
    // The windows are measured offscreen unless told otherwise, set up as the program sets up.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);
    if (const char* groups = PeakMemoryGroups(argc, argv))
        return zelk::bench::RunPeakMemoryProbe(std::atoi(groups));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return zelk::bench::ReportGoals(reporter.Measured()) ? 0 : 1;
}
