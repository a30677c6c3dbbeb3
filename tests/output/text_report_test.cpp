/*
 * Feeds calculations with known group results to the plain report and checks its text, its GBK
 * bytes and its faults. Layout is checked on the GBK form, where a Chinese or box character takes
 * two bytes and so lines up with two ASCII columns; figures are mostly checked on the UTF-8 form,
 * which is easier to read in a failure. Two groups with a hand-written report serve as the
 * reference that several tests share. The remaining tests vary one thing at a time: voltage, cell
 * width, group count, locale or the converter.
 */
#include "output/text_report.h"

#include <cerrno>
#include <clocale>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gbk_codec.h"
#include "tests/support/decimal_comma_locale.h"

namespace {

// A calculation whose groups hold the given records, results included, as Calculate left them.
struct Calc : LoadCalculation {
    // Elements of an initializer list are const and cannot be moved from, so the calculation gets
    // its own copy of each group. The count is set after the groups are in; a test that adds
    // groups later must set GroupCount again.
    Calc(std::initializer_list<EquipmentGroup> groups, double kt, const char* ue) {
        for (const EquipmentGroup& g : groups)
            AddGroup(std::make_unique<EquipmentGroup>(g));
        GroupCount = static_cast<int>(Groups.size());
        Kt = kt;
        ChooseVoltage(ue);
    }
};

// In order: capacity, Kx, cosφ, an unused zero, then P, Q, S and current. The results are given
// ready-made, so the tests depend on the report's own arithmetic for the totals row alone.
const EquipmentGroup kGroup1(100, 0.7, 0.8, 0, 70.00, 52.50, 87.50, 132.94);
const EquipmentGroup kGroup2(50, 0.5, 0.6, 0, 25.00, 33.33, 41.67, 63.31);

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The search resumes two bytes on, past both CR and LF, so two line ends in a row yield an
    // empty line, as the report's first and third lines need.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// Usable on known good text only: a failed conversion is recorded as a failure, and the empty
// result is still returned to the caller.
std::string Gbk(const std::string& utf8) {
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(utf8);
    EXPECT_FALSE(gbk.Fault);
    return gbk.Text;
}

// The lines of the file, in UTF-8 without their line ends.
const std::vector<std::string> kTwoGroupReport = {
    "",
    "                                 需用系数法负荷计算结果:",
    "",
    "    ┌───┬─────┬─────┬─────┬─────┬─────┬─────┬─────┐",
    "    │ 序号 │ 设备容量 │ 需用系数 │ 功率因数 │ 有功计算 │ 无功计算 │ 视在计算 │ 计算电流 │",
    "    │      │    kW    │    Kx    │   Cosφ  │  负荷kW  │ 负荷kvar │ 负荷kVA  │    A     │",
    "    ├───┼─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
    "    │   1  │  100.00  │    0.70  │    0.80  │   70.00  │   52.50  │   87.50  │  132.94  │",
    "    │   2  │   50.00  │    0.50  │    0.60  │   25.00  │   33.33  │   41.67  │   63.31  │",
    "    ├───┼─────┼─────┼─────┼─────┼─────┼─────┼─────┤",
    "    │ 总计 │  150.00  │     ---  │     ---  │   85.50  │   77.25  │  115.23  │  175.07  │",
    "    └───┴─────┴─────┴─────┴─────┴─────┴─────┴─────┘",
};

// With Kt 0.9 the totals are P = (70 + 25) × 0.9 = 85.50 and Q = (52.50 + 33.33) × 0.9 = 77.247,
// printed 77.25. The capacity 150.00 is the plain sum.
TEST(TextReport, TwoGroupsByteForByte) {
    std::string expected;
    for (const std::string& line : kTwoGroupReport)
        expected += line + "\r\n";
    const std::string report = zelk::TextReport(Calc({kGroup1, kGroup2}, 0.9, "0.38")).Bytes;
    EXPECT_EQ(report, Gbk(expected));
}

// A GBK converter that cannot be had, even for the first report of the session: the report fails
// with the cause instead of naming an empty character, and once the converter works again the
// next report is whole.
TEST(TextReport, AnUnavailableConverterFailsThisReportOnly) {
    const Calc calc({kGroup1, kGroup2}, 0.9, "0.38");
    // The hook takes the number of failures and the errno they carry. It is set back to (0, 0)
    // before the checks, because Gbk below needs a working converter too.
    zelk::FailNextGbkConverters(1000, EMFILE);
    const zelk::TextReportBytes failed = zelk::TextReport(calc);
    zelk::FailNextGbkConverters(0, 0);
    EXPECT_TRUE(failed.Bytes.empty());
    EXPECT_TRUE(failed.Fault);
    EXPECT_NE(failed.Fault.Message.find("GBK 转换不可用"), std::string::npos)
        << failed.Fault.Message;
    EXPECT_EQ(failed.Fault.Message.find("字符“”"), std::string::npos) << failed.Fault.Message;
    EXPECT_EQ(failed.Fault.Errno, EMFILE);
    std::string expected;
    for (const std::string& line : kTwoGroupReport)
        expected += line + "\r\n";
    EXPECT_EQ(zelk::TextReport(calc).Bytes, Gbk(expected));
}

TEST(TextReport, UsesTheGbkBytesOfBoxCharactersAndPhi) {
    const std::vector<std::string> lines =
        Lines(zelk::TextReport(Calc({kGroup1}, 1, "0.38")).Bytes);
    // A report has ten lines besides its group rows: three above the table, the top border, two
    // heading lines, two separators, the totals and the bottom border. ASSERT, since the indexing
    // below would otherwise run past the end.
    ASSERT_EQ(lines.size(), 11u);
    // Ten bytes are the four spaces of the margin and three box characters of two bytes each. The
    // closing corner takes the last two of the 98 bytes, hence offset 96.
    EXPECT_EQ(lines[3].substr(0, 10), "    \xA9\xB0\xA9\xA4\xA9\xA4");
    EXPECT_EQ(lines[3].substr(96), "\xA9\xB4");
    EXPECT_NE(lines[5].find("Cos\xA6\xD5"), std::string::npos);
    EXPECT_EQ(lines[6].substr(4, 2), "\xA9\xC0");
    EXPECT_EQ(lines[7].substr(4, 2), "\xA9\xA6");
    EXPECT_EQ(lines[10].substr(4, 2), "\xA9\xB8");
    EXPECT_EQ(lines[10].substr(96), "\xA9\xBC");
}

TEST(TextReport, LinesHaveTheirWidthsInBytes) {
    const std::vector<std::string> lines =
        Lines(zelk::TextReport(Calc({kGroup1, kGroup2}, 0.9, "0.38")).Bytes);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0].size(), 0u);
    // 33 spaces, eleven Chinese characters of two bytes and a colon: 33 + 22 + 1 = 56.
    EXPECT_EQ(lines[1].size(), 56u);
    EXPECT_EQ(lines[2].size(), 0u);
    // A row is 4 bytes of margin, a bar with a 6-byte number cell, seven bars with 10-byte cells
    // and a closing bar: 4 + 8 + 7 × 12 + 2 = 98.
    for (std::size_t i = 3; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 98u) << "line " << i + 1;
}

