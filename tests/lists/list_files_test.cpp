// The list files the program writes replace an existing file only by a complete new one, and a
// failure names the file and its reason.
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "lists/equipment_list.h"
#include "lists/load_table_xlsx.h"
#include "platform/gbk_codec.h"
#include "tests/support/failing_file_calls.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ReadFile;
using storage_test::ScratchDir;
using zelk::FileStep;
using zelk::ListFault;

struct WriterCase {
    const char* Name;
    std::function<ListFault(const std::filesystem::path&, const LoadCalculation&)> Write;
};

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.Name;
}

class ListFileWriter : public ::testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override {
        zelk::ReplaceGroups(calc_, {{100, 0.8, 0.8}, {50, 0.7, 0.85}});
        ASSERT_FALSE(calc_.Calculate());
    }
    LoadCalculation calc_;
    ScratchDir dir_;
};

TEST_P(ListFileWriter, AFullDiskLeavesTheOldFileWholeAndSaysWhy) {
    const auto target = dir_ / "表.out";
    storage_test::WriteFile(target, "old content");
    ListFault fault;
    {
        zelk::test::FailingFileCalls failing(FileStep::Write, 1, ENOSPC);
        fault = GetParam().Write(target, calc_);
        EXPECT_TRUE(failing.Injected());
    }
    EXPECT_EQ(fault.What, ListFault::Kind::Unwritable);
    EXPECT_EQ(fault.Step, FileStep::Write);
    EXPECT_EQ(fault.Errno, ENOSPC);
    EXPECT_NE(fault.Message.find("表.out”：磁盘已满"), std::string::npos) << fault.Message;
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_EQ(storage_test::FileNamesIn(dir_.Path), (std::vector<std::string>{"表.out"}));
}

// The durable write's fault travels up into the list's: the user's sentence is the one it always
// was, and the reason for the log still names the step that failed and its error code.
TEST_P(ListFileWriter, AFailedRenameIsNamedInTheReasonBehindTheUnchangedMessage) {
    const auto target = dir_ / "表.out";
    storage_test::WriteFile(target, "old content");
    ListFault fault;
    {
        zelk::test::FailingFileCalls failing(FileStep::Rename, 1, EXDEV);
        fault = GetParam().Write(target, calc_);
        ASSERT_TRUE(failing.Injected());
    }
    EXPECT_EQ(fault.What, ListFault::Kind::Unwritable);
    EXPECT_EQ(fault.Step, FileStep::Rename);
    EXPECT_EQ(fault.Errno, EXDEV);
    EXPECT_EQ(fault.Reason(), "rename: " + std::string(std::strerror(EXDEV)) + " (errno " +
                                  std::to_string(EXDEV) + ")");
    EXPECT_EQ(fault.Message, "无法写入文件“" + target.string() + "”：读写出错。");
    EXPECT_EQ(fault.Line, 0);
    EXPECT_EQ(ReadFile(target), "old content");
}

TEST_P(ListFileWriter, AFullDiskLeavesNoFileWhereThereWasNone) {
    const auto target = dir_ / "表.out";
    ListFault fault;
    {
        zelk::test::FailingFileCalls failing(FileStep::Write, 1, ENOSPC);
        fault = GetParam().Write(target, calc_);
        ASSERT_TRUE(failing.Injected());
    }
    EXPECT_EQ(fault.Step, FileStep::Write);
    EXPECT_NE(fault.Message.find("表.out”：磁盘已满"), std::string::npos) << fault.Message;
    EXPECT_EQ(storage_test::FileNamesIn(dir_.Path), std::vector<std::string>{});
}

TEST_P(ListFileWriter, ReplacesAnExistingFile) {
    const auto target = dir_ / "表.out";
    storage_test::WriteFile(target, "old content");
    EXPECT_FALSE(GetParam().Write(target, calc_));
    EXPECT_NE(ReadFile(target), "old content");
}

