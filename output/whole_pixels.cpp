/*
 * Draws glyphs and axis-parallel lines straight into the 32-bit pixels of the QImage a QPainter is
 * painting on, aiming at the pixels Qt itself would give. GlyphMasks renders glyphs into coverage
 * masks, compares the set with Qt's own drawing and caches the outcome per thread. StampTargetOf
 * decides whether a painter allows direct writing and takes a snapshot of its offset, clip and
 * colour for StampGlyph and FillPixels, so a change of painter state needs a new target. BlendRow
 * chooses a row kernel by colour and processor. AxisLines turns one-pixel lines into filled
 * rectangles and falls back on Qt's drawing elsewhere.
 */
#include "output/whole_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace zelk {
namespace {

// Qt's premultiplied "x · a / 255" on the four channels at once, rounded as Qt rounds it.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
    // The four bytes are spread over 64 bits, one per 16-bit lane, so one multiplication serves
    // them together. With a at most 255 a lane reaches 65025, and 65407 after the rounding terms,
    // so nothing carries into its neighbour.
    constexpr std::uint64_t kChannels = 0x00ff00ff00ff00ffULL;
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & kChannels) * a;
    // Adding t / 256 and 0x80 before the shift replaces a division by 255. For 200 · 128: 25600 +
    // 100 + 128 = 25828, and 25828 >> 8 = 100.
    t = (t + ((t >> 8) & kChannels) + 0x0080008000800080ULL) >> 8;
    t &= kChannels;
    return std::uint32_t(t) | std::uint32_t(t >> 24);
}

// Source over with the colour weighted by the coverage: the arithmetic of Qt's raster painter
// for an anti-aliased glyph in one colour, where coverage 0 and 255 come out as Qt's shortcuts.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t color, std::uint32_t coverage) {
    // Both dst and color must be premultiplied, or the sum could overflow a channel. Opaque black
    // at coverage 128 over white gives s = 0x80000000; white times 127 adds 0x7f7f7f7f, which
    // makes 0xff7f7f7f.
    const std::uint32_t s = ByteMul(color, coverage);
    return s + ByteMul(dst, 255 - (s >> 24));
}