TEST(TextReport, SingleGroupHasBothSeparatorsAndItsOwnTotals) {
    // The same 18 and 31.18 must appear unscaled in the group row and halved in the totals row,
    // which a Kt of 1 could not tell apart.
    const EquipmentGroup group(30, 0.6, 0.5, 0, 18, 31.18, 36, 54.7);
    const std::vector<std::string> lines = Lines(zelk::TextReportUtf8(Calc({group}, 0.5, "0.38")));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[6], kTwoGroupReport[6]);
    EXPECT_EQ(lines[7],
              "    │   1  │   30.00  │    0.60  │    0.50  │   18.00  │   31.18  │   36.00  │   "
              "54.70  │");
    EXPECT_EQ(lines[8], kTwoGroupReport[6]);
    // Kt scales only P and Q: the capacity is the group's own, the row is unscaled.
    EXPECT_EQ(lines[9],
              "    │ 总计 │   30.00  │     ---  │     ---  │    9.00  │   15.59  │   18.00  │   "
              "27.35  │");
    EXPECT_EQ(lines[10], kTwoGroupReport[11]);
}

struct VoltageCase {
    const char* Ue;
    const char* TotalCurrent;  // S = 115.23… over √3 × 0.38 or over 0.22
};

// GoogleTest finds this overload by the argument's type and names the case by its voltage in
// failure output, instead of dumping the bytes of the struct.
void PrintTo(const VoltageCase& c, std::ostream* os) {
    *os << c.Ue;
}

