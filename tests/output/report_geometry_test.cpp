/*
 * Checks the layout of the load table by exact numbers: eight columns 75 wide from x = 30, and
 * rows 20 high from y = −50, with y growing more negative down the page. LayOutReport turns a
 * group count into the frame and its ruled lines, RowsMeeting picks the rows that reach into a
 * band, and CellsMeeting gives the texts of those rows. The tests take the frame first, then feed
 * it with a Calc to CellsMeeting, using a band from 0 to −Height when they want the whole drawing.
 */
#include "output/report_geometry.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace zelk::report;

// A calculation with `count` groups whose results are as Calculate leaves them.
struct Calc : LoadCalculation {
    // Ps is 100 + i, so the capacity printed in a row tells which group it shows; the other
    // figures are the same for each group.
    explicit Calc(int count, double kt = 1.0) {
        for (int i = 0; i < count; ++i)
            AddGroup(
                std::make_unique<EquipmentGroup>(100 + i, 0.7, 0.8, 0, 70, 52.5, 87.5, 132.94));
        GroupCount = count;
        Kt = kt;
    }
};

// Texts keep the order of the cells, so an index into the result stands for a column. A row that
// was not drawn gives an empty list, on which at() throws and fails the test.
std::vector<std::string> TextsOfRow(const std::vector<Cell>& cells, int row) {
    std::vector<std::string> texts;
    for (const Cell& c : cells) {
        if (c.Row == row)
            texts.push_back(c.Text);
    }
    return texts;
}

// Runs of cells of one row count once. A row whose cells are split by those of another row appears
// twice, so mixed-up rows fail the comparison too.
std::vector<int> RowOrder(const std::vector<Cell>& cells) {
    std::vector<int> rows;
    for (const Cell& c : cells) {
        if (rows.empty() || rows.back() != c.Row)
            rows.push_back(c.Row);
    }
    return rows;
}

// Two heading rows, one group and the totals are 4 × 20 = 80 deep, so the bottom is −50 − 80 =
// −130. Height adds 50 below that, and Width adds 30 right of 630.
TEST(ReportGeometry, OneGroupHasFourRowsInAFrameFromMinus50ToMinus130) {
    const ReportFrame f = LayOutReport(1);
    EXPECT_EQ(f.RowCount, 4);
    EXPECT_EQ(f.Frame, (Rect{30, -50, 630, -130}));
    EXPECT_EQ(f.TitleTopLeft, (Point{230, -10}));
    EXPECT_EQ(f.Width, 660);
    EXPECT_EQ(f.Height, 180);
}

// The order of the lines counts as well: ReportDepth takes the totals line from index 1 and a
// column line from the end. With three groups the totals line lies above row 5, at −50 − 5 × 20 =
// −150.
TEST(ReportGeometry, OnlyTheHeadingLineTheTotalsLineAndSevenColumnLinesAreRuled) {
    const ReportFrame f = LayOutReport(3);
    const std::vector<Line> expected = {
        {{30, -90}, {630, -90}},   {{30, -150}, {630, -150}}, {{105, -50}, {105, -170}},
        {{180, -50}, {180, -170}}, {{255, -50}, {255, -170}}, {{330, -50}, {330, -170}},
        {{405, -50}, {405, -170}}, {{480, -50}, {480, -170}}, {{555, -50}, {555, -170}},
    };
    EXPECT_EQ(f.Lines, expected);
}

struct DepthCase {
    const char* Name;
    int Groups;
};

class ReportDepth : public ::testing::TestWithParam<DepthCase> {};

// With 42 groups the totals line is at −50 − 20 × 44 = −930, the bottom at −950 and the height
// 1000.
TEST_P(ReportDepth, TotalsLineAndBottomFollowTheGroupCount) {
    const int n = GetParam().Groups;
    const ReportFrame f = LayOutReport(n);
    EXPECT_EQ(f.RowCount, n + 3);
    EXPECT_EQ(f.Lines.at(1).From.Y, -50 - 20 * (n + 2));
    EXPECT_EQ(f.Lines.at(1).To.Y, -50 - 20 * (n + 2));
    EXPECT_EQ(f.Frame.Bottom, -50 - 20 * (n + 3));
    EXPECT_EQ(f.Lines.back().To.Y, f.Frame.Bottom) << "column lines reach the bottom";
    EXPECT_EQ(f.Height, 20 * n + 160);
}