#if defined(__SSE2__)
// ByteMul on eight 16-bit lanes.
inline __m128i ByteMul16(__m128i x, __m128i a) {
    // The lanes hold unsigned values up to 65407, beyond the signed 16-bit range, so the shifts
    // must be the logical ones (srli).
    __m128i t = _mm_mullo_epi16(x, a);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    t = _mm_add_epi16(t, _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}

// Blend on two pixels spread to 16-bit lanes.
inline __m128i Blend16(__m128i dst, __m128i color, __m128i coverage) {
    const __m128i s = ByteMul16(color, coverage);
    // Alpha is lane 3 of each pixel's four; the two shuffles copy it over that pixel's lanes,
    // because the destination's channels share one weight, 255 - alpha.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(s, ByteMul16(dst, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// Blend16 for opaque black, the report's colour: the weighted colour is the coverage in the
// alpha channel and nothing in the others, so only the destination needs a multiplication.
inline __m128i BlendBlack16(__m128i dst, __m128i coverage) {
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i kept = ByteMul16(dst, _mm_sub_epi16(_mm_set1_epi16(255), coverage));
    return _mm_add_epi16(_mm_and_si128(coverage, alphaLanes), kept);
}

// Four pixels with their four coverages.
template <bool kBlack>
inline void Blend4(std::uint32_t* dst, const std::uint8_t* coverage, __m128i color16) {
    const __m128i zero = _mm_setzero_si128();
    std::uint32_t four;
    std::memcpy(&four, coverage, sizeof four);
    // Coverage 0 would give back the same pixels, so leaving early saves the load and the store
    // without changing the result.
    if (four == 0)
        return;  // the glyph's empty corners: the pixels stay as they are
    __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
    c = _mm_unpacklo_epi8(c, c);
    c = _mm_unpacklo_epi16(c, c);  // each coverage byte four times
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i d0 = _mm_unpacklo_epi8(d, zero), c0 = _mm_unpacklo_epi8(c, zero);
    const __m128i d1 = _mm_unpackhi_epi8(d, zero), c1 = _mm_unpackhi_epi8(c, zero);
    // kBlack is a template constant, so the choice costs nothing per pixel; color16 plays no part
    // in the black case.
    const __m128i low = kBlack ? BlendBlack16(d0, c0) : Blend16(d0, color16, c0);
    const __m128i high = kBlack ? BlendBlack16(d1, c1) : Blend16(d1, color16, c1);
    // For premultiplied input the sums stay within 255, so the saturating pack only narrows the
    // lanes and alters no value.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The target attribute lets this one function use AVX2 while the rest is built without it. Running
// it on a processor that lacks AVX2 would be an illegal instruction, so callers ask HasAvx2 first.
#define ZELK_AVX2_KERNEL 1
// BlendBlack16 on four pixels at once, where the processor has AVX2.
__attribute__((target("avx2"))) void BlendBlackRowAvx2(std::uint32_t* dst,
                                                       const std::uint8_t* coverage, int width) {
    const __m256i alphaLanes = _mm256_set1_epi64x(0x00ff000000000000LL);
    const __m256i k255 = _mm256_set1_epi16(255);
    const __m256i k80 = _mm256_set1_epi16(0x80);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + x, sizeof four);
        if (four == 0)
            continue;
        __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_unpacklo_epi16(c, c);
        const __m256i cov = _mm256_cvtepu8_epi16(c);
        const __m256i d =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x)));
        __m256i t = _mm256_mullo_epi16(d, _mm256_sub_epi16(k255, cov));
        t = _mm256_add_epi16(t, _mm256_srli_epi16(t, 8));
        t = _mm256_srli_epi16(_mm256_add_epi16(t, k80), 8);
        const __m256i r = _mm256_add_epi16(t, _mm256_and_si256(cov, alphaLanes));
        // packus works within each half: keep the first quarter of each.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, r), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm256_castsi256_si128(packed));
    }
    // The last one to three pixels go singly: a group of four there would read and write past the
    // end of the row. Mask widths are multiples of four, so such a rest comes from a clip that
    // cuts the glyph.
    for (; x < width; ++x)
        dst[x] = Blend(dst[x], 0xff000000u, coverage[x]);
}

// The processor is asked on the first call and the answer kept in a static, so later calls per row
// cost little.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

void BlendRowPortable(std::uint32_t* dst, const std::uint8_t* coverage, int width,
                      std::uint32_t color) {
    for (int x = 0; x < width; ++x)
        dst[x] = Blend(dst[x], color, coverage[x]);
}

#if defined(__SSE2__)
void BlendRowSse2(std::uint32_t* dst, const std::uint8_t* coverage, int width,
                  std::uint32_t color) {
    // The colour is compared once per row, outside the loops. x keeps its value after the loop,
    // and BlendRowPortable finishes the remaining width - x pixels, possibly none.
    int x = 0;
    const __m128i color16 =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
    if (color == 0xff000000u) {
        for (; x + 4 <= width; x += 4)
            Blend4<true>(dst + x, coverage + x, color16);
    } else {
        for (; x + 4 <= width; x += 4)
            Blend4<false>(dst + x, coverage + x, color16);
    }
    BlendRowPortable(dst + x, coverage + x, width - x, color);
}
#endif

void BlendRow(std::uint32_t* dst, const std::uint8_t* coverage, int width, std::uint32_t color) {
#if defined(ZELK_AVX2_KERNEL)
    // The AVX2 kernel has black built in and takes no colour, so every other colour, translucent
    // black included, must go on to the general kernels below.
    if (color == 0xff000000u && HasAvx2())
        return BlendBlackRowAvx2(dst, coverage, width);
#endif
#if defined(__SSE2__)
    BlendRowSse2(dst, coverage, width, color);
#else
    BlendRowPortable(dst, coverage, width, color);
#endif
}

