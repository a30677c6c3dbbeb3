// The load schedule window 负荷计算表 with many groups: one cell typed, with its recalculation,
// the totals and the window painted again, as against 60 groups; and a paste of the largest
// table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "calc/load_calc_dlg.h"
#include "schedule/group_cells.h"
#include "schedule/group_table_model.h"
#include "schedule/group_table_view.h"
#include "schedule/load_schedule_wnd.h"

namespace {

// The main dialog with `groups` calculated groups and the window showing them.
class ScheduleFixture {
public:
    explicit ScheduleFixture(int groups) : dlg_(new CLoadCalcDlg()) {
        zelk::bench::FillGroups(*dlg_, groups);
        dlg_->Calculate();
        dlg_->UpdateData(false);
        wnd_ = new zelk::CLoadScheduleWnd(*dlg_, dlg_);
        wnd_->show();
        shown_ = QTest::qWaitForWindowExposed(wnd_);
        QCoreApplication::processEvents();
        shown_ = shown_ && wnd_->Model()->rowCount() == groups;
    }
    ~ScheduleFixture() { delete dlg_; }
    ScheduleFixture(const ScheduleFixture&) = delete;
    ScheduleFixture& operator=(const ScheduleFixture&) = delete;

    bool Shown() const { return shown_; }
    zelk::CLoadScheduleWnd& Window() { return *wnd_; }
    // Both tables painted as the screen shows them.
    void Paint(QImage& table, QImage& totals) {
        wnd_->Table()->viewport()->render(&table);
        wnd_->TotalsTable()->viewport()->render(&totals);
    }

private:
    CLoadCalcDlg* dlg_;
    zelk::CLoadScheduleWnd* wnd_ = nullptr;
    bool shown_ = false;
};

// A demand factor typed into a row on screen: the group recalculated alone, the totals over
// every group, the dialog's group shown again, and the window painted.
void BM_EditCellAndPaint(benchmark::State& state) {
    ScheduleFixture fixture(static_cast<int>(state.range(0)));
    if (!fixture.Shown()) {
        state.SkipWithError("the window did not show the groups");
        return;
    }
    zelk::GroupTableModel* model = fixture.Window().Model();
    const QModelIndex kx = model->index(3, static_cast<int>(zelk::GroupColumn::Kx));
    QImage table(fixture.Window().Table()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage totals(fixture.Window().TotalsTable()->viewport()->size(),
                  QImage::Format_ARGB32_Premultiplied);
    const QString values[] = {QStringLiteral("0.55"), QStringLiteral("0.65")};
    int i = 0;
    for (auto _ : state) {
        model->setData(kx, values[i++ % 2], Qt::EditRole);
        fixture.Paint(table, totals);
    }
    state.counters["height"] = table.height();
}
BENCHMARK(BM_EditCellAndPaint)
    ->Apply(zelk::bench::BestOfRuns)
    ->Arg(60)
    ->Arg(zelk::kMaxGroupCount)
    ->Unit(benchmark::kMillisecond);

// Rows copied from a spreadsheet: names, counts, unit powers, demand and power factors.
QString SpreadsheetRows(int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("设备%1\t%2\t%3\t\t0.%4\t0.%5\n")
                    .arg(i + 1)
                    .arg(1 + i % 5)
                    .arg(0.5 + (i % 97) * 0.25)
                    .arg(20 + i % 70)
                    .arg(50 + i % 50);
    }
    return text;
}

// kMaxGroupCount rows pasted into a table of one group, checked, calculated and shown; each paste
// is undone before the next, unmeasured.
void BM_PasteLargestTable(benchmark::State& state) {
    ScheduleFixture fixture(1);
    if (!fixture.Shown()) {
        state.SkipWithError("the window did not show the groups");
        return;
    }
    zelk::GroupTableModel* model = fixture.Window().Model();
    const QString rows = SpreadsheetRows(zelk::kMaxGroupCount);
    QImage table(fixture.Window().Table()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage totals(fixture.Window().TotalsTable()->viewport()->size(),
                  QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QString refused =
            model->Paste(0, static_cast<int>(zelk::GroupColumn::Name), rows, nullptr);
        QCoreApplication::processEvents();
        fixture.Paint(table, totals);
        state.PauseTiming();
        if (!refused.isEmpty() || model->rowCount() != zelk::kMaxGroupCount) {
            state.SkipWithError("the paste was refused");
            break;
        }
        model->UndoStack()->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteLargestTable)
    ->Apply(zelk::bench::BestOfRuns)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
