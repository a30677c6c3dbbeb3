/*
 * Checks the lock that guards a data file, and the read-change-write update around it, against
 * real contention. Writer processes race on one file, two lock objects in one process compete, and
 * child processes under different user ids take turns in a shared folder. The later tests look at
 * updates that end without a write: a folder in the lock file's place, a file that is no data
 * file, and a callback that declines. Each test works in its own scratch folder, so no lock or
 * data file passes from one to another.
 */
#include "storage/data_file_lock.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "tests/support/child_process.h"
#include "tests/support/program_process.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;

std::unique_ptr<zelk::test::ProgramProcess> StartWriter(const fs::path& file,
                                                        const std::string& prefix, int count,
                                                        const fs::path& start) {
    return std::make_unique<zelk::test::ProgramProcess>(std::vector<std::string>{
        ZELK_DATA_FILE_WRITER, file.string(), prefix, std::to_string(count), start.string()});
}

// Looks at top-level keys only, by their first byte. An empty key is skipped before front(), which
// is undefined on an empty string.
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
    const auto first = StartWriter(file, "A", kSaves, start);
    const auto second = StartWriter(file, "B", kSaves, start);
    ASSERT_GT(first->Id(), 0);
    ASSERT_GT(second->Id(), 0);
    // Created only after both processes have an id, so a failed launch ends the test before the
    // start file exists.
    WriteFile(start, "");
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(second->Wait(), 0);
    COxlinDpData tree;
    ASSERT_EQ(tree.ReadDataFromOxdFile(file.string().c_str()), 1);
    // The prefixes keep the two writers' keys apart. Had one writer saved a tree read before the
    // other's last save, that set would be gone and a count would fall below 40.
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
    // `held` lives to the end of the test, so the lock is taken during the whole 50 ms wait.
    EXPECT_FALSE(second);
    EXPECT_EQ(second.Failure().What, zelk::DataFileFaultKind::NotLocked);
    EXPECT_EQ(second.Failure().Step, zelk::FileStep::Lock);
    EXPECT_EQ(second.Failure().Errno, EWOULDBLOCK);
}

TEST(DataFileLock, TheLockIsFreeAgainOnceReleased) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    { const zelk::DataFileLock held(file); }
    // With a wait of zero there is no time for a late release: the destructor at the end of the
    // inner scope must already have freed the lock.
    const zelk::DataFileLock again(file, std::chrono::milliseconds(0));
    EXPECT_TRUE(again) << again.Failure().Reason();
    // The lock file outlasts the lock. If it were deleted on release, one process could lock the
    // old, unlinked file while another locked a new one of the same name.
    EXPECT_TRUE(fs::exists(zelk::LockPathOf(file)));
}

TEST(DataFileLock, ALockFileThatCannotBeMadeIsAFailure) {
    ScratchDir dir;
    // The parent folder does not exist, so the failure comes from opening the lock file, before
    // any locking is tried.
    const zelk::DataFileLock lock(dir / "missing" / "ZELK.Oxd");
    EXPECT_FALSE(lock);
    EXPECT_EQ(lock.Failure().What, zelk::DataFileFaultKind::NotLocked);
    EXPECT_EQ(lock.Failure().Step, zelk::FileStep::Open);
    EXPECT_EQ(lock.Failure().Errno, ENOENT);
}

#if !defined(_WIN32)  // users, groups and file modes
// Two users of one group share a folder (mode 2775): each saves into the data file there in turn.
constexpr gid_t kSharedGroup = 47110;
// Different user ids with one group id: what the second user may do to the first user's files is
// decided by the group bits.
constexpr zelk::test::UserIds kFirstUser{47111, kSharedGroup};
constexpr zelk::test::UserIds kSecondUser{47112, kSharedGroup};

// What the lock file is before the second user saves, made by the first user.
struct SharedLockCase {
    const char* Name;
    std::function<void(const fs::path& lock)> Make;  // as root; nothing: the first user's save
    bool SecondSaves;
    const char* Words;  // in the second user's message when the save fails
};

// The explicit chmod makes the mode exact whatever the umask. For the second user, 0644 leaves
// reading through the group bits and 0600 leaves nothing.
void MakeLockOf(const fs::path& lock, mode_t mode) {
    WriteFile(lock, "");
    ASSERT_EQ(chown(lock.c_str(), kFirstUser.Uid, kSharedGroup), 0);
    ASSERT_EQ(chmod(lock.c_str(), mode), 0);
}

// A lock file that can only be read is still enough, because flock needs an open descriptor and
// not write access.
const SharedLockCase kSharedLocks[] = {
    {"MadeByTheFirstSave", nullptr, true, ""},
    // An older program's lock file: the second user may read it only.
    {"ReadableOnly", [](const fs::path& lock) { MakeLockOf(lock, 0644); }, true, ""},
    {"NeitherReadableNorWritable", [](const fs::path& lock) { MakeLockOf(lock, 0600); }, false,
     "没有读写权限"},
};