class TextReportTotalCurrent : public ::testing::TestWithParam<VoltageCase> {};

// The current must come from the unrounded S. At 0.22 kV, 115.2274 / 0.22 is 523.76, while the
// printed 115.23 would give 523.77.
TEST_P(TextReportTotalCurrent, FollowsThePhaseOfTheVoltage) {
    const std::vector<std::string> lines =
        Lines(zelk::TextReportUtf8(Calc({kGroup1, kGroup2}, 0.9, GetParam().Ue)));
    ASSERT_EQ(lines.size(), 12u);
    // Comparing the end of the row pins S and the current to the last two cells; a search could
    // match elsewhere in the line.
    const std::string cells = "  115.23  │" + std::string(GetParam().TotalCurrent) + "  │";
    EXPECT_EQ(lines[10].substr(lines[10].size() - cells.size()), cells);
}

INSTANTIATE_TEST_SUITE_P(Voltages, TextReportTotalCurrent,
                         ::testing::Values(VoltageCase{"0.38", "  175.07"},
                                           VoltageCase{"0.22", "  523.76"}),
                         [](const ::testing::TestParamInfo<VoltageCase>& info) {
                             // Test names may hold letters, digits and underscores, so the voltage
                             // with its point cannot serve as one. The std::string makes this a
                             // comparison of text, not of pointers.
                             return std::string(info.param.Ue) == "0.38" ? "ThreePhase"
                                                                         : "SinglePhase";
                         });

struct WideCase {
    const char* Name;
    // A pointer to member lets one test body set a different result field in each case.
    double EquipmentGroup::*Field;
    double Value;
    const char* Cell;   // the cell's text up to its vertical line
    std::size_t Extra;  // bytes beyond the 98 of a row
};

void PrintTo(const WideCase& c, std::ostream* os) {
    *os << c.Name;
}

class TextReportWideValue : public ::testing::TestWithParam<WideCase> {};

