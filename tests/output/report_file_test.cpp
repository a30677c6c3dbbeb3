#include "output/report_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/child_process.h"
#include "tests/support/failing_file_calls.h"
#include "tests/support/file_faults.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Success when the write gave no fault; else the failure names its step and error code.
::testing::AssertionResult Written(const zelk::FileWriteFault& fault) {
    if (!fault)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not written: " << fault.Reason();
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of its own for each test, removed afterwards.
class TextReportFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = storage_test::MakeScratchDirectory("zelk-report-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

const std::string kReport = "\r\n  line\r\n\xA9\xB0\xA9\xA4\r\n";

TEST_F(TextReportFile, CreatesANewFileWithExactlyTheBytes) {
    ASSERT_TRUE(Written(zelk::WriteReportFile(dir_ / "Zelkcal.txt", kReport)));
    EXPECT_EQ(ReadAll(dir_ / "Zelkcal.txt"), kReport);
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Zelkcal.txt"});
}

#if !defined(_WIN32)  // file modes
TEST_F(TextReportFile, ReplacesTheWholeOfAnExistingFileAndKeepsItsPermissions) {
    const fs::path file = dir_ / "old.txt";
    WriteAll(file, std::string(1000, 'x'));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Written(zelk::WriteReportFile(file, kReport)));
    EXPECT_EQ(ReadAll(file), kReport);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"old.txt"});
}
#endif

#if !defined(_WIN32)  // symbolic links, which MinGW cannot make
TEST_F(TextReportFile, ReplacesTheFileOfALinkAndKeepsTheLink) {
    fs::create_directory(dir_ / "real");
    WriteAll(dir_ / "real" / "report.txt", "old");
    fs::create_symlink(dir_ / "real" / "report.txt", dir_ / "link.txt");
    ASSERT_TRUE(Written(zelk::WriteReportFile(dir_ / "link.txt", kReport)));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(ReadAll(dir_ / "real" / "report.txt"), kReport);
    EXPECT_EQ(Names(dir_ / "real"), std::vector<std::string>{"report.txt"});
}
#endif

TEST_F(TextReportFile, LeavesFilesOfTheTemporaryNamesAlone) {
    const fs::path report = fs::canonical(dir_) / "r.txt";
    WriteAll(report, "old");
    std::vector<fs::path> planted;
    for (int attempt = 0; attempt < 3; ++attempt) {
        planted.push_back(zelk::TemporaryPathBeside(report, attempt));
        WriteAll(planted.back(), "the user's " + std::to_string(attempt));
    }
    zelk::test::FailingFileCalls watched;
    ASSERT_TRUE(Written(zelk::WriteReportFile(report, kReport)));
    EXPECT_EQ(ReadAll(report), kReport);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(ReadAll(planted[attempt]), "the user's " + std::to_string(attempt));
    // The planted names are the ones the writer tried first.
    ASSERT_GE(watched.OpenedPaths().size(), 4u);
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(watched.OpenedPaths()[attempt], planted[attempt].string());
}

// No file can be made beside the report: only a folder that refuses it for want of permission
// gets the report written in place; on a full disk or anything else the old report stays whole.
struct RefusedTemporary {
    const char* Name;
    int Error;
    bool WrittenInPlace;
};

void PrintTo(const RefusedTemporary& refused, std::ostream* os) {
    *os << refused.Name;
}

class TextReportFileBesideRefused : public TextReportFile,
                                    public ::testing::WithParamInterface<RefusedTemporary> {};

TEST_P(TextReportFileBesideRefused, WritesInPlaceOnlyForAPermissionError) {
    const fs::path report = dir_ / "Zelkcal.txt";
    WriteAll(report, "old report");
    zelk::test::FailingFileCalls refused(zelk::FileStep::Open, 1, GetParam().Error);
    const zelk::FileWriteFault fault = zelk::WriteReportFile(report, kReport);
    ASSERT_TRUE(refused.Injected());
    if (GetParam().WrittenInPlace) {
        EXPECT_TRUE(Written(fault));
        EXPECT_EQ(ReadAll(report), kReport);
    } else {
        EXPECT_EQ(fault.What, zelk::FileWriteFaultKind::NotWritten);
        EXPECT_EQ(fault.Step, zelk::FileStep::Open);
        EXPECT_EQ(fault.Errno, GetParam().Error);
        EXPECT_EQ(ReadAll(report), "old report");
    }
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Zelkcal.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TextReportFileBesideRefused,
    ::testing::Values(RefusedTemporary{"PermissionDenied", EACCES, true},
                      RefusedTemporary{"NotPermitted", EPERM, true},
                      RefusedTemporary{"DiskFull", ENOSPC, false},
                      RefusedTemporary{"QuotaExceeded", zelk::test::kOverQuota, false},
                      RefusedTemporary{"ReadOnlyFileSystem", EROFS, false},
                      RefusedTemporary{"TooManyOpenFiles", EMFILE, false},
                      RefusedTemporary{"NameTooLong", ENAMETOOLONG, false}),
    [](const ::testing::TestParamInfo<RefusedTemporary>& info) { return info.param.Name; });

// A read-only file binds every user on Windows, and file modes bind any user but root elsewhere.
#if defined(_WIN32)
constexpr zelk::test::ChildUser kUnprivileged = zelk::test::ChildUser::Same;
#else
constexpr zelk::test::ChildUser kUnprivileged = zelk::test::ChildUser::Unprivileged;
#endif

