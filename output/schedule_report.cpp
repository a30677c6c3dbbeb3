/*
 * Writes the schedule as plain text with tables ruled in box characters, for a fixed-pitch font in
 * which a Chinese character is two columns wide. NameWidth measures the group names first, one
 * BoxTable is built from the result, and BoardBlock uses it for each board, so all tables have the
 * same width. Padding is counted in such columns by ReportWidth, not in bytes. The text stays
 * UTF-8 until ScheduleReport hands it to EncodeReport.
 */
#include "output/schedule_report.h"

#include <algorithm>
#include <array>
#include <vector>

#include "output/schedule_figures.h"
#include "platform/number_text.h"

namespace zelk {
namespace {

// The line ends are complete as they stand; a text-mode stream on Windows would add a second
// carriage return.
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kIndent = "    ";
constexpr const char* kTitle = "负荷计算书";
constexpr std::size_t kTitleIndent = 40;

constexpr std::size_t kColumns = kScheduleColumns;
constexpr std::size_t kNameColumn = kScheduleNameColumn;
// Inner widths in report columns; every one even, since a rule character is two columns wide.
constexpr std::size_t kNumberWidth = 6;
constexpr std::size_t kCountWidth = 6;
constexpr std::size_t kValueWidth = 10;
constexpr std::size_t kMinNameWidth = 16;

using Row = ScheduleRow;

std::string Line(const std::string& text) {
    return text + kLineEnd;
}

std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

// Numbers to the right with two blanks after them, as the calculation's report has them; texts
// to the left after one blank; headings centred.
enum class Align { Left, Right, Centre };

// A text that fills or exceeds the width is returned uncut, so the borders to its right shift but
// no figure is lost. Past that test width - used is at least 1, which keeps the unsigned
// subtractions below from wrapping.
std::string Padded(const std::string& text, std::size_t width, Align align) {
    const std::size_t used = ReportWidth(text);
    if (used >= width)
        return text;
    switch (align) {
        case Align::Left:
            return " " + text + Spaces(width - used - 1);
        case Align::Right:
            // The two blanks are given up when they do not fit: KΣp=0.95 takes 9 of 10 columns and
            // gets one blank before it and none after.
            return used + 2 >= width ? Spaces(width - used) + text
                                     : Spaces(width - used - 2) + text + "  ";
        case Align::Centre:
            break;
    }
    // An odd blank goes to the right: cosφ is 5 columns wide, so in 10 it gets 2 before and 3
    // after.
    const std::size_t left = (width - used) / 2;
    return Spaces(left) + text + Spaces(width - used - left);
}

class BoxTable {
public:
    explicit BoxTable(std::size_t nameWidth)
        : widths_{kNumberWidth, nameWidth,   kCountWidth, kValueWidth, kValueWidth, kValueWidth,
                  kValueWidth,  kValueWidth, kValueWidth, kValueWidth, kValueWidth} {}

    // The corner and junction characters are two columns wide, like the │ in Cells, so rules and
    // rows line up. A width of 10 takes five rule characters.
    std::string Rule(const char* left, const char* between, const char* right) const {
        std::string line = kIndent;
        line += left;
        for (std::size_t c = 0; c < kColumns; ++c) {
            if (c > 0)
                line += between;
            for (std::size_t i = 0; i < widths_[c] / 2; ++i)
                line += "─";
        }
        line += right;
        return Line(line);
    }

    std::string Cells(const Row& row, bool headings) const {
        std::string line = kIndent;
        line += "│";
        for (std::size_t c = 0; c < kColumns; ++c) {
            const Align align = headings           ? Align::Centre
                                : c == kNameColumn ? Align::Left
                                                   : Align::Right;
            line += Padded(row[c], widths_[c], align);
            line += "│";
        }
        return Line(line);
    }

private:
    std::array<std::size_t, kColumns> widths_;
};

// Only group names are measured, since the heading and the two subtotal labels fit the minimum of
// 16. The 2 added leaves a blank on either side.
std::size_t NameWidth(const LoadSchedule& schedule) {
    std::size_t width = kMinNameWidth;
    for (const Board& board : schedule.Boards) {
        for (const EquipmentGroup& g : board.Groups)
            width = std::max(width, ReportWidth(ScheduleGroupName(g)) + 2);
    }
    // Rounds an odd width up, as Rule halves it: a name of 17 columns gives 19, then 20.
    return width + width % 2;
}

std::string FigureLines(const char* heading, const std::vector<ScheduleFigure>& figures) {
    // No figures means no heading either, so a board without compensation or a transformer shows
    // no trace of it.
    if (figures.empty())
        return {};
    std::size_t labelWidth = 0;
    for (const ScheduleFigure& f : figures)
        labelWidth = std::max(labelWidth, ReportWidth(f.Label));
    std::string text = Line(std::string(kIndent) + heading);
    for (const ScheduleFigure& f : figures) {
        // Labels are filled up to the widest one so that the equals signs stand in one column;
        // that maximum also keeps the subtraction from going below zero.
        std::string line = std::string(kIndent) + kIndent + f.Label +
                           Spaces(labelWidth - ReportWidth(f.Label)) + " = " + f.Value;
        if (!f.Unit.empty())
            line += " " + f.Unit;
        text += Line(line);
    }
    return text;
}

std::string BoardBlock(const Board& board, const BoardResults& r, const BoxTable& table) {
    std::string text = Line(std::string(kIndent) + BoardCaption(board));
    text += table.Rule("┌", "┬", "┐");
    text += table.Cells(ScheduleHeadingRow(), true);
    text += table.Cells(ScheduleUnitRow(), true);
    text += table.Rule("├", "┼", "┤");
    for (std::size_t g = 0; g < board.Groups.size(); ++g)
        text += table.Cells(ScheduleGroupRow(g, board.Groups[g]), false);
    text += table.Rule("├", "┼", "┤");
    text += table.Cells(ScheduleSumRow(r), false);
    text += table.Cells(ScheduleLoadRow(r), false);
    text += table.Rule("└", "┴", "┘");
    text += Line(std::string(kIndent) + kIndent + "功率因数cosφ = " + FormatFixed3(r.CosPhi));
    text += FigureLines("无功补偿：", CompensationFigures(board, r));
    text += FigureLines("变压器：", TransformerFigures(board, r));
    return text + Line("");
}

}  // namespace

// Counts characters by their first bytes: ASCII is one column, any other lead byte two, and
// continuation bytes (0x80 to 0xBF) nothing. So tanφ is 3 + 2 = 5, though it has 5 bytes only by
// chance: 序号 has 6 bytes and 4 columns.
std::size_t ReportWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xE5 is negative and would pass for ASCII without
        // the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            ++width;
        else if (byte >= 0xC0)  // the lead byte of a character: two columns in GBK
            width += 2;
    }
    return width;
}

std::string ScheduleReportUtf8(const LoadSchedule& schedule, const ScheduleResults& results) {
    const BoxTable table(NameWidth(schedule));
    std::string text = Line("") + Line(Spaces(kTitleIndent) + kTitle) + Line("");
    for (const std::size_t b : BoardsInReportOrder(schedule)) {
        // Same guard as in the drawing, so both reports leave out the same boards.
        if (b < results.Boards.size())
            text += BoardBlock(schedule.Boards[b], results.Boards[b], table);
    }
    for (const std::string& note : results.Notes)
        text += Line(std::string(kIndent) + "注：" + note);
    return text;
}

TextReportBytes ScheduleReport(const LoadSchedule& schedule, const ScheduleResults& results) {
    return EncodeReport(ScheduleReportUtf8(schedule, results));
}

}  // namespace zelk
