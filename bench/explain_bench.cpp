// How long an explanation page takes to read and to show, and a page of some megabytes, which
// must not feel like a hang.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

#include <QTextDocument>

#include "bench/best_of_runs.h"
#include "explain/page_file.h"
#include "explain/rtf_html.h"
#include "explain/rtf_reader.h"
#include "explain/shuo_ming_doc.h"
#include "explain/shuo_ming_view.h"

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

// The largest page the program shows: 32 MB with as many paragraphs as a page of that size may
// hold, opened into the explanation pane's view as the dialog opens it, until the view has been
// painted once.
void BM_ShowLargestPage(benchmark::State& state) {
    const std::size_t bytes = zelk::kMaxPageFileBytes - 4096;
    // Short of the limit by what the rounding of the paragraphs' length takes off the size.
    const std::size_t paragraphs = zelk::MaxParagraphMarks(bytes) - 256;
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\\f0\\fs18 ";
    const std::size_t each = (bytes - head.size()) / paragraphs;
    const std::string paragraph = std::string(each - 5, 'x') + "\\par ";
    std::string page = head;
    for (std::size_t i = 0; i < paragraphs; ++i)
        page += paragraph;
    page += "}";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "zelk-bench-largest-page.rtf";
    std::ofstream(file, std::ios::binary) << page;
    for (auto _ : state) {
        CShuoMingView view(nullptr);
        auto* document = new CShuoMingDoc(&view);
        view.AttachDocument(document);
        view.resize(600, 400);
        view.show();
        if (!document->OnOpenDocument(QString::fromStdString(file.string()), nullptr)) {
            state.SkipWithError("the largest page was refused");
            break;
        }
        view.viewport()->repaint();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_ShowLargestPage)
    ->Apply(zelk::bench::BestOfRuns)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ReadLargePage(benchmark::State& state) {
    const std::string page = LargePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zelk::ReadRtf(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ReadLargePage)->Apply(zelk::bench::BestOfRuns)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
