// The report's glyphs and lines in whole device pixels, the same pixels as Qt's raster painter
// draws, for a fraction of the cost. A screen full of numbers is mostly the blending of small
// glyphs one pixel after another and the column lines drawn row by row: here glyphs are stamped
// straight into the image the painter paints on, with Qt's own coverage masks and blending
// arithmetic, several pixels at a time, and lines are filled as rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QRgb>

class QImage;
class QPainter;
class QRectF;

namespace zelk {

// The coverage of one glyph drawn with its origin on a whole pixel: Width × Height bytes, row by
// row, placed with its top-left corner at (Left, Top) from the origin.
struct GlyphMask {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Coverage;
};

// The masks of `glyphs` of `font`, as Qt's raster painter draws them; kept for the thread's
// later calls with the same font and glyphs.
const std::vector<GlyphMask>& GlyphMasks(const QRawFont& font, const QList<quint32>& glyphs);

// Where the painter's drawing can go straight into pixels: the image it paints on, the whole
// pixels its coordinates are moved by, the region it may paint in (device pixels) and the pen's
// colour, premultiplied. Image is null when Qt must draw: another device or paint engine, a
// transform that scales or turns, a composition other than source over, an opacity, a pen that
// is not one solid colour, or no anti-aliasing of text.
struct StampTarget {
    QImage* Image = nullptr;
    QPoint Offset;
    QRegion Clip;
    std::vector<QRect> ClipRects;  // the region's rectangles
    QRgb Color = 0;
};
StampTarget StampTargetOf(QPainter& painter);

// Blends the mask in the target's colour with its origin at `origin` (the painter's whole
// pixels), inside the target's region only.
void StampGlyph(const StampTarget& target, const GlyphMask& mask, QPoint origin);

// Source over in the target's colour over the whole of `rect` (the painter's whole pixels), inside
// the target's region only: what Qt's raster painter does for an aliased fillRect.
void FillPixels(const StampTarget& target, const QRect& rect);

// Lines parallel to the axes drawn with the painter's pen. Where the pen is one device pixel wide
// on the raster painter, unscaled and moved by whole pixels only, the aliased line from x1 to x2
// covers the pixels floor(x1) to floor(x2) in the row or column floor(y), and drawRect's outline
// is four such lines: they are filled as rectangles. Elsewhere Qt draws them.
class AxisLines {
public:
    explicit AxisLines(QPainter& painter);

    void Line(QPointF from, QPointF to);
    void Outline(const QRectF& rect);  // unfilled

private:
    QPainter& painter_;
    bool fill_;
    QColor color_;
    StampTarget pixels_;  // where the filling goes straight into pixels
};

namespace detail {

// The ways a row of coverage is blended, each with the same pixels: every one the machine has is
// compared with the portable one in the tests.
enum class BlendKernel {
    Portable,
    Sse2,
    Avx2Black,  // opaque black only; other colours go the portable way
};
bool KernelAvailable(BlendKernel kernel);
void BlendRowWith(BlendKernel kernel, std::uint32_t* dst, const std::uint8_t* coverage, int width,
                  std::uint32_t color);

}  // namespace detail
}  // namespace zelk