// The glyph drawn by Qt alone on a transparent image: there the alpha of each pixel is the
// coverage Qt blends with.
GlyphMask RenderMask(const QRawFont& font, quint32 glyph) {
    // The margin of four pixels leaves room for anti-aliased ink outside the rounded bounding box;
    // ink beyond the image would be lost from the mask.
    constexpr int kPad = 4;
    const QRect area = font.boundingRect(glyph).toAlignedRect().adjusted(-kPad, -kPad, kPad, kPad);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has ended before the pixels are read
        // below.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({glyph});
        // The glyph's origin is placed at minus the area's corner, so image pixel (0, 0) stands
        // for area.topLeft() relative to the origin. Left and Top below are turned back by the
        // same shift.
        run.setPositions({QPointF(-area.left(), -area.top())});
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    // The ink's box starts inside out, so the first inked pixel sets all four sides, and right
    // stays -1 if there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    GlyphMask mask;
    if (right < 0)
        return mask;  // a glyph without ink
    mask.Left = area.left() + left;
    mask.Top = area.top() + top;
    // Whole groups of four pixels: the blending goes four at a time, and a pixel of coverage 0
    // comes out as it was.
    mask.Width = (right - left + 4) / 4 * 4;
    mask.Height = bottom - top + 1;
    mask.Coverage.assign(static_cast<std::size_t>(mask.Width) * mask.Height, 0);
    for (int y = top; y <= bottom; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = mask.Coverage.data() + static_cast<std::size_t>(y - top) * mask.Width;
        for (int x = left; x <= right; ++x)
            out[x - left] = static_cast<std::uint8_t>(qAlpha(row[x]));
    }
    return mask;
}

// Whether the stamped glyphs come out as Qt draws them on this machine, in grey on white: a
// machine whose fonts are set for sub-pixel (coloured) anti-aliasing, or a Qt that blends glyphs
// otherwise, fails, and Qt then draws them itself.
bool StampsAsQtDraws(const QRawFont& font, const QList<quint32>& glyphs,
                     const std::vector<GlyphMask>& masks) {
    // The step of three average widths plus 8 spaces the glyphs out in one strip. `masks` must
    // hold one mask per glyph in the order of `glyphs`, since both are indexed by i.
    const int step = static_cast<int>(std::ceil(font.averageCharWidth() * 3)) + 8;
    const int height = static_cast<int>(std::ceil(font.ascent() + font.descent())) + 16;
    QImage byQt(step * static_cast<int>(glyphs.size()) + 16, height, QImage::Format_RGB32);
    byQt.fill(Qt::white);
    QImage stamped = byQt.copy();
    // The three channels differ, so a mix-up of channels or coverage that differs per channel
    // shows in the comparison. Not being black, the colour goes through the general blend.
    const QColor grey(90, 60, 30);
    QList<QPointF> positions;
    for (int i = 0; i < glyphs.size(); ++i)
        positions.push_back(QPointF(8 + step * i, 8 + std::ceil(font.ascent())));
    {
        QPainter painter(&byQt);
        painter.setPen(grey);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    QPainter painter(&stamped);
    painter.setPen(grey);
    const StampTarget target = StampTargetOf(painter);
    if (target.Image == nullptr)
        return false;
    for (int i = 0; i < glyphs.size(); ++i)
        StampGlyph(target, masks[i], positions[i].toPoint());
    // The painter ends before the two images are compared.
    painter.end();
    return stamped == byQt;
}

// What the cache holds for one font and glyph list. Empty Masks record a failed comparison, so
// that it is not repeated on each call.
struct MaskSet {
    std::vector<GlyphMask> Masks;
};

}  // namespace

// Gives one mask per glyph in the order asked, or an empty vector when stamping must not be used.
// The reference points into this thread's cache: use it before the next call, whose insert may
// move the entries.
const std::vector<GlyphMask>& GlyphMasks(const QRawFont& font, const QList<quint32>& glyphs) {
    static const std::vector<GlyphMask> kNone;
    thread_local QHash<QString, MaskSet> cache;
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(font.familyName(), font.styleName())
                      .arg(font.pixelSize())
                      .arg(font.weight())
                      .arg(int(font.style()))
                      .arg(int(font.hintingPreference()));
    // The glyph indexes belong to the key in their order, because the masks are found by position:
    // 3,7 and 7,3 are separate entries.
    for (quint32 g : glyphs)
        key += QLatin1Char(',') + QString::number(g);
    auto found = cache.find(key);
    if (found == cache.end()) {
        MaskSet set;
        for (quint32 g : glyphs)
            set.Masks.push_back(RenderMask(font, g));
        if (!StampsAsQtDraws(font, glyphs, set.Masks))
            set.Masks.clear();
        found = cache.insert(key, std::move(set));
    }
    return found->Masks.empty() ? kNone : found->Masks;
}

