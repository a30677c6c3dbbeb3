#include "output/report_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include "output/report_geometry.h"
#include "output/report_pages.h"
#include "output/whole_pixels.h"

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

// The frame is drawn unfilled: every surface the report goes on (the view, paper, a PDF page, the
// preview's sheet) is white already, and filling the frame would paint the whole screen once more
// whenever the groups fill it.
void DrawFrame(QPainter& painter, const ReportMapping& m, const report::ReportFrame& frame) {
    AxisLines lines(painter);
    lines.Outline(m.Map(frame.Frame));
    for (const report::Line& line : frame.Lines)
        lines.Line(m.Map(line.From), m.Map(line.To));
}

void DrawTitle(QPainter& painter, const ReportMapping& m, const report::ReportFrame& frame) {
    const QPointF topLeft = m.Map(frame.TitleTopLeft);
    painter.drawText(QRectF(topLeft, QSizeF(0, 0)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     QString::fromUtf8(report::kTitle));
}

// The numbers of a drawing as one run of glyphs: each cell that holds only digits, a point and a
// minus sign, and fits its box, is placed where drawText would centre it, from the font's own
// glyphs and advances, without shaping its text anew. Glyphs start on whole pixels, so that each
// has one look; where the painter paints into an image they are stamped straight into its pixels
// (output/whole_pixels.h), elsewhere the run is drawn in one call. Shaping each text, and then
// blending each glyph pixel by pixel, is most of the cost of a screen full of numbers.
class NumberRun {
public:
    // Every cell is left to drawText when `use` is false.
    NumberRun(const QFont& font, QPaintDevice* device, bool use) {
        if (!use)
            return;
        raw_ = QRawFont::fromFont(QFont(font, device));
        if (!raw_.isValid())
            return;
        glyphTable_ = raw_.glyphIndexesForString(QString::fromLatin1(kChars));
        if (glyphTable_.size() != kCount || glyphTable_.contains(0u))
            return;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphTable_);
        for (int i = 0; i < kCount; ++i)
            advances_[i] = advances[i].x();
        ok_ = true;
    }

    // Adds the text centred in the box when it is a number that fits the box; false otherwise.
    bool Add(const QRectF& box, const std::string& text) {
        if (!ok_ || text.empty() || text.size() > kMaxLength)
            return false;
        std::size_t indexes[kMaxLength];
        double width = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int index = CharIndex(text[i]);
            if (index < 0)
                return false;
            indexes[i] = static_cast<std::size_t>(index);
            width += advances_[indexes[i]];
        }
        if (width > box.width())
            return false;  // drawText cuts it at the box's edges
        double x = box.left() + (box.width() - width) / 2;
        const int baseline = WholePixel(
            box.top() + (box.height() - (raw_.ascent() + raw_.descent())) / 2 + raw_.ascent());
        for (std::size_t i = 0; i < text.size(); ++i) {
            glyphs_.push_back({static_cast<int>(indexes[i]), QPoint(WholePixel(x), baseline)});
            x += advances_[indexes[i]];
        }
        return true;
    }

    void Draw(QPainter& painter) const {
        if (glyphs_.empty())
            return;
        const StampTarget target = StampTargetOf(painter);
        if (target.Image != nullptr) {
            const std::vector<GlyphMask>& masks = GlyphMasks(raw_, glyphTable_);
            if (!masks.empty()) {
                for (const PlacedGlyph& g : glyphs_)
                    StampGlyph(target, masks[static_cast<std::size_t>(g.Char)], g.Origin);
                return;
            }
        }
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (const PlacedGlyph& g : glyphs_) {
            indexes.push_back(glyphTable_[g.Char]);
            positions.push_back(QPointF(g.Origin));
        }
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }

private:
    static constexpr const char* kChars = "0123456789.-";

    // The place of `c` in kChars, or -1.
    static int CharIndex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        return c == '.' ? 10 : c == '-' ? 11 : -1;
    }
    static int WholePixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }
    static constexpr int kCount = 12;
    static constexpr std::size_t kMaxLength = 32;

    struct PlacedGlyph {
        int Char;       // in kChars
        QPoint Origin;  // on the baseline, in the painter's pixels
    };

    QRawFont raw_;
    QList<quint32> glyphTable_;
    double advances_[kCount] = {};
    bool ok_ = false;
    std::vector<PlacedGlyph> glyphs_;
};

// Centred both ways; Qt cuts a text wider than its rectangle at the rectangle's edges.
void DrawCells(QPainter& painter, const ReportMapping& m, const LoadCalculation& calc,
               const report::ReportFrame& frame) {
    // One unit of slack, so that a row touching the exposed area's edge is drawn whole.
    const int top = static_cast<int>(std::ceil(m.Logical.bottom())) + 1;
    const int bottom = static_cast<int>(std::floor(m.Logical.top())) - 1;
    // Only where the glyphs are rasterised (the view, images): a picture, as the preview records
    // its pages, stores each run with its font, which costs far more than the texts.
    const QPaintEngine* engine = painter.paintEngine();
    const bool raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
    NumberRun numbers(painter.font(), painter.device(), raster);
    for (const report::Cell& cell : report::CellsMeeting(calc, frame, top, bottom)) {
        const QRectF box = m.Map(cell.Box);
        if (!numbers.Add(box, cell.Text)) {
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                             QString::fromStdString(cell.Text));
        }
    }
    numbers.Draw(painter);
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

// The report drawn with the metrics of `device`, whose pixels the painter's coordinates are.
void DrawReportAs(QPainter& painter, const QPaintDevice& device, const LoadCalculation& calc,
                  QPointF origin, const QRectF& exposed, const QFont& font) {
    const ReportMapping m = MappingFor(device, origin, exposed);
    const report::ReportFrame frame = report::LayOutReport(static_cast<int>(calc.Groups.size()));
    painter.save();
    painter.setFont(FontAs(font, device, *painter.device()));
    painter.setPen(LinePen(device));
    DrawTitle(painter, m, frame);
    DrawFrame(painter, m, frame);
    painter.setPen(Qt::black);
    DrawCells(painter, m, calc, frame);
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

void DrawReport(QPainter& painter, const LoadCalculation& calc, QPointF origin,
                const QRectF& exposed, const QFont& font) {
    DrawReportAs(painter, *painter.device(), calc, origin, exposed, font);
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

void DrawReportPage(QPainter& painter, const LoadCalculation& calc, int page, const QFont& font) {
    DrawReportPage(painter, *painter.device(), calc, page, font);
}

void DrawReportPage(QPainter& painter, const QPaintDevice& pageDevice, const LoadCalculation& calc,
                    int page, const QFont& font) {
    const report::PageBand band = report::BandOfPage(page, pageDevice.height());
    const QRectF clip(0, band.ClipTop, pageDevice.width(), band.ClipBottom - band.ClipTop);
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    DrawReportAs(painter, pageDevice, calc, QPointF(0, static_cast<double>(band.OriginY)), clip,
                 font);
    painter.restore();
}

}  // namespace zelk
