// Glyphs stamped and lines filled in whole pixels come out as the very pixels Qt's raster painter
// draws for them, on every kind of image and painter state the report meets; where that cannot
// be promised, Qt draws.
#include "output/whole_pixels.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QGlyphRun>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPicture>
#include <QRandomGenerator>

#include "output/report_painter.h"

namespace {

using namespace zelk;

constexpr const char* kNumberChars = "0123456789.-";

// The image is only there to carry the resolution: 96 dpi becomes 3780 dots per metre, 144 dpi
// 5669. Bound to it, the font gets the pixel size it would have on a device of that resolution.
QRawFont NumberFont(int dpi) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    return QRawFont::fromFont(QFont(ReportFont(), &device));
}

struct StampCase {
    const char* Name;
    QImage::Format Format;
    bool GradientBackground;  // semi-transparent where the format has alpha
    QColor Pen;
    QPoint Translation;
    bool TwoClipRects;
    int Dpi;
};

// GoogleTest finds this by name lookup and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.Name;
}

class GlyphStamps : public ::testing::TestWithParam<StampCase> {
protected:
    // Built from the parameters alone, so that each call gives the same pixels. The test relies on
    // this when it compares with a new background to see that something was drawn.
    QImage Background() const {
        const StampCase& c = GetParam();
        QImage image(160, 70, c.Format);
        image.fill(Qt::white);
        if (c.GradientBackground) {
            QPainter painter(&image);
            // Source mode stores the gradient with its alpha. The default mode would blend it over
            // the white and leave an opaque image.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            QLinearGradient gradient(0, 0, image.width(), image.height());
            gradient.setColorAt(0, QColor(255, 255, 255, 40));
            gradient.setColorAt(1, QColor(30, 120, 200, 255));
            painter.fillRect(image.rect(), gradient);
        }
        return image;
    }

    void SetUpPainter(QPainter& painter) const {
        const StampCase& c = GetParam();
        // Moved first: the clip below is given in the painter's coordinates and shifts along. With
        // a move of (3, -4) the first rectangle covers x 1 to 40 and y -1 to 28 of the image.
        painter.translate(c.Translation);
        painter.setPen(c.Pen);
        if (c.TwoClipRects) {
            // Two separate rectangles make a clip that is no longer a single rectangle. Both reach
            // beyond the image in the moved case.
            painter.setClipRegion(QRegion(QRect(-2, 3, 40, 30)) + QRegion(QRect(50, 20, 60, 60)));
        }
    }
};

// The twelve characters, three times each, at whole-pixel origins, some of them over the image's
// edges.
TEST_P(GlyphStamps, AreThePixelsQtDrawsForTheSameGlyphs) {
    const StampCase& c = GetParam();
    const QRawFont font = NumberFont(c.Dpi);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromLatin1(kNumberChars));
    // One mask per glyph in the order asked for, so a single index serves both lists below.
    const std::vector<GlyphMask>& masks = GlyphMasks(font, glyphs);
    ASSERT_EQ(masks.size(), static_cast<std::size_t>(glyphs.size()))
        << "the masks are refused on this machine: Qt blends glyphs otherwise here";
    QList<quint32> run;
    QList<QPointF> positions;
    std::vector<std::pair<std::size_t, QPoint>> placed;
    for (int i = 0; i < 3 * glyphs.size(); ++i) {
        // Two rows of 18: x runs from -6 to 164 on an image 160 wide, so the ends are cut off. The
        // i % 5 staggers the heights. For example, i = 17 lands at (164, 14) and i = 18 at (-6,
        // 37).
        const QPoint origin(-6 + (i % 18) * 10, 12 + (i / 18) * 22 + (i % 5));
        run.push_back(glyphs[i % glyphs.size()]);
        positions.push_back(QPointF(origin));
        placed.push_back({static_cast<std::size_t>(i % glyphs.size()), origin});
    }
    QImage byQt = Background();
    // Copied before anything is drawn, so both ways start from equal pixels.
    QImage stamped = byQt.copy();
    {
        QPainter painter(&byQt);
        SetUpPainter(painter);
        QGlyphRun glyphRun;
        glyphRun.setRawFont(font);
        glyphRun.setGlyphIndexes(run);
        glyphRun.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
    QPainter painter(&stamped);
    SetUpPainter(painter);
    // Taken after the painter is set up: StampGlyph is given only the target, the mask and the
    // origin, so pen, move and clip have to reach it through the target.
    const StampTarget target = StampTargetOf(painter);
    // A null image is how StampTargetOf refuses a painter. The cases here must all be accepted.
    ASSERT_NE(target.Image, nullptr);
    for (const auto& [index, origin] : placed)
        StampGlyph(target, masks[index], origin);
    painter.end();
    // Guards against two equal but untouched images, which would satisfy the comparison below.
    EXPECT_NE(byQt, Background()) << "nothing was drawn";
    EXPECT_EQ(stamped, byQt);
}