// Image is set last, after every condition has held, so callers test it for null to learn whether
// they may write pixels themselves.
StampTarget StampTargetOf(QPainter& painter) {
    StampTarget target;
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return target;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return target;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        return target;
    const QTransform m = painter.deviceTransform();
    // Only a shift by whole pixels is accepted. With dx = 0.5, or under scaling, Qt would spread
    // the ink differently from a mask rendered at a whole position.
    if (m.type() > QTransform::TxTranslate || m.dx() != std::round(m.dx()) ||
        m.dy() != std::round(m.dy()))
        return target;
    const QPen pen = painter.pen();
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || !painter.testRenderHint(QPainter::TextAntialiasing) ||
        pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern)
        return target;
    target.Offset = QPoint(static_cast<int>(m.dx()), static_cast<int>(m.dy()));
    // Starting from the image's own rectangle keeps the later writes inside its memory, whatever
    // clip is set. The painter's clip is in logical coordinates and has to be shifted by Offset;
    // the system clip is in device coordinates already.
    target.Clip = QRegion(image->rect());
    if (!engine->systemClip().isEmpty())
        target.Clip &= engine->systemClip();
    if (painter.hasClipping())
        target.Clip &= painter.clipRegion().translated(target.Offset);
    // The rectangles of a QRegion do not overlap, so a pixel is blended once even where the clip
    // has many parts.
    target.ClipRects.assign(target.Clip.begin(), target.Clip.end());
    target.Color = qPremultiply(pen.color().rgba());
    target.Image = image;
    return target;
}

// `origin` is in the painter's logical coordinates; Offset leads to device pixels, and the mask's
// Left and Top to its first inked column and row.
void StampGlyph(const StampTarget& target, const GlyphMask& mask, QPoint origin) {
    if (target.Image == nullptr || mask.Width == 0)
        return;
    const QRect glyph(origin + target.Offset + QPoint(mask.Left, mask.Top),
                      QSize(mask.Width, mask.Height));
    // Written through the painter's own pixels: bits() could detach the image from them.
    auto* pixels = const_cast<uchar*>(target.Image->constBits());
    const qsizetype stride = target.Image->bytesPerLine();
    for (const QRect& clip : target.ClipRects) {
        const QRect part = glyph.intersected(clip);
        if (part.isEmpty())
            continue;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + stride * y) + part.left();
            // The coverage starts at the same cut as the pixels: with the glyph at x = 10 and a
            // clip from x = 13, each row begins at column 3 of the mask.
            const std::uint8_t* coverage = mask.Coverage.data() +
                                           static_cast<std::size_t>(y - glyph.top()) * mask.Width +
                                           (part.left() - glyph.left());
            BlendRow(row, coverage, part.width(), target.Color);
        }
    }
}

void FillPixels(const StampTarget& target, const QRect& rect) {
    if (target.Image == nullptr)
        return;
    const QRect device = rect.translated(target.Offset);
    auto* pixels = const_cast<uchar*>(target.Image->constBits());
    const qsizetype stride = target.Image->bytesPerLine();
    // An opaque colour leaves the destination a weight of 0, so plain storing equals blending. A
    // translucent one is blended at full coverage, 255.
    const bool opaque = qAlpha(target.Color) == 255;
    for (const QRect& clip : target.ClipRects) {
        const QRect part = device.intersected(clip);
        // Where the rectangles do not meet, the intersection is a null QRect whose bottom lies
        // above its top, and the loop does not run.
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + stride * y) + part.left();
            if (opaque) {
                std::fill_n(row, part.width(), target.Color);
                continue;
            }
            for (int x = 0; x < part.width(); ++x)
                row[x] = Blend(row[x], target.Color, 255);
        }
    }
}

