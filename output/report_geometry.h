// The printed report's drawing as plain data: a title, a ruled frame with eight columns, two
// heading rows, one row per equipment group and a totals row. Units are hundredths of an inch,
// x to the right and y upward, the origin at the drawing's top-left corner, so everything below
// it has a negative y. The same drawing goes to the screen, the preview and the printer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calc/load_calculation.h"

namespace zelk::report {

inline constexpr int kRowHeight = 20;
inline constexpr int kColumnWidth = 75;
inline constexpr int kColumnCount = 8;
inline constexpr int kHeadingRowCount = 2;
inline constexpr int kFrameLeft = 30;
inline constexpr int kFrameTop = -50;
inline constexpr int kFrameRight = kFrameLeft + kColumnCount * kColumnWidth;  // 630
// The margin kept free around the frame on the left, right and below it.
inline constexpr int kMargin = 50;
// The cell font's height: the dialog's 9-point font, whose 12 pixels are taken as 0.12 in.
inline constexpr int kFontHeight = 12;

inline constexpr const char* kTitle = "需用系数法负荷计算结果:";

struct Point {
    int X = 0;
    int Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Line {
    Point From;
    Point To;
    friend bool operator==(const Line&, const Line&) = default;
};

// Top lies above Bottom: Top > Bottom.
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One text, drawn on a single line, centred in its box both ways and cut at the box's edges.
struct Cell {
    int Row = 0;
    int Column = 0;
    Rect Box;
    std::string Text;
};

// The parts of the drawing that do not depend on the values: everything but the cell texts.
struct ReportFrame {
    int GroupCount = 0;
    int RowCount = 0;  // two heading rows, one per group, the totals row
    Point TitleTopLeft;
    Rect Frame;
    // Drawn in this order: under the heading rows, above the totals row, the seven column lines.
    std::vector<Line> Lines;
    int Width = 0;   // the whole drawing with its margins: 660
    int Height = 0;  // 20 × N + 160

    int TotalsRow() const { return RowCount - 1; }
};

ReportFrame LayOutReport(int groupCount);

// The box of the cell in row `row` (0 at the top) and column `column` (0 at the left).
Rect CellBox(int row, int column);

// The rows that meet the band from y = `top` down to y = `bottom` (top ≥ bottom), in the order
// they are drawn: the heading rows, then the totals row, then the groups from the first.
std::vector<int> RowsMeeting(const ReportFrame& frame, int top, int bottom);

// The eight texts of a row. The totals row needs `totals`; the other rows ignore it.
std::array<std::string, kColumnCount> RowTexts(const LoadCalculation& calc,
                                               const ReportTotals& totals, int row);

// Every cell of the rows that meet the band, in drawing order. The totals are worked out only
// when the totals row is among them.
std::vector<Cell> CellsMeeting(const LoadCalculation& calc, const ReportFrame& frame, int top,
                               int bottom);

}  // namespace zelk::report
