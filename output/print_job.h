// Printing the report: one job routine for the printer, the print window's PDF and `zelk calc
// --pdf`. The pages are drawn by the report's one drawing routine (output/report_painter.h); a
// PDF is made whole before it takes the place of the file it is to be.
#pragma once

#include <functional>
#include <vector>

#include <QPageLayout>
#include <QString>

#include "platform/fault.h"

class LoadCalculation;
class QByteArray;
class QPagedPaintDevice;
class QPrinter;

namespace zelk::report {
class Drawing;
}

namespace zelk {

// Which pages a job prints, and in what order.
struct PrintJob {
    int First = 1;  // from 1
    int Last = 0;   // 0, or past the end: to the last page
    int Copies = 1;
    bool Collate = true;   // copies whole one after the other, else each page repeated
    bool Reverse = false;  // the last page first
};

// The job the printer's settings ask for: its page range, its order, and the copies it does not
// make itself.
PrintJob JobOf(const QPrinter& printer);

// The pages of `job` in print order on a report of `pageCount` pages.
std::vector<int> JobPages(const PrintJob& job, int pageCount);

// The paper of a PDF report: page size, orientation and margins, and the resolution the report
// is drawn at.
struct ReportPaper {
    QPageLayout Layout;
    int Resolution = 1200;
};

// A4 upright with 10 mm margins at 1200 dpi: `zelk calc --pdf`, and the print window's printer
// until print set-up changes it.
ReportPaper DefaultReportPaper();
// The printer's paper and resolution.
ReportPaper PaperOf(const QPrinter& printer);

enum class PrintFaultKind {
    None,
    NotStarted,  // the device could not be painted on, or its page holds no band of the report
    Cancelled,   // the job was stopped; nothing of a PDF was written
    NotWritten,  // the PDF could not be put in place (Step and Errno say why)
};
using PrintFault = Fault<PrintFaultKind>;

// Called before each page with its number; false stops the job.
using PageCallback = std::function<bool(int page)>;

// Prints `job` of the report of `calc` on `device`, one band per page. A printer that is
// stopped is told to abort.
PrintFault PrintReport(QPagedPaintDevice& device, const LoadCalculation& calc,
                       const PrintJob& job = {}, const PageCallback& onPage = {});
// The same for any drawing, such as the load schedule's (output/schedule_drawing.h).
PrintFault PrintReport(QPagedPaintDevice& device, const report::Drawing& drawing,
                       const PrintJob& job = {}, const PageCallback& onPage = {});

// The PDF document of `job` of the report on `paper`, made whole in `bytes`.
PrintFault MakeReportPdf(QByteArray& bytes, const LoadCalculation& calc,
                         const ReportPaper& paper = DefaultReportPaper(), const PrintJob& job = {},
                         const PageCallback& onPage = {});
PrintFault MakeReportPdf(QByteArray& bytes, const report::Drawing& drawing,
                         const ReportPaper& paper = DefaultReportPaper(), const PrintJob& job = {},
                         const PageCallback& onPage = {});

// Writes `job` of the report as a PDF file at `path` on `paper`. The document is made whole
// first and then replaces the file as text reports do (output/report_file.h), so that a
// cancelled or failed job leaves an existing file as it was.
PrintFault WriteReportPdf(const QString& path, const LoadCalculation& calc,
                          const ReportPaper& paper = DefaultReportPaper(), const PrintJob& job = {},
                          const PageCallback& onPage = {});
PrintFault WriteReportPdf(const QString& path, const report::Drawing& drawing,
                          const ReportPaper& paper = DefaultReportPaper(), const PrintJob& job = {},
                          const PageCallback& onPage = {});

}  // namespace zelk
