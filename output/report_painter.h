// Draws the printed report on any QPainter: the print window's view, the preview, a printer, a
// PDF writer or an image. One routine and one transform (0.01 inch per unit, y upward) serve
// them all; no window is needed, so a PDF can be written without a display.
#pragma once

#include <functional>

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "calc/load_calculation.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace zelk {

// The report's font: a Song-style face about 0.12 in high that shows the Chinese headings and
// keeps every character's own code in a PDF (see the .cpp for why this face).
QFont ReportFont();

// Draws the report of `calc` on the painter's device with the drawing's origin at `origin`
// (device pixels), at the device's own resolution. Only the rows that meet `exposed` (device
// pixels) are drawn, so the cost does not grow with the number of groups. The painter's state
// is left as it was.
void DrawReport(QPainter& painter, const LoadCalculation& calc, QPointF origin,
                const QRectF& exposed, const QFont& font = ReportFont());

// The drawing's size in device pixels of `device`, margins included.
QSizeF ReportSize(const QPaintDevice& device, int groupCount);

// Pages of the report on `device` (a printer or PDF writer): 0 when its printable area is too
// low to hold a band.
int ReportPageCount(const QPaintDevice& device, int groupCount);

// Draws page `page` (from 1) on the painter's device: the page's band of the drawing only.
void DrawReportPage(QPainter& painter, const LoadCalculation& calc, int page,
                    const QFont& font = ReportFont());

// Draws page `page` as it prints on `pageDevice` (a printer) with a painter open on another
// device (the screen): the painter's coordinates are taken as the printable area's pixels of
// `pageDevice`, so that a scaling transform on the painter shows the printed page. Band, line
// widths and font sizes follow `pageDevice`'s resolution, not that of the painter's device.
void DrawReportPage(QPainter& painter, const QPaintDevice& pageDevice, const LoadCalculation& calc,
                    int page, const QFont& font = ReportFont());

enum class PrintOutcome {
    Printed,
    Cancelled,   // onPage said stop; the pages before were printed
    NotStarted,  // the device could not be painted on, or holds no band
};

// Prints pages first to last (both from 1; last 0 or past the end means to the last page) on
// `device`, one band per page. onPage, when given, is called before each page with its number and
// stops the job by returning false.
PrintOutcome PrintReport(QPagedPaintDevice& device, const LoadCalculation& calc, int first = 1,
                         int last = 0, const std::function<bool(int page)>& onPage = {});

// Writes the report as a PDF file of A4 pages with 10 mm margins at 1200 dpi, replacing the file
// only once the whole document is made. False when it cannot be made or written.
bool WriteReportPdf(const QString& path, const LoadCalculation& calc);

}  // namespace zelk
