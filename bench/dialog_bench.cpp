// How long the main dialog takes for what a user does to it, the way the user does it.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTest>

#include "bench/best_of_runs.h"
#include "calc/load_calc_dlg.h"
#include "res/templates/dlg_102_ids.h"

namespace {

using namespace zelk::res::dlg102;

// The group count typed as 32764 and the field left, then 1 typed and the field left again.
void BM_GroupCountToTheLimitAndBack(benchmark::State& state) {
    CLoadCalcDlg dlg;
    dlg.activateWindow();
    if (!QTest::qWaitForWindowActive(&dlg)) {
        state.SkipWithError("the dialog did not become active");
        return;
    }
    auto* count = dlg.ControlAs<QLineEdit>(kGroupCountEdit);
    QWidget* next = dlg.Control(kKtEdit);
    const auto typeAndLeave = [&](const QString& text) {
        count->setFocus(Qt::MouseFocusReason);
        count->setText(text);
        next->setFocus(Qt::TabFocusReason);
    };
    for (auto _ : state) {
        typeAndLeave(QString::number(zelk::kMaxGroupCount));
        if (dlg.Groups.size() != static_cast<std::size_t>(zelk::kMaxGroupCount)) {
            state.SkipWithError("the group count did not reach the limit");
            return;
        }
        typeAndLeave(QStringLiteral("1"));
        benchmark::DoNotOptimize(dlg.Groups.size());
    }
}
BENCHMARK(BM_GroupCountToTheLimitAndBack)
    ->Apply(zelk::bench::BestOfRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