// Between them the cases vary the pixel format, the background, the pen colour and alpha, the
// move, the clip and the glyph size. At 144 dpi the glyphs are half as large again as at 96.
INSTANTIATE_TEST_SUITE_P(
    Images, GlyphStamps,
    ::testing::Values(
        StampCase{"BlackOnWhiteScreen", QImage::Format_RGB32, false, Qt::black, {}, false, 96},
        StampCase{"MovedByWholePixelsAndClippedToTwoRects",
                  QImage::Format_RGB32,
                  false,
                  Qt::black,
                  {3, -4},
                  true,
                  96},
        StampCase{"ColouredPenOnAPremultipliedGradient",
                  QImage::Format_ARGB32_Premultiplied,
                  true,
                  QColor(200, 30, 40),
                  {},
                  false,
                  96},
        StampCase{"SemiTransparentPen",
                  QImage::Format_ARGB32_Premultiplied,
                  true,
                  QColor(0, 0, 0, 128),
                  {1, 2},
                  true,
                  96},
        StampCase{"LargerGlyphsAt144Dpi", QImage::Format_RGB32, false, Qt::black, {}, false, 144}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.Name); });

struct RefusedCase {
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture anything and depend on the
    // painter alone.
    void (*Set)(QPainter&);
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

class StampTargets : public ::testing::TestWithParam<RefusedCase> {};

// Each of these draws other pixels than a stamp would, so Qt must draw the glyphs.
TEST_P(StampTargets, AreRefusedWhereStampsWouldDrawOtherPixels) {
    QImage image(40, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Checked before the change, so that the refusal afterwards can be put down to the one setting
    // just made.
    ASSERT_NE(StampTargetOf(painter).Image, nullptr) << "a plain painter on an image is a target";
    GetParam().Set(painter);
    EXPECT_EQ(StampTargetOf(painter).Image, nullptr);
}

// Each case alters a single property of the painter and leaves the rest plain.
INSTANTIATE_TEST_SUITE_P(
    PainterStates, StampTargets,
    ::testing::Values(
        RefusedCase{"Scaled", [](QPainter& p) { p.scale(2, 2); }},
        RefusedCase{"Rotated", [](QPainter& p) { p.rotate(10); }},
        RefusedCase{"MovedByAFraction", [](QPainter& p) { p.translate(0.5, 0); }},
        RefusedCase{"AnotherComposition",
                    [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        RefusedCase{"HalfOpaque", [](QPainter& p) { p.setOpacity(0.5); }},
        RefusedCase{"TextNotAntialiased",
                    [](QPainter& p) { p.setRenderHint(QPainter::TextAntialiasing, false); }},
        RefusedCase{"GradientPen",
                    [](QPainter& p) { p.setPen(QPen(QBrush(QLinearGradient(0, 0, 9, 9)), 1)); }},
        RefusedCase{"NoPen", [](QPainter& p) { p.setPen(Qt::NoPen); }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

TEST(StampTargets, AreRefusedOnDevicesThatAreNotImagesOfWholePixels) {
    QPicture picture;
    QPainter onPicture(&picture);
    EXPECT_EQ(StampTargetOf(onPicture).Image, nullptr) << "a recording";
    onPicture.end();
    QImage small(20, 20, QImage::Format_RGB16);
    QPainter onRgb16(&small);
    // Plain painter state is not enough: this one differs from the accepted painter above in the
    // format of its image, which has 16 bits per pixel.
    EXPECT_EQ(StampTargetOf(onRgb16).Image, nullptr) << "another pixel format";
}

// Rows of every width up to 37 with coverage 0, 255 and between, over premultiplied pixels of any
// alpha, in black and in other colours: each way of blending the machine has gives the pixels of
// the portable one, which is Qt's arithmetic pixel by pixel.
TEST(BlendKernels, GiveThePortablePixels) {
    using detail::BlendKernel;
    // A fixed seed repeats the same rows in each run, so a reported row number can be found again.
    QRandomGenerator random(4711);
    auto premultiplied = [&random] {
        const int alpha = static_cast<int>(random.bounded(256));
        // Premultiplying keeps each colour channel no larger than its alpha, which is the form the
        // blending expects.
        return qPremultiply(qRgba(static_cast<int>(random.bounded(256)),
                                  static_cast<int>(random.bounded(256)),
                                  static_cast<int>(random.bounded(256)), alpha));
    };
    for (BlendKernel kernel : {BlendKernel::Sse2, BlendKernel::Avx2Black}) {
        // An instruction set that the processor lacks cannot be run, so its kernel is left out.
        if (!detail::KernelAvailable(kernel))
            continue;
        for (int i = 0; i < 4000; ++i) {
            // Widths go round from 1 to 37, so that full vector blocks and their remainders both
            // occur: 37 pixels are four blocks of eight and five left over.
            const int width = 1 + i % 37;
            std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width));
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x) {
                const quint32 pick = random.bounded(4u);
                // About a quarter of the pixels get 0 and a quarter 255, far more than chance
                // would give, because a kernel may treat empty and full coverage specially.
                coverage[x] = pick == 0 ? 0 : pick == 1 ? 255 : random.bounded(256u);
                // Every third row is opaque white, like the paper of a report.
                pixels[x] = i % 3 == 0 ? 0xffffffffu : premultiplied();
            }
            // Even rows are opaque black. Odd rows give the kernels another colour, Avx2Black
            // included, and the result has to agree there too.
            const std::uint32_t color = i % 2 == 0 ? 0xff000000u : premultiplied();
            // Copied before blending, as each kernel changes the row in place.
            std::vector<std::uint32_t> expected = pixels;
            detail::BlendRowWith(BlendKernel::Portable, expected.data(), coverage.data(), width,
                                 color);
            detail::BlendRowWith(kernel, pixels.data(), coverage.data(), width, color);
            ASSERT_EQ(pixels, expected) << "kernel " << static_cast<int>(kernel) << ", row " << i;
        }
    }
}

// Random lines and rectangles at fractions of a pixel, both ways round, on a painter moved by
// whole pixels: filled as rectangles, they are Qt's aliased lines to the pixel.
TEST(AxisLines, AreThePixelsOfQtsLinesAndRectangles) {
    QRandomGenerator random(20261222);
    // Hundredths from 2.00 to 41.99. With the 1.5 added to rectangles and a move of up to 3 they
    // stay below 50, while a move of -3 can push them over the left or top edge.
    auto coordinate = [&random] { return 2 + random.bounded(4000) / 100.0; };
    for (int i = 0; i < 600; ++i) {
        const QPoint move(static_cast<int>(random.bounded(7)) - 3,
                          static_cast<int>(random.bounded(7)) - 3);
        // Drawn in this order, one after the other, so the seed determines each case completely.
        const double a = coordinate(), b = coordinate(), c = coordinate(), d = coordinate();
        QImage byQt(50, 50, QImage::Format_RGB32);
        byQt.fill(Qt::white);
        QImage filled = byQt.copy();
        // Both images go through the same set-up and differ only in who draws. The painter ends
        // when the lambda returns, before the images are compared.
        auto draw = [&](QImage& image, bool qt) {
            QPainter painter(&image);
            painter.translate(move);
            painter.setPen(QPen(Qt::black, 1.0));
            // Made after the move and the pen are set, so that it meets the painter in its final
            // state.
            AxisLines lines(painter);
            const QLineF vertical(a, b, a, c), horizontal(b, d, c, d);
            // The corners are put in order and set at least 1.5 apart each way, so the rectangle
            // is never empty or inverted. The two lines above keep their random direction.
            const QRectF rect(QPointF(std::min(a, b), std::min(c, d)),
                              QPointF(std::max(a, b) + 1.5, std::max(c, d) + 1.5));
            if (qt) {
                painter.drawLine(vertical);
                painter.drawLine(horizontal);
                painter.drawRect(rect);
            } else {
                lines.Line(vertical.p1(), vertical.p2());
                lines.Line(horizontal.p1(), horizontal.p2());
                lines.Outline(rect);
            }
        };
        draw(byQt, true);
        draw(filled, false);
        // Stops at the first difference and prints the coordinates, from which the case can be
        // drawn again by hand.
        ASSERT_EQ(filled, byQt) << "case " << i << ": " << a << ", " << b << ", " << c << ", " << d;
    }
}

}  // namespace
