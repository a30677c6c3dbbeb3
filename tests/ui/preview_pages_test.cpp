// The preview's pages as the printer prints them: each sheet shown is compared with the same page
// printed to a PDF and rasterised at the sheet's size on the screen; going to a page, the facing
// pairs, the zoom levels, scrolling to a page's bottom and the wheel.
#include "output/preview_pages.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/preview_view.h"
#include "output/print_job.h"
#include "output/report_painter.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "res/resource_ids.h"
#include "tests/support/main_dialog.h"

namespace {

using namespace zelk::res;

// 90 groups on A6 with 8 mm margins: four pages of about 24 rows.
constexpr int kGroups = 90;
constexpr int kPages = 4;

QImage Grey(const QImage& image) {
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// How far a picture is from another of the same size: the grey levels' differences, both blurred
// over a few pixels so that rasterisers and hinting may differ, against the ink both hold. 0 is
// the same picture; near 1 is ink in different places.
double Distance(const QImage& a, const QImage& b) {
    constexpr int kBlur = 3;
    const QSize small(std::max(1, a.width() / kBlur), std::max(1, a.height() / kBlur));
    const QImage x = Grey(a).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = Grey(b).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    double ink = 0;
    for (int row = 0; row < small.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < small.width(); ++col) {
            difference += std::abs(p[col] - q[col]);
            ink += (255 - p[col]) + (255 - q[col]);
        }
    }
    return ink == 0 ? 0 : 2 * difference / ink;
}

class PreviewPages : public zelk::test::PrintWindowTest<> {
protected:
    void SetUp() override {
        PrintWindowTest::SetUp();
        for (int j = 0; j < kGroups; ++j)
            dlg_->AddGroup(std::make_unique<EquipmentGroup>(10.0 + j, 0.8, 0.9, 0, 0, 0, 0, 0));
        dlg_->GroupCount = kGroups;
        ASSERT_FALSE(dlg_->Calculate());
        Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait,
                                            QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter));
        frame_->ShowReport();
        // Room for two A6 sheets at the paper's own size.
        frame_->showNormal();
        frame_->resize(1200, 860);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        ASSERT_TRUE(frame_->Commands().Run(ID_FILE_PRINT_PREVIEW));
        ASSERT_EQ(Pages().PageCount(), kPages);
    }

    QPrinter& Printer() { return frame_->Printer(); }
    CPreviewPages& Pages() { return frame_->Preview()->Pages(); }
    QWidget* Viewport() { return Pages().viewport(); }
    QImage Screen() {
        QImage image(Viewport()->size(), QImage::Format_RGB32);
        Viewport()->render(&image);
        return image;
    }
    void Command(int id) { ASSERT_TRUE(frame_->Preview()->Commands().Run(id)) << id; }
    void Zoom(int level) {
        while (Pages().ZoomLevel() < level)
            Command(ID_PREVIEW_ZOOMIN);
        while (Pages().ZoomLevel() > level)
            Command(ID_PREVIEW_ZOOMOUT);
    }

    // Page `page` as the printer prints it, rasterised at `size`.
    QImage Printed(int page, QSize size) {
        if (pdf_.isEmpty()) {
            pdf_ = dir_.filePath(QStringLiteral("pages.pdf"));
            Printer().setOutputFormat(QPrinter::PdfFormat);
            Printer().setOutputFileName(pdf_);
            EXPECT_FALSE(zelk::PrintReport(Printer(), *dlg_));
        }
        const QString out = dir_.filePath(
            QStringLiteral("page%1-%2x%3").arg(page).arg(size.width()).arg(size.height()));
        QProcess::execute(
            QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {QStringLiteral("-gray"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-scale-to-x"), QString::number(size.width()),
             QStringLiteral("-scale-to-y"), QString::number(size.height()), pdf_, out});
        return QImage(out + QStringLiteral(".pgm"));
    }

    // The distance of the visible part of the sheet of `shown` on the screen from printed page
    // `printed`.
    double SheetDistance(const QImage& screen, int shown, int printed) {
        const QRect sheet = Pages().SheetRect(shown);
        const QRect visible = sheet & screen.rect();
        if (visible.isEmpty())
            return 1;
        const QImage paper = Printed(printed, sheet.size());
        if (paper.isNull())
            return 1;
        return Distance(screen.copy(visible), paper.copy(visible.translated(-sheet.topLeft())));
    }

    QTemporaryDir dir_;
    QString pdf_;
};

