// How long the largest equipment list takes to read, and the load table to write as CSV and XLSX.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "lists/equipment_list.h"
#include "lists/load_table_xlsx.h"

namespace {

// Three benchmarks share one setup: a LoadCalculation is filled with as many groups as the
// argument says and calculated once, ahead of the timed loop, so that only parsing the CSV,
// building it or writing the XLSX file is timed. The text parsed here is itself built by
// EquipmentListCsv.
void BM_ReadEquipmentList(benchmark::State& state) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, static_cast<int>(state.range(0)));
    calc.Calculate();
    const std::string csv = zelk::EquipmentListCsv(calc);
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::ParseEquipmentList(csv));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The argument becomes part of the name: the goals look this one up as BM_ReadEquipmentList/32764,
// and under another name that goal would be shown as not run.
BENCHMARK(BM_ReadEquipmentList)->Apply(zelk::bench::BestOfRuns)->Arg(zelk::kMaxGroupCount);

void BM_EquipmentListCsv(benchmark::State& state) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, static_cast<int>(state.range(0)));
    calc.Calculate();
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::EquipmentListCsv(calc));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EquipmentListCsv)->Apply(zelk::bench::BestOfRuns)->Arg(zelk::kMaxGroupCount);

// The whole file, written durably into the temporary folder.
void BM_WriteLoadTableXlsx(benchmark::State& state) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, static_cast<int>(state.range(0)));
    calc.Calculate();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "zelk-bench-table.xlsx";
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::WriteLoadTableXlsx(file, calc));
    // Removed once, after the loop, so the removal is not timed and later iterations write to the
    // same path again.
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteLoadTableXlsx)
    ->Apply(zelk::bench::BestOfRuns)
    ->Arg(zelk::kMaxGroupCount)
    ->Unit(benchmark::kMillisecond);

}  // namespace
