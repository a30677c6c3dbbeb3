// The data file with each step of its write failing in turn. The tree code is linked into this
// test program itself (oxlindp_static), so that the injected faults reach the writer the data
// file uses; the shared library keeps its own copy out of reach.
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "storage/oxlin_dp_data.h"
#include "tests/support/file_faults.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FileNamesIn;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using zelk::test::FileFault;
using zelk::test::InjectedFault;

class DataFileFaults : public ::testing::TestWithParam<FileFault> {};

TEST_P(DataFileFaults, LeaveThePreviousFileWholeAndTheNextSaveWorks) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    COxlinDpData previous;
    previous.SetSubValue("车间\\设备组数", 2, "1");
    ASSERT_EQ(previous.WriteDataToOxdFile(file.string().c_str()), 1);
    const std::string previousBytes = ReadFile(file);

    COxlinDpData changed;
    changed.ReadDataFromOxdFile(file.string().c_str());
    changed.SetSubValue("仓库\\设备组数", 2, "3");
    {
        const InjectedFault injected(GetParam());
        errno = 0;
        EXPECT_EQ(changed.WriteDataToOxdFile(file.string().c_str()), 0);
        EXPECT_EQ(errno, GetParam().Error) << "the reason is kept for the caller";
        ASSERT_TRUE(injected.Injected());
    }
    EXPECT_EQ(ReadFile(file), previousBytes);
    EXPECT_EQ(FileNamesIn(dir.Path), std::vector<std::string>{"ZELK.Oxd"});

    ASSERT_EQ(changed.WriteDataToOxdFile(file.string().c_str()), 1);
    COxlinDpData again;
    ASSERT_EQ(again.ReadDataFromOxdFile(file.string().c_str()), 1);
    EXPECT_EQ(again.SubKeyCount, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, DataFileFaults, ::testing::ValuesIn(zelk::test::kFileFaults),
                         zelk::test::FileFaultName);

}  // namespace
