// How long an explanation page takes to read and to show, and a page of some megabytes, which
// must not feel like a hang.
#include <benchmark/benchmark.h>
#include <string>

#include <QTextDocument>

#include "bench/best_of_runs.h"
#include "explain/page_file.h"
#include "explain/rtf_html.h"
#include "explain/rtf_reader.h"

namespace {

const std::string kPagePath = std::string(ZELK_SUITE_DIR) + "/Image/dxfhqd.RTF";

std::string ShippedPage() {
    return zelk::ReadPageFile(kPagePath).Bytes;
}

// The shipped page's body repeated until the file holds about `megabytes` MB.
std::string LargePage(int megabytes) {
    const std::string page = ShippedPage();
    const std::size_t bodyStart = page.find("\\viewkind4");
    const std::size_t bodyEnd = page.rfind('}');
    const std::string head = page.substr(0, bodyStart);
    const std::string body = page.substr(bodyStart, bodyEnd - bodyStart);
    std::string large = head;
    while (large.size() < static_cast<std::size_t>(megabytes) << 20)
        large += body;
    return large + "}";
}

void BM_ReadShippedPage(benchmark::State& state) {
    const std::string page = ShippedPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::ReadRtf(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ReadShippedPage)->Apply(zelk::bench::BestOfRuns);

// What the view does when the dialog opens: read, turn into HTML, lay the text document out.
void BM_ShowShippedPage(benchmark::State& state) {
    for (auto _ : state) {
        const zelk::ExplanationPage page = zelk::ReadExplanationPage(kPagePath);
        QTextDocument document;
        document.setHtml(QString::fromStdString(zelk::RtfToHtml(page.Document)));
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_ShowShippedPage)->Apply(zelk::bench::BestOfRuns)->Unit(benchmark::kMillisecond);

void BM_ReadLargePage(benchmark::State& state) {
    const std::string page = LargePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::ReadRtf(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ReadLargePage)->Apply(zelk::bench::BestOfRuns)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
