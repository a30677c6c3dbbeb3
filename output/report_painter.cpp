#include "output/report_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include "output/report_drawing.h"
#include "output/report_geometry.h"
#include "output/report_pages.h"

namespace zelk {
namespace {

// The dialog's 宋体 is a Ming (Song) face. AR PL UMing CN is the packaged Ming face whose
// character map gives each ideograph its own glyph; the Noto CJK faces share one glyph between
// an ideograph and its radical (用 and ⽤, 无 and ⽆, 页 and ⻚), and Qt's PDF writer names
// each embedded glyph by the lowest code that maps to it, so their PDFs read back radicals.
// The dialog's own substitutes follow for a machine without it.
const QStringList& ReportFamilies() {
    static const QStringList families = {
        QStringLiteral("AR PL UMing CN"),
        QStringLiteral("AR PL UMing"),
        QStringLiteral("宋体"),
    };
    return families;
}

// Logical units are hundredths of an inch; points are 72 to the inch.
constexpr double kPointsPerUnit = 0.72;

struct ReportMapping {
    QTransform ToDevice;  // 0.01 inch, y upward, to the device's pixels
    QRectF Logical;       // the exposed area in logical units

    QPointF Map(const report::Point& p) const { return ToDevice.map(QPointF(p.X, p.Y)); }
    QRectF Map(const report::Rect& r) const {
        return ToDevice.mapRect(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)));
    }
};

ReportMapping MappingFor(const QPaintDevice& device, QPointF origin, const QRectF& exposed) {
    const double sx = device.logicalDpiX() / 100.0;
    const double sy = device.logicalDpiY() / 100.0;
    ReportMapping m;
    m.ToDevice = QTransform(sx, 0, 0, -sy, origin.x(), origin.y());
    m.Logical = m.ToDevice.inverted().mapRect(exposed);
    return m;
}

// The default pen of a printer is one device pixel: on paper that is a hairline, so lines are at
// least 0.01 in wide.
QPen LinePen(const QPaintDevice& device) {
    return QPen(Qt::black, std::max(1.0, std::round(device.logicalDpiY() / 100.0)));
}

// The frames are drawn unfilled: every surface the report goes on (the view, paper, a PDF page,
// the preview's sheet) is white already, and filling the frame would paint the whole screen once
// more whenever the groups fill it.
void DrawLines(QPainter& painter, const ReportMapping& m, const report::DrawingPart& part) {
    painter.setBrush(Qt::NoBrush);
    for (const report::Rect& frame : part.Frames)
        painter.drawRect(m.Map(frame));
    for (const report::Line& line : part.Lines)
        painter.drawLine(m.Map(line.From), m.Map(line.To));
}

// A text goes into a PDF's text layer wherever it is drawn, inside the clip or not, so that a
// search would find it on a page that does not show it. On a page, a text is drawn only where its
// ink meets the page's band: `inkTop` to `inkBottom` (painter coordinates, y downward); the texts
// of a row that the band's edge cuts are on both pages, as their ink is.
struct TextBand {
    double Top = -std::numeric_limits<double>::infinity();
    double Bottom = std::numeric_limits<double>::infinity();

    // The ink of `text` set on a line whose top is `lineTop`, one pixel wider on either side for
    // the rounding of glyph outlines.
    bool HoldsInk(const QFontMetricsF& metrics, double lineTop, const QString& text) const {
        const QRectF ink = metrics.tightBoundingRect(text);
        const double baseline = lineTop + metrics.ascent();
        return baseline + ink.top() - 1 < Bottom && baseline + ink.bottom() + 1 > Top;
    }
    // The same for a text centred upright in `box` as drawText centres it.
    bool HoldsCellInk(const QFontMetricsF& metrics, const QRectF& box, const QString& text) const {
        return HoldsInk(metrics, box.top() + (box.height() - metrics.height()) / 2, text);
    }
};

// Qt cuts a text wider than its rectangle at the rectangle's edges.
void DrawTexts(QPainter& painter, const ReportMapping& m, const report::DrawingPart& part,
               const TextBand& band) {
    const QFontMetricsF metrics = painter.fontMetrics();
    for (const report::DrawnText& text : part.Texts) {
        const QString shown = QString::fromStdString(text.Text);
        if (text.Place == report::TextPlace::TopLeft) {
            const QPointF topLeft = m.Map(report::Point{text.Box.Left, text.Box.Top});
            if (band.HoldsInk(metrics, topLeft.y(), shown)) {
                painter.drawText(
                    QRectF(topLeft, QSizeF(0, 0)),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, shown);
            }
            continue;
        }
        const QRectF box = m.Map(text.Box);
        if (!band.HoldsCellInk(metrics, box, shown))
            continue;
        const Qt::Alignment place = text.Place == report::TextPlace::Centre
                                        ? Qt::AlignCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter;
        painter.drawText(box, place | Qt::TextSingleLine, shown);
    }
}

// The painter sizes a font in points by its own device's resolution: a font meant for
// `metrics` is given the point size that makes it as many of `metrics`' pixels high.
QFont FontAs(const QFont& font, const QPaintDevice& metrics, const QPaintDevice& painted) {
    if (font.pointSizeF() <= 0 || metrics.logicalDpiY() == painted.logicalDpiY())
        return font;
    QFont scaled(font);
    scaled.setPointSizeF(font.pointSizeF() * metrics.logicalDpiY() / painted.logicalDpiY());
    return scaled;
}

