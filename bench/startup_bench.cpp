// How long the program takes from being started until its dialog is on the screen and painted,
// against a plain Qt program that makes the same controls with Qt widgets directly
// (bench/plain_dialog.cpp), measured the same way: offscreen, and on an X server. Both end by
// themselves once shown (ZELK_EXIT_WHEN_SHOWN) and say through a pipe when they were shown (on
// X11, mapped) and when their first paint was done (ZELK_SHOWN_TIMES_FD): what is compared is
// the moment the first paint is done; the moment of showing and the process's end are shown
// beside it.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/shown_probe.h"
#include "bench/best_of_runs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The descriptor the program writes its moments to: the write end of a pipe.
constexpr int kTimesFd = 3;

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
    env.push_back(std::string(zelk::kShownTimesFdVariable) + "=" + std::to_string(kTimesFd));
    env.push_back("XDG_CONFIG_HOME=" + (ScratchHome() / "config").string());
    env.push_back("XDG_DATA_HOME=" + (ScratchHome() / "data").string());
    env.push_back("XDG_RUNTIME_DIR=" + (ScratchHome() / "runtime").string());
    return env;
}

// Seconds from the start of the process until each moment.
struct StartUpTimes {
    double Shown = 0;
    double Painted = 0;
    double Ended = 0;
};

// The moments the program wrote to its end of the pipe, or nothing.
std::optional<std::pair<long long, long long>> ReadMoments(int fd) {
    char line[128] = {};
    size_t used = 0;
    for (ssize_t n;
         used + 1 < sizeof line && (n = ::read(fd, line + used, sizeof line - 1 - used)) > 0;)
        used += static_cast<size_t>(n);
    long long shown = 0;
    long long painted = 0;
    if (std::sscanf(line, "%lld %lld", &shown, &painted) != 2)
        return std::nullopt;
    return std::make_pair(shown, painted);
}

// Starts the program and waits for its end; nothing when it failed or did not say when it was
// shown.
std::optional<StartUpTimes> RunUntilShown(const char* path, const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path), nullptr};
    int times[2];
    // Both ends close on exec; the copy at kTimesFd is the child's own.
    if (::pipe2(times, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, times[1], kTimesFd);
    const long long start = zelk::MonotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(times[1]);
    if (spawned != 0) {
        ::close(times[0]);
        return std::nullopt;
    }
    const auto moments = ReadMoments(times[0]);  // until the program's end closes the pipe
    ::close(times[0]);
    int status = 0;
    const bool exited =
        waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const long long end = zelk::MonotonicNanoseconds();
    if (!exited || !moments)
        return std::nullopt;
    return StartUpTimes{(moments->first - start) * 1e-9, (moments->second - start) * 1e-9,
                        (end - start) * 1e-9};
}

constexpr const char* kProgram = ZELK_PROGRAM_PATH;
constexpr const char* kPlainDialog = ZELK_PLAIN_DIALOG_PATH;

// The best of the starts seen so far, moment by moment.
struct BestStarts {
    StartUpTimes Best{1e9, 1e9, 1e9};

    void Add(const StartUpTimes& t) {
        Best.Shown = std::min(Best.Shown, t.Shown);
        Best.Painted = std::min(Best.Painted, t.Painted);
        Best.Ended = std::min(Best.Ended, t.Ended);
    }
    void Report(benchmark::State& state, const std::string& who) const {
        state.counters[who + "_shown_s"] = Best.Shown;
        state.counters[who + "_painted_s"] = Best.Painted;
        state.counters[who + "_ended_s"] = Best.Ended;
    }
};

// Each iteration starts the program and then the plain dialog, so that both meet the machine in
// the same state; the counters are the best single start of each. The time of an iteration is
// the program's until its first paint was done.
void BM_StartUp(benchmark::State& state, const char* platform) {
    if (std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X server: run under xvfb-run (scripts/bench does)");
        return;
    }
    const std::vector<std::string> env = Environment(platform);
    constexpr const char* kFailed = "a program did not start, say when it was shown and end";
    // The first start of the program installs the suite's files: not what is measured.
    if (!RunUntilShown(kProgram, env) || !RunUntilShown(kPlainDialog, env)) {
        state.SkipWithError(kFailed);
        return;
    }
    BestStarts program;
    BestStarts plain;
    for (auto _ : state) {
        const std::optional<StartUpTimes> ours = RunUntilShown(kProgram, env);
        const std::optional<StartUpTimes> frame = RunUntilShown(kPlainDialog, env);
        if (!ours || !frame) {
            state.SkipWithError(kFailed);
            return;
        }
        state.SetIterationTime(ours->Painted);
        program.Add(*ours);
        plain.Add(*frame);
    }
    program.Report(state, "program");
    plain.Report(state, "plain");
}

void StartUpRuns(benchmark::internal::Benchmark* b) {
    zelk::bench::BestOfRuns(b);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
}

BENCHMARK_CAPTURE(BM_StartUp, offscreen, "offscreen")->Apply(StartUpRuns);
BENCHMARK_CAPTURE(BM_StartUp, x11, "xcb")->Apply(StartUpRuns);

}  // namespace
