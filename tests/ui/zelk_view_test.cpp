// The print window's view on the screen: what it shows at any scroll position, repainted whole or
// only in the strip a scroll uncovers, is the report's drawing at that place.
#include "output/zelk_view.h"

#include <gtest/gtest.h>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "calc/load_calculation.h"
#include "output/report_geometry.h"
#include "output/report_painter.h"

namespace {

// Equal images, or where they first differ.
::testing::AssertionResult SameImage(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "shown " << shown.width() << "x" << shown.height() << ", drawn "
               << expected.width() << "x" << expected.height();
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                return ::testing::AssertionFailure()
                       << "first differs at (" << x << ", " << y << "): shown " << std::hex
                       << shown.pixel(x, y) << ", drawn " << expected.pixel(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct Scroll {
    const char* Name;
    int Down;   // steps of the vertical bar
    int Right;  // steps of the horizontal bar
};

void PrintTo(const Scroll& s, std::ostream* os) {
    *os << s.Name;
}

class ReportView : public ::testing::Test {
protected:
    void SetUp() override {
        calc_.Groups.clear();
        for (int j = 0; j < 300; ++j) {
            calc_.AddGroup(std::make_unique<EquipmentGroup>(
                1.25 + 3.5 * j, 0.3 + 0.01 * (j % 60), 0.55 + 0.007 * (j % 60), 0, 0, 0, 0, 0));
        }
        calc_.GroupCount = 300;
        ASSERT_FALSE(calc_.Calculate());
        view_.resize(420, 300);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    // The window's pixels where the viewport lies, as the screen holds them.
    QImage Shown() {
        QWidget* viewport = view_.viewport();
        const QPoint at = viewport->mapTo(&view_, QPoint(0, 0));
        const QPixmap window = view_.screen()->grabWindow(view_.winId());
        return window.toImage()
            .copy(QRect(at, viewport->size()))
            .convertToFormat(QImage::Format_RGB32);
    }

    // The drawing at the view's scroll position, painted whole into an image.
    QImage Expected() {
        QWidget* viewport = view_.viewport();
        QImage image(viewport->size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QPointF origin(-view_.horizontalScrollBar()->value(),
                             -view_.verticalScrollBar()->value());
        zelk::DrawReport(painter, calc_, origin, QRectF(image.rect()));
        return image;
    }

    LoadCalculation calc_;
    CZelkView view_{calc_};
};

class ViewOnScreen : public ReportView, public ::testing::WithParamInterface<Scroll> {};

// A window laid over the view and taken away again has it repaint strips through the middle of
// rows of numbers: only those strips are painted anew, and they must look as they were.
TEST_F(ReportView, RepaintsStripsThroughRowsOfNumbersAsTheyWere) {
    QCoreApplication::processEvents();
    const QImage before = Shown();
    ASSERT_TRUE(SameImage(before, Expected()));
    const int rowMiddle = qRound((-zelk::report::kFrameTop + zelk::report::kRowHeight * 3.5) *
                                 view_.viewport()->logicalDpiY() / 100.0);
    view_.viewport()->update(QRect(0, rowMiddle - 2, view_.viewport()->width(), 5));
    view_.viewport()->update(QRect(120, 0, 7, view_.viewport()->height()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(SameImage(Shown(), before));
}

// Each scroll repaints only the strip it uncovers; the rest is moved.
TEST_P(ViewOnScreen, ShowsTheDrawingAtItsScrollPositionAfterEachScroll) {
    const Scroll& s = GetParam();
    QCoreApplication::processEvents();
    ASSERT_TRUE(SameImage(Shown(), Expected())) << "as first shown";
    for (int step = 0; step < std::max(s.Down, s.Right); ++step) {
        if (step < s.Down)
            view_.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (step < s.Right)
            view_.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCoreApplication::processEvents();
        ASSERT_TRUE(SameImage(Shown(), Expected())) << "after step " << step + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Scrolls, ViewOnScreen,
                         ::testing::Values(Scroll{"DownLineByLine", 6, 0},
                                           Scroll{"RightLineByLine", 0, 6},
                                           Scroll{"DownAndRightTogether", 4, 4}),
                         [](const ::testing::TestParamInfo<Scroll>& info) {
                             return std::string(info.param.Name);
                         });

TEST(ViewOnScreenFarDown, ShowsTheLastGroupsAndTheTotals) {
    LoadCalculation calc;
    calc.Groups.clear();
    for (int j = 0; j < 2000; ++j)
        calc.AddGroup(std::make_unique<EquipmentGroup>(2.5 + j, 0.5, 0.8, 0, 0, 0, 0, 0));
    calc.GroupCount = 2000;
    ASSERT_FALSE(calc.Calculate());
    CZelkView view(calc);
    view.resize(700, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        zelk::DrawReport(painter, calc, QPointF(0, -view.verticalScrollBar()->value()),
                         QRectF(expected.rect()));
    }
    EXPECT_TRUE(SameImage(shown, expected));
}

}  // namespace