// A sheet shown is its page when it is this near the printed page, and another page when it is
// this far from it (a sheet is about 0.1 to 0.2 from its own page and 0.6 or more from any other).
constexpr double kSamePage = 0.35;
constexpr double kOtherPage = 0.6;

struct ShownCase {
    const char* name;
    bool twoPages;
    int zoomLevel;
    int pageDowns;            // Page Down presses after the preview opened
    std::vector<int> sheets;  // the page on the left and on the right (0: none); one for one page
    const char* description;  // the status bar's text
};

const ShownCase kShownCases[] = {
    {"OnePageFirst", false, 0, 0, {1}, "第 1 页"},
    {"OnePageThirdAtOwnSize", false, 1, 2, {3}, "第 3 页"},
    {"OnePagePastTheLastStaysOnIt", false, 0, 5, {4}, "第 4 页"},
    {"TwoPagesFirstAloneOnTheRight", true, 1, 0, {0, 1}, "第 1 页"},
    {"TwoPagesSecondAndThird", true, 1, 1, {2, 3}, "第 2 页-第 3 页"},
    {"TwoPagesFittedSecondAndThird", true, 0, 1, {2, 3}, "第 2 页-第 3 页"},
    {"TwoPagesLastAloneOnTheLeft", true, 1, 2, {4, 0}, "第 4 页"},
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class ShownSheets : public PreviewPages, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownSheets, AreThePrintedPagesInTheirPlaces) {
    const ShownCase& c = GetParam();
    if (c.twoPages)
        Command(ID_PREVIEW_NUMPAGE);
    Zoom(c.zoomLevel);
    for (int i = 0; i < c.pageDowns; ++i)
        QTest::keyClick(frame_->Preview(), Qt::Key_PageDown);
    EXPECT_EQ(frame_->Preview()->PageDescription(), QString::fromUtf8(c.description));
    const QImage screen = Screen();
    std::vector<int> shown;
    for (int page = 1; page <= kPages; ++page) {
        if (!Pages().SheetRect(page).isEmpty())
            shown.push_back(page);
    }
    std::vector<int> expected;
    for (int page : c.sheets) {
        if (page != 0)
            expected.push_back(page);
    }
    EXPECT_EQ(shown, expected);
    for (std::size_t slot = 0; slot < c.sheets.size(); ++slot) {
        const int page = c.sheets[slot];
        if (page == 0)
            continue;
        const QRect sheet = Pages().SheetRect(page);
        ASSERT_TRUE(screen.rect().contains(sheet)) << "page " << page << " is wholly in view";
        if (c.sheets.size() == 2) {
            const bool onTheLeft = sheet.center().x() < screen.width() / 2;
            EXPECT_EQ(onTheLeft, slot == 0) << "page " << page;
        }
        EXPECT_LT(SheetDistance(screen, page, page), kSamePage) << "page " << page;
        for (int other : {page - 1, page + 1}) {
            if (other >= 1 && other <= kPages) {
                EXPECT_GT(SheetDistance(screen, page, other), kOtherPage)
                    << "page " << page << " against page " << other;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Preview, ShownSheets, ::testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoomCase {
    const char* name;
    int level;
    bool twoPages;
};

const ZoomCase kZoomCases[] = {
    {"WholePageFits", 0, false},
    {"BothPagesFit", 0, true},
    {"PapersOwnSize", 1, false},
    {"TwiceThePapersSize", 2, false},
    {"TwiceThePapersSizeTwoPages", 2, true},
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomLevels : public PreviewPages, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomLevels, SizeTheSheetsAsStated) {
    const ZoomCase& c = GetParam();
    if (c.twoPages) {
        Command(ID_PREVIEW_NUMPAGE);
        QTest::keyClick(frame_->Preview(), Qt::Key_PageDown);  // 2 and 3
    }
    Zoom(c.level);
    const int page = c.twoPages ? 2 : 1;
    const QRect sheet = Pages().SheetRect(page);
    const QSize room = Viewport()->size();
    const QRectF paper = Printer().paperRect(QPrinter::Inch);
    if (c.level == 0) {
        EXPECT_EQ(Pages().verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(Pages().horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(sheet));
        if (c.twoPages) {
            EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(Pages().SheetRect(page + 1)));
        }
        // As large as fits: the sheets take nearly the whole height or width.
        const int width =
            c.twoPages ? Pages().SheetRect(page + 1).right() - sheet.left() : sheet.width();
        EXPECT_TRUE(sheet.height() > room.height() - 40 || width > room.width() - 60)
            << sheet.height() << " in " << room.height();
    } else {
        const double factor = c.level;
        EXPECT_NEAR(sheet.width(), paper.width() * Viewport()->logicalDpiX() * factor, 1.0);
        EXPECT_NEAR(sheet.height(), paper.height() * Viewport()->logicalDpiY() * factor, 1.0);
    }
    if (c.level == 2) {
        EXPECT_GT(Pages().verticalScrollBar()->maximum(), 0) << "larger than the view scrolls";
    }
}

INSTANTIATE_TEST_SUITE_P(Preview, ZoomLevels, ::testing::ValuesIn(kZoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewPages, TheArrowKeysScrollALargePageToItsBottomAndRightEdge) {
    QTest::keyClick(frame_->Preview(), Qt::Key_PageDown);
    Zoom(2);
    QScrollBar* v = Pages().verticalScrollBar();
    QScrollBar* h = Pages().horizontalScrollBar();
    h->setValue(0);
    v->setValue(0);
    EXPECT_LT(SheetDistance(Screen(), 2, 2), kSamePage) << "the page's top";
    for (int i = 0; i < 1000 && v->value() < v->maximum(); ++i)
        QTest::keyClick(&Pages(), Qt::Key_Down);
    for (int i = 0; i < 1000 && h->value() < h->maximum(); ++i)
        QTest::keyClick(&Pages(), Qt::Key_Right);
    ASSERT_EQ(v->value(), v->maximum());
    ASSERT_EQ(h->value(), h->maximum());
    const QImage screen = Screen();
    const QRect sheet = Pages().SheetRect(2);
    ASSERT_LT(sheet.bottom(), screen.height() - 4) << "the sheet's lower edge is in view";
    ASSERT_LT(sheet.right(), screen.width() - 4) << "the sheet's right edge is in view";
    EXPECT_NE(screen.pixel(sheet.center().x(), sheet.bottom() + 4), qRgb(255, 255, 255))
        << "the grey ground below the sheet";
    EXPECT_LT(SheetDistance(screen, 2, 2), kSamePage) << "the page's bottom";
    EXPECT_GT(SheetDistance(screen, 2, 3), kOtherPage);
    EXPECT_EQ(Pages().CurrentPage(), 2) << "scrolling keeps the page";
}

TEST_F(PreviewPages, AZoomedPairIsShownFromItsFirstPage) {
    Command(ID_PREVIEW_NUMPAGE);
    Zoom(2);
    const int width = Viewport()->width();
    const auto acrossInView = [&](int page) {
        const QRect sheet = Pages().SheetRect(page);
        return sheet.width() < width && sheet.left() >= 0 && sheet.right() < width;
    };
    ASSERT_GT(Pages().horizontalScrollBar()->maximum(), 0) << "the pair is wider than the view";
    EXPECT_TRUE(acrossInView(1)) << "page 1, alone on the right";
    QTest::keyClick(frame_->Preview(), Qt::Key_PageDown);
    EXPECT_TRUE(acrossInView(2)) << "page 2, on the left";
    EXPECT_EQ(Pages().verticalScrollBar()->value(), 0);
    EXPECT_LT(SheetDistance(Screen(), 2, 2), kSamePage);
}

struct ZoomKeepsCase {
    const char* name;
    int from;
    int to;
    double scrolledDown;  // the vertical scroll position before, as a fraction of its range
};

const ZoomKeepsCase kZoomKeepsCases[] = {
    {"InFromThePaperSizeAtThePageTop", 1, 2, 0.0},
    {"InFromThePaperSizeScrolledDown", 1, 2, 0.5},
    {"OutFromTwiceThePaperSizeScrolledDown", 2, 1, 0.2},
};

void PrintTo(const ZoomKeepsCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomKeeps : public PreviewPages, public ::testing::WithParamInterface<ZoomKeepsCase> {};

// In a view lower than the paper, zooming keeps what is at the view's top edge there: the line
// of the paper (within a screen pixel), or the sheet's top edge where the grey ground above it
// shows, so that the table near the page's top stays in sight.
TEST_P(ZoomKeeps, WhatIsAtTheViewsTop) {
    const ZoomKeepsCase& c = GetParam();
    frame_->resize(640, 480);
    QApplication::processEvents();
    Zoom(c.from);
    QScrollBar* v = Pages().verticalScrollBar();
    ASSERT_GT(v->maximum(), 0) << "the page is taller than the view";
    v->setValue(static_cast<int>(v->maximum() * c.scrolledDown));
    const int sheetTop = Pages().SheetRect(1).top();
    // The paper's line at the view's top, in printer pixels from the sheet's top.
    const auto lineAtTop = [this] { return -Pages().SheetRect(1).top() / Pages().Scale(); };
    const double line = lineAtTop();
    Zoom(c.to);
    ASSERT_GT(v->maximum(), 0);
    if (sheetTop >= 0) {
        EXPECT_EQ(Pages().SheetRect(1).top(), sheetTop);
    } else {
        EXPECT_NEAR(lineAtTop(), line, 1 / Pages().Scale())
            << "scrolled to " << v->value() << " of " << v->maximum();
    }
}

INSTANTIATE_TEST_SUITE_P(Preview, ZoomKeeps, ::testing::ValuesIn(kZoomKeepsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewPages, ThePagesAreNamedAsTheCommandThatShowsThem) {
    EXPECT_EQ(Pages().accessibleName(), QStringLiteral("打印预览"));
}

struct WheelCase {
    const char* name;
    int zoomLevel;
    int pageAfter;  // after one notch towards the user
    bool scrolled;  // the vertical scroll bar moved
};

const WheelCase kWheelCases[] = {
    {"TurnsThePagesWhileTheyFit", 0, 2, false},
    {"ScrollsALargePage", 2, 1, true},
};

void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

class Wheel : public PreviewPages, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, OneNotchDown) {
    const WheelCase& c = GetParam();
    Zoom(c.zoomLevel);
    Pages().verticalScrollBar()->setValue(0);
    const QPointF at(Viewport()->width() / 2.0, Viewport()->height() / 2.0);
    QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Viewport(), &wheel);
    EXPECT_EQ(Pages().CurrentPage(), c.pageAfter);
    EXPECT_EQ(Pages().verticalScrollBar()->value() > 0, c.scrolled);
    EXPECT_EQ(frame_->Preview()->PageDescription(), QStringLiteral("第 %1 页").arg(c.pageAfter));
}

INSTANTIATE_TEST_SUITE_P(Preview, Wheel, ::testing::ValuesIn(kWheelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewPages, FewerPagesAfterRefreshKeepTheCurrentPageWithinThem) {
    Pages().SetCurrentPage(4);
    dlg_->Groups.resize(30);
    dlg_->GroupCount = 30;
    ASSERT_FALSE(dlg_->Calculate());
    frame_->Preview()->Refresh();
    ASSERT_EQ(Pages().PageCount(), 2);
    EXPECT_EQ(Pages().CurrentPage(), 2);
    EXPECT_EQ(frame_->Preview()->PageDescription(), QStringLiteral("第 2 页"));
    EXPECT_LT(SheetDistance(Screen(), 2, 2), kSamePage) << "the new results' last page";
}

}  // namespace
