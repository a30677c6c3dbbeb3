// How long a load schedule of many boards and a board of the most groups take to calculate, and
// how long such a board with its sub-boards takes to store into the data tree and to read back.
#include <benchmark/benchmark.h>
#include <string>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "calc/load_schedule.h"
#include "storage/board_sets.h"
#include "storage/oxlin_dp_data.h"

namespace {

using zelk::bench::BestOfRuns;

// A top board of `groups` named groups, the first `subBoards` of which take a board of `groups`
// named groups each; the top board has compensation and a transformer.
zelk::LoadSchedule Schedule(int subBoards, int groups) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, groups);
    zelk::Board pattern = zelk::BoardOfCalculation(calc, "");
    for (std::size_t g = 0; g < pattern.Groups.size(); ++g) {
        pattern.Groups[g].Name = "设备" + std::to_string(g + 1);
        pattern.Groups[g].Count = 1 + static_cast<int>(g % 7);
    }
    zelk::LoadSchedule schedule;
    zelk::Board top = pattern;
    top.Name = "变电所低压母线";
    top.Kp = 0.9;
    top.Kq = 0.95;
    top.Compensation = zelk::CompensationSettings{};
    top.Transformer = zelk::TransformerSettings{};
    for (int b = 0; b < subBoards; ++b)
        top.Groups[static_cast<std::size_t>(b)].Source = "配电箱" + std::to_string(b + 1);
    schedule.Boards.push_back(top);
    for (int b = 0; b < subBoards; ++b) {
        zelk::Board sub = pattern;
        sub.Name = "配电箱" + std::to_string(b + 1);
        sub.Kt = 0.9;
        schedule.Boards.push_back(sub);
    }
    return schedule;
}

void BM_CalculateSchedule(benchmark::State& state) {
    const zelk::LoadSchedule input =
        Schedule(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        zelk::LoadSchedule schedule = input;
        benchmark::DoNotOptimize(zelk::CalculateSchedule(schedule));
    }
}
BENCHMARK(BM_CalculateSchedule)
    ->Args({0, zelk::kMaxGroupCount})
    ->Args({100, 300})
    ->Apply(BestOfRuns)
    ->Unit(benchmark::kMillisecond);

void BM_StoreBoards(benchmark::State& state) {
    zelk::LoadSchedule schedule =
        Schedule(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    zelk::CalculateSchedule(schedule);
    for (auto _ : state) {
        COxlinDpData tree;
        benchmark::DoNotOptimize(zelk::StoreBoards(schedule, "变电所低压母线", tree));
    }
}
BENCHMARK(BM_StoreBoards)
    ->Args({0, zelk::kMaxGroupCount})
    ->Args({100, 300})
    ->Apply(BestOfRuns)
    ->Unit(benchmark::kMillisecond);

void BM_ReadBoards(benchmark::State& state) {
    zelk::LoadSchedule schedule =
        Schedule(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    zelk::CalculateSchedule(schedule);
    COxlinDpData tree;
    zelk::StoreBoards(schedule, "变电所低压母线", tree);
    const std::string key = zelk::SetKeyOfName("变电所低压母线").Key;
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::ReadBoards(tree, key));
}
BENCHMARK(BM_ReadBoards)
    ->Args({0, zelk::kMaxGroupCount})
    ->Args({100, 300})
    ->Apply(BestOfRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
