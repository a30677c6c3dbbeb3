/*
 * Checks the calc command line inside the test process, from the arguments to the exit status, the
 * printed text and the files written. Table cases give argument lists straight to ParseArguments,
 * which needs no files. The CalcRun fixture takes whole runs through RunArguments in a scratch
 * folder, catching both output streams and replacing the two PDF writers with callbacks that only
 * record what they were given. Fixtures derived from it repeat a run for outputs that collide and
 * for writes that fail, the latter with standard error captured to read the log.
 */
#include "lists/calc_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lists/equipment_list.h"
#include "output/text_report.h"
#include "tests/support/failing_file_calls.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::ParsedArguments;
using Kind = zelk::ParsedArguments::Kind;

// --- Arguments -------------------------------------------------------------------------------

struct ArgumentsCase {
    // Becomes part of the GoogleTest test name, so it must be unique within the table and made of
    // letters, digits and underscores only.
    const char* Name;
    std::vector<std::string> Args;
    Kind Expected;
    const char* Message;  // a part of the usage message, for Kind::Usage
};

// Test lists and failures name the case, not its bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << c.Name;
}

// Parameterized on the table below. The lists it names, such as a.csv, are never created, so the
// cases hold only as long as parsing does not look at the disk.
class ParsesArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ParsesArguments, AsTheUserMeantThem) {
    const ArgumentsCase& c = GetParam();
    const ParsedArguments parsed = zelk::ParseArguments(c.Args);
    EXPECT_EQ(parsed.What, c.Expected) << parsed.Message;
    // An empty expected text is found at position 0 of any message, so for the cases that are not
    // Kind::Usage this checks nothing.
    EXPECT_NE(parsed.Message.find(c.Message), std::string::npos) << parsed.Message;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ParsesArguments,
    ::testing::Values(
        ArgumentsCase{"NoneStartTheWindows", {}, Kind::Windows, ""},
        ArgumentsCase{"QtsOwnOptionsGoToTheWindows", {"-platform", "xcb"}, Kind::Windows, ""},
        ArgumentsCase{"Help", {"--help"}, Kind::Help, ""},
        ArgumentsCase{"ShortHelp", {"-h"}, Kind::Help, ""},
        ArgumentsCase{"HelpOfCalc", {"calc", "a.csv", "--help"}, Kind::Help, ""},
        ArgumentsCase{"Version", {"--version"}, Kind::Version, ""},
        ArgumentsCase{"AList", {"calc", "a.csv"}, Kind::Calc, ""},
        ArgumentsCase{"AnUnknownCommand", {"rechnen"}, Kind::Usage, "未知的命令“rechnen”"},
        ArgumentsCase{"NoList", {"calc", "--kt", "0.9"}, Kind::Usage, "缺少设备表"},
        ArgumentsCase{"TwoLists", {"calc", "a.csv", "b.csv"}, Kind::Usage, "只能给出一个设备表"},
        ArgumentsCase{
            "AnUnknownOption", {"calc", "a.csv", "--ue", "0.38"}, Kind::Usage, "未知的选项“--ue”"},
        ArgumentsCase{"AnOptionWithoutItsValue",
                      {"calc", "a.csv", "--txt"},
                      Kind::Usage,
                      "选项“--txt”后缺少值"},
        ArgumentsCase{
            "AnEmptyFileName", {"calc", "a.csv", "--pdf="}, Kind::Usage, "选项“--pdf”缺少文件名"},
        ArgumentsCase{"AnOptionTwice",
                      {"calc", "a.csv", "--csv", "x", "--csv=y"},
                      Kind::Usage,
                      "选项“--csv”给出了两次"},
        ArgumentsCase{"AVoltageNotOffered",
                      {"calc", "a.csv", "--voltage", "0.4"},
                      Kind::Usage,
                      "只能是0.38或0.22，不是“0.4”"},
        ArgumentsCase{"AKtAboveOne",
                      {"calc", "a.csv", "--kt", "1.5"},
                      Kind::Usage,
                      "应是0到1之间的数，不是“1.5”"},
        ArgumentsCase{"AKtThatIsNoNumber", {"calc", "a.csv", "--kt=abc"}, Kind::Usage, "不是“abc”"},
        // Options with two dashes that neither the program nor Qt knows do not start the windows.
        ArgumentsCase{"AMistypedVersion", {"--versoin"}, Kind::Usage, "未知的选项“--versoin”"},
        ArgumentsCase{
            "AnUnknownOptionWithAValue", {"--bogus=1"}, Kind::Usage, "未知的选项“--bogus=1”"},
        // Qt reads "-platform offscreen" only, never "--platform=offscreen".
        ArgumentsCase{"AValueAfterAnEqualsSignQtDoesNotRead",
                      {"--platform=offscreen"},
                      Kind::Usage,
                      "未知的选项“--platform=offscreen”"},
        ArgumentsCase{"AnUnknownOptionAfterQtsOwn",
                      {"-platform", "offscreen", "--bogus"},
                      Kind::Usage,
                      "未知的选项“--bogus”"},
        ArgumentsCase{
            "QtsOptionsWithTwoDashesOrAValueAfterAnEqualsSign",
            {"--platform", "offscreen", "-style=fusion", "--reverse", "--stylesheet=a.qss"},
            Kind::Windows,
            ""},
        ArgumentsCase{"AQtOptionsValueThatBeginsWithTwoDashes",
                      {"-qwindowtitle", "--x--", "-display", ":1"},
                      Kind::Windows,
                      ""},
        ArgumentsCase{"AnOptionWithOneDashGoesToQt", {"-nograb", "-bogus"}, Kind::Windows, ""},
        ArgumentsCase{"AKpAboveOne",
                      {"calc", "a.csv", "--kp", "1.2"},
                      Kind::Usage,
                      "选项“--kp”应是0到1之间的数，不是“1.2”"},
        ArgumentsCase{"AKqOfABoardWithoutName",
                      {"calc", "a.csv", "--kq", "=0.9"},
                      Kind::Usage,
                      "配电箱名称为空"},
        ArgumentsCase{"AKpOfOneBoardTwice",
                      {"calc", "a.csv", "--kp", "AP1=0.9", "--kp=AP1=0.8"},
                      Kind::Usage,
                      "选项“--kp”给出了两次（配电箱“AP1”）"},
        ArgumentsCase{"TheMainBoardsKpTwice",
                      {"calc", "a.csv", "--kp", "0.9", "--kp=0.8"},
                      Kind::Usage,
                      "选项“--kp”给出了两次。"},
        ArgumentsCase{"ATargetPowerFactorOfZero",
                      {"calc", "a.csv", "--cos-target", "0"},
                      Kind::Usage,
                      "“--cos-target”应是大于0、不大于1的功率因数"},
        ArgumentsCase{"ACapacitorStepOfZero",
                      {"calc", "a.csv", "--cap-step=0"},
                      Kind::Usage,
                      "“--cap-step”应是大于0的电容器每组容量"},
        ArgumentsCase{"ThreeTransformers",
                      {"calc", "a.csv", "--transformer", "--units", "3"},
                      Kind::Usage,
                      "“--units”只能是1或2"},
        ArgumentsCase{"ALoadRateWithoutTransformer",
                      {"calc", "a.csv", "--load-rate", "0.7"},
                      Kind::Usage,
                      "选项“--load-rate”只与“--transformer”一起使用"},
        ArgumentsCase{"ATransformerWithAValue",
                      {"calc", "a.csv", "--transformer=630"},
                      Kind::Usage,
                      "选项“--transformer”不带值"}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
        // GoogleTest joins this to the suite's name, so a failing case can be run alone by its
        // name instead of an index.
        return std::string(info.param.Name);
    });

