#include "lists/equipment_list.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/gbk_codec.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ScratchDir;
using zelk::EquipmentList;
using zelk::EquipmentRow;
using zelk::ListEncoding;
using zelk::ListFault;
using zelk::ListFormat;
using zelk::ParseEquipmentList;

const std::string kBom = "\xEF\xBB\xBF";

std::string Gbk(const std::string& utf8) {
    return zelk::Utf8ToGbk(utf8).Text;
}

const std::string kNoBreakSpace = "\xC2\xA0";

// UTF-16 with its mark, from UTF-8 text of the test's own (characters beyond U+FFFF included).
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        text += value;
        i += length;
    }
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto unit = [&](char32_t u) {
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (char32_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

// A row with what the list says of its equipment.
EquipmentRow Described(double ps, double kx, double cosPhi, std::string name,
                       std::optional<int> count, std::optional<double> unitPower,
                       std::string board = {}) {
    EquipmentRow row(ps, kx, cosPhi);
    row.Name = std::move(name);
    row.Count = count;
    row.UnitPower = unitPower;
    row.Board = std::move(board);
    return row;
}

// --- Lists that are read ---------------------------------------------------------------------

struct ReadCase {
    const char* Name;
    std::string Bytes;
    std::vector<EquipmentRow> Rows;
    ListFormat Format;
};

// Test lists and failures name the case, not its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReadsList : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsList, GivesItsRowsAndForm) {
    const ReadCase& c = GetParam();
    const EquipmentList list = ParseEquipmentList(c.Bytes);
    ASSERT_FALSE(list.Fault) << list.Fault.Message;
    ASSERT_EQ(list.Rows.size(), c.Rows.size());
    for (std::size_t i = 0; i < c.Rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Rows[i].Ps, c.Rows[i].Ps);
        EXPECT_EQ(list.Rows[i].Kx, c.Rows[i].Kx);
        EXPECT_EQ(list.Rows[i].CosPhi, c.Rows[i].CosPhi);
        EXPECT_EQ(list.Rows[i].Name, c.Rows[i].Name);
        EXPECT_EQ(list.Rows[i].Count, c.Rows[i].Count);
        EXPECT_EQ(list.Rows[i].UnitPower, c.Rows[i].UnitPower);
        EXPECT_EQ(list.Rows[i].Board, c.Rows[i].Board);
    }
    EXPECT_EQ(list.Format.Encoding, c.Format.Encoding);
    EXPECT_EQ(list.Format.Delimiter, c.Format.Delimiter);
    EXPECT_EQ(list.Format.SeparatorLine, c.Format.SeparatorLine);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReadsList,
    ::testing::Values(
        ReadCase{"Utf8WithMarkAndCommas",
                 kBom + "设备容量Ps(kW),需用系数Kx,功率因数cosφ\r\n100,0.8,0.8\r\n50,0.7,0.85\r\n",
                 {{100, 0.8, 0.8}, {50, 0.7, 0.85}},
                 {ListEncoding::Utf8Bom, ','}},
        ReadCase{"GbkWithSemicolons",
                 Gbk("设备容量;需用系数;功率因数\r\n12.5;0.6;0.5\r\n"),
                 {{12.5, 0.6, 0.5}},
                 {ListEncoding::Gbk, ';'}},
        ReadCase{"Utf8WithoutMarkAndLineFeeds",
                 "Ps,Kx,cosφ\n1,1,1\n2,0.5,0.9",
                 {{1, 1, 1}, {2, 0.5, 0.9}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"EnglishNamesInAnyCaseAndOrder",
                 "Power factor, Demand Factor ,Installed capacity\r\n0.8,0.7,30\r\n",
                 {{30, 0.7, 0.8}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"ColumnsInAnotherOrderBesideColumnsOfTheUsers",
                 "名称,cos phi,KX,PS (kW),备注\r\n\"水泵, 1号\",0.8,0.75,15,\"说明\"\"一\"\"\"\r\n",
                 {Described(15, 0.75, 0.8, "水泵, 1号", {}, {})},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"FullWidthBracketsAndSpaces",
                 "设备容量Ps（kW）, 需用系数 Kx ,功率因数 Cosϕ\n 7 , 0.5 , 1 \n",
                 {{7, 0.5, 1}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"BlankLinesAndEmptyRowsOfASpreadsheetArePassedOver",
                 "\r\nPs,Kx,cosφ\r\n,,\r\n3,0.2,0.4\r\n\r\n,,\r\n",
                 {{3, 0.2, 0.4}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"ItsOwnExportWithResultColumns",
                 kBom +
                     "序号,设备容量Ps(kW),需用系数Kx,功率因数cosφ,tanφ,有功Pjs(kW),无功Qjs(kvar),"
                     "视在Sjs(kVA),电流Ijs(A)\r\n1,100,0.8,0.8,0.75,80.00,60.00,100.00,151.93\r\n",
                 {{100, 0.8, 0.8}},
                 {ListEncoding::Utf8Bom, ','}},
        ReadCase{"ALineBreakInsideAQuotedCell",
                 "名称,Ps,Kx,cosφ\n\"两行\n名称\",4,0.5,0.5\n",
                 {Described(4, 0.5, 0.5, "两行\n名称", {}, {})},
                 {ListEncoding::Utf8, ','}},
        // Headers as designers' tables write them.
        ReadCase{"PowerFactorWithACapitalPhi",
                 "设备功率Pe(kW),需要系数Kx,功率因数cosΦ\n10,0.5,0.8\n",
                 {{10, 0.5, 0.8}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"CapitalsAndUnitsInSquareBrackets",
                 "Ps[kW],KX,COSΦ\n10,0.5,0.8\n",
                 {{10, 0.5, 0.8}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"UnitsAfterASlash",
                 "Ps/kW,Kx,cosφ\n10,0.5,0.8\n",
                 {{10, 0.5, 0.8}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"HeaderCellsWrappedInTheSpreadsheet",
                 "\"设备容量\r\nPs(kW)\",\"需用系数\nKx\",功率因数cosφ\r\n10,0.5,0.8\r\n",
                 {{10, 0.5, 0.8}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"NoBreakSpacesInTheHeader",
                 "设备容量" + kNoBreakSpace + "Ps(kW),需用系数" + kNoBreakSpace +
                     "Kx,功率因数cosφ" + kNoBreakSpace + "\n10,0.5,0.8\n",
                 {{10, 0.5, 0.8}},
                 {ListEncoding::Utf8, ','}},
        // Separators.
        ReadCase{"ASeparatorLine",
                 "sep=;\r\nPs;Kx;cosφ\r\n1.5;0.5;0.8\r\n",
                 {{1.5, 0.5, 0.8}},
                 {ListEncoding::Utf8, ';', true}},
        ReadCase{"ASeparatorLineAfterTheMarkNamingCommas",
                 kBom + "sep=,\r\na;b;c;d;e,Ps,Kx,cosφ\r\na;b;c;d;e,10,0.5,0.8\r\n",
                 {Described(10, 0.5, 0.8, "", {}, {})},
                 {ListEncoding::Utf8Bom, ',', true}},
        ReadCase{"ASeparatorLineInGbk",
                 Gbk("SEP=;\n设备容量;需用系数;功率因数\n12.5;0.6;0.5\n"),
                 {{12.5, 0.6, 0.5}},
                 {ListEncoding::Gbk, ';', true}},
        ReadCase{"TabsAsASpreadsheetWritesText",
                 "序号\t设备名称\t设备容量Ps(kW)\t需用系数Kx\t功率因数cosφ\r\n1\t水泵\t15\t0.75\t0."
                 "8\r\n",
                 {Described(15, 0.75, 0.8, "水泵", {}, {})},
                 {ListEncoding::Utf8, '\t'}},
        ReadCase{
            "UnicodeTextAsASpreadsheetWritesIt",
            Utf16("设备名称\t设备容量Ps(kW)\t需用系数Kx\t功率因数cosφ\r\n𠀋泵\t15\t0.75\t0.8\r\n",
                  false),
            {Described(15, 0.75, 0.8, "𠀋泵", {}, {})},
            {ListEncoding::Utf16Le, '\t'}},
        ReadCase{"UnicodeTextBigEndian",
                 Utf16("Ps,Kx,cosφ\n1,1,1\n", true),
                 {{1, 1, 1}},
                 {ListEncoding::Utf16Be, ','}},
        // What the list says of the equipment.
        ReadCase{"CountTimesUnitPowerIsPs",
                 "设备名称,台数,单台功率(kW),需用系数Kx,功率因数cosφ,配电箱\r\n"
                 "水泵,3,7.5,0.75,0.8,AP1\r\n风机,2,0.37,0.8,0.8,AP2\r\n",
                 {Described(22.5, 0.75, 0.8, "水泵", 3, 7.5, "AP1"),
                  Described(2 * 0.37, 0.8, 0.8, "风机", 2, 0.37, "AP2")},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"PsBesideCountAndUnitPowerThatItAgreesWith",
                 "台数,单台功率,Ps,Kx,cosφ\n3,0.37,1.11,0.5,0.8\n,,4,0.5,0.8\n",
                 {Described(3 * 0.37, 0.5, 0.8, "", 3, 0.37), {4, 0.5, 0.8}},
                 {ListEncoding::Utf8, ','}},
        ReadCase{"ACountBesidePsAloneIsKept",
                 "设备名称,台数,Ps,Kx,cosφ\n照明,12,2.4,0.9,0.9\n",
                 {Described(2.4, 0.9, 0.9, "照明", 12, {})},
                 {ListEncoding::Utf8, ','}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

// --- Lists that are refused ------------------------------------------------------------------

std::string RowsOfOnes(std::size_t count) {
    std::string text = "Ps,Kx,cosφ\n";
    for (std::size_t i = 0; i < count; ++i)
        text += "1,1,1\n";
    return text;
}

struct RefusedCase {
    const char* Name;
    std::string Bytes;
    ListFault::Kind Kind;
    int Line;
    int Column;
    const char* Message;  // a part of the message the user sees
};

// Test lists and failures name the case, not its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

class RefusesList : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusesList, WithItsPlaceAndMessageAndTakesNoRow) {
    const RefusedCase& c = GetParam();
    const EquipmentList list = ParseEquipmentList(c.Bytes);
    EXPECT_EQ(list.Fault.What, c.Kind);
    EXPECT_EQ(list.Fault.Line, c.Line);
    EXPECT_EQ(list.Fault.Column, c.Column);
    EXPECT_NE(list.Fault.Message.find(c.Message), std::string::npos) << list.Fault.Message;
    EXPECT_TRUE(list.Rows.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RefusesList,
    ::testing::Values(
        RefusedCase{"ALetterInPs", "Ps,Kx,cosφ\n1,1,1\n1O0,0.8,0.8\n", ListFault::Kind::BadNumber,
                    3, 1, "第3行第1列（Ps）：“1O0”不是一个数"},
        RefusedCase{"AMissingColumn", "设备容量Ps(kW),功率因数cosφ\n1,1\n",
                    ListFault::Kind::MissingColumn, 1, 0, "缺少“需用系数Kx”列"},
        RefusedCase{"AMissingColumnNamesWhatLineOneHolds",
                    "设备容量Ps(kW)|需用系数Kx|功率因数cosφ\n1|1|1\n",
                    ListFault::Kind::MissingColumn, 1, 0,
                    "（第1行是：“设备容量Ps(kW)|需用系数Kx|功率因数cosφ”）"},
        RefusedCase{"AMissingColumnShowsTheBlanksOfLineOne", "Ps,K\xE2\x80\x8Bx,cosφ\n1,1,1\n",
                    ListFault::Kind::MissingColumn, 1, 0, "第1行是：“Ps”、“K[零宽空格]x”、“cosφ”"},
        RefusedCase{"ACountWithoutUnitPowerAndNoPs", "台数,Kx,cosφ\n1,1,1\n",
                    ListFault::Kind::MissingColumn, 1, 0, "缺少“单台功率(kW)”列"},
        RefusedCase{"AnEmptyCountAndNoPs", "台数,单台功率,Kx,cosφ\n,5,1,1\n",
                    ListFault::Kind::BadNumber, 2, 1, "第2行第1列（台数）是空的"},
        RefusedCase{"APsThatIsNotCountTimesUnitPower", "台数,单台功率,Ps,Kx,cosφ\n3,7.5,7.5,1,1\n",
                    ListFault::Kind::OutOfRange, 2, 3, "7.5 不等于台数×单台功率（3×7.5=22.5）"},
        RefusedCase{"AFractionalCount", "台数,Ps,Kx,cosφ\n2.5,1,1,1\n", ListFault::Kind::OutOfRange,
                    2, 1, "2.5 应是不小于0的整数"},
        RefusedCase{"ANegativeUnitPower", "台数,单台功率,Kx,cosφ\n2,-1,1,1\n",
                    ListFault::Kind::OutOfRange, 2, 2, "-1 不能小于0"},
        RefusedCase{"ANoBreakSpaceInANumberIsShown", "Ps,Kx,cosφ\n1" + kNoBreakSpace + "000,1,1\n",
                    ListFault::Kind::BadNumber, 2, 1,
                    "“1[不间断空格]000”不是一个数。其中有不间断空格"},
        RefusedCase{"ANoBreakSpaceAfterANumberIsShown",
                    "Ps,Kx,cosφ\n1,0.5" + kNoBreakSpace + ",1\n", ListFault::Kind::BadNumber, 2, 2,
                    "“0.5[不间断空格]”不是一个数"},
        RefusedCase{"RowsCountAfterASeparatorLine", "sep=;\nPs;Kx;cosφ\n1;1;1\n1;x;1\n",
                    ListFault::Kind::BadNumber, 3, 2, "第3行第2列"},
        RefusedCase{"AQuoteNeverClosedAfterQuotedLineBreaks",
                    "名称,Ps,Kx,cosφ\n\"a\nb\",1,1,1\n\"c,1,1,1\n", ListFault::Kind::UnclosedQuote,
                    3, 0, "第3行：引号"},
        RefusedCase{"NoKnownColumnAtAll", "a,b,c\n1,2,3\n", ListFault::Kind::MissingColumn, 1, 0,
                    "缺少“设备容量Ps(kW)”、“需用系数Kx”、“功率因数cosφ”列"},
        RefusedCase{"AColumnTwice", "Ps,Kx,cosφ,需用系数\n1,1,1,1\n",
                    ListFault::Kind::DuplicateColumn, 1, 4, "第1行第4列"},
        RefusedCase{"MoreRowsThanACalculationHolds", RowsOfOnes(32765),
                    ListFault::Kind::TooManyRows, 0, 0,
                    "设备表有32765行设备，一次最多只能计算32764组"},
        RefusedCase{"ABinaryFile", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
                    ListFault::Kind::NotText, 0, 0, "不是文本格式的设备表"},
        RefusedCase{"BytesThatAreNeitherUtf8NorGbk", "Ps,Kx,cos\n\xFF\xFF,1,1\n",
                    ListFault::Kind::NotText, 0, 0, "不是文本格式"},
        RefusedCase{"AMarkBeforeBytesThatAreNoUtf8", kBom + Gbk("设备容量,需用系数,功率因数\n"),
                    ListFault::Kind::NotText, 0, 0, "不是文本格式"},
        RefusedCase{"AnEmptyFile", "", ListFault::Kind::Empty, 0, 0, "文件是空的"},
        RefusedCase{"UnicodeTextWithALoneSurrogate", std::string("\xFF\xFEP\0s\0\x00\xD8", 8),
                    ListFault::Kind::NotText, 0, 0, "不是文本格式"},
        RefusedCase{"UnicodeTextWithAnOddByte", std::string("\xFF\xFEP\0s", 5),
                    ListFault::Kind::NotText, 0, 0, "不是文本格式"},
        RefusedCase{"UnicodeTextWithAControlCharacter", std::string("\xFF\xFEP\0\0\0", 6),
                    ListFault::Kind::NotText, 0, 0, "不是文本格式"},
        RefusedCase{"OnlyBlankLines", kBom + "\r\n \r\n,,\r\n", ListFault::Kind::Empty, 0, 0,
                    "文件是空的"},
        RefusedCase{"AHeaderWithoutRows", "Ps,Kx,cosφ\r\n", ListFault::Kind::NoRows, 1, 0,
                    "没有设备行"},
        RefusedCase{"AnEmptyCell", "Ps,Kx,cosφ\n1,,1\n", ListFault::Kind::BadNumber, 2, 2,
                    "第2行第2列（Kx）是空的"},
        RefusedCase{"AShortRow", "Ps,Kx,cosφ\n1,1\n", ListFault::Kind::BadNumber, 2, 3,
                    "第2行第3列（cosφ）是空的"},
        RefusedCase{"ADecimalComma", "Ps;Kx;cosφ\n1;0,8;1\n", ListFault::Kind::BadNumber, 2, 2,
                    "“0,8”不是一个数"},
        RefusedCase{"ANegativePs", "Ps,Kx,cosφ\n-5,1,1\n", ListFault::Kind::OutOfRange, 2, 1,
                    "-5 不能小于0"},
        RefusedCase{"AKxAboveOne", "Ps,Kx,cosφ\n5,1.2,1\n", ListFault::Kind::OutOfRange, 2, 2,
                    "1.2 应在0和1之间"},
        RefusedCase{"APowerFactorOfZero", "Ps,Kx,cosφ\n5,1,0\n", ListFault::Kind::OutOfRange, 2, 3,
                    "0 应大于0且不大于1"},
        RefusedCase{"AQuoteNeverClosed", "Ps,Kx,cosφ\n1,1,1\n\"5,1,1\n",
                    ListFault::Kind::UnclosedQuote, 3, 0, "第3行：引号"},
        RefusedCase{"ALineNumberAfterAQuotedLineBreak",
                    "名称,Ps,Kx,cosφ\n\"a\nb\",1,1,1\nc,x,1,1\n", ListFault::Kind::BadNumber, 3, 2,
                    "第3行第2列"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.Name); });

// A 台数 column beside Ps alone does not multiply it; the list says so once, however many rows.
TEST(EquipmentListRows, ACountBesidePsAloneIsToldOnce) {
    const EquipmentList list = ParseEquipmentList("台数,Ps,Kx,cosφ\n2,10,1,1\n3,20,1,1\n");
    ASSERT_FALSE(list.Fault) << list.Fault.Message;
    EXPECT_EQ(list.Rows[1].Ps, 20);
    EXPECT_EQ(list.Rows[1].Count, 3);
    EXPECT_NE(list.Notice.find("设备容量Ps按这一组设备的总容量计算"), std::string::npos)
        << list.Notice;
    for (const char* told : {"Ps,Kx,cosφ\n1,1,1\n", "台数,单台功率,Kx,cosφ\n2,5,1,1\n"})
        EXPECT_EQ(ParseEquipmentList(told).Notice, "") << told;
}

TEST(EquipmentListRows, TheLargestListIsRead) {
    const EquipmentList list = ParseEquipmentList(RowsOfOnes(32764));
    EXPECT_FALSE(list.Fault) << list.Fault.Message;
    EXPECT_EQ(list.Rows.size(), 32764u);
}

// --- Files -----------------------------------------------------------------------------------

TEST(EquipmentListFile, FaultsNameTheFile) {
    ScratchDir dir;
    const auto missing = zelk::ReadEquipmentList(dir / "缺少.csv");
    EXPECT_EQ(missing.Fault.What, ListFault::Kind::Unreadable);
    EXPECT_NE(missing.Fault.Message.find("缺少.csv”：文件或文件夹不存在"), std::string::npos)
        << missing.Fault.Message;

    const auto folder = zelk::ReadEquipmentList(dir.Path);
    EXPECT_EQ(folder.Fault.What, ListFault::Kind::Unreadable);
    EXPECT_NE(folder.Fault.Message.find("这是一个文件夹"), std::string::npos);

    storage_test::WriteFile(dir / "bad.csv", "Ps,Kx,cosφ\nx,1,1\n");
    const auto bad = zelk::ReadEquipmentList(dir / "bad.csv");
    EXPECT_NE(bad.Fault.Message.find("bad.csv”：第2行第1列"), std::string::npos)
        << bad.Fault.Message;
}

TEST(EquipmentListFile, AFileFarLargerThanAnyListIsRefusedUnread) {
    ScratchDir dir;
    storage_test::WriteFile(dir / "huge.csv", "Ps,Kx,cosφ\n");
    std::filesystem::resize_file(dir / "huge.csv", zelk::kMaxListFileBytes + 1);  // sparse
    const auto huge = zelk::ReadEquipmentList(dir / "huge.csv");
    EXPECT_EQ(huge.Fault.What, ListFault::Kind::TooLarge);
    EXPECT_NE(huge.Fault.Message.find("huge.csv”文件太大"), std::string::npos)
        << huge.Fault.Message;
}

// --- Writing and reading back ----------------------------------------------------------------

// Groups with values that need all their digits, calculated.
void FillCalculation(LoadCalculation& calc) {
    const std::vector<EquipmentRow> rows = {
        {100, 0.8, 0.8}, {1.0 / 3, 0.1, 0.7000000000000001}, {12345.678, 0.05, 1}, {0, 0, 0.15}};
    calc.Kt = 0.9;
    zelk::ReplaceGroups(calc, rows);
    ASSERT_FALSE(calc.Calculate());
}

struct RoundTripCase {
    const char* Name;
    ListFormat Format;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.Name;
}

class ListRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ListRoundTrip, ReadBackAndWrittenAgainGivesTheSameBytes) {
    const ListFormat& format = GetParam().Format;
    LoadCalculation first;
    FillCalculation(first);
    const std::string written = zelk::EquipmentListCsv(first, format);

    const EquipmentList read = ParseEquipmentList(written);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    EXPECT_EQ(read.Format.Encoding, format.Encoding);
    EXPECT_EQ(read.Format.Delimiter, format.Delimiter);
    LoadCalculation second;
    second.Kt = first.Kt;
    zelk::ReplaceGroups(second, read.Rows);
    ASSERT_FALSE(second.Calculate());
    EXPECT_EQ(zelk::EquipmentListCsv(second, read.Format), written);
}

// Inputs that a field's 15 digits do not tell from their neighbours; the first lies above the
// half hundredth that its 15 digits give, so that its results would round the other way.
TEST_P(ListRoundTrip, InputsOfMoreThanFifteenDigitsReadBackAsTheVeryValues) {
    const ListFormat& format = GetParam().Format;
    const std::vector<EquipmentRow> rows = {{0.12500000000000003, 1, 1},
                                            {100, 0.30000000000000004, 0.7000000000000001},
                                            {33.333333333333336, 0.8, 0.8000000000000002}};
    LoadCalculation first;
    zelk::ReplaceGroups(first, rows);
    ASSERT_FALSE(first.Calculate());
    const std::string written = zelk::EquipmentListCsv(first, format);

    const EquipmentList read = ParseEquipmentList(written);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    ASSERT_EQ(read.Rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Rows[i].Ps, rows[i].Ps);
        EXPECT_EQ(read.Rows[i].Kx, rows[i].Kx);
        EXPECT_EQ(read.Rows[i].CosPhi, rows[i].CosPhi);
    }
    LoadCalculation second;
    zelk::ReplaceGroups(second, read.Rows);
    ASSERT_FALSE(second.Calculate());
    EXPECT_EQ(zelk::EquipmentListCsv(second, read.Format), written);
}

// Names that need quotes in every form, a count with its unit power, a count alone.
TEST_P(ListRoundTrip, NamesCountsAndUnitPowersReadBackAsTheyWere) {
    const ListFormat& format = GetParam().Format;
    const std::vector<EquipmentRow> rows = {
        Described(3 * 0.37, 0.8, 0.8, "风机, \"新\"; 1\t号", 3, 0.37),
        Described(2.4, 0.9, 0.9, "照明\r\n二层", 12, {}), Described(7, 0.5, 0.5, "", {}, 7),
        EquipmentRow(1, 1, 1)};
    LoadCalculation first;
    zelk::ReplaceGroups(first, rows);
    ASSERT_FALSE(first.Calculate());
    const std::string written = zelk::EquipmentListCsv(first, format);

    const EquipmentList read = ParseEquipmentList(written);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    ASSERT_EQ(read.Rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Rows[i].Ps, rows[i].Ps);
        EXPECT_EQ(read.Rows[i].Name, rows[i].Name);
        EXPECT_EQ(read.Rows[i].Count, rows[i].Count);
        EXPECT_EQ(read.Rows[i].UnitPower, rows[i].UnitPower);
    }
    LoadCalculation second;
    zelk::ReplaceGroups(second, read.Rows);
    ASSERT_FALSE(second.Calculate());
    EXPECT_EQ(zelk::EquipmentListCsv(second, read.Format), written);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ListRoundTrip,
    ::testing::Values(RoundTripCase{"Utf8WithMarkAndCommas", {ListEncoding::Utf8Bom, ','}},
                      RoundTripCase{"GbkWithSemicolons", {ListEncoding::Gbk, ';'}},
                      RoundTripCase{"Tabs", {ListEncoding::Utf8, '\t'}},
                      RoundTripCase{"UnicodeText", {ListEncoding::Utf16Le, '\t'}},
                      RoundTripCase{"UnicodeTextBigEndian", {ListEncoding::Utf16Be, ','}},
                      RoundTripCase{"ASeparatorLine", {ListEncoding::Utf8Bom, ';', true}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) {
        return std::string(info.param.Name);
    });

TEST(EquipmentListCsv, WritesTheTableHeaderAndEveryGroupWithItsResults) {
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}, {50, 0.7, 0.85}});
    ASSERT_FALSE(calc.Calculate());
    EXPECT_EQ(zelk::EquipmentListCsv(calc),
              kBom +
                  "序号,设备容量Ps(kW),需用系数Kx,功率因数cosφ,tanφ,有功Pjs(kW),无功Qjs(kvar),"
                  "视在Sjs(kVA),电流Ijs(A)\r\n"
                  "1,100,0.8,0.8,0.75,80.00,60.00,100.00,151.93\r\n"
                  "2,50,0.7,0.85,0.62,35.00,21.69,41.18,62.56\r\n");
}

TEST(EquipmentListCsv, DescribedGroupsHaveTheirColumnsAfterTheNumber) {
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {Described(22.5, 0.75, 0.8, "水泵", 3, 7.5), {50, 0.7, 0.85}});
    ASSERT_FALSE(calc.Calculate());
    EXPECT_EQ(zelk::EquipmentListCsv(calc, {ListEncoding::Utf8, ';'}),
              "序号;设备名称;台数;单台功率(kW);设备容量Ps(kW);需用系数Kx;功率因数cosφ;tanφ;"
              "有功Pjs(kW);无功Qjs(kvar);视在Sjs(kVA);电流Ijs(A)\r\n"
              "1;水泵;3;7.5;22.5;0.75;0.8;0.75;16.88;12.66;21.09;32.05\r\n"
              "2;;;;50;0.7;0.85;0.62;35.00;21.69;41.18;62.56\r\n");
}

TEST(EquipmentListGroups, ReplaceAllGroupsWithZeroResultsAndShowTheFirst) {
    LoadCalculation calc;
    calc.Ue = zelk::kVoltageSinglePhase;
    calc.Kt = 0.5;
    zelk::ReplaceGroups(calc, {{1, 1, 1}, {2, 0.5, 0.5}, {3, 0.5, 0.5}});
    calc.NextGroup();
    calc.Groups[0]->Pjs = 9;
    zelk::ReplaceGroups(calc, {{10, 0.5, 0.5}, {20, 0.4, 0.4}});
    ASSERT_EQ(calc.Groups.size(), 2u);
    EXPECT_EQ(calc.GroupCount, 2);
    EXPECT_EQ(calc.CurrentGroup, 1);
    EXPECT_EQ(calc.Ps, 10);
    EXPECT_EQ(calc.Groups[0]->Pjs, 0);
    EXPECT_EQ(calc.Groups[1]->Kx, 0.4);
    EXPECT_EQ(calc.Ue, zelk::kVoltageSinglePhase);
    EXPECT_EQ(calc.PhaseMode, 1);
    EXPECT_EQ(calc.Kt, 0.5);
    EXPECT_EQ(calc.Groups[1]->Name, "");
    EXPECT_FALSE(calc.Groups[1]->Count);

    zelk::ReplaceGroups(calc, {Described(22.5, 0.75, 0.8, "水泵", 3, 7.5, "AP1")});
    EXPECT_EQ(calc.Groups[0]->Name, "水泵");
    EXPECT_EQ(calc.Groups[0]->Count, 3);
    EXPECT_EQ(calc.Groups[0]->UnitPower, 7.5);
    EXPECT_EQ(calc.Groups[0]->Source, "");  // a board of the list is no source of the group
}

}  // namespace
