#include "output/report_pages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "calc/load_calculation.h"

namespace {

using namespace zelk::report;

TEST(ReportPages, FirstPageStartsAtTheDrawingsOriginTwoHundredPixelsDown) {
    const PageBand band = BandOfPage(1, 3000);
    EXPECT_EQ(band.OriginY, 200);
    EXPECT_EQ(band.ClipTop, 200);
    EXPECT_EQ(band.ClipBottom, 2800);
}

class PageContinuity : public ::testing::TestWithParam<int> {};

// The drawing's pixel that a page's band ends at is the one the next page's band starts at.
TEST_P(PageContinuity, EachBandStartsWhereTheOneBeforeEnded) {
    const int height = GetParam();
    for (int page = 1; page < 6; ++page) {
        const PageBand here = BandOfPage(page, height);
        const PageBand next = BandOfPage(page + 1, height);
        EXPECT_EQ(here.ClipBottom - here.OriginY, next.ClipTop - next.OriginY) << "page " << page;
        EXPECT_EQ(next.ClipBottom - next.ClipTop, height - 400);
    }
}

INSTANTIATE_TEST_SUITE_P(PrintableHeights, PageContinuity,
                         ::testing::Values(401, 1000, 6814, 13094),
                         [](const auto& info) { return "Height" + std::to_string(info.param); });

struct CountCase {
    const char* Name;
    int Groups;
    int DpiY;
    int Height;
    int Pages;
};

class PageCount : public ::testing::TestWithParam<CountCase> {};

// Depth 50 + 20 × (N + 3) hundredths of an inch; band height − 400 pixels.
TEST_P(PageCount, BandsCoverTheDrawingsDepth) {
    const CountCase& c = GetParam();
    const PageCountResult result = CountPages(c.Groups, c.DpiY, c.Height);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Pages, c.Pages);
    const long long depth = (50 + 20LL * (c.Groups + 3)) * c.DpiY;  // in 1/100 px
    const long long band = (c.Height - 400) * 100LL;
    EXPECT_GE(result.Pages * band, depth) << "the last row has its page";
    EXPECT_LT((result.Pages - 1) * band, depth) << "no empty page at the end";
}

INSTANTIATE_TEST_SUITE_P(Reports, PageCount,
                         ::testing::Values(
                             // 1.3 in at 600 dpi: 780 of 6614 pixels.
                             CountCase{"OneGroupOnAnA4Page", 1, 600, 7014, 1},
                             // 41.1 in at 96 dpi: 3946 pixels in bands of 722.
                             CountCase{"TwoHundredGroupsAtScreenResolution", 200, 96, 1122, 6},
                             // 2.1 in at 100 dpi is 210 pixels, exactly two bands of 105.
                             CountCase{"DepthExactlyTwoBands", 5, 100, 505, 2},
                             // One pixel more than two bands needs a third page.
                             CountCase{"OnePixelPastTwoBands", 5, 100, 504, 3},
                             // 6553.9 in at 1200 dpi: 7 864 680 pixels in bands of 12 694.
                             CountCase{"TheMostGroupsAt1200Dpi", 32764, 1200, 13094, 620}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReportPages, APrintableAreaWithoutRoomForABandIsAFault) {
    for (int height : {0, 399, 400}) {
        const PageCountResult result = CountPages(3, 600, height);
        EXPECT_FALSE(result.Ok()) << height;
        EXPECT_EQ(result.Fault, PagesFault::NoBand) << height;
    }
}

TEST(ReportPages, ACountPastSixteenBitsIsCutToTheLargest) {
    // Bands of one pixel at 1200 dpi would need millions of pages.
    const PageCountResult result = CountPages(zelk::kMaxGroupCount, 1200, 401);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Pages, kMaxPageCount);
}

struct SequenceCase {
    const char* Name;
    int First, Last, Count, Copies;
    bool Collate;
    std::vector<int> Pages;
};

class PrintSequenceOf : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PrintSequenceOf, PagesComeInPrintOrder) {
    const SequenceCase& c = GetParam();
    EXPECT_EQ(PrintSequence(c.First, c.Last, c.Count, c.Copies, c.Collate), c.Pages);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PrintSequenceOf,
    ::testing::Values(SequenceCase{"AllPagesOnce", 1, 3, 3, 1, false, {1, 2, 3}},
                      SequenceCase{"ARange", 2, 3, 5, 1, false, {2, 3}},
                      SequenceCase{"ARangePastTheEndIsCut", 2, 9, 3, 1, false, {2, 3}},
                      SequenceCase{"ARangeBeforeTheFirstPageIsCut", 0, 2, 3, 1, false, {1, 2}},
                      SequenceCase{"ARangeWithNoPageInIt", 4, 5, 3, 1, false, {}},
                      SequenceCase{"CollatedCopies", 1, 2, 2, 2, true, {1, 2, 1, 2}},
                      SequenceCase{"UncollatedCopies", 1, 2, 2, 2, false, {1, 1, 2, 2}},
                      SequenceCase{"NoPages", 1, 0, 0, 1, false, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// At 100 dpi a device pixel is a hundredth of an inch: row r lies 50 + 20 r to 70 + 20 r below the
// origin, its line of text 54 + 20 r to 66 + 20 r. 20 groups make rows 0 to 22.
struct ShownRowsCase {
    const char* Name;
    int PrintableHeight, Page;
    RowSpan Rows;
};

class RowsShownOn : public ::testing::TestWithParam<ShownRowsCase> {};

TEST_P(RowsShownOn, APageAreTheRowsWhoseTextMeetsItsBand) {
    const ShownRowsCase& c = GetParam();
    EXPECT_EQ(RowsShownOnPage(20, 100, c.PrintableHeight, c.Page), c.Rows);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RowsShownOn,
    ::testing::Values(
        // Bands of 200: the edge at 200 cuts row 7 through its text, 194 to 206.
        ShownRowsCase{"TheFirstPageFromTheHeadings", 600, 1, {0, 8}},
        ShownRowsCase{"ARowCutThroughItsTextIsOnBothPages", 600, 2, {7, 11}},
        ShownRowsCase{"TheLastPageEndsWithTheTotals", 600, 3, {17, 6}},
        // Bands of 192: the edge cuts row 7 above its text.
        ShownRowsCase{"ARowCutAboveItsTextIsNotOnThePageAbove", 592, 1, {0, 7}},
        ShownRowsCase{"ARowCutAboveItsTextIsOnThePageBelow", 592, 2, {7, 10}},
        ShownRowsCase{"NoBandNoRows", 400, 1, {0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