TEST(CommandLineArguments, TakesEveryOptionInBothSpellings) {
    // The "--" ends the options, which is what lets a list whose name begins with a dash,
    // "-a.csv", be taken as the file. The options before it alternate between "--name value" and
    // "--name=value".
    const ParsedArguments parsed =
        zelk::ParseArguments({"calc", "--voltage=0.22", "--kt", "0.75", "--txt", "r.txt",
                              "--xlsx=t.xlsx", "--csv", "l.csv", "--pdf", "p.pdf", "--", "-a.csv"});
    ASSERT_EQ(parsed.What, Kind::Calc) << parsed.Message;
    EXPECT_EQ(parsed.Calc.List, "-a.csv");
    EXPECT_EQ(parsed.Calc.Voltage, "0.22");
    EXPECT_EQ(parsed.Calc.Kt, 0.75);
    EXPECT_EQ(parsed.Calc.Txt, "r.txt");
    EXPECT_EQ(parsed.Calc.Xlsx, "t.xlsx");
    EXPECT_EQ(parsed.Calc.Csv, "l.csv");
    EXPECT_EQ(parsed.Calc.Pdf, "p.pdf");
}

TEST(CommandLineArguments, TakesTheSchedulesOptions) {
    // A factor without a board name is kept with an empty Board and stands for the main board,
    // while "AP1=0.85" is split at its equals sign into board and value. Repeating --kp is
    // accepted here because the two name different boards.
    const ParsedArguments parsed = zelk::ParseArguments(
        {"calc", "a.csv", "--kp", "0.9", "--kq=0.95", "--kp", "AP1=0.85", "--cos-target", "0.93",
         "--cap-step=20", "--transformer", "--load-rate", "0.8", "--units=2"});
    ASSERT_EQ(parsed.What, Kind::Calc) << parsed.Message;
    const zelk::CalcOptions& c = parsed.Calc;
    // ASSERT rather than EXPECT, since the lines below index into the vector and would read past
    // its end if an entry were missing.
    ASSERT_EQ(c.Kp.size(), 2u);
    EXPECT_EQ(c.Kp[0].Board, "");
    // Compared exactly, with no tolerance: the parsed text has to give the same double as the
    // literal.
    EXPECT_EQ(c.Kp[0].Value, 0.9);
    EXPECT_EQ(c.Kp[1].Board, "AP1");
    EXPECT_EQ(c.Kp[1].Value, 0.85);
    ASSERT_EQ(c.Kq.size(), 1u);
    EXPECT_EQ(c.Kq[0].Value, 0.95);
    EXPECT_EQ(c.CosTarget, 0.93);
    EXPECT_EQ(c.CapStep, 20.0);
    EXPECT_TRUE(c.Transformer);
    EXPECT_EQ(c.LoadRate, 0.8);
    EXPECT_EQ(c.Units, 2);
    EXPECT_TRUE(c.AsksForSchedule());
    // --kt belongs to the plain totals, so on its own it must not switch the run to the schedule.
    EXPECT_FALSE(zelk::ParseArguments({"calc", "a.csv", "--kt", "0.9"}).Calc.AsksForSchedule());
}

