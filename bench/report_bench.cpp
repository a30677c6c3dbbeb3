// How long the text report file takes to make, GBK encoding included.
#include <benchmark/benchmark.h>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "output/text_report.h"

namespace {

void BM_TextReport(benchmark::State& state) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, static_cast<int>(state.range(0)));
    calc.Calculate();
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::TextReport(calc));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextReport)->Apply(zelk::bench::BestOfRuns)->Arg(10)->Arg(zelk::kMaxGroupCount);

}  // namespace
