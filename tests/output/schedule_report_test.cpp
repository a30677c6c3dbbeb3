/*
 * Builds one schedule of two boards, calculates it and compares the report with lines written out
 * in full. The fixture runs the calculation and the UTF-8 report before a test body and keeps the
 * text split into lines, so the tests look for whole rows, padding and borders included. The GBK
 * tests encode the same schedule and results again. One test stands apart from the fixture and
 * checks the printing order on boards that carry just names and feeds.
 */
#include "output/schedule_report.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "output/schedule_figures.h"
#include "platform/gbk_codec.h"
#include "platform/number_text.h"

namespace {

using zelk::Board;
using zelk::LoadSchedule;
using zelk::ScheduleResults;

// The figures of the report come from CalculateSchedule, so the constructor values after cosφ stay
// zero here.
EquipmentGroup Named(const std::string& name, double ps, double kx, double cosPhi) {
    EquipmentGroup g(ps, kx, cosPhi, 0, 0, 0, 0, 0);
    g.Name = name;
    return g;
}

EquipmentGroup FedBy(const std::string& board) {
    EquipmentGroup g(0, 1, 1, 0, 0, 0, 0, 0);
    g.Source = board;
    return g;
}

// The textbook's workshop line (example 2-2) on a board that feeds the main board, where the
// load is compensated and taken through a transformer.
LoadSchedule TwoLevelSchedule() {
    Board line;
    line.Name = "车间干线";
    line.Groups = {Named("机床", 50, 0.2, 0.5), Named("通风机", 3, 0.8, 0.8),
                   Named("电阻炉", 2, 0.7, 1)};
    // Ten machines of 5 kW agree with the 50 kW given as the group's capacity. The count fills the
    // third column, which is blank in the row of a group fed by a board.
    line.Groups[0].Count = 10;
    line.Groups[0].UnitPower = 5;
    line.Kp = 0.95;
    line.Kq = 0.97;
    Board main;
    main.Name = zelk::kMainBoardName;
    main.Groups = {FedBy("车间干线"), Named("照明", 20, 0.8, 0.9)};
    main.Kp = 0.9;
    main.Kq = 0.95;
    // The line board is left without these two settings, so the compensation and transformer lines
    // in the report belong to the main board.
    main.Compensation = zelk::CompensationSettings{};
    main.Transformer = zelk::TransformerSettings{};
    // The main board first: the report still prints the line before the board it feeds.
    return LoadSchedule{{main, line}};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // After the loop, start is just past the last CR LF, so it equals the size when the text ends
    // with a line end. EXPECT and not ASSERT, because a fatal assertion cannot stand in a function
    // that returns a value.
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line)
            return true;
    }
    return false;
}

class ScheduleReport : public ::testing::Test {
protected:
    void SetUp() override {
        results_ = zelk::CalculateSchedule(schedule_);
        // A fatal failure in SetUp keeps the test body from running, so no test reads lines_ or
        // results_ of a failed calculation.
        ASSERT_FALSE(results_.Fault) << results_.Fault.Message;
        lines_ = Lines(zelk::ScheduleReportUtf8(schedule_, results_));
    }

    // GoogleTest makes a new fixture object for each test, so a test may change this schedule
    // without affecting the next.
    LoadSchedule schedule_ = TwoLevelSchedule();
    ScheduleResults results_;
    std::vector<std::string> lines_;
};

TEST_F(ScheduleReport, PrintsEachBoardsTableWithItsSubtotalRows) {
    const std::vector<std::string> line = {
        "    配电箱：车间干线（额定电压Ue=0.38kV，三相）",
        "    ┌───┬────────┬───┬─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┐",
        "    │ 序号 │    设备名称    │ 台数 │ 设备容量 │ 需用系数 │ 功率因数 │  tanφ   │ 有功计算 "
        "│ "
        "无功计算 │ 视在计算 │ 计算电流 │",
        "    │      │                │      │  Pe(kW)  │    Kx    │  cosφ   │          │ Pjs(kW)  "
        "│Qjs(kvar) │ Sjs(kVA) │  Ijs(A)  │",
        "    ├───┼────────┼───┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
        "    │   1  │ 机床           │  10  │   50.00  │    0.20  │    0.50  │    1.73  │   10.00  "
        "│   17.32  │   20.00  │   30.39  │",
    };
    const auto first = std::find(lines_.begin(), lines_.end(), line[0]);
    ASSERT_NE(first, lines_.end());
    // The lines are taken by their distance from the heading, so they must follow it directly and
    // in this order. HasLine would accept them anywhere.
    for (std::size_t i = 1; i < line.size(); ++i)
        EXPECT_EQ(first[static_cast<long>(i)], line[i]) << "line " << i;
    // ΣPjs 13.80, ΣQjs 19.12; KΣp 0.95 and KΣq 0.97 give the book's 13.1 kW, 18.5 kvar, 34.5 A.
    EXPECT_TRUE(HasLine(lines_,
                        "    │      │ 合计Σ         │      │   55.00  │          │          │      "
                        "    │   13.80  │   19.12  │          │          │"));
    // The apparent power comes from the rounded P and Q: √(13.11² + 18.55²) = 22.715…, printed
    // 22.72. Unrounded values would give 22.71, and then a current of 34.51 instead of 34.52.
    EXPECT_TRUE(HasLine(lines_,
                        "    │      │ 计算负荷       │      │          │ KΣp=0.95│ KΣq=0.97│      "
                        "    │   13.11  │   18.55  │   22.72  │   34.52  │"));
}

