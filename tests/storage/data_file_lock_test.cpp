#include "storage/data_file_lock.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "storage/oxlin_dp_data.h"
#include "tests/support/scratch_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;

pid_t StartWriter(const fs::path& file, const std::string& prefix, int count,
                  const fs::path& start) {
    const std::string countText = std::to_string(count);
    std::vector<std::string> args = {ZELK_DATA_FILE_WRITER, file.string(), prefix, countText,
                                     start.string()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, ZELK_DATA_FILE_WRITER, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int CountSetsWithPrefix(const COxlinDpData& tree, char prefix) {
    int count = 0;
    for (const std::string& key : tree.SubKeys)
        count += !key.empty() && key.front() == prefix;
    return count;
}

// Two programs save into one data file at the same moment, each reading the file, adding its set
// and writing the whole tree back, many times over: every save of both is in the file afterwards.
TEST(DataFileLock, TwoProcessesSavingAtOnceLoseNoSave) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    const fs::path start = dir / "start";
    constexpr int kSaves = 40;
    const pid_t first = StartWriter(file, "A", kSaves, start);
    const pid_t second = StartWriter(file, "B", kSaves, start);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    WriteFile(start, "");
    EXPECT_EQ(ExitCodeOf(first), 0);
    EXPECT_EQ(ExitCodeOf(second), 0);
    COxlinDpData tree;
    ASSERT_EQ(tree.ReadDataFromOxdFile(file.c_str()), 1);
    EXPECT_EQ(CountSetsWithPrefix(tree, 'A'), kSaves);
    EXPECT_EQ(CountSetsWithPrefix(tree, 'B'), kSaves);
}

TEST(DataFileLock, ASecondHolderWaitsAndThenGivesUp) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    const zelk::DataFileLock held(file);
    ASSERT_TRUE(held) << held.Failure().Reason();
    // flock(2) locks belong to the open file, so a second open in this process conflicts too.
    const zelk::DataFileLock second(file, std::chrono::milliseconds(50));
    EXPECT_FALSE(second);
    EXPECT_EQ(second.Failure().What, zelk::DataFileFaultKind::NotLocked);
    EXPECT_EQ(second.Failure().Step, zelk::FileStep::Lock);
    EXPECT_EQ(second.Failure().Errno, EWOULDBLOCK);
}

TEST(DataFileLock, TheLockIsFreeAgainOnceReleased) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    { const zelk::DataFileLock held(file); }
    const zelk::DataFileLock again(file, std::chrono::milliseconds(0));
    EXPECT_TRUE(again) << again.Failure().Reason();
    EXPECT_TRUE(fs::exists(zelk::LockPathOf(file)));
}

TEST(DataFileLock, ALockFileThatCannotBeMadeIsAFailure) {
    ScratchDir dir;
    const zelk::DataFileLock lock(dir / "missing" / "ZELK.Oxd");
    EXPECT_FALSE(lock);
    EXPECT_EQ(lock.Failure().What, zelk::DataFileFaultKind::NotLocked);
    EXPECT_EQ(lock.Failure().Step, zelk::FileStep::Open);
    EXPECT_EQ(lock.Failure().Errno, ENOENT);
}

TEST(DataFileUpdate, AFileThatIsNoDataFileIsNeitherChangedNorWritten) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    WriteFile(file, "not a data file");
    bool asked = false;
    const zelk::DataFileUpdateResult result = zelk::UpdateDataFile(file.string(), [&](auto&) {
        asked = true;
        return true;
    });
    EXPECT_EQ(result.Fault.What, zelk::DataFileFaultKind::Refused);
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(asked);
    EXPECT_EQ(ReadFile(file), "not a data file");
}

TEST(DataFileUpdate, ADeclinedChangeWritesNothing) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    const zelk::DataFileUpdateResult result =
        zelk::UpdateDataFile(file.string(), [](auto&) { return false; });
    EXPECT_FALSE(result.Fault) << result.Fault.Reason();
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
