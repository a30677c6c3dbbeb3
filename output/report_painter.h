// Draws the printed report on any QPainter: the print window's view, the preview, a printer, a
// PDF writer or an image. One routine and one transform (0.01 inch per unit, y upward) serve
// them all; no window is needed, so a PDF can be written without a display.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "calc/load_calculation.h"
#include "output/report_pages.h"

class QPaintDevice;
class QPainter;

namespace zelk::report {
class Drawing;
}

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

// The same for any drawing (output/report_drawing.h), such as the load schedule's.
void DrawReport(QPainter& painter, const report::Drawing& drawing, QPointF origin,
                const QRectF& exposed, const QFont& font = ReportFont());

// The box of the cell in row `row` and column `column` (report_geometry.h) in device pixels of
// `device`, with the drawing's origin at `origin`.
QRectF ReportCellRect(const QPaintDevice& device, QPointF origin, int row, int column);

// The drawing's size in device pixels of `device`, margins included.
QSizeF ReportSize(const QPaintDevice& device, int groupCount);
QSizeF ReportSize(const QPaintDevice& device, const report::Drawing& drawing);

// Pages of the report on `device` (a printer or PDF writer): 0 when its printable area is too
// low to hold a band.
int ReportPageCount(const QPaintDevice& device, int groupCount);
int ReportPageCount(const QPaintDevice& device, const report::Drawing& drawing);

// The rows (report_geometry.h) of which some text shows on page `page` of `pageDevice`, as the
// page routine draws them: the rows a search in the page's text finds.
report::RowSpan ReportRowsOnPage(const QPaintDevice& pageDevice, const LoadCalculation& calc,
                                 int page, const QFont& font = ReportFont());

// Draws page `page` (from 1) on the painter's device: the page's band of the drawing only.
void DrawReportPage(QPainter& painter, const LoadCalculation& calc, int page,
                    const QFont& font = ReportFont());
void DrawReportPage(QPainter& painter, const report::Drawing& drawing, int page,
                    const QFont& font = ReportFont());

// Draws page `page` as it prints on `pageDevice` (a printer) with a painter open on another
// device (the screen): the painter's coordinates are taken as the printable area's pixels of
// `pageDevice`, so that a scaling transform on the painter shows the printed page. Band, line
// widths and font sizes follow `pageDevice`'s resolution, not that of the painter's device.
void DrawReportPage(QPainter& painter, const QPaintDevice& pageDevice, const LoadCalculation& calc,
                    int page, const QFont& font = ReportFont());
void DrawReportPage(QPainter& painter, const QPaintDevice& pageDevice,
                    const report::Drawing& drawing, int page, const QFont& font = ReportFont());

}  // namespace zelk