#if !defined(_WIN32)  // no XLSX writer in the Windows build
// The table is made in a scratch folder beside it first: when none can be made, the fault says
// so by its step (the open) and error code, not as a write of the table.
TEST(LoadTableXlsx, AScratchFolderThatCannotBeMadeIsNamedAsTheOpenThatFailed) {
    ScratchDir dir;
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}});
    ASSERT_FALSE(calc.Calculate());
    const ListFault fault = zelk::WriteLoadTableXlsx(dir / "missing" / "t.xlsx", calc);
    EXPECT_EQ(fault.What, ListFault::Kind::Unwritable);
    EXPECT_EQ(fault.Step, FileStep::Open);
    EXPECT_EQ(fault.Errno, ENOENT);
    EXPECT_NE(fault.Message.find("t.xlsx”：文件或文件夹不存在"), std::string::npos)
        << fault.Message;
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{});
}

// A temporary folder of the system that is gone changes nothing: the table is made beside itself.
TEST(LoadTableXlsx, IsWrittenWhenTheTemporaryFolderIsGone) {
    ScratchDir dir;
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}});
    ASSERT_FALSE(calc.Calculate());
    const storage_test::ScopedEnv tmpdir("TMPDIR", (dir / "missing").string());
    const ListFault fault = zelk::WriteLoadTableXlsx(dir / "t.xlsx", calc);
    EXPECT_FALSE(fault) << fault.Message;
    EXPECT_EQ(ReadFile(dir / "t.xlsx").substr(0, 2), "PK");
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{"t.xlsx"});
}
#endif

struct PaperCase {
    const char* Name;
    std::vector<double> Widths;
    zelk::TablePaper Paper;
};

void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.Name;
}

class LoadTablePaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(LoadTablePaper, IsA4UnlessTheTableIsWiderThanItsPage) {
    EXPECT_EQ(zelk::LoadTablePaper(GetParam().Widths), GetParam().Paper);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, LoadTablePaper,
    ::testing::Values(
        PaperCase{"TheLoadTable", {8, 15, 15, 15, 15, 15, 15, 15, 15}, zelk::TablePaper::A4},
        // 998 pixels are 264.1 mm, beyond the 261.4 mm of A4 between its margins.
        PaperCase{
            "JustWiderThanA4", {8, 15, 15, 15, 15, 15, 15, 15, 15, 7.5}, zelk::TablePaper::A3},
        PaperCase{"TwelveColumns", std::vector<double>(12, 15), zelk::TablePaper::A3}),
    [](const ::testing::TestParamInfo<PaperCase>& info) { return std::string(info.param.Name); });

// A GBK list whose converter cannot be had (iconv_open failing, e.g. for want of file handles)
// is not written at all: an empty file would read as no list.
TEST(ListFileWriter, AnUnavailableGbkConverterWritesNothingAndSaysWhy) {
    ScratchDir dir;
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}});
    ASSERT_FALSE(calc.Calculate());
    zelk::ListFormat gbk;
    gbk.Encoding = zelk::ListEncoding::Gbk;
    zelk::FailNextGbkConverters(1, EMFILE);
    const ListFault fault = zelk::WriteEquipmentList(dir / "l.csv", calc, gbk);
    zelk::FailNextGbkConverters(0, 0);
    EXPECT_EQ(fault.What, ListFault::Kind::Unwritable);
    EXPECT_EQ(fault.Errno, EMFILE);
    EXPECT_NE(fault.Message.find("GBK"), std::string::npos) << fault.Message;
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{});
    // The next list is written as ever.
    EXPECT_FALSE(zelk::WriteEquipmentList(dir / "l.csv", calc, gbk));
}

const WriterCase kWriters[] = {
    {"Csv", [](const std::filesystem::path& path,
               const LoadCalculation& c) { return zelk::WriteEquipmentList(path, c); }},
#if !defined(_WIN32)  // no XLSX writer in the Windows build
    {"Xlsx", &zelk::WriteLoadTableXlsx},
#endif
};

INSTANTIATE_TEST_SUITE_P(Lists, ListFileWriter, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             return std::string(info.param.Name);
                         });

#if defined(_WIN32)
// Without libxlsxwriter the table is refused with a message that says so; nothing is written.
TEST(LoadTableXlsx, TheWindowsBuildSaysItWritesNoTable) {
    ScratchDir dir;
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}});
    ASSERT_FALSE(calc.Calculate());
    const ListFault fault = zelk::WriteLoadTableXlsx(dir / "t.xlsx", calc);
    EXPECT_EQ(fault.What, ListFault::Kind::Unwritable);
    EXPECT_NE(fault.Message.find("不能写出 XLSX"), std::string::npos) << fault.Message;
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{});
}
#endif

}  // namespace
