#include "output/text_report.h"

#include <array>
#include <cstddef>
#include <utility>

#include "platform/number_text.h"
#include "platform/gbk_codec.h"

namespace zelk {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kIndent = "    ";
constexpr const char* kTitle = "需用系数法负荷计算结果:";
constexpr std::size_t kTitleIndent = 33;

// Column 1 is 6 bytes wide inside, columns 2 to 8 are 10: three and five box lines of two bytes.
constexpr int kValueColumns = 7;
constexpr int kNumberColumnRules = 3;
constexpr int kValueColumnRules = 5;

constexpr std::array<const char*, 8> kHeadings = {
    " 序号 ",     " 设备容量 ", " 需用系数 ", " 功率因数 ",
    " 有功计算 ", " 无功计算 ", " 视在计算 ", " 计算电流 ",
};
constexpr std::array<const char*, 8> kUnits = {
    "      ",     "    kW    ", "    Kx    ", "   Cosφ  ",
    "  负荷kW  ", " 负荷kvar ", " 负荷kVA  ", "    A     ",
};

// Each value is followed by two spaces and the vertical line, which closes its cell.
constexpr const char* kCellEnd = "  │";

struct RuleChars {
    const char* Left;
    const char* Between;
    const char* Right;
};
constexpr RuleChars kTopBorder{"┌", "┬", "┐"};
constexpr RuleChars kSeparator{"├", "┼", "┤"};
constexpr RuleChars kBottomBorder{"└", "┴", "┘"};

std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Right-aligned in at least `width` characters, as printf's field width does: a longer text
// is kept whole and widens its cell.
std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string Fixed8(double value) {
    return PadLeft(FormatFixed2(value), 8);
}

std::string Integer4(int value) {
    return PadLeft(ShowInteger(value), 4);
}

std::string Rule(const RuleChars& chars) {
    std::string line = kIndent;
    line += chars.Left;
    line += Repeat("─", kNumberColumnRules);
    for (int column = 0; column < kValueColumns; ++column) {
        line += chars.Between;
        line += Repeat("─", kValueColumnRules);
    }
    line += chars.Right;
    return line;
}

std::string FixedTextRow(const std::array<const char*, 8>& insides) {
    std::string line = kIndent;
    line += "│";
    for (const char* inside : insides) {
        line += inside;
        line += "│";
    }
    return line;
}

std::string GroupRow(int number, const EquipmentGroup& g) {
    std::string line = kIndent;
    line += "│";
    for (const std::string& cell : {Integer4(number), Fixed8(g.Ps), Fixed8(g.Kx), Fixed8(g.CosPhi),
                                    Fixed8(g.Pjs), Fixed8(g.Qjs), Fixed8(g.Sjs), Fixed8(g.Ijs)}) {
        line += cell;
        line += kCellEnd;
    }
    return line;
}

std::string TotalsRow(const ReportTotals& totals) {
    std::string line = kIndent;
    line += "│ 总计 │";
    line += Fixed8(totals.Capacity);
    line += "  │     ---  │     ---  │";
    for (double value : {totals.P, totals.Q, totals.S, totals.I}) {
        line += Fixed8(value);
        line += kCellEnd;
    }
    return line;
}

void AddLine(std::string& text, std::string_view line) {
    text += line;
    text += kLineEnd;
}

}  // namespace

std::string TextReportUtf8(const LoadCalculation& calc) {
    std::string text;
    AddLine(text, "");
    AddLine(text, std::string(kTitleIndent, ' ') + kTitle);
    AddLine(text, "");
    AddLine(text, Rule(kTopBorder));
    AddLine(text, FixedTextRow(kHeadings));
    AddLine(text, FixedTextRow(kUnits));
    AddLine(text, Rule(kSeparator));
    int number = 0;
    for (const auto& group : calc.Groups)
        AddLine(text, GroupRow(++number, *group));
    AddLine(text, Rule(kSeparator));
    AddLine(text, TotalsRow(calc.Totals()));
    AddLine(text, Rule(kBottomBorder));
    return text;
}

std::string EncodeReport(std::string_view utf8) {
    GbkResult gbk = Utf8ToGbk(utf8);
    if (!gbk.Ok)
        throw ReportEncodingError(GbkFailureMessage(utf8, gbk.Offset));
    return std::move(gbk.Text);
}

std::string TextReport(const LoadCalculation& calc) {
    return EncodeReport(TextReportUtf8(calc));
}

}  // namespace zelk
