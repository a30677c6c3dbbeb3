// The program's peak memory (maximum resident set) holding 1 and 32764 groups with the print
// window shown. Each figure comes
// from a process of its own, started afresh: this benchmark program run with --peak-memory=N sets
// itself up as the program does, types N into the group count, calculates, shows the print
// window, and reports the peak resident set it reached.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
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
    auto* frame = new CMainFrame();
    frame->CalcDialog = dlg;
    frame->View()->CalcDialog = dlg;
    frame->ShowReport();
    const bool shown = QTest::qWaitForWindowExposed(frame);
    delete frame;
    delete dlg;
    return shown ? 0 : 1;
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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
    if (spawned != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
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
