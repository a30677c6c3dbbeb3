// How long the data file of many stored parameter sets takes to read, to turn into its record,
// and to save one set into (read, change, durable write), with the flush to the disk apart; and
// how long a set of the most groups takes to save, load and delete.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "storage/durable_file.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"

namespace {

namespace fs = std::filesystem;
using zelk::bench::BestOfRuns;

constexpr int kStoredSets = 1000;
constexpr int kGroupsPerSet = 12;

std::string SetKey(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "计算%04d", i);
    return zelk::SetKeyOfName(name).Key;
}

// A data file of kStoredSets sets of kGroupsPerSet groups each, on the disk, made once per run.
class StoredSetsFile {
public:
    static const StoredSetsFile& Get() {
        static const StoredSetsFile file;
        return file;
    }
    ~StoredSetsFile() {
        std::error_code ignored;
        fs::remove_all(Directory, ignored);
    }

    fs::path Directory;
    std::string Path;  // an absolute host path, which the suite's file operations take as it is

private:
    StoredSetsFile() {
        Directory = fs::temp_directory_path() / ("zelk-bench-" + std::to_string(::getpid()));
        fs::create_directories(Directory);
        Path = (Directory / "ZELK.Oxd").string();
        LoadCalculation calc;
        zelk::bench::FillGroups(calc, kGroupsPerSet);
        calc.Calculate();
        COxlinDpData tree;
        for (int i = 0; i < kStoredSets; ++i)
            zelk::StoreParameterSet(calc, tree, SetKey(i));
        if (zelk::WriteParameterFile(Path, tree))
            Path.clear();
    }
};

bool HaveFile(benchmark::State& state) {
    if (StoredSetsFile::Get().Path.empty()) {
        state.SkipWithError("the data file could not be written");
        return false;
    }
    return true;
}

void BM_ReadDataFile(benchmark::State& state) {
    if (!HaveFile(state))
        return;
    const std::string& path = StoredSetsFile::Get().Path;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<COxlinDpData>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(tree->ReadDataFromOxdFile(path.c_str()));
        state.PauseTiming();
        if (tree->SubKeyCount != kStoredSets)
            state.SkipWithError("the data file did not read back");
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_ReadDataFile)->Apply(BestOfRuns)->Unit(benchmark::kMillisecond);