INSTANTIATE_TEST_SUITE_P(Groups, ReportDepth,
                         ::testing::Values(DepthCase{"One", 1}, DepthCase{"Two", 2},
                                           DepthCase{"FortyTwo", 42},
                                           DepthCase{"TheMost", zelk::kMaxGroupCount}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReportGeometry, CellsAreTheirRowAndColumnOfTheFrame) {
    EXPECT_EQ(CellBox(0, 0), (Rect{30, -50, 105, -70}));
    EXPECT_EQ(CellBox(1, 7), (Rect{555, -70, 630, -90}));
    EXPECT_EQ(CellBox(4, 3), (Rect{255, -130, 330, -150}));
}

TEST(ReportGeometry, HeadingsUnitsGroupsAndTotalsRowTexts) {
    Calc calc(2, 0.9);
    // Results are set by hand to fit the inputs, as the test does not run Calculate: 50 × 0.5 = 25
    // kW and 25 ÷ 0.6 = 41.67 kVA.
    calc.Groups[1]->Ps = 50;
    calc.Groups[1]->Kx = 0.5;
    calc.Groups[1]->CosPhi = 0.6;
    calc.Groups[1]->Pjs = 25;
    calc.Groups[1]->Qjs = 33.33;
    calc.Groups[1]->Sjs = 41.67;
    calc.Groups[1]->Ijs = 63.31;
    const ReportFrame f = LayOutReport(2);
    const std::vector<Cell> cells = CellsMeeting(calc, f, 0, -f.Height);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(TextsOfRow(cells, 0), (Texts{"序号", "设备容量", "需用系数", "功率因数", "有功计算",
                                           "无功计算", "视在计算", "计算电流"}));
    EXPECT_EQ(TextsOfRow(cells, 1),
              (Texts{"", "kW", "Kx", "Cosφ", "负荷kW", "负荷kvar", "负荷kVA", "A"}));
    EXPECT_EQ(TextsOfRow(cells, 2),
              (Texts{"1", "100.00", "0.70", "0.80", "70.00", "52.50", "87.50", "132.94"}));
    EXPECT_EQ(TextsOfRow(cells, 3),
              (Texts{"2", "50.00", "0.50", "0.60", "25.00", "33.33", "41.67", "63.31"}));
    // P = 0.9 × 95 = 85.5, Q = 0.9 × 85.83 = 77.247, S = 115.2305…, I = S ÷ (√3 × 0.38).
    EXPECT_EQ(TextsOfRow(cells, 4),
              (Texts{"总计", "150.00", "---", "---", "85.50", "77.25", "115.23", "175.07"}));
}

// The band down to −1000 goes well past the drawing's height of 180, so each row is in it. Row 3
// is the totals row of a single group, and column 7 its current.
TEST(ReportGeometry, SinglePhaseTotalsCurrentIsApparentLoadOverVoltage) {
    Calc calc(1);
    calc.ChooseVoltage(zelk::kVoltageSinglePhase);
    const std::vector<Cell> cells = CellsMeeting(calc, LayOutReport(1), 0, -1000);
    // S = √(70² + 52.5²) = 87.5; I = 87.5 ÷ 0.22.
    EXPECT_EQ(TextsOfRow(cells, 3).at(7), "397.73");
}

TEST(ReportGeometry, TheWholeDrawingIsDrawnHeadingsThenTotalsThenGroups) {
    Calc calc(3);
    const ReportFrame f = LayOutReport(3);
    const std::vector<Cell> cells = CellsMeeting(calc, f, 0, -f.Height);
    EXPECT_EQ(RowOrder(cells), (std::vector<int>{0, 1, 5, 2, 3, 4}));
    // Cells without text count too, such as the first one of the units row: 6 rows × 8 columns =
    // 48.
    EXPECT_EQ(cells.size(), 6u * kColumnCount);
    EXPECT_EQ(TextsOfRow(cells, f.TotalsRow()).at(0), "总计") << "the totals row is the last row";
}

// Top is the upper edge, so it is the larger number. Rows are listed in drawing order, with the
// totals ahead of the groups.
struct BandCase {
    const char* Name;
    int Top;
    int Bottom;
    std::vector<int> Rows;
};

class RowsInBand : public ::testing::TestWithParam<BandCase> {};

// Ten groups: rows 0 and 1 are the headings, 2 … 11 the groups, 12 the totals (−290 … −310).
TEST_P(RowsInBand, OnlyRowsReachingIntoTheBandAreDrawn) {
    // A row that just touches the band's edge is left out: −90 to −110 gives row 2 but neither row
    // 1, which ends at −90, nor row 3, which starts at −110.
    EXPECT_EQ(RowsMeeting(LayOutReport(10), GetParam().Top, GetParam().Bottom), GetParam().Rows);
}

INSTANTIATE_TEST_SUITE_P(
    TenGroups, RowsInBand,
    ::testing::Values(BandCase{"AboveTheFrame", 0, -50, {}},
                      BandCase{"TheHeadings", -40, -85, {0, 1}},
                      BandCase{"AcrossThreeGroupRows", -95, -135, {2, 3, 4}},
                      BandCase{"EdgesOfOneRowOnly", -90, -110, {2}},
                      BandCase{"LastGroupAndTotals", -285, -400, {12, 11}},
                      BandCase{"BelowTheFrame", -311, -2000, {}},
                      BandCase{
                          "Everything", 100, -400, {0, 1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ReportGeometry, ABandDeepInTheMostGroupsHoldsOnlyItsOwnRows) {
    Calc calc(zelk::kMaxGroupCount);
    const ReportFrame f = LayOutReport(zelk::kMaxGroupCount);
    // Rows 20000 to 20002 lie from −400 050 down to −400 110.
    const std::vector<Cell> cells = CellsMeeting(calc, f, -400055, -400105);
    EXPECT_EQ(RowOrder(cells), (std::vector<int>{20000, 20001, 20002}));
    // Group numbers start at 1 in row 2, so row 20001 shows number 20000. That is index 19999,
    // with a capacity of 100 + 19999 = 20099.
    EXPECT_EQ(TextsOfRow(cells, 20001).at(0), "20000");
    EXPECT_EQ(TextsOfRow(cells, 20001).at(1), "20099.00");
}

}  // namespace
