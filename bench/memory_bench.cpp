// The program's peak memory (maximum resident set) holding 1 and 32764 groups with the print
// window shown. Each figure comes from a process of its own, started afresh: this benchmark
// program run with --peak-memory=N sets itself up as the program does, types N into the group
// count, calculates, shows the print window, and writes the peak resident set of its own memory
// (VmHWM) to its standard output. The child's rusage would not do: Linux carries the maximum
// resident set across exec, so a spawned child reports the larger benchmark process it came from.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "bench/best_of_runs.h"
#include "bench/peak_memory.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/zelk_view.h"
#include "res/templates/dlg_102_ids.h"

extern char** environ;

namespace zelk::bench {

using namespace zelk::res::dlg102;

namespace {

// The high-water mark of this process's resident memory since its exec, from /proc.
long long OwnPeakResidentBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1)
            break;
    }
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

}  // namespace

int RunPeakMemoryProbe(int groups) {
    CLoadCalcDlg* dlg = new CLoadCalcDlg();
    dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(dlg))
        return 1;
    auto* count = dlg->ControlAs<QLineEdit>(kGroupCountEdit);
    count->setFocus(Qt::MouseFocusReason);
    count->setText(QString::number(groups));
    dlg->Control(kKtEdit)->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(dlg->ControlAs<QPushButton>(kCalculateButton), Qt::LeftButton);
    QApplication::processEvents();
    if (dlg->Groups.size() != static_cast<std::size_t>(groups))
        return 1;
    // 打印详细结果 as the program does it: the print window shows the report.
    auto* frame = new CMainFrame(*dlg);
    frame->ShowReport();
    const bool shown = QTest::qWaitForWindowExposed(frame);
    const long long peak = OwnPeakResidentBytes();
    delete frame;
    delete dlg;
    if (!shown || peak <= 0)
        return 1;
    std::printf("peak_rss_bytes=%lld\n", peak);
    return 0;
}

}  // namespace zelk::bench

namespace {

// Runs this program with --peak-memory=groups; its peak resident set in bytes, or -1.
double PeakMemoryOf(int groups) {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    std::string option = "--peak-memory=" + std::to_string(groups);
    char* argv[] = {self, option.data(), nullptr};
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Offscreen without an X server in reach, so that no GL library is loaded beside it.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.push_back(*e);
    }
    std::string platform = "QT_QPA_PLATFORM=offscreen";
    env.push_back(platform.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long long peak = -1;
    const std::size_t at = output.find("peak_rss_bytes=");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "peak_rss_bytes=%lld", &peak) != 1)
        return -1;
    return static_cast<double>(peak);
}

void BM_PeakMemory(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        peak = PeakMemoryOf(static_cast<int>(state.range(0)));
        if (peak < 0) {
            state.SkipWithError("the probe did not run");
            return;
        }
    }
    state.counters["peak_rss_bytes"] = peak;
}
BENCHMARK(BM_PeakMemory)
    ->Apply(zelk::bench::BestOfRuns)
    ->Arg(1)
    ->Arg(zelk::kMaxGroupCount)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