namespace {

// True when the painter's lines come out as whole pixels one wide: no anti-aliasing, a whole-pixel
// shift, and a solid pen of width 1 or a cosmetic one up to 1, which includes width 0.
bool FillsLinesAsRects(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform m = painter.deviceTransform();
    const QPen pen = painter.pen();
    return engine != nullptr && engine->type() == QPaintEngine::Raster &&
           m.type() <= QTransform::TxTranslate && m.dx() == std::round(m.dx()) &&
           m.dy() == std::round(m.dy()) && !painter.testRenderHint(QPainter::Antialiasing) &&
           pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
           (pen.widthF() == 1.0 || (pen.isCosmetic() && pen.widthF() <= 1.0));
}

// A bare cast rounds towards zero: -0.5 would land in pixel 0 instead of -1.
int Floor(double v) {
    return static_cast<int>(std::floor(v));
}

}  // namespace

// Pen, transform and clip are read here once, so they must stay as they are while the object is in
// use, and the painter must outlive it.
AxisLines::AxisLines(QPainter& painter)
    : painter_(painter), fill_(FillsLinesAsRects(painter)), color_(painter.pen().color()) {
    if (fill_)
        pixels_ = StampTargetOf(painter);
}

void AxisLines::Line(QPointF from, QPointF to) {
    // Qt's rule differs for lines shorter than a pixel; the report has none.
    const bool axisParallel = from.x() == to.x() || from.y() == to.y();
    if (!fill_ || !axisParallel || QLineF(from, to).length() < 1.0) {
        painter_.drawLine(from, to);
        return;
    }
    // Taking minimum and maximum makes the direction irrelevant; swapped corners would give an
    // invalid QRect. Both corners belong to the rectangle: from (10.5, 20.5) to (15.5, 20.5) fills
    // columns 10 to 15 of row 20, six pixels.
    const QPoint topLeft(Floor(std::min(from.x(), to.x())), Floor(std::min(from.y(), to.y())));
    const QPoint bottomRight(Floor(std::max(from.x(), to.x())), Floor(std::max(from.y(), to.y())));
    if (pixels_.Image != nullptr)
        FillPixels(pixels_, QRect(topLeft, bottomRight));
    else
        painter_.fillRect(QRect(topLeft, bottomRight), color_);
}

void AxisLines::Outline(const QRectF& r) {
    if (!fill_) {
        // The brush is cleared so that drawRect leaves the inside unfilled, and save and restore
        // give the painter its own brush back.
        painter_.save();
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(r);
        painter_.restore();
        return;
    }
    // QRectF corners are the true edges, so a width of 5 from x = 10 gives sides in columns 10 and
    // 15.
    Line(r.topLeft(), r.topRight());
    Line(r.bottomLeft(), r.bottomRight());
    Line(r.topLeft(), r.bottomLeft());
    Line(r.topRight(), r.bottomRight());
}

namespace detail {

// Avx2Black needs both the compiled kernel and a processor that has AVX2; Sse2 is settled when
// compiling.
bool KernelAvailable(BlendKernel kernel) {
    switch (kernel) {
        case BlendKernel::Portable:
            return true;
        case BlendKernel::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case BlendKernel::Avx2Black:
#if defined(ZELK_AVX2_KERNEL)
            return HasAvx2();
#else
            return false;
#endif
    }
    return false;
}

// The row is blended whichever kernel is named: one that cannot run here, or Avx2Black with a
// colour other than opaque black, gives way to the portable loop. To know which kernel ran, ask
// KernelAvailable first.
void BlendRowWith(BlendKernel kernel, std::uint32_t* dst, const std::uint8_t* coverage, int width,
                  std::uint32_t color) {
    switch (kernel) {
        case BlendKernel::Portable:
            return BlendRowPortable(dst, coverage, width, color);
        case BlendKernel::Sse2:
#if defined(__SSE2__)
            return BlendRowSse2(dst, coverage, width, color);
#else
            break;
#endif
        case BlendKernel::Avx2Black:
#if defined(ZELK_AVX2_KERNEL)
            if (color == 0xff000000u && HasAvx2())
                return BlendBlackRowAvx2(dst, coverage, width);
#endif
            break;
    }
    BlendRowPortable(dst, coverage, width, color);
}

}  // namespace detail
}  // namespace zelk