TEST(CommandLineArguments, DefaultsAreThoseOfANewCalculation) {
    const ParsedArguments parsed = zelk::ParseArguments({"calc", "a.csv"});
    EXPECT_EQ(parsed.Calc.Voltage, zelk::kVoltageThreePhase);
    EXPECT_EQ(parsed.Calc.Kt, 1.0);
    // Each output is unset until its option is given, so a plain run writes no file.
    EXPECT_FALSE(parsed.Calc.Txt || parsed.Calc.Xlsx || parsed.Calc.Csv || parsed.Calc.Pdf);
}

// --- Running ---------------------------------------------------------------------------------

class CalcRun : public ::testing::Test {
protected:
    // Runs the command and returns its exit status. The streams are emptied first, so a test that
    // calls this twice sees only the last run's text, but the recorded PDF values are kept from
    // one call to the next.
    int Run(std::vector<std::string> args) {
        out_.str({});
        err_.str({});
        // An empty result means that no command was run. That fails the test here, and -1 is
        // returned only so that the caller still gets a number.
        const std::optional<int> status = zelk::RunArguments(
            args, out_, err_,
            [this](const LoadCalculation& calc, const std::string& path) {
                // Called for a plain calculation. Nothing is written to disk, so a test has to
                // check the recorded path and not look for a PDF file.
                pdfGroups_ = calc.Groups.size();
                pdfPath_ = path;
                return zelk::ListFault{};
            },
            [this](const zelk::LoadSchedule& schedule, const zelk::ScheduleResults&,
                   const std::string& path) {
                // Called instead of the callback above when the run makes a schedule. pdfBoards_
                // or pdfGroups_ staying 0 shows which of the two was used.
                pdfBoards_ = schedule.Boards.size();
                pdfPath_ = path;
                // The runs that ask for a PDF expect kExitOk, so a default ListFault has to mean
                // success.
                return zelk::ListFault{};
            });
        EXPECT_TRUE(status.has_value());
        return status.value_or(-1);
    }
    // Only builds the name; the file need not exist. The name may contain folders, as in
    // "u/l.csv".
    std::string Path(const char* name) { return (dir_ / name).string(); }

    // GoogleTest makes a new fixture object for each test, so no files, texts or recorded values
    // pass from one test to another.
    ScratchDir dir_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::size_t pdfGroups_ = 0;
    std::size_t pdfBoards_ = 0;
    // Stays empty as long as neither PDF callback has run, which the tests of refused runs rely
    // on.
    std::string pdfPath_;
};

