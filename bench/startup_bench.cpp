// How long the program takes from being started until its dialog is on the screen, against a bare
// Qt dialog program with one Chinese label measured the same way: offscreen, and on an X server
// until the window is mapped. Both end by themselves once shown (ZELK_EXIT_WHEN_SHOWN).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/best_of_runs.h"
#include "platform/shown_probe.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A home of its own for the program's files: the first start installs the suite there.
const fs::path& ScratchHome() {
    static const fs::path home = [] {
        fs::path p = fs::temp_directory_path() / ("zelk-bench-home-" + std::to_string(::getpid()));
        fs::create_directories(p / "config");
        fs::create_directories(p / "data");
        fs::create_directories(p / "runtime");
        fs::permissions(p / "runtime", fs::perms::owner_all);
        return p;
    }();
    return home;
}

// This process's environment with the platform, the exit request and the scratch home set.
std::vector<std::string> Environment(const char* platform) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        for (const char* replaced : {"QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",
                                     "XDG_RUNTIME_DIR=", "OXLINIX_REGISTRY="}) {
            if (entry.rfind(replaced, 0) == 0)
                goto next;
        }
        env.push_back(entry);
    next:;
    }
    env.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    env.push_back(std::string(zelk::kExitWhenShownVariable) + "=1");
    env.push_back("XDG_CONFIG_HOME=" + (ScratchHome() / "config").string());
    env.push_back("XDG_DATA_HOME=" + (ScratchHome() / "data").string());
    env.push_back("XDG_RUNTIME_DIR=" + (ScratchHome() / "runtime").string());
    return env;
}

// Starts the program and waits for its end; the seconds from start to end, or -1 on failure.
double RunUntilShown(const char* path, const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr const char* kProgram = ZELK_PROGRAM_PATH;
constexpr const char* kBareDialog = ZELK_BARE_DIALOG_PATH;

void BM_StartUp(benchmark::State& state, const char* path, const char* platform) {
    if (std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X server: run under xvfb-run (scripts/bench does)");
        return;
    }
    const std::vector<std::string> env = Environment(platform);
    // The first start of the program installs the suite's files: not what is measured.
    if (RunUntilShown(path, env) < 0) {
        state.SkipWithError("the program did not start and end by itself");
        return;
    }
    for (auto _ : state) {
        const double seconds = RunUntilShown(path, env);
        if (seconds < 0) {
            state.SkipWithError("the program did not start and end by itself");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void StartUpRuns(benchmark::internal::Benchmark* b) {
    zelk::bench::BestOfRuns(b);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}

BENCHMARK_CAPTURE(BM_StartUp, program_offscreen, kProgram, "offscreen")->Apply(StartUpRuns);
BENCHMARK_CAPTURE(BM_StartUp, bare_offscreen, kBareDialog, "offscreen")->Apply(StartUpRuns);
BENCHMARK_CAPTURE(BM_StartUp, program_x11, kProgram, "xcb")->Apply(StartUpRuns);
BENCHMARK_CAPTURE(BM_StartUp, bare_x11, kBareDialog, "xcb")->Apply(StartUpRuns);

}  // namespace
