// How long the calculation and its totals take for the largest calculation a set can hold, and
// the same with the rounding done through texts, the way the formulas define it.
#include <benchmark/benchmark.h>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "bench/text_rounding_reference.h"
#include "calc/load_calculation.h"

namespace {

using zelk::bench::BestOfRuns;
using zelk::bench::FillGroups;

void BM_CalculateAllGroups(benchmark::State& state) {
    LoadCalculation calc;
    FillGroups(calc, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(calc.Calculate());
        benchmark::DoNotOptimize(calc.Totals());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalculateAllGroups)->Apply(BestOfRuns)->Arg(10)->Arg(1000)->Arg(zelk::kMaxGroupCount);

void BM_ReferenceCalculate(benchmark::State& state) {
    LoadCalculation calc;
    FillGroups(calc, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::bench::ReferenceCalculate(calc));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReferenceCalculate)->Apply(BestOfRuns)->Arg(zelk::kMaxGroupCount);

}  // namespace