TEST_F(CalcRun, PrintsTheTotalsAndWritesEveryFileAskedFor) {
    // By hand: Ps = 100 + 50 = 150. Pjs = 0.9 × (100 × 0.8 + 50 × 0.7) = 103.5. Qjs = 0.9 × (80 ×
    // 0.75 + 35 × 0.6197) = 73.52, where the second factors are tanφ. Sjs is the root of the sum
    // of their squares, 126.96, and Ijs = 126.96 / (√3 × 0.38) = 192.89.
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n100,0.8,0.8\n50,0.7,0.85\n");
    std::vector<std::string> args = {"calc",  Path("a.csv"), "--kt",  "0.9",
                                     "--txt", Path("r.txt"), "--csv", Path("l.csv"),
                                     "--pdf", Path("p.pdf")};
#if !defined(_WIN32)  // no XLSX writer in the Windows build
    args.insert(args.end(), {"--xlsx", Path("t.xlsx")});
#endif
    EXPECT_EQ(Run(args), zelk::kExitOk) << err_.str();
    EXPECT_EQ(err_.str(), "");
    for (const char* expected :
         {"设备组数: 2", "同时系数Kt: 0.9", "设备容量Ps: 150.00 kW", "有功计算负荷Pjs: 103.50 kW",
          "无功计算负荷Qjs: 73.52 kvar", "视在计算负荷Sjs: 126.96 kVA", "计算电流Ijs: 192.89 A"})
        EXPECT_NE(out_.str().find(expected), std::string::npos) << expected << "\n" << out_.str();
    // Skips the file's first three bytes. The heading 序号 is two characters of three UTF-8 bytes
    // each, hence the length of six.
    EXPECT_EQ(ReadFile(dir_ / "l.csv").substr(3, 6), "序号");
#if !defined(_WIN32)
    // An XLSX file is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(ReadFile(dir_ / "t.xlsx").substr(0, 2), "PK");
#endif
    EXPECT_EQ(pdfPath_, Path("p.pdf"));
    EXPECT_EQ(pdfGroups_, 2u);
}

// The report file is the one 输出计算文件 writes for the same groups.
TEST_F(CalcRun, TheTextReportIsTheDialogsReportOfTheSameGroups) {
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n30,0.6,0.5\n10,1,1\n");
    ASSERT_EQ(
        Run({"calc", Path("a.csv"), "--voltage", "0.22", "--kt", "0.8", "--txt", Path("r.txt")}),
        zelk::kExitOk)
        << err_.str();
    LoadCalculation calc;
    calc.Ue = zelk::kVoltageSinglePhase;
    calc.Kt = 0.8;
    // The same rows as in the list above, in its column order Ps, Kx, cosφ.
    zelk::ReplaceGroups(calc, {{30, 0.6, 0.5}, {10, 1, 1}});
    // Has to come before TextReport, which is given the calculated object. A result that converts
    // to false means the calculation succeeded.
    ASSERT_FALSE(calc.Calculate());
    // Compares the whole file byte for byte, so encoding and line ends count as well as the
    // figures.
    EXPECT_EQ(ReadFile(dir_ / "r.txt"), zelk::TextReport(calc).Bytes);
}

// Two boards of named groups feeding the main board: the textbook's workshop line (example 2-2)
// and a pump board.
constexpr const char* kBoardList =
    "配电箱,设备名称,台数,单台功率,需用系数Kx,功率因数cosφ\n"
    "AP1,机床,10,5,0.2,0.5\n"
    "AP1,通风机,1,3,0.8,0.8\n"
    "AP1,电阻炉,1,2,0.7,1\n"
    "AP2,水泵,4,15,0.75,0.8\n"
    "AP2,照明,1,20,0.8,0.9\n";

