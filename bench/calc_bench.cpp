// How long the calculation and its totals take for the largest calculation a set can hold.
#include <benchmark/benchmark.h>

#include "calc/load_calculation.h"

namespace {

void FillGroups(LoadCalculation& calc, int count) {
    calc.Groups.clear();
    for (int i = 0; i < count; ++i) {
        calc.AddGroup(std::make_unique<EquipmentGroup>(10.0 + i, 0.7, 0.85, 0, 0, 0, 0, 0));
    }
    calc.GroupCount = count;
    calc.CurrentGroup = 1;
}

void BM_CalculateAllGroups(benchmark::State& state) {
    LoadCalculation calc;
    FillGroups(calc, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc.Calculate());
        benchmark::DoNotOptimize(calc.Totals());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalculateAllGroups)->Arg(10)->Arg(1000)->Arg(zelk::kMaxGroupCount);

void BM_StepGroupCountToTheLimit(benchmark::State& state) {
    for (auto _ : state) {
        LoadCalculation calc;
        calc.AddGroup(LoadCalculation::NewGroup());
        calc.GroupCount = zelk::kMaxGroupCount;
        calc.ApplyGroupCount(1);
        benchmark::DoNotOptimize(calc.Groups.size());
    }
}
BENCHMARK(BM_StepGroupCountToTheLimit);

}  // namespace
