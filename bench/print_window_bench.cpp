// The print window with many groups: its view painting one screen into an image, as against 60
// groups, and the preview until its first page is drawn.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QStackedWidget>
#include <QTest>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/preview_pages.h"
#include "output/preview_view.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "res/resource_ids.h"

namespace {

// The calculation dialog with `groups` calculated groups and the print window showing them.
// The dialog's fields show what it holds: the group count field, left as the print window takes
// the focus, would otherwise set the count back to its own.
class PrintWindowFixture {
public:
    explicit PrintWindowFixture(int groups)
        : dlg_(new CLoadCalcDlg()), frame_(new CMainFrame(*dlg_)) {
        zelk::bench::FillGroups(*dlg_, groups);
        dlg_->Calculate();
        dlg_->UpdateData(false);
        frame_->ShowReport();
        shown_ = QTest::qWaitForWindowExposed(frame_);
        QCoreApplication::processEvents();
        shown_ = shown_ && dlg_->Groups.size() == static_cast<std::size_t>(groups);
    }
    ~PrintWindowFixture() {
        delete frame_;
        delete dlg_;
    }
    bool Shown() const { return shown_; }
    CMainFrame& Frame() { return *frame_; }
    bool Previewing() const {
        auto* stack = qobject_cast<QStackedWidget*>(frame_->centralWidget());
        return frame_->Preview() != nullptr && stack->currentWidget() == frame_->Preview();
    }

private:
    CLoadCalcDlg* dlg_;
    CMainFrame* frame_;
    bool shown_ = false;
};

void BM_PaintViewScreen(benchmark::State& state) {
    PrintWindowFixture window(static_cast<int>(state.range(0)));
    if (!window.Shown()) {
        state.SkipWithError("the print window did not show the groups");
        return;
    }
    QWidget* viewport = window.Frame().View()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        viewport->render(&image);
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}
BENCHMARK(BM_PaintViewScreen)
    ->Apply(zelk::bench::BestOfRuns)
    ->Arg(10)
    ->Arg(60)
    ->Arg(zelk::kMaxGroupCount)
    ->Unit(benchmark::kMillisecond);

// 打印预览 until the preview shows and its first page is drawn (its pages' view painted into an
// image of the view's size), then back to the view with Esc (not measured).
void BM_PreviewFirstPage(benchmark::State& state) {
    PrintWindowFixture window(static_cast<int>(state.range(0)));
    if (!window.Shown()) {
        state.SkipWithError("the print window did not show the groups");
        return;
    }
    QImage image;
    for (auto _ : state) {
        window.Frame().Commands().Run(zelk::res::ID_FILE_PRINT_PREVIEW);
        QCoreApplication::processEvents();
        if (!window.Previewing()) {
            state.SkipWithError("the preview did not show");
            return;
        }
        QWidget* pages = window.Frame().Preview()->Pages().viewport();
        image = QImage(pages->size(), QImage::Format_ARGB32_Premultiplied);
        pages->render(&image);
        state.PauseTiming();
        QTest::keyClick(window.Frame().Preview(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}
BENCHMARK(BM_PreviewFirstPage)
    ->Apply(zelk::bench::BestOfRuns)
    ->Arg(10)
    ->Arg(zelk::kMaxGroupCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
