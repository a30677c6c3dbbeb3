// How the printed report's drawing scales with the number of groups: one screen of it painted
// into an image, as the print window's view paints it, and its first page on a 1200-dpi A4 page,
// what a preview or a printer gets first. Only the rows in sight are drawn, so neither may grow
// much with the groups.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "bench/best_of_runs.h"
#include "bench/calc_fixture.h"
#include "output/print_job.h"
#include "output/report_painter.h"

namespace {

using zelk::bench::BestOfRuns;

void BM_PaintReportScreen(benchmark::State& state) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, static_cast<int>(state.range(0)));
    calc.Calculate();
    QImage screen(1280, 1024, QImage::Format_ARGB32_Premultiplied);
    const QFont font = zelk::ReportFont();
    for (auto _ : state) {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        zelk::DrawReport(painter, calc, QPointF(0, 0), QRectF(screen.rect()), font);
    }
}
BENCHMARK(BM_PaintReportScreen)
    ->Apply(BestOfRuns)
    ->Arg(60)
    ->Arg(zelk::kMaxGroupCount)
    ->Unit(benchmark::kMillisecond);

void BM_FirstReportPage(benchmark::State& state) {
    LoadCalculation calc;
    zelk::bench::FillGroups(calc, static_cast<int>(state.range(0)));
    calc.Calculate();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        const zelk::ReportPaper paper = zelk::DefaultReportPaper();
        writer.setResolution(paper.Resolution);
        writer.setPageLayout(paper.Layout);
        zelk::PrintJob firstPage;
        firstPage.Last = 1;
        if (zelk::PrintReport(writer, calc, firstPage))
            state.SkipWithError("the first page could not be drawn");
    }
}
BENCHMARK(BM_FirstReportPage)
    ->Apply(BestOfRuns)
    ->Arg(10)
    ->Arg(zelk::kMaxGroupCount)
    ->Unit(benchmark::kMillisecond);

}  // namespace
