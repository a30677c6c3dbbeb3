/*
 * Turns print settings into a list of page numbers and draws those pages one by one on a paged
 * device, be it a printer or a PDF writer. JobOf and JobPages settle range, copies and order, and
 * PrintReport runs the list. The PDF functions are layers over it: MakeReportPdf prints into
 * memory, and WriteReportPdf hands the finished bytes on to be written as the file. A PrintFault
 * that tests true ends the work, and the layers above pass it on.
 */
#include "output/print_job.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include <QBuffer>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "calc/load_calculation.h"
#include "output/report_drawing.h"
#include "output/report_file.h"
#include "output/report_geometry.h"
#include "output/report_pages.h"
#include "output/report_painter.h"
#include "platform/file_choice.h"

namespace zelk {
namespace {

PrintFault Failed(PrintFaultKind kind, FileStep step = FileStep::None, int error = 0) {
    PrintFault fault;
    fault.What = kind;
    fault.Step = step;
    fault.Errno = error;
    return fault;
}

}  // namespace

PrintJob JobOf(const QPrinter& printer) {
    PrintJob job;
    // For any other range the job keeps its defaults, First 1 and Last 0, which mean the whole
    // report.
    if (printer.printRange() == QPrinter::PageRange) {
        job.First = printer.fromPage();
        job.Last = printer.toPage();
    }
    // A printer that makes the copies itself gets the pages once.
    job.Copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    job.Collate = printer.collateCopies();
    job.Reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    return job;
}

std::vector<int> JobPages(const PrintJob& job, int pageCount) {
    // On a report of 5 pages, a Last of 0 or 9 becomes 5, while 3 stays 3.
    const int last = (job.Last <= 0 || job.Last > pageCount) ? pageCount : job.Last;
    std::vector<int> pages =
        report::PrintSequence(job.First, last, pageCount, job.Copies, job.Collate);
    // The finished sequence is turned round, copies included: two collated copies of 3 pages, 1 2
    // 3 1 2 3, become 3 2 1 3 2 1.
    if (job.Reverse)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

ReportPaper DefaultReportPaper() {
    return {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                        QPageLayout::Millimeter),
            1200};
}

ReportPaper PaperOf(const QPrinter& printer) {
    return {printer.pageLayout(), printer.resolution()};
}

PrintFault PrintReport(QPagedPaintDevice& device, const LoadCalculation& calc, const PrintJob& job,
                       const PageCallback& onPage) {
    // The temporary drawing lives until the call returns, which is as long as pages are drawn from
    // it.
    return PrintReport(device, report::CalculationDrawing(calc), job, onPage);
}

PrintFault PrintReport(QPagedPaintDevice& device, const report::Drawing& drawing,
                       const PrintJob& job, const PageCallback& onPage) {
    // The count depends on the device's page, so its layout and resolution must be set before this
    // call.
    const int count = ReportPageCount(device, drawing);
    const std::vector<int> pages = JobPages(job, count);
    QPainter painter;
    // The painter begins last, so that a job without pages does not start a document on the
    // device.
    if (count == 0 || pages.empty() || !painter.begin(&device))
        return Failed(PrintFaultKind::NotStarted);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Asked before the new page is begun, so a stopped job leaves no blank page behind. The
        // printer is told to abort while the painter is still active, because ending the painter
        // would finish the print run in the ordinary way.
        if (onPage && !onPage(pages[i])) {
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            painter.end();
            return Failed(PrintFaultKind::Cancelled);
        }
        // Beginning the painter has already opened the first page; a new one here for i = 0 would
        // put a blank sheet in front.
        if (i > 0)
            device.newPage();
        DrawReportPage(painter, drawing, pages[i]);
    }
    painter.end();
    return {};
}

PrintFault MakeReportPdf(QByteArray& bytes, const LoadCalculation& calc, const ReportPaper& paper,
                         const PrintJob& job, const PageCallback& onPage) {
    return MakeReportPdf(bytes, report::CalculationDrawing(calc), paper, job, onPage);
}

PrintFault MakeReportPdf(QByteArray& bytes, const report::Drawing& drawing,
                         const ReportPaper& paper, const PrintJob& job,
                         const PageCallback& onPage) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Declared after the buffer, the writer is destroyed before it and never outlives the device
    // it writes to. On a fault `bytes` may hold part of a document, so a caller uses it only when
    // the result tests false.
    QPdfWriter writer(&buffer);
    writer.setResolution(paper.Resolution);
    writer.setPageLayout(paper.Layout);
    writer.setTitle(QString::fromStdString(drawing.Title()));
    writer.setCreator(QStringLiteral("负荷计算"));
    return PrintReport(writer, drawing, job, onPage);
}

PrintFault WriteReportPdf(const QString& path, const LoadCalculation& calc,
                          const ReportPaper& paper, const PrintJob& job,
                          const PageCallback& onPage) {
    return WriteReportPdf(path, report::CalculationDrawing(calc), paper, job, onPage);
}

PrintFault WriteReportPdf(const QString& path, const report::Drawing& drawing,
                          const ReportPaper& paper, const PrintJob& job,
                          const PageCallback& onPage) {
    QByteArray bytes;
    // Returns before the path is touched, which is what keeps an existing file whole when the job
    // is cancelled.
    if (PrintFault fault = MakeReportPdf(bytes, drawing, paper, job, onPage))
        return fault;
    const std::filesystem::path file = ToFilePath(path);
    // The length is passed explicitly because PDF data may contain zero bytes, at which a plain C
    // string would end.
    const FileWriteFault written =
        WriteReportFile(file, std::string_view(bytes.constData(), bytes.size()));
    if (written) {
        LogWriteFailure("PDF report", file, written);
        return Failed(PrintFaultKind::NotWritten, written.Step, written.Errno);
    }
    return {};
}

}  // namespace zelk