TEST_F(CalcRun, AListOfBoardsPrintsEachBoardThenTheMainBoardWithCompensationAndTransformer) {
    // By hand: AP1 has P = 0.95 × (50 × 0.2 + 3 × 0.8 + 2 × 0.7) = 13.11 and AP2, without a
    // factor, 60 × 0.75 + 20 × 0.8 = 61. Their sum 74.11 × 0.9 gives the main board 66.70 kW. Its
    // reactive load is about 57.04 kvar, and reaching 0.92 takes about 28.63 kvar. The 30.00
    // expected is a little more, so the power factor ends at 0.927 and the apparent power at about
    // 71.97 kVA, which is 0.720 of the 100 kVA transformer.
    WriteFile(dir_ / "a.csv", kBoardList);
    std::vector<std::string> args = {"calc",          Path("a.csv"), "--kp",         "0.9",
                                     "--kq",          "0.95",        "--kp",         "AP1=0.95",
                                     "--kq",          "AP1=0.97",    "--cos-target", "0.92",
                                     "--transformer", "--txt",       Path("r.txt"),  "--csv",
                                     Path("l.csv"),   "--pdf",       Path("p.pdf")};
#if !defined(_WIN32)  // no XLSX writer in the Windows build
    args.insert(args.end(), {"--xlsx", Path("t.xlsx")});
#endif
    ASSERT_EQ(Run(args), zelk::kExitOk) << err_.str();
    EXPECT_EQ(err_.str(), "");
    const std::string out = out_.str();
    // Each board's figures come in order: AP1 (the book's 13.1 kW, 18.5 kvar, 34.5 A), AP2, the
    // main board, then its compensation and transformer.
    std::size_t at = 0;
    // The same labels come back for each board, so every search starts where the last text was
    // found. Searching from the beginning could match another board's line and would not prove the
    // order.
    for (const char* expected :
         {"配电箱: AP1", "有功计算负荷P: 13.11 kW", "无功计算负荷Q: 18.55 kvar",
          "计算电流I: 34.52 A", "配电箱: AP2", "有功计算负荷P: 61.00 kW", "配电箱: 变电所低压母线",
          "有功计算负荷之和ΣPjs: 74.11 kW", "有功计算负荷P: 66.70 kW",
          "无功补偿:", "补偿容量Qc: 30.00 kvar", "补偿后功率因数cosφ': 0.927", "变压器:",
          "变压器额定容量Sr: 100 kVA", "负荷率β=S'/(n·Sr): 0.720", "高压侧有功P: 67.42 kW"}) {
        const std::size_t found = out.find(expected, at);
        // Stops at the first text that is missing: with npos as the next starting point, all later
        // searches would fail too and hide the cause.
        ASSERT_NE(found, std::string::npos) << expected << "\n" << out;
        at = found;
    }
    // The title is spelled out in bytes because the literals in this file are UTF-8 and would not
    // match the GBK text of the report.
    EXPECT_NE(ReadFile(dir_ / "r.txt").find("\xb8\xba\xba\xc9\xbc\xc6\xcb\xe3\xca\xe9"),
              std::string::npos)
        << "the text report is the schedule's (负荷计算书 in GBK)";
#if !defined(_WIN32)
    EXPECT_EQ(ReadFile(dir_ / "t.xlsx").substr(0, 2), "PK");
#endif
    // The list's rows in its order, with their names.
    const zelk::EquipmentList back = zelk::ReadEquipmentList(dir_ / "l.csv");
    // Has to hold before the rows are read below, and so does the row count.
    ASSERT_FALSE(back.Fault) << back.Fault.Message;
    ASSERT_EQ(back.Rows.size(), 5u);
    EXPECT_EQ(back.Rows[3].Name, "水泵");
    // Four pumps of 15 kW each: the count and the single power come back as the group's total.
    EXPECT_EQ(back.Rows[3].Ps, 60);
    // AP1, AP2 and the main board, which the schedule adds to the two boards named in the list.
    EXPECT_EQ(pdfBoards_, 3u);
    EXPECT_EQ(pdfPath_, Path("p.pdf"));
}

TEST_F(CalcRun, AFactorForABoardTheListDoesNotNameEndsWithStatusTwo) {
    WriteFile(dir_ / "a.csv", kBoardList);
    // The arguments are well formed and can only be judged against the list's board column. It
    // still counts as a usage error, and it has to be found before any output is written, as the
    // last check shows.
    EXPECT_EQ(Run({"calc", Path("a.csv"), "--kp", "AP9=0.9", "--txt", Path("r.txt")}),
              zelk::kExitUsage);
    EXPECT_NE(err_.str().find("选项“--kp”给出的配电箱“AP9”不在设备表的配电箱列中"),
              std::string::npos)
        << err_.str();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "r.txt"));
}

TEST_F(CalcRun, NamesWithoutBoardsOrTheSchedulesOptionsGiveTheTotalsAsBefore) {
    WriteFile(dir_ / "a.csv", "设备名称,Ps,Kx,cosφ\n车床,100,0.8,0.8\n水泵,50,0.7,0.85\n");
    ASSERT_EQ(Run({"calc", Path("a.csv"), "--kt", "0.9"}), zelk::kExitOk) << err_.str();
    // Compares the complete output, so any added line fails the test. A column of names alone must
    // not bring up the schedule's form.
    EXPECT_EQ(out_.str(),
              "设备组数: 2\n额定电压Ue: 0.38 kV (三相)\n同时系数Kt: 0.9\n设备容量Ps: 150.00 kW\n"
              "有功计算负荷Pjs: 103.50 kW\n无功计算负荷Qjs: 73.52 kvar\n"
              "视在计算负荷Sjs: 126.96 kVA\n计算电流Ijs: 192.89 A\n");
}

TEST_F(CalcRun, TheSchedulesOptionsOnAListWithoutBoardsMakeItTheMainBoard) {
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n100,0.8,0.8\n50,0.7,0.85\n");
    ASSERT_EQ(Run({"calc", Path("a.csv"), "--kp", "0.9", "--kq", "0.95"}), zelk::kExitOk)
        << err_.str();
    EXPECT_EQ(out_.str().find("配电箱: AP"), std::string::npos) << out_.str();
    // Without a board column there is nothing to feed the main board, so the list's two groups are
    // counted as its own.
    EXPECT_NE(out_.str().find("配电箱: 变电所低压母线\n  设备组数: 2\n"), std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("有功同时系数KΣp: 0.9\n"), std::string::npos) << out_.str();
    // No --cos-target was given, so the compensation part has to be left out altogether.
    EXPECT_EQ(out_.str().find("无功补偿"), std::string::npos) << out_.str();
}

