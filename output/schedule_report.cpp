#include "output/schedule_report.h"

#include <algorithm>
#include <array>
#include <vector>

#include "output/schedule_figures.h"
#include "platform/number_text.h"

namespace zelk {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kIndent = "    ";
constexpr const char* kTitle = "负荷计算书";
constexpr std::size_t kTitleIndent = 40;

constexpr std::size_t kColumns = 11;
constexpr std::size_t kNameColumn = 1;
// Inner widths in report columns; every one even, since a rule character is two columns wide.
constexpr std::size_t kNumberWidth = 6;
constexpr std::size_t kCountWidth = 6;
constexpr std::size_t kValueWidth = 10;
constexpr std::size_t kMinNameWidth = 16;

constexpr std::array<const char*, kColumns> kHeadings = {
    "序号", "设备名称", "台数",     "设备容量", "需用系数", "功率因数",
    "tanφ", "有功计算", "无功计算", "视在计算", "计算电流",
};
constexpr std::array<const char*, kColumns> kUnits = {
    "", "", "", "Pe(kW)", "Kx", "cosφ", "", "Pjs(kW)", "Qjs(kvar)", "Sjs(kVA)", "Ijs(A)",
};

using Row = std::array<std::string, kColumns>;

std::string Line(const std::string& text) {
    return text + kLineEnd;
}

std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

// Numbers to the right with two blanks after them, as the calculation's report has them; texts
// to the left after one blank; headings centred.
enum class Align { Left, Right, Centre };

std::string Padded(const std::string& text, std::size_t width, Align align) {
    const std::size_t used = ReportWidth(text);
    if (used >= width)
        return text;
    switch (align) {
        case Align::Left:
            return " " + text + Spaces(width - used - 1);
        case Align::Right:
            return used + 2 >= width ? Spaces(width - used) + text
                                     : Spaces(width - used - 2) + text + "  ";
        case Align::Centre:
            break;
    }
    const std::size_t left = (width - used) / 2;
    return Spaces(left) + text + Spaces(width - used - left);
}

class BoxTable {
public:
    explicit BoxTable(std::size_t nameWidth)
        : widths_{kNumberWidth, nameWidth,   kCountWidth, kValueWidth, kValueWidth, kValueWidth,
                  kValueWidth,  kValueWidth, kValueWidth, kValueWidth, kValueWidth} {}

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

Row HeadingRow(const std::array<const char*, kColumns>& texts) {
    Row row;
    std::copy(texts.begin(), texts.end(), row.begin());
    return row;
}

std::string GroupName(const EquipmentGroup& g) {
    return g.Name.empty() ? g.Source : g.Name;
}

Row GroupRow(std::size_t index, const EquipmentGroup& g) {
    return {ShowInteger(static_cast<long long>(index + 1)),
            GroupName(g),
            g.Count ? ShowInteger(*g.Count) : std::string(),
            FormatFixed2(g.Ps),
            FormatFixed2(g.Kx),
            FormatFixed2(g.CosPhi),
            FormatFixed2(GroupTanPhi(g)),
            FormatFixed2(g.Pjs),
            FormatFixed2(g.Qjs),
            FormatFixed2(g.Sjs),
            FormatFixed2(g.Ijs)};
}

Row SumRow(const BoardResults& r) {
    Row row;
    row[kNameColumn] = "合计Σ";
    row[3] = FormatFixed2(r.Capacity);
    row[7] = FormatFixed2(r.SumPjs);
    row[8] = FormatFixed2(r.SumQjs);
    return row;
}

Row LoadRow(const BoardResults& r) {
    Row row;
    row[kNameColumn] = "计算负荷";
    row[4] = "KΣp=" + ShowDouble(r.Kp);
    row[5] = "KΣq=" + ShowDouble(r.Kq);
    row[7] = FormatFixed2(r.P);
    row[8] = FormatFixed2(r.Q);
    row[9] = FormatFixed2(r.S);
    row[10] = FormatFixed2(r.I);
    return row;
}

std::size_t NameWidth(const LoadSchedule& schedule) {
    std::size_t width = kMinNameWidth;
    for (const Board& board : schedule.Boards) {
        for (const EquipmentGroup& g : board.Groups)
            width = std::max(width, ReportWidth(GroupName(g)) + 2);
    }
    return width + width % 2;
}

std::string FigureLines(const char* heading, const std::vector<ScheduleFigure>& figures) {
    if (figures.empty())
        return {};
    std::size_t labelWidth = 0;
    for (const ScheduleFigure& f : figures)
        labelWidth = std::max(labelWidth, ReportWidth(f.Label));
    std::string text = Line(std::string(kIndent) + heading);
    for (const ScheduleFigure& f : figures) {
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
    text += table.Cells(HeadingRow(kHeadings), true);
    text += table.Cells(HeadingRow(kUnits), true);
    text += table.Rule("├", "┼", "┤");
    for (std::size_t g = 0; g < board.Groups.size(); ++g)
        text += table.Cells(GroupRow(g, board.Groups[g]), false);
    text += table.Rule("├", "┼", "┤");
    text += table.Cells(SumRow(r), false);
    text += table.Cells(LoadRow(r), false);
    text += table.Rule("└", "┴", "┘");
    text += Line(std::string(kIndent) + kIndent + "功率因数cosφ = " + FormatFixed3(r.CosPhi));
    text += FigureLines("无功补偿：", CompensationFigures(board, r));
    text += FigureLines("变压器：", TransformerFigures(board, r));
    return text + Line("");
}

}  // namespace

std::size_t ReportWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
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