void BM_BuildDataFileRecord(benchmark::State& state) {
    if (!HaveFile(state))
        return;
    COxlinDpData tree;
    tree.ReadDataFromOxdFile(StoredSetsFile::Get().Path.c_str());
    for (auto _ : state) {
        unsigned char* record = nullptr;
        benchmark::DoNotOptimize(tree.WriteDataToBuffer(record));
        delete[] record;
    }
}
BENCHMARK(BM_BuildDataFileRecord)->Apply(BestOfRuns)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 保存计算参数 over a set already stored: the file read, the set stored anew, the file replaced
// (flushed to the disk before it takes the old one's place). The steps are counted apart.
void BM_SaveParameterSet(benchmark::State& state) {
    if (!HaveFile(state))
        return;
    const std::string& path = StoredSetsFile::Get().Path;
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, kGroupsPerSet);
    calc.Kt = 0.85;
    calc.Calculate();
    const std::string key = SetKey(kStoredSets / 2);
    double read = 0;
    double change = 0;
    double write = 0;
    for (auto _ : state) {
        COxlinDpData tree;
        Clock::time_point start = Clock::now();
        const bool readOk = !zelk::ReadParameterFile(path, tree);
        read += SecondsSince(start);
        start = Clock::now();
        const bool stored = !zelk::StoreParameterSet(calc, tree, key);
        change += SecondsSince(start);
        start = Clock::now();
        const bool written = !zelk::WriteParameterFile(path, tree);
        write += SecondsSince(start);
        if (!readOk || !stored || !written || tree.SubKeyCount != kStoredSets)
            state.SkipWithError("the set could not be saved");
    }
    const auto perSave = benchmark::Counter::kAvgIterations;
    state.counters["read_s"] = benchmark::Counter(read, perSave);
    state.counters["change_s"] = benchmark::Counter(change, perSave);
    state.counters["write_s"] = benchmark::Counter(write, perSave);
}
BENCHMARK(BM_SaveParameterSet)->Apply(BestOfRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

// A set of the most groups beside the kStoredSets small ones, as the commands handle it: saved
// under a new name (the file read, the set stored, the file replaced under its lock), loaded (the
// file read, the set read and made the calculation's) and deleted (the file read, the set removed,
// the file replaced). Each save and deletion starts from the file as it was before it.
class LargeSetFile {
public:
    static const LargeSetFile& Get() {
        static const LargeSetFile file;
        return file;
    }

    std::string Key = SetKey(kStoredSets);
    LoadCalculation Calc;
    std::string Without;  // the path of the data file without the large set, empty if not written
    std::string With;     // and with it

private:
    LargeSetFile() {
        zelk::bench::FillGroups(Calc, zelk::kMaxGroupCount);
        Calc.Calculate();
        if (StoredSetsFile::Get().Path.empty())
            return;
        const fs::path directory = StoredSetsFile::Get().Directory;
        COxlinDpData tree;
        if (zelk::ReadParameterFile(StoredSetsFile::Get().Path, tree))
            return;
        const std::string without = (directory / "without.Oxd").string();
        const std::string with = (directory / "with.Oxd").string();
        if (zelk::WriteParameterFile(without, tree) || zelk::StoreParameterSet(Calc, tree, Key) ||
            zelk::WriteParameterFile(with, tree))
            return;
        Without = without;
        With = with;
    }
};

bool HaveLargeSetFile(benchmark::State& state) {
    if (LargeSetFile::Get().With.empty()) {
        state.SkipWithError("the data file with the large set could not be written");
        return false;
    }
    return true;
}

// A copy of the file to change, made outside the timing.
std::string FreshCopy(benchmark::State& state, const std::string& from) {
    state.PauseTiming();
    const fs::path copy = StoredSetsFile::Get().Directory / "changed.Oxd";
    fs::copy_file(from, copy, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    return copy.string();
}

void BM_SaveLargeSet(benchmark::State& state) {
    if (!HaveLargeSetFile(state))
        return;
    const LargeSetFile& file = LargeSetFile::Get();
    for (auto _ : state) {
        const std::string path = FreshCopy(state, file.Without);
        const zelk::ParameterSetFault fault =
            zelk::UpdateParameterFile(path, [&file](COxlinDpData& tree) {
                return !zelk::StoreParameterSet(file.Calc, tree, file.Key);
            });
        if (fault)
            state.SkipWithError("the large set could not be saved");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(file.With));
}
BENCHMARK(BM_SaveLargeSet)->Apply(BestOfRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLargeSet(benchmark::State& state) {
    if (!HaveLargeSetFile(state))
        return;
    const LargeSetFile& file = LargeSetFile::Get();
    for (auto _ : state) {
        COxlinDpData tree;
        LoadCalculation calc;
        const bool readOk = !zelk::ReadParameterFile(file.With, tree);
        zelk::StoredSetRead read = zelk::ReadParameterSet(tree, file.Key);
        if (!readOk || read.Fault)
            state.SkipWithError("the large set could not be loaded");
        zelk::ApplyStoredSet(std::move(read.Set), calc);
        if (calc.GroupCount != zelk::kMaxGroupCount)
            state.SkipWithError("the large set did not load whole");
        benchmark::DoNotOptimize(calc);
    }
}
BENCHMARK(BM_LoadLargeSet)->Apply(BestOfRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteLargeSet(benchmark::State& state) {
    if (!HaveLargeSetFile(state))
        return;
    const LargeSetFile& file = LargeSetFile::Get();
    for (auto _ : state) {
        const std::string path = FreshCopy(state, file.With);
        const zelk::ParameterSetFault fault = zelk::UpdateParameterFile(
            path, [&file](COxlinDpData& tree) { return tree.DeleteSubKey(file.Key.c_str()) == 1; });
        if (fault)
            state.SkipWithError("the large set could not be deleted");
    }
}
BENCHMARK(BM_DeleteLargeSet)->Apply(BestOfRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

// The system's calls, but the flush to the disk left out: what the write costs without it.
class NoFlushCalls final : public zelk::FileCalls {
public:
    NoFlushCalls() : system_(zelk::SystemFileCalls()) {}
    int Open(const char* path, int flags, int mode) override {
        return system_.Open(path, flags, mode);
    }
    long Write(int fd, const void* bytes, std::size_t size) override {
        return system_.Write(fd, bytes, size);
    }
    int Sync(int) override { return 0; }
    int Close(int fd) override { return system_.Close(fd); }
    int Rename(const char* from, const char* to) override { return system_.Rename(from, to); }

private:
    zelk::FileCalls& system_;
};

// The data file's bytes put in place of a copy of it as every durable write does, with the flush
// to the disk (argument 1) and without it (0): the difference is the flush.
void BM_ReplaceDataFile(benchmark::State& state) {
    if (!HaveFile(state))
        return;
    const StoredSetsFile& file = StoredSetsFile::Get();
    std::ifstream in(file.Path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path target = file.Directory / "copy.Oxd";
    NoFlushCalls noFlush;
    zelk::FileCalls* previous = state.range(0) == 0 ? zelk::UseFileCalls(&noFlush) : nullptr;
    for (auto _ : state) {
        if (zelk::ReplaceFileAtomically(target, bytes))
            state.SkipWithError("the copy could not be written");
    }
    if (previous != nullptr)
        zelk::UseFileCalls(previous == &zelk::SystemFileCalls() ? nullptr : previous);
}
BENCHMARK(BM_ReplaceDataFile)
    ->Apply(BestOfRuns)
    ->ArgName("flush")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
