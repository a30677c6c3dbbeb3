/*
 * Runs the storage code against what may stand under a file's name: a regular file, nothing, a
 * folder or, outside Windows, a FIFO. The first parameterized test takes its rows from kPlaces and
 * checks the reader and the opener directly. The second takes kFifoUses and checks the callers
 * above them, from the parameter tree to the lock and the atomic writer. Both make the place in a
 * scratch folder first and then do the file work through RunInChild with a time limit, so a
 * blocked open ends as a failed result and not as a hung test run.
 */
#include "storage/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "storage/data_file_lock.h"
#include "storage/durable_file.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::test::RunInChild;
using Kind = zelk::RegularFileFaultKind;

constexpr unsigned kPatience = 10;  // seconds; what blocks on a FIFO blocks for good

// What stands under the file's name.
struct PlaceCase {
    const char* Name;
    std::function<void(const fs::path&)> Make;
    Kind Expected;
    // The errno reported along with Expected; 0 goes with Kind::None.
    int Error;
};

const PlaceCase kPlaces[] = {
    {"RegularFile", [](const fs::path& p) { WriteFile(p, "bytes"); }, Kind::None, 0},
    {"Nothing", [](const fs::path&) {}, Kind::Missing, ENOENT},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, Kind::Folder, EISDIR},
#if !defined(_WIN32)
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, Kind::NotRegular,
     EINVAL},
#endif
};

class RegularFilePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RegularFilePlace, IsReadOnlyWhenItIsARegularFileAndNothingBlocks) {
    ScratchDir dir;
    const fs::path path = dir / "ZELK.Oxd";
    GetParam().Make(path);
    // Each failed check returns its own number, so the value printed by the EXPECT_EQ below tells
    // which one it was: 1 for the reader's fault, 2 for the bytes, 3 for the opener, 4 for the
    // descriptor's flags.
    const int result = RunInChild(
        [&] {
            // The limit of 100 is far above the 5 bytes of the regular file, so TooLong cannot
            // hide the fault under test.
            const zelk::RegularFileBytes file = zelk::ReadRegularFile(path, 100);
            if (file.Fault.What != GetParam().Expected || file.Fault.Errno != GetParam().Error)
                return 1;
            if (!file.Fault && file.Text() != "bytes")
                return 2;
            const zelk::RegularFileOpen opened = zelk::OpenRegularFile(path, O_RDWR);
            // A descriptor must come exactly when there is no fault: one returned together with a
            // fault, or neither of the two, gives 3.
            if (opened.Fault.What != GetParam().Expected || (opened.Fd >= 0) != !opened.Fault)
                return 3;
#if !defined(_WIN32)
            // Handed out blocking, as any descriptor that open(2) gives without O_NONBLOCK.
            if (opened.Fd >= 0 && (fcntl(opened.Fd, F_GETFL) & O_NONBLOCK) != 0)
                return 4;
#endif
            if (opened.Fd >= 0)
                close(opened.Fd);
            return 0;
        },
        kPatience);
    EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Places, RegularFilePlace, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(RegularFile, ALongerFileThanTheReaderTakesIsRefused) {
    ScratchDir dir;
    WriteFile(dir / "f", "12345");
    // The limit is inclusive: 5 bytes are refused at 4 and read whole at 5.
    EXPECT_EQ(zelk::ReadRegularFile(dir / "f", 4).Fault.What, Kind::TooLong);
    EXPECT_EQ(zelk::ReadRegularFile(dir / "f", 5).Text(), "12345");
}

#if !defined(_WIN32)  // FIFOs
// Each of the program's uses of a file that a FIFO can stand in for: it returns at once with a
// failure, and the FIFO is left as it is.
struct FifoUse {
    const char* Name;
    // May differ from the file passed to Refused, which is "ZELK.Oxd" in every case; the lock case
    // puts the FIFO at "ZELK.Oxd.lock" and leaves the data file itself missing.
    const char* FifoName;  // the name beside the data file "ZELK.Oxd" that is a FIFO
    std::function<bool(const fs::path& dataFile)> Refused;
};

const FifoUse kFifoUses[] = {
    {"TreeReadsTheDataFile", "ZELK.Oxd",
     [](const fs::path& file) {
         COxlinDpData tree;
         return tree.ReadDataFromOxdFile(file.c_str()) == 0;
     }},
    {"ReadDialogReadsTheDataFile", "ZELK.Oxd",
     [](const fs::path& file) {
         COxlinDpData tree;
         const zelk::ParameterSetFault fault = zelk::ReadParameterFile(file.string(), tree);
         return fault.What == zelk::ParameterSetFaultKind::ReadFile &&
                fault.Message.find("无法读取") != std::string::npos;
     }},
    {"SaveReadsTheDataFile", "ZELK.Oxd",
     [](const fs::path& file) {
         return zelk::UpdateDataFile(file.string(), [](COxlinDpData&) {
                    return true;
                }).Fault.What == zelk::DataFileFaultKind::Refused;
     }},
    {"SaveTakesTheLock", "ZELK.Oxd.lock",
     [](const fs::path& file) {
         const zelk::DataFileLock lock(file);
         // The step is checked too, so a lock that failed later than its open does not pass.
         return !lock && lock.Failure().What == zelk::DataFileFaultKind::NotLocked &&
                lock.Failure().Step == zelk::FileStep::Open;
     }},
    {"TreeWritesTheDataFile", "ZELK.Oxd",
     [](const fs::path& file) {
         COxlinDpData tree;
         tree.SetSubValue("车间", 2, "1");
         return tree.WriteDataToOxdFile(file.string().c_str()) == 0;
     }},
    {"DurableWriterReplacesItsTarget", "ZELK.Oxd",
     [](const fs::path& file) {
         const zelk::FileWriteFault fault = zelk::ReplaceFileAtomically(file, "bytes");
         // The same errno that kPlaces expects for a FIFO.
         return fault.Step == zelk::FileStep::Open && fault.Errno == EINVAL;
     }},
};

class FifoInPlace : public ::testing::TestWithParam<FifoUse> {};

TEST_P(FifoInPlace, IsRefusedAtOnceAndLeftAlone) {
    ScratchDir dir;
    const fs::path fifo = dir / GetParam().FifoName;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int result =
        RunInChild([&] { return GetParam().Refused(dir / "ZELK.Oxd") ? 0 : 1; }, kPatience);
    EXPECT_EQ(result, 0) << (result == zelk::test::kChildDidNotEnd ? "blocked" : "not refused");
    struct stat status {};
    // A writer that had renamed its new file over the FIFO would leave a regular file here, which
    // S_ISFIFO catches; lstat looks at the name without opening it, so it cannot block.
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Uses, FifoInPlace, ::testing::ValuesIn(kFifoUses),
                         [](const ::testing::TestParamInfo<FifoUse>& info) {
                             return std::string(info.param.Name);
                         });
#endif

}  // namespace