TEST_P(TextReportWideValue, WidensItsCellAndIsNotCut) {
    const WideCase& c = GetParam();
    EquipmentGroup group = kGroup1;
    // Works on a copy, so the shared kGroup1 keeps its values. A member access binds tighter than
    // .*, so this reads as group.*(c.Field).
    group.*c.Field = c.Value;
    const std::vector<std::string> lines = Lines(zelk::TextReport(Calc({group}, 1, "0.38")).Bytes);
    ASSERT_EQ(lines.size(), 11u);
    // A number cell is eight characters, right-aligned, and two spaces. 99999.99 and -9999.99 fill
    // the eight exactly; 100000.00 has nine and pushes the rest of the row one byte to the right.
    // The leading bar in the cell text proves that no padding stands before the number.
    EXPECT_NE(lines[7].find(Gbk(c.Cell)), std::string::npos) << c.Cell;
    EXPECT_EQ(lines[7].size(), 98 + c.Extra);
    // The border keeps its width: a wide value shifts its own row and does not redraw the table.
    EXPECT_EQ(lines[3].size(), 98u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TextReportWideValue,
    ::testing::Values(
        WideCase{"largest_that_fits", &EquipmentGroup::Pjs, 99999.99, "│99999.99  │", 0},
        WideCase{"hundred_thousand", &EquipmentGroup::Pjs, 100000, "│100000.00  │", 1},
        WideCase{"million", &EquipmentGroup::Ijs, 1234567.891, "│1234567.89  │", 2},
        WideCase{"most_negative_that_fits", &EquipmentGroup::Qjs, -9999.99, "│-9999.99  │", 0},
        WideCase{"minus_ten_thousand", &EquipmentGroup::Qjs, -10000, "│-10000.00  │", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextReport, WideTotalsWidenTheTotalsRow) {
    EquipmentGroup group = kGroup1;
    group.Ps = 150000;
    const std::vector<std::string> lines = Lines(zelk::TextReportUtf8(Calc({group}, 1, "0.38")));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_TRUE(lines[9].starts_with("    │ 总计 │150000.00  │     ---  │")) << lines[9];
}

TEST(TextReport, GroupNumbersFromTenThousandWidenTheirCell) {
    Calc calc({}, 1, "0.38");
    for (int i = 0; i < 10000; ++i)
        calc.AddGroup(LoadCalculation::NewGroup());
    // The constructor counted an empty list, so the count is set by hand once the groups are in.
    calc.GroupCount = 10000;
    const std::vector<std::string> lines = Lines(zelk::TextReport(calc).Bytes);
    ASSERT_EQ(lines.size(), 10000u + 10);
    // Kept apart from the digits: written in one literal, a hexadecimal escape would take the
    // digits that follow as part of itself.
    const std::string bar = "\xA9\xA6";
    EXPECT_TRUE(lines[7 + 9998].starts_with("    " + bar + "9999  " + bar));
    EXPECT_EQ(lines[7 + 9998].size(), 98u);
    EXPECT_TRUE(lines[7 + 9999].starts_with("    " + bar + "10000  " + bar));
    EXPECT_EQ(lines[7 + 9999].size(), 99u);
}

TEST(TextReport, NumbersIgnoreADecimalCommaLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the text the returned pointer refers
    // to.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, zelk::test::kDecimalCommaLocale) == nullptr)
        GTEST_SKIP() << "no decimal-comma locale here";
    const std::string report = zelk::TextReportUtf8(Calc({kGroup1, kGroup2}, 0.9, "0.38"));
    // Restored before the check, so the locale does not leak into later tests. The skip above
    // needs no restoring: a failed setlocale changes nothing.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(report.find("  132.94  │"), std::string::npos);
}

// The file is made from pieces encoded once; it must be the UTF-8 report encoded whole, for
// values of every width and sign, negative zero and results of any size included.
TEST(TextReport, IsTheUtf8ReportInGbk) {
    Calc calc({}, 0.85, "0.22");
    // The values are paired in both orders, 81 groups in all. They cover the cases where pieces
    // could differ from the whole: -0.0 and -0.001 print as -0.00, 1e20 overflows its cell, and
    // the rest fit with padding.
    const double values[] = {0, -0.0, -0.001, 0.005, 1.005, 99999.99, 1e20, -123456.785, 7};
    for (double a : values) {
        for (double b : values)
            calc.AddGroup(std::make_unique<EquipmentGroup>(a, b, 0.8, 0, b, a, -b, a + b));
    }
    calc.GroupCount = static_cast<int>(calc.Groups.size());
    const zelk::TextReportBytes report = zelk::TextReport(calc);
    EXPECT_FALSE(report.Fault) << report.Fault.Message;
    // Compares the two forms with each other, not with fixed figures; the number tests vouch for
    // the digits themselves.
    EXPECT_EQ(report.Bytes, Gbk(zelk::TextReportUtf8(calc)));
}

// The fault is returned, not thrown, and names the character for the user.
TEST(TextReportEncoding, RefusesATextThatGbkCannotHold) {
    // Declared outside the macro so that the checks after it can see the result.
    zelk::TextReportBytes report;
    EXPECT_NO_THROW(report = zelk::EncodeReport("总计 \xF0\x9F\x98\x80"));
    EXPECT_EQ(report.Fault.What, zelk::TextReportFaultKind::NotGbk);
    EXPECT_EQ(report.Fault.Message, "字符“\xF0\x9F\x98\x80”无法以 GBK 编码保存。");
    // The two characters before the emoji can be encoded, yet their bytes must not be handed out,
    // or a caller might save a truncated report.
    EXPECT_TRUE(report.Bytes.empty()) << "nothing half-encoded";
    EXPECT_EQ(zelk::EncodeReport("总计").Bytes, "\xD7\xDC\xBC\xC6");
}

}  // namespace