// A report the user has made read-only is not replaced by one written beside it (a rename would
// ignore the file's own mode): the write is refused and the file stays as it was.
TEST_F(TextReportFile, AReadOnlyFileIsRefusedAndKept) {
    fs::permissions(dir_, fs::perms::all);
    const fs::path path = dir_ / "Zelkcal.txt";
    WriteAll(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int result = zelk::test::RunInChild(
        [&] {
            const zelk::FileWriteFault fault = zelk::WriteReportFile(path, kReport);
            return fault.Step == zelk::FileStep::Open && fault.Errno == EACCES ? 0 : 1;
        },
        kUnprivileged, 10);
    ASSERT_NE(result, zelk::test::kCouldNotChangeUser) << "cannot run as an unprivileged user";
    EXPECT_EQ(result, 0) << "the read-only report was not refused";
    EXPECT_EQ(ReadAll(path), "old");
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);  // to remove it
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Zelkcal.txt"});
}

TEST_F(TextReportFile, AFailedWriteKeepsItsStepAndErrorCode) {
    const fs::path report = dir_ / "Zelkcal.txt";
    WriteAll(report, "old report");
    zelk::test::FailingFileCalls failing(zelk::FileStep::Rename, 1, EXDEV);
    const zelk::FileWriteFault fault = zelk::WriteReportFile(report, kReport);
    EXPECT_EQ(fault.What, zelk::FileWriteFaultKind::NotWritten);
    EXPECT_EQ(fault.Step, zelk::FileStep::Rename);
    EXPECT_EQ(fault.Errno, EXDEV);
    EXPECT_EQ(fault.Reason(), "rename: " + std::string(std::strerror(EXDEV)) + " (errno " +
                                  std::to_string(EXDEV) + ")");
    EXPECT_EQ(ReadAll(report), "old report");
}

TEST_F(TextReportFile, FailsWhereNoFileCanBeMade) {
    fs::create_directory(dir_ / "folder");
    WriteAll(dir_ / "plain", "x");
    for (const fs::path& path :
         {dir_ / "missing" / "r.txt", dir_ / "folder", dir_ / "plain" / "r.txt"}) {
        EXPECT_FALSE(Written(zelk::WriteReportFile(path, kReport))) << path;
    }
    EXPECT_EQ(ReadAll(dir_ / "plain"), "x");
}

#if !defined(_WIN32)  // a device that is always full
TEST_F(TextReportFile, FailsOnAFullDisk) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Small enough to stay in the stream's buffer: the failure shows only when it is flushed.
    EXPECT_FALSE(Written(zelk::WriteReportFile("/dev/full", kReport)));
    EXPECT_FALSE(Written(zelk::WriteReportFile("/dev/full", std::string(1 << 20, 'x'))));
}
#endif

#if !defined(_WIN32)  // file-size limits of a process
// Writing beyond a file-size limit fails as a full disk does; the limit is set in a child
// process so that nothing else in this run is affected.
TEST_F(TextReportFile, AFailedReplacementLeavesTheOldFileWhole) {
    const fs::path file = dir_ / "Zelkcal.txt";
    const std::string old(100, 'o');
    WriteAll(file, old);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{500, 500};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(zelk::WriteReportFile(file, std::string(5000, 'n')) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"Zelkcal.txt"});
}
#endif

// A report under a new name: each step of its write failing in turn leaves no file of that name
// (a new file is never renamed into place, so the faults of the rename are not among these).
std::vector<zelk::test::FileFault> NewFileFaults() {
    std::vector<zelk::test::FileFault> faults;
    for (const zelk::test::FileFault& fault : zelk::test::kFileFaults)
        if (fault.Step != zelk::FileStep::Rename)
            faults.push_back(fault);
    return faults;
}

class NewReportFileFault : public TextReportFile,
                           public ::testing::WithParamInterface<zelk::test::FileFault> {};

TEST_P(NewReportFileFault, LeavesNoFileOfThatNameAndTheNextWriteWorks) {
    const fs::path report = dir_ / "Zelkcal.txt";
    {
        const zelk::test::InjectedFault injected(GetParam());
        const zelk::FileWriteFault fault = zelk::WriteReportFile(report, kReport);
        ASSERT_TRUE(injected.Injected()) << "the write never reached the step";
        EXPECT_EQ(fault.Step, GetParam().Step);
        EXPECT_EQ(fault.Errno, GetParam().Error);
    }
    EXPECT_EQ(Names(dir_), std::vector<std::string>{});
    ASSERT_TRUE(Written(zelk::WriteReportFile(report, kReport)));
    EXPECT_EQ(ReadAll(report), kReport);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, NewReportFileFault, ::testing::ValuesIn(NewFileFaults()),
                         zelk::test::FileFaultName);

#if !defined(_WIN32)  // file-size limits of a process
// The same with a real full disk: beyond a file-size limit, set in a child process.
TEST_F(TextReportFile, AFailedWriteOfANewFileLeavesNoFile) {
    const fs::path file = dir_ / "Zelkcal.txt";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{500, 500};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(zelk::WriteReportFile(file, std::string(5000, 'n')) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";
    EXPECT_EQ(Names(dir_), std::vector<std::string>{});
}
#endif

}  // namespace