// The drawing with the metrics of `device`, whose pixels the painter's coordinates are.
void DrawAs(QPainter& painter, const QPaintDevice& device, const report::Drawing& drawing,
            QPointF origin, const QRectF& exposed, const QFont& font, const TextBand& band = {}) {
    const ReportMapping m = MappingFor(device, origin, exposed);
    // One unit of slack, so that a row touching the exposed area's edge is drawn whole.
    const int top = static_cast<int>(std::ceil(m.Logical.bottom())) + 1;
    const int bottom = static_cast<int>(std::floor(m.Logical.top())) - 1;
    const report::DrawingPart part = drawing.Meeting(top, bottom);
    painter.save();
    painter.setFont(FontAs(font, device, *painter.device()));
    painter.setPen(LinePen(device));
    DrawLines(painter, m, part);
    painter.setPen(Qt::black);
    DrawTexts(painter, m, part, band);
    painter.restore();
}

}  // namespace

QFont ReportFont() {
    QFont font;
    font.setFamilies(ReportFamilies());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(report::kFontHeight * kPointsPerUnit);
    return font;
}

void DrawReport(QPainter& painter, const report::Drawing& drawing, QPointF origin,
                const QRectF& exposed, const QFont& font) {
    DrawAs(painter, *painter.device(), drawing, origin, exposed, font);
}

void DrawReport(QPainter& painter, const LoadCalculation& calc, QPointF origin,
                const QRectF& exposed, const QFont& font) {
    DrawReport(painter, report::CalculationDrawing(calc), origin, exposed, font);
}

QRectF ReportCellRect(const QPaintDevice& device, QPointF origin, int row, int column) {
    return MappingFor(device, origin, QRectF()).Map(report::CellBox(row, column));
}

QSizeF ReportSize(const QPaintDevice& device, const report::Drawing& drawing) {
    return QSizeF(drawing.Width() * device.logicalDpiX() / 100.0,
                  drawing.Height() * device.logicalDpiY() / 100.0);
}

QSizeF ReportSize(const QPaintDevice& device, int groupCount) {
    const report::ReportFrame frame = report::LayOutReport(groupCount);
    return QSizeF(frame.Width * device.logicalDpiX() / 100.0,
                  frame.Height * device.logicalDpiY() / 100.0);
}

int ReportPageCount(const QPaintDevice& device, int groupCount) {
    const report::PageCountResult count =
        report::CountPages(groupCount, device.logicalDpiY(), device.height());
    return count.Ok() ? count.Pages : 0;
}

int ReportPageCount(const QPaintDevice& device, const report::Drawing& drawing) {
    const report::PageCountResult count = report::CountPagesOfDepth(
        drawing.Height() - report::kMargin, device.logicalDpiY(), device.height());
    return count.Ok() ? count.Pages : 0;
}

report::RowSpan ReportRowsOnPage(const QPaintDevice& pageDevice, const LoadCalculation& calc,
                                 int page, const QFont& font) {
    // The rows whose line of text meets the band; of those at its edges, some may have no ink
    // on the page.
    report::RowSpan rows = report::RowsShownOnPage(
        static_cast<int>(calc.Groups.size()), pageDevice.logicalDpiY(), pageDevice.height(), page);
    const report::PageBand band = report::BandOfPage(page, pageDevice.height());
    const TextBand shown{static_cast<double>(band.ClipTop), static_cast<double>(band.ClipBottom)};
    const ReportMapping m =
        MappingFor(pageDevice, QPointF(0, static_cast<double>(band.OriginY)), QRectF());
    const QFontMetricsF metrics(font, &pageDevice);
    const int totalsRow = static_cast<int>(calc.Groups.size()) + report::kHeadingRowCount;
    const auto inked = [&](int row) {
        // The totals go over every group: worked out only for their own row.
        const ReportTotals totals = row == totalsRow ? calc.Totals() : ReportTotals{};
        const auto texts = report::RowTexts(calc, totals, row);
        for (int column = 0; column < report::kColumnCount; ++column) {
            if (shown.HoldsCellInk(metrics, m.Map(report::CellBox(row, column)),
                                   QString::fromStdString(texts[column])))
                return true;
        }
        return false;
    };
    while (rows.Count > 0 && !inked(rows.First)) {
        ++rows.First;
        --rows.Count;
    }
    while (rows.Count > 0 && !inked(rows.First + rows.Count - 1))
        --rows.Count;
    return rows;
}

void DrawReportPage(QPainter& painter, const LoadCalculation& calc, int page, const QFont& font) {
    DrawReportPage(painter, *painter.device(), report::CalculationDrawing(calc), page, font);
}

void DrawReportPage(QPainter& painter, const report::Drawing& drawing, int page,
                    const QFont& font) {
    DrawReportPage(painter, *painter.device(), drawing, page, font);
}

void DrawReportPage(QPainter& painter, const QPaintDevice& pageDevice, const LoadCalculation& calc,
                    int page, const QFont& font) {
    DrawReportPage(painter, pageDevice, report::CalculationDrawing(calc), page, font);
}

void DrawReportPage(QPainter& painter, const QPaintDevice& pageDevice,
                    const report::Drawing& drawing, int page, const QFont& font) {
    const report::PageBand band = report::BandOfPage(page, pageDevice.height());
    const QRectF clip(0, band.ClipTop, pageDevice.width(), band.ClipBottom - band.ClipTop);
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    DrawAs(painter, pageDevice, drawing, QPointF(0, static_cast<double>(band.OriginY)), clip, font,
           TextBand{clip.top(), clip.bottom()});
    painter.restore();
}

}  // namespace zelk