class SharedFolder : public ::testing::TestWithParam<SharedLockCase> {};

TEST_P(SharedFolder, EveryUserWhoMayWriteTheDataFileMayLockIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "two users need root to be made";
    ScratchDir dir;
    // Mode 0711: both users can pass through the scratch folder to reach "shared", but cannot list
    // it.
    fs::permissions(dir.Path,
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path folder = dir / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), kFirstUser.Uid, kSharedGroup), 0);
    // Set by chmod because the mode given at creation is cut by the umask. The leading 2 makes new
    // files take the folder's group, and the group's write bit lets the second user create files
    // here.
    ASSERT_EQ(chmod(folder.c_str(), 02775), 0);
    const fs::path file = folder / "ZELK.Oxd";
    const fs::path lock = zelk::LockPathOf(file);
    std::string message;
    // Saves one set under the given key in a child process, so the test itself stays root. The
    // result is 0 for a save, 1 for a refusal whose message holds both the lock path and the
    // expected words, and 2 for any other refusal.
    auto save = [&](const char* key, zelk::test::UserIds user) {
        return zelk::test::RunInChild(
            [&] {
                LoadCalculation calc;
                calc.AddGroup(
                    std::make_unique<EquipmentGroup>(10, 0.8, 0.85, 0, 8, 4.96, 9.41, 14.3));
                calc.GroupCount = 1;
                const zelk::ParameterSetFault fault = zelk::UpdateParameterFile(
                    file.string(),
                    [&](COxlinDpData& tree) { return !zelk::StoreParameterSet(calc, tree, key); });
                if (!fault)
                    return 0;
                const bool named = fault.Message.find(lock.string()) != std::string::npos &&
                                   fault.Message.find(GetParam().Words) != std::string::npos;
                return named ? 1 : 2;
            },
            10, user);
    };
    // A prepared lock file stands alone, so the second user's save is the first to create the data
    // file. Otherwise the first user's save makes both.
    if (GetParam().Make) {
        GetParam().Make(lock);
    } else {
        ASSERT_EQ(save("a", kFirstUser), 0);
    }
    const int second = save("b", kSecondUser);
    if (!GetParam().SecondSaves) {
        EXPECT_EQ(second, 1) << "refused with the lock file named and its cause";
        return;
    }
    EXPECT_EQ(second, 0);
    // The data file was last saved by the second user, so this shows that sharing works in both
    // directions.
    EXPECT_EQ(save("c", kFirstUser), 0) << "and the first user after the second one";
    COxlinDpData tree;
    ASSERT_EQ(tree.ReadDataFromOxdFile(file.c_str()), 1);
    EXPECT_TRUE(zelk::HasParameterSet(tree, "b"));
    EXPECT_TRUE(zelk::HasParameterSet(tree, "c"));
    struct stat status {};
    ASSERT_EQ(stat(lock.c_str(), &status), 0);
    // Only a lock file made by a save is checked, as prepared ones carry their own mode. Plain
    // creation with 0666 under umask 022 would give 0644, without the group's write bit.
    if (!GetParam().Make) {
        EXPECT_EQ(status.st_mode & 0777, 0664u)
            << "group-writable as the folder, despite umask 022";
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Locks, SharedFolder, ::testing::ValuesIn(kSharedLocks),
                         [](const ::testing::TestParamInfo<SharedLockCase>& info) {
                             return std::string(info.param.Name);
                         });
#endif

TEST(DataFileLock, ALockFileThatIsAFolderIsNamedAsNoLockFile) {
    ScratchDir dir;
    fs::create_directory(zelk::LockPathOf(dir / "ZELK.Oxd"));
    // The callback agrees to the change, so the fault cannot stem from a declined update.
    const zelk::ParameterSetFault fault =
        zelk::UpdateParameterFile((dir / "ZELK.Oxd").string(), [](COxlinDpData&) { return true; });
    EXPECT_EQ(fault.What, zelk::ParameterSetFaultKind::WriteFile);
    EXPECT_EQ(fault.Message, "参数文件“" + (dir / "ZELK.Oxd").string() + "”无法写入：它的锁文件“" +
                                 zelk::LockPathOf(dir / "ZELK.Oxd").string() +
                                 "”已损坏或不是本程序的锁文件。原有文件保持不变。");
}

TEST(DataFileUpdate, AFileThatIsNoDataFileIsNeitherChangedNorWritten) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    WriteFile(file, "not a data file");
    bool asked = false;
    // The callback would approve a write, so `asked` staying false shows the file was refused
    // before any tree was offered.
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
    // Declining is no fault: an empty Fault together with Written being false tells it apart from
    // a failed save. The data file did not exist before, so any write would leave one behind.
    const zelk::DataFileUpdateResult result =
        zelk::UpdateDataFile(file.string(), [](auto&) { return false; });
    EXPECT_FALSE(result.Fault) << result.Fault.Reason();
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
