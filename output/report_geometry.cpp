/*
 * Lays out the report's grid and fills its cells, both by row number: headings in rows 0 and 1,
 * then the groups, then the totals. LayOutReport fixes the ruling from a group count; CellsMeeting
 * then takes the rows touching a band from RowsMeeting and pairs each CellBox with its text from
 * RowTexts. The frame and the calculation must have the same number of groups, because RowsMeeting
 * places the totals row by the frame and RowTexts by the calculation.
 */
#include "output/report_geometry.h"

#include <algorithm>

#include "platform/number_text.h"

namespace zelk::report {
namespace {

constexpr std::array<const char*, kColumnCount> kHeadings = {
    "序号", "设备容量", "需用系数", "功率因数", "有功计算", "无功计算", "视在计算", "计算电流",
};
constexpr std::array<const char*, kColumnCount> kUnits = {
    "", "kW", "Kx", "Cosφ", "负荷kW", "负荷kvar", "负荷kVA", "A",
};
constexpr const char* kTotalsName = "总计";
constexpr const char* kNoValue = "---";

constexpr int kTitleLeft = 230;
constexpr int kTitleTop = -10;

// Y falls as rows go down: row 3 starts at -50 - 20 × 3 = -110. A row's bottom is the next row's
// top, so the row count gives the frame's bottom edge.
int RowTop(int row) {
    return kFrameTop - kRowHeight * row;
}

std::array<std::string, kColumnCount> FixedTexts(
    const std::array<const char*, kColumnCount>& texts) {
    std::array<std::string, kColumnCount> row;
    std::copy(texts.begin(), texts.end(), row.begin());
    return row;
}

// The order of the values must follow kHeadings and kUnits, as columns are matched by position
// alone.
std::array<std::string, kColumnCount> GroupTexts(int index, const EquipmentGroup& g) {
    return {ShowInteger(index + 1), FormatFixed2(g.Ps),  FormatFixed2(g.Kx),
            FormatFixed2(g.CosPhi), FormatFixed2(g.Pjs), FormatFixed2(g.Qjs),
            FormatFixed2(g.Sjs),    FormatFixed2(g.Ijs)};
}

std::array<std::string, kColumnCount> TotalsTexts(const ReportTotals& t) {
    return {kTotalsName,       FormatFixed2(t.Capacity), kNoValue,          kNoValue,
            FormatFixed2(t.P), FormatFixed2(t.Q),        FormatFixed2(t.S), FormatFixed2(t.I)};
}

}  // namespace

ReportFrame LayOutReport(int groupCount) {
    ReportFrame f;
    f.GroupCount = std::max(groupCount, 0);
    // Four groups give 4 + 2 + 1 = 7 rows, a frame bottom at -190 and a height of 50 + 140 + 50 =
    // 240.
    f.RowCount = f.GroupCount + kHeadingRowCount + 1;
    f.TitleTopLeft = {kTitleLeft, kTitleTop};
    const int bottom = RowTop(f.RowCount);
    f.Frame = {kFrameLeft, kFrameTop, kFrameRight, bottom};
    const int underHeadings = RowTop(kHeadingRowCount);
    const int aboveTotals = RowTop(f.TotalsRow());
    f.Lines.push_back({{kFrameLeft, underHeadings}, {kFrameRight, underHeadings}});
    f.Lines.push_back({{kFrameLeft, aboveTotals}, {kFrameRight, aboveTotals}});
    for (int i = 1; i < kColumnCount; ++i) {
        const int x = kFrameLeft + kColumnWidth * i;
        f.Lines.push_back({{x, kFrameTop}, {x, bottom}});
    }
    f.Width = kFrameRight + kFrameLeft;
    f.Height = -kFrameTop + kRowHeight * f.RowCount + kMargin;
    return f;
}

Rect CellBox(int row, int column) {
    const int left = kFrameLeft + kColumnWidth * column;
    return {left, RowTop(row), left + kColumnWidth, RowTop(row + 1)};
}

// Both comparisons in the test are strict, so a row that only touches the band's edge is left out.
std::vector<int> RowsMeeting(const ReportFrame& frame, int top, int bottom) {
    // A row meets the band when it reaches above its bottom and below its top.
    auto meets = [&](int row) { return RowTop(row) > bottom && RowTop(row + 1) < top; };
    std::vector<int> rows;
    for (int row = 0; row < kHeadingRowCount; ++row) {
        if (meets(row))
            rows.push_back(row);
    }
    if (meets(frame.TotalsRow()))
        rows.push_back(frame.TotalsRow());
    // The group rows meeting the band are consecutive: find their ends without visiting the rest.
    const int firstGroupRow = kHeadingRowCount;
    const int lastGroupRow = frame.TotalsRow() - 1;
    // The divisions turn the band's edges into row numbers: a band from -100 to -150 gives rows 2
    // to 5, and meets() then drops row 5, whose top is exactly -150. Without groups the last row
    // is 1 and the first 2, so the loop does not run.
    const int first = std::max(firstGroupRow, (kFrameTop - top) / kRowHeight);
    const int last = std::min(lastGroupRow, (kFrameTop - bottom) / kRowHeight);
    for (int row = first; row <= last; ++row) {
        if (meets(row))
            rows.push_back(row);
    }
    return rows;
}

std::array<std::string, kColumnCount> RowTexts(const LoadCalculation& calc,
                                               const ReportTotals& totals, int row) {
    const int groupCount = static_cast<int>(calc.Groups.size());
    if (row == 0)
        return FixedTexts(kHeadings);
    if (row == 1)
        return FixedTexts(kUnits);
    // Tested before the group lookup, since this row has no group behind it; with no groups it is
    // row 2.
    if (row == groupCount + kHeadingRowCount)
        return TotalsTexts(totals);
    const int index = row - kHeadingRowCount;
    return GroupTexts(index, *calc.Groups.at(index));
}

std::vector<Cell> CellsMeeting(const LoadCalculation& calc, const ReportFrame& frame, int top,
                               int bottom) {
    const std::vector<int> rows = RowsMeeting(frame, top, bottom);
    const bool withTotals = std::find(rows.begin(), rows.end(), frame.TotalsRow()) != rows.end();
    // The default totals reach no text, as RowTexts reads them for the totals row alone.
    const ReportTotals totals = withTotals ? calc.Totals() : ReportTotals{};
    std::vector<Cell> cells;
    cells.reserve(rows.size() * kColumnCount);
    for (int row : rows) {
        std::array<std::string, kColumnCount> texts = RowTexts(calc, totals, row);
        for (int column = 0; column < kColumnCount; ++column)
            cells.push_back({row, column, CellBox(row, column), std::move(texts[column])});
    }
    return cells;
}

}  // namespace zelk::report