TEST_F(CalcRun, WrongArgumentsEndWithStatusTwoAndAChineseMessage) {
    EXPECT_EQ(Run({"calc"}), zelk::kExitUsage);
    EXPECT_NE(err_.str().find("缺少设备表"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("zelk --help"), std::string::npos) << err_.str();
    // Messages go to the error stream only, so a script that reads the totals gets nothing instead
    // of an error text.
    EXPECT_EQ(out_.str(), "");
}

TEST_F(CalcRun, AListThatCannotBeReadEndsWithStatusOneNamingItAndWritesNothing) {
    EXPECT_EQ(Run({"calc", Path("missing.csv"), "--txt", Path("r.txt")}), zelk::kExitFileFailed);
    EXPECT_NE(err_.str().find("missing.csv"), std::string::npos) << err_.str();

    WriteFile(dir_ / "bad.csv", "Ps,Kx,cosφ\n1,1,1\nabc,1,1\n");
    EXPECT_EQ(Run({"calc", Path("bad.csv"), "--txt", Path("r.txt"), "--csv", Path("l.csv"), "--pdf",
                   Path("p.pdf")}),
              zelk::kExitFileFailed);
    EXPECT_NE(err_.str().find("bad.csv”：第3行第1列"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    // Looks at the whole folder and not just at the names asked for, so a leftover temporary file
    // would be noticed too.
    EXPECT_EQ(storage_test::FileNamesIn(dir_.Path), (std::vector<std::string>{"bad.csv"}));
    EXPECT_EQ(pdfPath_, "");
}

TEST_F(CalcRun, AFileThatCannotBeWrittenEndsWithStatusOneNamingItAndTheOthersAreWritten) {
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n1,1,1\n");
    // The folder in this path is never made, which makes the write fail on every platform without
    // touching permissions.
    const std::string unwritable = Path("missing folder/r.txt");
    EXPECT_EQ(Run({"calc", Path("a.csv"), "--txt", unwritable, "--csv", Path("l.csv")}),
              zelk::kExitFileFailed);
    EXPECT_NE(err_.str().find("无法写入文件“" + unwritable + "”"), std::string::npos) << err_.str();
    // One failed output does not stop the ones after it. It only decides the exit status.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "l.csv"));
}

// An output that is the list, or two outputs that are one file, however they are named: refused
// before anything is read or written.
struct SameFileCase {
    const char* Name;
    // Made in the folder beside the list u/l.csv before the run: links, an existing output.
    std::function<void(const std::filesystem::path& dir)> Make;
    // Option and name take turns, so the length is even: two entries set one output against the
    // list, four set two outputs against each other. The last name has to be one that the message
    // mentions.
    std::vector<std::string> Outputs;  // options and file names within the folder
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
    *os << c.Name;
}

// Adds only the parameter interface, because CalcRun already brings ::testing::Test. TestWithParam
// would bring it in a second time.
class CalcRunSameFile : public CalcRun, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(CalcRunSameFile, IsRefusedWithStatusTwoAndNothingIsWritten) {
    const SameFileCase& c = GetParam();
    const std::string list = "Ps,Kx,cosφ\n100,0.8,0.8\n";
    std::filesystem::create_directory(dir_ / "u");
    WriteFile(dir_ / "u" / "l.csv", list);
    // Cases that need no preparation leave Make empty, and calling an empty std::function throws.
    if (c.Make)
        c.Make(dir_.Path);
    // Taken after Make, so that the links and files made for the case are not mistaken for output
    // of the run.
    const std::vector<std::string> before = storage_test::FileNamesIn(dir_.Path);
    std::vector<std::string> args = {"calc", Path("u/l.csv")};
    for (std::size_t i = 0; i < c.Outputs.size(); i += 2) {
        args.push_back(c.Outputs[i]);
        args.push_back(Path(c.Outputs[i + 1].c_str()));
    }
    EXPECT_EQ(Run(args), zelk::kExitUsage) << err_.str();
    // Two entries mean a single output, which can only collide with the list. With four, the two
    // outputs collide with each other, and the message is a different one.
    EXPECT_NE(err_.str().find(c.Outputs.size() == 2 ? "就是设备表" : "是同一个文件"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find(Path(c.Outputs.back().c_str())), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
    // The list of names would look the same after the file had been overwritten, so its contents
    // are compared as well.
    EXPECT_EQ(ReadFile(dir_ / "u" / "l.csv"), list);
    EXPECT_EQ(storage_test::FileNamesIn(dir_.Path), before);
    EXPECT_EQ(pdfPath_, "");
}

// The cases go from equal names to names that differ only in spelling, and on to links. Comparing
// the paths as text would miss all but the plainest of them.
const SameFileCase kSameFiles[] = {
    SameFileCase{"TheTextReportOverTheList", {}, {"--txt", "u/l.csv"}},
    SameFileCase{"TheTableOverTheList", {}, {"--xlsx", "u/l.csv"}},
    SameFileCase{"TheCsvOverTheList", {}, {"--csv", "u/l.csv"}},
    SameFileCase{"ThePdfOverTheList", {}, {"--pdf", "u/l.csv"}},
    SameFileCase{"TheListByAnotherPath", {}, {"--txt", "u/../u/./l.csv"}},
    SameFileCase{"AHardLinkToTheList",
                 [](const std::filesystem::path& dir) {
                     // A hard link is a full name of its own with nothing to resolve, so only the
                     // identity of the file on disk shows that h.csv is the list.
                     std::filesystem::create_hard_link(dir / "u" / "l.csv", dir / "h.csv");
                 },
                 {"--csv", "h.csv"}},
#if !defined(_WIN32)  // symbolic links, which MinGW cannot make
    SameFileCase{"ASymbolicLinkToTheList",
                 [](const std::filesystem::path& dir) {
                     // A relative target is resolved from the folder that holds the link, so this
                     // points to the list although the working directory is another one.
                     std::filesystem::create_symlink("u/l.csv", dir / "s.txt");
                 },
                 {"--txt", "s.txt"}},
#endif
    SameFileCase{"TwoOutputsOfOneNewName", {}, {"--txt", "out.txt", "--pdf", "out.txt"}},
    SameFileCase{
        "TwoOutputsOfOneNewNameByAnotherPath", {}, {"--xlsx", "out.txt", "--csv", "u/../out.txt"}},
#if !defined(_WIN32)
    SameFileCase{"AnOutputAndALinkToItsNewName",
                 [](const std::filesystem::path& dir) {
                     // The link points to a file that does not exist yet. Writing through it would
                     // create new.txt, the other output, so the clash must be seen without either
                     // file being there.
                     std::filesystem::create_symlink("new.txt", dir / "link.txt");
                 },
                 {"--txt", "new.txt", "--csv", "link.txt"}},
#endif
    SameFileCase{"TwoOutputsOfOneExistingFile",
                 [](const std::filesystem::path& dir) {
                     // Here both outputs exist beforehand and share one file under two names,
                     // neither of which is the list.
                     WriteFile(dir / "old.txt", "old");
                     std::filesystem::create_hard_link(dir / "old.txt", dir / "also.txt");
                 },
                 {"--txt", "old.txt", "--pdf", "also.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Outputs, CalcRunSameFile, ::testing::ValuesIn(kSameFiles),
                         [](const ::testing::TestParamInfo<SameFileCase>& info) {
                             return std::string(info.param.Name);
                         });

// Standard error, where the log goes, captured while alive.
class CapturedLog {
public:
    // rdbuf(new) installs the new buffer and returns the old one, which is kept for the
    // destructor. log_ has to be declared before standardError_, because its buffer is already
    // used in this initializer.
    CapturedLog() : standardError_(std::cerr.rdbuf(log_.rdbuf())) {}
    // Runs before log_ is destroyed. Without it std::cerr would go on writing to a buffer that no
    // longer exists.
    ~CapturedLog() { std::cerr.rdbuf(standardError_); }
    // A copy would put the old buffer back a second time, at a moment when another capture might
    // be active.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::string Text() const { return log_.str(); }

private:
    std::ostringstream log_;
    // Borrowed from std::cerr, not owned, so it is never deleted here.
    std::streambuf* standardError_;
};

// Builds the end of a log line, for example "write: No space left on device (errno 28)" on Linux.
// Both the text and the number differ between platforms, so they are worked out here instead of
// being written into the tests.
std::string Reason(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error) + " (errno " + std::to_string(error) +
           ")";
}

// Each output that fails on a full disk: the log names what it is, the file, the step and errno.
struct LoggedOutput {
    const char* Name;
    const char* Option;
    // A name within the scratch folder. The log is expected to show the full path, while the
    // message to the user is searched only for this last part.
    const char* FileName;
    const char* What;  // as the log names it
};

void PrintTo(const LoggedOutput& c, std::ostream* os) {
    *os << c.Name;
}

class CalcRunLog : public CalcRun, public ::testing::WithParamInterface<LoggedOutput> {};

TEST_P(CalcRunLog, AFailedWriteLogsItsStepAndErrorCode) {
    const LoggedOutput& c = GetParam();
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n1,1,1\n");
    // Has to be in place before the run, or the line would go to the real standard error and the
    // text compared below would be empty.
    CapturedLog log;
    {
        // Lives only in this block, so that the injected error is confined to the run and cannot
        // reach the comparisons that follow.
        zelk::test::FailingFileCalls failing(zelk::FileStep::Write, 1, ENOSPC);
        EXPECT_EQ(Run({"calc", Path("a.csv"), c.Option, Path(c.FileName)}), zelk::kExitFileFailed);
        // Makes sure that the run failed because of the injected error. Any other failure would
        // give the same exit status.
        ASSERT_TRUE(failing.Injected());
    }
    // Compares the whole log, so a second line about the same failure would fail the test.
    EXPECT_EQ(log.Text(), "zelk: " + std::string(c.What) + " " + Path(c.FileName) +
                              " not written: " + Reason("write", ENOSPC) + "\n");
    // The user is told in Chinese that the disk is full, while the step and the errno go to the
    // log alone.
    EXPECT_NE(err_.str().find(std::string(c.FileName) + "”：磁盘已满"), std::string::npos)
        << err_.str();
}

const LoggedOutput kLoggedOutputs[] = {
    {"TextReport", "--txt", "r.txt", "text report"},
    {"Csv", "--csv", "l.csv", "equipment list"},
#if !defined(_WIN32)  // no XLSX writer in the Windows build
    {"Xlsx", "--xlsx", "t.xlsx", "load table"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Outputs, CalcRunLog, ::testing::ValuesIn(kLoggedOutputs),
                         [](const ::testing::TestParamInfo<LoggedOutput>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(CalcRun, AListThatCannotBeOpenedLogsItsStepAndErrorCode) {
    CapturedLog log;
    EXPECT_EQ(Run({"calc", Path("missing.csv")}), zelk::kExitFileFailed);
    // A missing file already fails when it is opened, so the step is "open" and the error ENOENT.
    EXPECT_EQ(log.Text(), "zelk: equipment list " + Path("missing.csv") +
                              " not read: " + Reason("open", ENOENT) + "\n");
}

// Standard output that takes nothing (a full disk, a closed pipe): the totals are not there, so
// the run failed, though every file was written.
TEST_F(CalcRun, TotalsThatStandardOutputDoesNotTakeEndWithStatusOne) {
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n1,1,1\n");
    // A stream without a buffer is in the bad state from the start, so everything written to it
    // fails. Run() always passes out_, hence the direct call to RunArguments. Its PDF callback can
    // be left empty because no --pdf is given.
    std::ostream full(nullptr);
    EXPECT_EQ(zelk::RunArguments({"calc", Path("a.csv"), "--txt", Path("r.txt")}, full, err_, {}),
              zelk::kExitFileFailed);
    EXPECT_NE(err_.str().find("无法把总计写到标准输出"), std::string::npos) << err_.str();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "r.txt"));
}

TEST_F(CalcRun, ACountBesidePsIsToldOnceAndTheRunSucceeds) {
    // Ps counts as the total of its row whatever the count says: 10 + 20 = 30 kW, not 2 × 10 + 3 ×
    // 20 = 80. Both rows have a count, which gives the notice two chances to appear.
    WriteFile(dir_ / "a.csv", "台数,Ps,Kx,cosφ\n2,10,1,1\n3,20,1,1\n");
    EXPECT_EQ(Run({"calc", Path("a.csv")}), zelk::kExitOk) << err_.str();
    const std::string told = "设备容量Ps按这一组设备的总容量计算";
    const std::size_t first = err_.str().find(told);
    EXPECT_NE(first, std::string::npos) << err_.str();
    // The second search starts one byte after the first match, so finding nothing proves that the
    // notice was given only once.
    EXPECT_EQ(err_.str().find(told, first + 1), std::string::npos) << err_.str();
    EXPECT_NE(out_.str().find("设备容量Ps: 30.00 kW"), std::string::npos) << out_.str();
}

TEST_F(CalcRun, ResultsBeyondTheNumbersEndWithStatusOne) {
    // The power itself still fits a double, whose largest value is about 1.8e308. The apparent
    // power, 1e308 / 0.5 = 2e308, does not.
    WriteFile(dir_ / "a.csv", "Ps,Kx,cosφ\n1e308,1,0.5\n");
    EXPECT_EQ(Run({"calc", Path("a.csv")}), zelk::kExitFileFailed);
    EXPECT_NE(err_.str().find("超出数值范围"), std::string::npos) << err_.str();
}

TEST_F(CalcRun, HelpAndVersionEndWithStatusZero) {
    EXPECT_EQ(Run({"--help"}), zelk::kExitOk);
    EXPECT_NE(out_.str().find("zelk calc 设备表.csv"), std::string::npos);
    EXPECT_EQ(Run({"--version"}), zelk::kExitOk);
    // rfind with position 0 asks whether the output begins with this text. The version that
    // follows is left open, so the test need not change with each release.
    EXPECT_EQ(out_.str().rfind("zelk (负荷计算) ", 0), 0u) << out_.str();
}

}  // namespace
