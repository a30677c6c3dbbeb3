/*
 * Lays the whole schedule out once, in the constructor, as a list of rows, so that drawing a page
 * only has to pick from them. AddBoard turns a board's texts from schedule_figures into rows, and
 * Builder stacks them by lowering its Y after each. Y is negative and falls, in hundredths of an
 * inch, so the finished list runs from the top down; Meeting needs that order for its binary
 * search.
 */
#include "output/schedule_drawing.h"

#include <algorithm>
#include <array>

#include "output/schedule_figures.h"
#include "platform/number_text.h"

namespace zelk::report {
namespace {

constexpr const char* kScheduleTitle = "负荷计算书";
constexpr int kLeft = kFrameLeft;
constexpr int kTop = -20;
constexpr int kTitleHeight = 30;
constexpr int kGap = 10;  // above a board's caption
constexpr int kTextInset = 4;

constexpr std::size_t kColumns = kScheduleColumns;
// In ScheduleRow's column order. They add up to 664 units, or 6.64 in; the first three make the
// 200 units that a figure row's label spans.
constexpr std::array<int, kColumns> kWidths = {35, 130, 35, 58, 58, 58, 58, 58, 58, 58, 58};
// The figure rows: the label over the first three columns, the figure and its unit beside it.
constexpr std::size_t kFigureColumn = 3;

using Texts = ScheduleRow;

int ColumnLeft(std::size_t column) {
    int left = kLeft;
    for (std::size_t c = 0; c < column; ++c)
        left += kWidths[c];
    return left;
}

int TableRight() {
    return ColumnLeft(kColumns);
}

// Y is the top edge of the next row, and each method lowers it by the height of the row it adds;
// without that step the next row would be drawn over it.
class Builder {
public:
    std::vector<ScheduleDrawing::Row> Rows;
    int Y = kTop;

    void Free(int height, std::string text, TextPlace place, int left, int right) {
        ScheduleDrawing::Row row{Y, Y - height, {}, {}};
        row.Texts.push_back({{left, Y, right, Y - height}, std::move(text), place});
        Rows.push_back(std::move(row));
        Y -= height;
    }

    void Table(const Texts& texts, bool headings) {
        ScheduleDrawing::Row row{Y, Y - kRowHeight, {}, {}};
        for (std::size_t c = 0; c < kColumns; ++c) {
            const int left = ColumnLeft(c);
            Rect box{left, Y, left + kWidths[c], Y - kRowHeight};
            // The frame takes the box before the inset moves its left edge, so the ruled cell
            // keeps the full column width and only the name shifts.
            row.Frames.push_back(box);
            TextPlace place = TextPlace::Centre;
            if (c == 1 && !headings) {
                place = TextPlace::Left;
                box.Left += kTextInset;
            }
            row.Texts.push_back({box, texts[c], place});
        }
        Rows.push_back(std::move(row));
        Y -= kRowHeight;
    }

    void Figure(const ScheduleFigure& figure) {
        ScheduleDrawing::Row row{Y, Y - kRowHeight, {}, {}};
        const int labelRight = ColumnLeft(kFigureColumn);
        const int valueRight = ColumnLeft(kFigureColumn + 1);
        const int unitRight = ColumnLeft(kFigureColumn + 2);
        row.Frames = {{kLeft, Y, labelRight, Y - kRowHeight},
                      {labelRight, Y, valueRight, Y - kRowHeight},
                      {valueRight, Y, unitRight, Y - kRowHeight}};
        row.Texts.push_back(
            {{kLeft + kTextInset, Y, labelRight, Y - kRowHeight}, figure.Label, TextPlace::Left});
        row.Texts.push_back({row.Frames[1], figure.Value, TextPlace::Centre});
        row.Texts.push_back({row.Frames[2], figure.Unit, TextPlace::Centre});
        Rows.push_back(std::move(row));
        Y -= kRowHeight;
    }
};

void AddBoard(Builder& b, const Board& board, const BoardResults& r) {
    // The gap belongs to no row, so nothing is drawn in it.
    b.Y -= kGap;
    b.Free(kRowHeight, BoardCaption(board), TextPlace::Left, kLeft, TableRight());
    b.Table(ScheduleHeadingRow(), true);
    b.Table(ScheduleUnitRow(), true);
    for (std::size_t g = 0; g < board.Groups.size(); ++g)
        b.Table(ScheduleGroupRow(g, board.Groups[g]), false);
    b.Table(ScheduleSumRow(r), false);
    b.Table(ScheduleLoadRow(r), false);
    b.Figure({"功率因数cosφ", FormatFixed3(r.CosPhi), ""});
    for (const ScheduleFigure& f : CompensationFigures(board, r))
        b.Figure(f);
    for (const ScheduleFigure& f : TransformerFigures(board, r))
        b.Figure(f);
}

}  // namespace

ScheduleDrawing::ScheduleDrawing(const LoadSchedule& schedule, const ScheduleResults& results) {
    Builder b;
    b.Free(kTitleHeight, kScheduleTitle, TextPlace::Centre, kLeft, TableRight());
    for (const std::size_t board : BoardsInReportOrder(schedule)) {
        // Results are matched to boards by index; a board past their end is left out.
        if (board < results.Boards.size())
            AddBoard(b, schedule.Boards[board], results.Boards[board]);
    }
    for (const std::string& note : results.Notes)
        b.Free(kRowHeight, "注：" + note, TextPlace::Left, kLeft, TableRight());
    rows_ = std::move(b.Rows);
    width_ = TableRight() + kLeft;
    // Y now lies at the foot of the last row, so -b.Y is the depth used. ReportPageCount takes
    // kMargin off again to count pages by that depth.
    height_ = -b.Y + kMargin;
}

// The band runs down from top to bottom, so top is the larger number. A row that only touches the
// band is left out: the title spans -20 to -50, and with top = -50 the test -50 >= -50 passes over
// it.
DrawingPart ScheduleDrawing::Meeting(int top, int bottom) const {
    DrawingPart part;
    // Rows go downwards: the first that reaches below the band's top, up to the last that begins
    // above its bottom.
    auto first = std::partition_point(rows_.begin(), rows_.end(),
                                      [top](const Row& row) { return row.Bottom >= top; });
    for (auto row = first; row != rows_.end() && row->Top > bottom; ++row) {
        part.Frames.insert(part.Frames.end(), row->Frames.begin(), row->Frames.end());
        part.Texts.insert(part.Texts.end(), row->Texts.begin(), row->Texts.end());
    }
    return part;
}

std::string ScheduleDrawing::Title() const {
    return kScheduleTitle;
}

}  // namespace zelk::report
