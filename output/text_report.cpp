#include "output/text_report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/gbk_codec.h"
#include "platform/number_text.h"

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
constexpr const char* kRowStart = "    │";
constexpr const char* kTotalsStart = "    │ 总计 │";
constexpr const char* kTotalsNoFactors = "  │     ---  │     ---  │";

// "%8.2f" and "%4d".
constexpr std::size_t kValueWidth = 8;
constexpr std::size_t kNumberWidth = 4;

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

// The report's fixed texts, line ends included, in the encoding of the report. The numbers are
// ASCII, the same bytes in UTF-8 and in GBK, so a report is these pieces and its numbers.
struct ReportTexts {
    std::string Head;  // from the first line down to the separator above the groups
    std::string RowStart;
    std::string CellEnd;
    std::string RowEnd;      // the last cell's end and the line end
    std::string TotalsHead;  // the separator below the groups and the totals row's start
    std::string TotalsNoFactors;
    std::string Foot;  // the totals row's end and the bottom border

    template <typename Encode>
    ReportTexts Encoded(Encode encode) const {
        return {encode(Head),       encode(RowStart),        encode(CellEnd), encode(RowEnd),
                encode(TotalsHead), encode(TotalsNoFactors), encode(Foot)};
    }
};

std::string Line(std::string_view text) {
    return std::string(text) + kLineEnd;
}

ReportTexts Utf8Texts() {
    ReportTexts t;
    t.Head = Line("") + Line(std::string(kTitleIndent, ' ') + kTitle) + Line("") +
             Line(Rule(kTopBorder)) + Line(FixedTextRow(kHeadings)) + Line(FixedTextRow(kUnits)) +
             Line(Rule(kSeparator));
    t.RowStart = kRowStart;
    t.CellEnd = kCellEnd;
    t.RowEnd = Line(kCellEnd);
    t.TotalsHead = Line(Rule(kSeparator)) + kTotalsStart;
    t.TotalsNoFactors = kTotalsNoFactors;
    t.Foot = Line(kCellEnd) + Line(Rule(kBottomBorder));
    return t;
}

// The fixed texts in GBK, encoded once the encoding succeeds; a GBK character's bytes do not
// depend on its neighbours. A failed encoding is never kept: that report fails with its fault, and
// the next one encodes them anew. Null, with the first fault met, when they cannot be had.
const ReportTexts* GbkTexts(TextReportFault& fault) {
    static std::mutex mutex;
    static std::unique_ptr<const ReportTexts> encoded;
    const std::lock_guard<std::mutex> hold(mutex);
    if (encoded)
        return encoded.get();
    auto texts =
        std::make_unique<ReportTexts>(Utf8Texts().Encoded([&fault](const std::string& utf8) {
            TextReportBytes piece = EncodeReport(utf8);
            if (piece.Fault && !fault)
                fault = piece.Fault;
            return std::move(piece.Bytes);
        }));
    if (fault)
        return nullptr;
    encoded = std::move(texts);
    return encoded.get();
}

// Room for a group's row: 100 bytes in GBK, 111 in UTF-8, line end included; more when a value
// is wider than its cell.
constexpr std::size_t kRowBytes = 111;
constexpr std::size_t kMaxRowBytes = 64 + 9 * (16 + kFixed2MaxLength);

// A short fixed piece of a row, copied with one copy of fixed size.
struct Piece {
    static constexpr std::size_t kRoom = 16;
    char Bytes[kRoom] = {};
    std::size_t Size = 0;

    explicit Piece(const std::string& text) : Size(std::min(text.size(), kRoom)) {
        std::memcpy(Bytes, text.data(), Size);
    }
};

// Writes the piece at out, where the row has room for Piece::kRoom bytes at least.
char* Put(char* out, const Piece& piece) {
    std::memcpy(out, piece.Bytes, Piece::kRoom);
    return out + piece.Size;
}

struct RowPieces {
    Piece Start;
    Piece CellEnd;
    Piece End;

    explicit RowPieces(const ReportTexts& t)
        : Start(t.RowStart), CellEnd(t.CellEnd), End(t.RowEnd) {}
};

// A group's row, written in one piece into the report.
void AddGroupRow(std::string& text, const RowPieces& pieces, long long number,
                 const EquipmentGroup& g) {
    char row[kMaxRowBytes];
    char* out = Put(row, pieces.Start);
    out = WriteInteger(out, number, kNumberWidth);
    for (double value : {g.Ps, g.Kx, g.CosPhi, g.Pjs, g.Qjs, g.Sjs, g.Ijs}) {
        out = Put(out, pieces.CellEnd);
        out = WriteFixed2(out, value, kValueWidth);
    }
    out = Put(out, pieces.End);
    text.append(row, out);
}

std::string Report(const LoadCalculation& calc, const ReportTexts& t) {
    std::string text;
    text.reserve(t.Head.size() + (calc.Groups.size() + 4) * kRowBytes);
    text += t.Head;
    const RowPieces pieces(t);
    long long number = 0;
    for (const auto& group : calc.Groups)
        AddGroupRow(text, pieces, ++number, *group);
    const ReportTotals totals = calc.Totals();
    text += t.TotalsHead;
    AppendFixed2(text, totals.Capacity, kValueWidth);
    text += t.TotalsNoFactors;
    AppendFixed2(text, totals.P, kValueWidth);
    for (double value : {totals.Q, totals.S, totals.I}) {
        text += t.CellEnd;
        AppendFixed2(text, value, kValueWidth);
    }
    text += t.Foot;
    return text;
}

}  // namespace

std::string TextReportUtf8(const LoadCalculation& calc) {
    return Report(calc, Utf8Texts());
}

TextReportBytes EncodeReport(std::string_view utf8) {
    GbkResult gbk = Utf8ToGbk(utf8);
    // A converter that cannot be had is said as such, with its cause, not as a character.
    if (gbk.Fault.What == GbkFaultKind::Unavailable)
        return {{},
                FaultFrom(TextReportFaultKind::NotGbk, gbk.Fault,
                          gbk.Fault.Message + "计算书没有写出。")};
    if (gbk.Fault)
        return {{}, {TextReportFaultKind::NotGbk, FileStep::None, 0, gbk.Fault.Message}};
    return {std::move(gbk.Text), {}};
}

TextReportBytes TextReport(const LoadCalculation& calc) {
    TextReportFault fault;
    const ReportTexts* gbk = GbkTexts(fault);
    if (gbk == nullptr)
        return {{}, fault};
    return {Report(calc, *gbk), {}};
}

}  // namespace zelk