TEST_F(ScheduleReport, PrintsTheFedBoardBeforeTheBoardThatTakesItAndNamesTheFeedingGroup) {
    const auto line =
        std::find(lines_.begin(), lines_.end(), "    配电箱：车间干线（额定电压Ue=0.38kV，三相）");
    const auto main = std::find(lines_.begin(), lines_.end(),
                                "    配电箱：变电所低压母线（额定电压Ue=0.38kV，三相）");
    ASSERT_NE(line, lines_.end());
    ASSERT_NE(main, lines_.end());
    EXPECT_LT(line, main);
    // The fed group carries the line's load: Ps = Pjs = P, Kx 1.
    EXPECT_TRUE(HasLine(lines_,
                        "    │   1  │ 车间干线       │      │   13.11  │    1.00  │    0.58  │    "
                        "1.40  │   13.11  │   18.55  │   22.72  │   34.52  │"));
}

TEST_F(ScheduleReport, PrintsTheCompensationAndTheTransformerAtTheirBoard) {
    // Results keep the order of the schedule, not that of the report: the main board is index 0
    // although it is printed last.
    const zelk::BoardResults& main = results_.Boards[0];
    EXPECT_TRUE(HasLine(lines_, "    无功补偿："));
    EXPECT_TRUE(HasLine(
        lines_, "        补偿容量Qc                   = " + zelk::FormatFixed2(main.Qc) + " kvar"));
    EXPECT_TRUE(HasLine(lines_, "    变压器："));
    EXPECT_TRUE(HasLine(lines_, "        变压器额定容量Sr    = 100 kVA"));
    EXPECT_TRUE(
        HasLine(lines_, "        负荷率β=S'/(n·Sr) = " + zelk::FormatFixed3(main.LoadRate)));
}

TEST_F(ScheduleReport, IsWrittenInGbkWithoutLoss) {
    const zelk::TextReportBytes bytes = zelk::ScheduleReport(schedule_, results_);
    ASSERT_FALSE(bytes.Fault) << bytes.Fault.Message;
    const zelk::GbkResult back = zelk::GbkToUtf8(bytes.Bytes);
    ASSERT_FALSE(back.Fault);
    EXPECT_EQ(back.Text, zelk::ScheduleReportUtf8(schedule_, results_));
}

TEST_F(ScheduleReport, ANameThatGbkCannotHoldIsAFaultAndNoBytes) {
    // Renamed after the calculation, which is harmless to the results: this is a group's name, and
    // no Source refers to it.
    schedule_.Boards[1].Groups[0].Name = "机床😀";
    const zelk::TextReportBytes bytes = zelk::ScheduleReport(schedule_, results_);
    EXPECT_TRUE(bytes.Fault);
    EXPECT_TRUE(bytes.Bytes.empty());
}

TEST(ScheduleReportOrder, FedBoardsComeFirstAndEveryBoardOnce) {
    Board a, b, c, top;
    a.Name = "A";
    b.Name = "B";
    c.Name = "C";
    top.Name = "T";
    top.Groups = {FedBy("B"), FedBy("A")};
    b.Groups = {FedBy("C")};
    const LoadSchedule schedule{{top, a, b, c}};
    // T takes B before A, and B takes C, so following the feeds in group order gives C, B, A, T,
    // which are indices 3, 2, 1, 0. The parentheses keep the preprocessor from splitting the
    // braced list at its commas.
    EXPECT_EQ(zelk::BoardsInReportOrder(schedule), (std::vector<std::size_t>{3, 2, 1, 0}));
}

}  // namespace
