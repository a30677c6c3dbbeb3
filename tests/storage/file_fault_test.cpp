// Every file the program writes, with each step of its write failing in turn: the previous file
// (or, for the first-start installation, the absence of the directory) stays whole, the failure
// is reported with the step's error code, nothing is left behind, and the next write succeeds.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "aids/factor_library.h"
#include "output/report_file.h"
#include "storage/suite_install.h"
#include "tests/support/file_faults.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FileNamesIn;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::test::FileFault;
using zelk::test::InjectedFault;

const std::string kOldReport = "old report\r\n";
const std::vector<zelk::FactorEntry> kOldLibrary = {{"电焊机组", "0.35", "0.5"}};
const std::vector<zelk::FactorEntry> kNewLibrary = {{"电焊机组", "0.35", "0.5"},
                                                    {"照明", "0.8-0.9", "1.0"}};

const std::string kHelp = "the suite's help file, long enough for several writes";
const std::string kLibrary = "the suite's demand-factor library";

// A file the program writes: how it looks before, the write, and what it holds after a write.
struct Writer {
    const char* Name;
    std::function<void(const fs::path& dir)> MakePrevious;
    // Whether the write reports success; `step` and `error` receive the failed step and the error
    // code it reports, if any.
    std::function<bool(const fs::path& dir, zelk::FileStep& step, int& error)> Write;
    std::function<void(const fs::path& dir)> ExpectPrevious;
    std::function<void(const fs::path& dir)> ExpectNew;
};

const Writer kWriters[] = {
    {"TextReport", [](const fs::path& dir) { WriteFile(dir / "Zelkcal.txt", kOldReport); },
     [](const fs::path& dir, zelk::FileStep& step, int& error) {
         const zelk::FileWriteFault fault =
             zelk::WriteReportFile(dir / "Zelkcal.txt", std::string(100, 'n'));
         step = fault.Step;
         error = fault.Errno;
         return !fault;
     },
     [](const fs::path& dir) {
         EXPECT_EQ(ReadFile(dir / "Zelkcal.txt"), kOldReport);
         EXPECT_EQ(FileNamesIn(dir), std::vector<std::string>{"Zelkcal.txt"});
     },
     [](const fs::path& dir) { EXPECT_EQ(ReadFile(dir / "Zelkcal.txt"), std::string(100, 'n')); }},
    {"FactorLibrary",
     [](const fs::path& dir) {
         ASSERT_FALSE(zelk::WriteFactorLibrary(dir / "Xyglsj.dat", kOldLibrary));
     },
     [](const fs::path& dir, zelk::FileStep& step, int& error) {
         const zelk::LibraryFileError fault =
             zelk::WriteFactorLibrary(dir / "Xyglsj.dat", kNewLibrary);
         step = fault.Step;
         error = fault.Errno;
         return !fault;
     },
     [](const fs::path& dir) {
         EXPECT_EQ(zelk::ReadFactorLibrary(dir / "Xyglsj.dat").Entries, kOldLibrary);
         EXPECT_EQ(FileNamesIn(dir), std::vector<std::string>{"Xyglsj.dat"});
     },
     [](const fs::path& dir) {
         EXPECT_EQ(zelk::ReadFactorLibrary(dir / "Xyglsj.dat").Entries, kNewLibrary);
     }},
    {"FirstStartInstallation", [](const fs::path&) {},
     [](const fs::path& dir, zelk::FileStep& step, int& error) {
         // The installation reports only its outcome; the reason goes to the log.
         step = zelk::FileStep::None;
         error = 0;
         const std::vector<zelk::SuiteFile> files = {{"\\Hlp\\Olx30.Hlp", kHelp},
                                                     {"\\Zaruza\\Xyglsj.dat", kLibrary}};
         return zelk::InstallSuiteIfMissing((dir / "Olx30").string(), files) ==
                zelk::SuiteInstall::Installed;
     },
     [](const fs::path& dir) { EXPECT_TRUE(fs::is_empty(dir)) << "a partial installation"; },
     [](const fs::path& dir) {
         EXPECT_EQ(ReadFile(dir / "Olx30" / "Hlp" / "Olx30.Hlp"), kHelp);
         EXPECT_EQ(ReadFile(dir / "Olx30" / "Zaruza" / "Xyglsj.dat"), kLibrary);
     }},
};

void PrintTo(const Writer& writer, std::ostream* os) {
    *os << writer.Name;
}

class FileFaults : public ::testing::TestWithParam<std::tuple<Writer, FileFault>> {};

TEST_P(FileFaults, LeaveThePreviousFileWholeAndTheNextWriteWorks) {
    const auto& [writer, fault] = GetParam();
    ScratchDir dir;
    writer.MakePrevious(dir.Path);
    zelk::FileStep step = zelk::FileStep::None;
    int error = 0;
    {
        const InjectedFault injected(fault);
        EXPECT_FALSE(writer.Write(dir.Path, step, error))
            << "the failed write was reported as done";
        ASSERT_TRUE(injected.Injected()) << "the write never reached the step";
    }
    if (error != 0) {
        EXPECT_EQ(step, fault.Step) << "the fault names the step that failed";
        EXPECT_EQ(error, fault.Error);
    }
    writer.ExpectPrevious(dir.Path);
    EXPECT_TRUE(writer.Write(dir.Path, step, error)) << "the writer does not recover";
    writer.ExpectNew(dir.Path);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, FileFaults,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(zelk::test::kFileFaults)),
                         [](const ::testing::TestParamInfo<std::tuple<Writer, FileFault>>& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

#if !defined(_WIN32)  // Windows writes the rename itself through to the disk: no folder to flush
// The rename of the folder is the last step; a flush of the folder that fails afterwards does
// not undo a complete replacement.
TEST(FileFaultsAfterTheRename, AFailingFolderFlushStillCountsAsWritten) {
    ScratchDir dir;
    WriteFile(dir / "r.txt", "old");
    zelk::test::FailingFileCalls failing(zelk::FileStep::Sync, 2, EIO);
    EXPECT_FALSE(zelk::ReplaceFileAtomically(dir / "r.txt", "new"));
    EXPECT_TRUE(failing.Injected());
    EXPECT_EQ(ReadFile(dir / "r.txt"), "new");
}
#endif

// The user sees a fixed message; the log keeps which file, which step and which error.
TEST(FileWriteLog, NamesTheFileTheStepAndTheErrorCode) {
    std::ostringstream log;
    std::streambuf* const standardError = std::cerr.rdbuf(log.rdbuf());
    zelk::LogWriteFailure("text report", "/home/u/Zelkcal.txt",
                          zelk::FileWriteFailure(zelk::FileStep::Sync, EIO));
    std::cerr.rdbuf(standardError);
    EXPECT_EQ(log.str(), "zelk: text report /home/u/Zelkcal.txt not written: fsync: " +
                             std::string(std::strerror(EIO)) + " (errno " + std::to_string(EIO) +
                             ")\n");
}

}  // namespace
