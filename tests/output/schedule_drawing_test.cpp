/*
 * Checks the drawing of a whole load schedule, from calculated results to the texts and frames
 * that a band of it receives. The fixture builds a schedule of two boards and calculates it before
 * each test, and each test then makes its ScheduleDrawing from both. Meeting takes the upper edge
 * of a band first, and y falls below zero down the page, so 0 to −Height covers everything.
 */
#include "output/schedule_drawing.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "output/schedule_figures.h"

namespace {

using zelk::Board;
using zelk::LoadSchedule;
using zelk::report::ScheduleDrawing;

// A board of `groups` groups feeding the main board, which is compensated and has a transformer.
LoadSchedule TwoLevels(int groups) {
    Board sub;
    sub.Name = "AP1";
    for (int i = 0; i < groups; ++i) {
        // Only the inputs are given; the results start at zero, and the fixture has
        // CalculateSchedule work them out.
        EquipmentGroup g(10 + i, 0.7, 0.8, 0, 0, 0, 0, 0);
        g.Name = "水泵" + std::to_string(i + 1);
        sub.Groups.push_back(g);
    }
    Board main;
    main.Name = zelk::kMainBoardName;
    EquipmentGroup fed(0, 1, 1, 0, 0, 0, 0, 0);
    // The source must equal the sub-board's Name, as this is what links the two boards.
    fed.Source = "AP1";
    main.Groups = {fed};
    main.Compensation = zelk::CompensationSettings{};
    main.Transformer = zelk::TransformerSettings{};
    // The main board goes first, so the tests find it and its results at index 0.
    return LoadSchedule{{main, sub}};
}

std::vector<std::string> TextsOf(const zelk::report::DrawingPart& part) {
    std::vector<std::string> texts;
    for (const auto& t : part.Texts)
        texts.push_back(t.Text);
    return texts;
}

// Matches a whole text, not a part of one, and says nothing of where it stands in the drawing.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ScheduleDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        results_ = zelk::CalculateSchedule(schedule_);
        // A fatal failure here keeps the test body from running on results that were not
        // calculated.
        ASSERT_FALSE(results_.Fault) << results_.Fault.Message;
    }
    LoadSchedule schedule_ = TwoLevels(40);
    zelk::ScheduleResults results_;
};

TEST_F(ScheduleDrawingTest, FitsAnA4PageAcrossWithItsMargins) {
    const ScheduleDrawing drawing(schedule_, results_);
    // A4 is 210 mm wide; less 10 mm on either side that is 7.48 in.
    EXPECT_LE(drawing.Width(), 748);
    EXPECT_EQ(drawing.Title(), "负荷计算书");
}

TEST_F(ScheduleDrawingTest, TheWholeBandHoldsEveryFigureOfTheReports) {
    const ScheduleDrawing drawing(schedule_, results_);
    const std::vector<std::string> texts = TextsOf(drawing.Meeting(0, -drawing.Height()));
    EXPECT_TRUE(Has(texts, "负荷计算书"));
    EXPECT_TRUE(Has(texts, "配电箱：AP1（额定电压Ue=0.38kV，三相）"));
    EXPECT_TRUE(Has(texts, "水泵40"));
    const zelk::BoardResults& main = results_.Boards[0];
    for (const auto& f : zelk::CompensationFigures(schedule_.Boards[0], main)) {
        EXPECT_TRUE(Has(texts, f.Label)) << f.Label;
        EXPECT_TRUE(Has(texts, f.Value)) << f.Label;
    }
    // Of the transformer's figures just the labels are looked for, while the compensation's values
    // are checked as well.
    for (const auto& f : zelk::TransformerFigures(schedule_.Boards[0], main))
        EXPECT_TRUE(Has(texts, f.Label)) << f.Label;
}

TEST_F(ScheduleDrawingTest, ABandGetsOnlyTheRowsThatMeetIt) {
    const ScheduleDrawing drawing(schedule_, results_);
    const auto& rows = drawing.Rows();
    ASSERT_GT(rows.size(), 20u);
    const ScheduleDrawing::Row& row = rows[10];
    // A band inside the row gives that row alone.
    const auto part = drawing.Meeting(row.Top - 1, row.Bottom + 1);
    EXPECT_EQ(part.Texts.size(), row.Texts.size());
    EXPECT_EQ(part.Frames.size(), row.Frames.size());
    EXPECT_EQ(TextsOf(part).front(), row.Texts.front().Text);
    // Below the drawing there is nothing.
    EXPECT_TRUE(drawing.Meeting(-drawing.Height() - 10, -drawing.Height() - 100).Texts.empty());
}

}  // namespace
