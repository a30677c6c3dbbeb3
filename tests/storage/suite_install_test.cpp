#include "storage/suite_install.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FileNamesIn;
using storage_test::ReadFile;
using storage_test::ScopedEnv;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::InstallSuiteIfMissing;
using zelk::RepairSuite;
using zelk::SuiteFile;
using zelk::SuiteInstall;

const std::vector<SuiteFile> kSuite = {
    {"\\Zaruza\\Xyglsj.dat", "\xD5\xD5\xC3\xF7 0.8 0.9\r\n"},
    {"\\Image\\Rljs.RTF", "{\\rtf1}"},
    {"\\Hlp\\Olx30.Hlp", std::string("\x00\x01", 2)},
};

TEST(SuiteInstall, MissingDirectoryIsInstalled) {
    ScratchDir dir;
    EXPECT_EQ(InstallSuiteIfMissing((dir / "Olx30").string(), kSuite), SuiteInstall::Installed);
    EXPECT_EQ(ReadFile(dir / "Olx30/Zaruza/Xyglsj.dat"), kSuite[0].Bytes);
    EXPECT_EQ(ReadFile(dir / "Olx30/Image/Rljs.RTF"), kSuite[1].Bytes);
    EXPECT_EQ(ReadFile(dir / "Olx30/Hlp/Olx30.Hlp"), kSuite[2].Bytes);
    EXPECT_EQ(FileNamesIn(dir.Path),
              (std::vector<std::string>{"Olx30", "Olx30/Hlp", "Olx30/Hlp/Olx30.Hlp", "Olx30/Image",
                                        "Olx30/Image/Rljs.RTF", "Olx30/ZELK.Ver", "Olx30/Zaruza",
                                        "Olx30/Zaruza/Xyglsj.dat"}));
}

#if !defined(_WIN32)  // drive folders below the data home
TEST(SuiteInstall, SuitePathWithParents) {
    ScratchDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.Path.string());
    EXPECT_EQ(InstallSuiteIfMissing("C:\\Olx30\\", kSuite), SuiteInstall::Installed);
    EXPECT_EQ(ReadFile(dir / "oxlinix/drive_c/Olx30/Image/Rljs.RTF"), kSuite[1].Bytes);
    EXPECT_EQ(InstallSuiteIfMissing("C:\\Olx30", kSuite), SuiteInstall::Present);
}
#endif

TEST(SuiteInstall, NoFilesGiveAnEmptyDirectory) {
    ScratchDir dir;
    EXPECT_EQ(InstallSuiteIfMissing((dir / "Olx30").string(), {}), SuiteInstall::Installed);
    EXPECT_EQ(FileNamesIn(dir.Path), std::vector<std::string>{"Olx30"});
}

// The user's directory, however it looks, is never touched.
TEST(SuiteInstall, ExistingDirectoryIsLeftAlone) {
    ScratchDir dir;
    fs::create_directories(dir / "Olx30/Zaruza");
    WriteFile(dir / "Olx30/Zaruza/Xyglsj.dat", "edited by the user");
    EXPECT_EQ(InstallSuiteIfMissing((dir / "Olx30").string(), kSuite), SuiteInstall::Present);
    EXPECT_EQ(ReadFile(dir / "Olx30/Zaruza/Xyglsj.dat"), "edited by the user");
    EXPECT_EQ(FileNamesIn(dir.Path),
              (std::vector<std::string>{"Olx30", "Olx30/Zaruza", "Olx30/Zaruza/Xyglsj.dat"}));
}

TEST(SuiteInstall, FileInPlaceOfTheDirectory) {
    ScratchDir dir;
    WriteFile(dir / "Olx30", "not a directory");
    EXPECT_EQ(InstallSuiteIfMissing((dir / "Olx30").string(), kSuite), SuiteInstall::Failed);
    EXPECT_EQ(ReadFile(dir / "Olx30"), "not a directory");
    EXPECT_EQ(FileNamesIn(dir.Path), std::vector<std::string>{"Olx30"});
}

// A failed first start leaves no system directory behind, so the next start installs again.
TEST(SuiteInstall, FailureLeavesNothingAndIsRepeated) {
    const std::vector<std::vector<SuiteFile>> failing = {
        {{"\\..\\outside.txt", "x"}},
        {{"\\Hlp\\..\\..\\outside.txt", "x"}},
        {{"\\Zaruza", "a file"}, {"\\Zaruza\\Xyglsj.dat", "below a file"}},
        {{"\\Hlp\\Olx30.Hlp", "1"}, {"\\Hlp\\Olx30.Hlp", "twice"}},
        {{"\\", "no name"}},
        {{"\\C:\\drive", "x"}},
    };
    for (const std::vector<SuiteFile>& files : failing) {
        ScratchDir dir;
        EXPECT_EQ(InstallSuiteIfMissing((dir / "sys/Olx30").string(), files), SuiteInstall::Failed)
            << files.front().Name;
        EXPECT_EQ(FileNamesIn(dir.Path), std::vector<std::string>{"sys"}) << files.front().Name;
        EXPECT_EQ(InstallSuiteIfMissing((dir / "sys/Olx30").string(), kSuite),
                  SuiteInstall::Installed);
    }
}

// A failed first start says in the log which step failed and why, also when the directory's
// parent cannot be made (a read-only home).
TEST(SuiteInstall, FailureIsLoggedWithItsStepAndErrno) {
    ScratchDir dir;
    WriteFile(dir / "home", "a file where the folder should be");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(InstallSuiteIfMissing((dir / "home/sys/Olx30").string(), kSuite),
              SuiteInstall::Failed);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find((dir / "home/sys/Olx30").string()), std::string::npos) << log;
    EXPECT_NE(log.find("open: "), std::string::npos) << log;
    EXPECT_NE(log.find("(errno "), std::string::npos) << log;
}

// What a later start finds in the directory, and what it must find there afterwards. The program
// carries `kSuite` with a newer page, help and library than the ones first installed.
const std::vector<SuiteFile> kNewerSuite = {
    {"\\Zaruza\\Xyglsj.dat", "\xD5\xD5\xC3\xF7 0.7 0.9\r\n"},
    {"\\Image\\Rljs.RTF", "{\\rtf1 newer page}"},
    {"\\Hlp\\Olx30.Hlp", "newer help"},
};

struct RepairCase {
    const char* Name;
    std::function<void(const fs::path& sys)> Change;  // after the first start installed kSuite
    SuiteInstall Outcome;
    // The files afterwards, by their place below the directory.
    std::vector<std::pair<std::string, std::string>> Expected;
};

const std::string kEdited = "\xB5\xE7\xBA\xB8 0.35 0.5\r\n";  // the user's own library

const RepairCase kRepairCases[] = {
    {"DeletedHelpIsPutBack",
     [](const fs::path& sys) { fs::remove(sys / "Hlp/Olx30.Hlp"); },
     SuiteInstall::Repaired,
     {{"Hlp/Olx30.Hlp", kNewerSuite[2].Bytes}}},
    {"DeletedFolderIsPutBack",
     [](const fs::path& sys) { fs::remove_all(sys / "Image"); },
     SuiteInstall::Repaired,
     {{"Image/Rljs.RTF", kNewerSuite[1].Bytes}}},
    {"DeletedLibraryIsPutBackAsCarried",
     [](const fs::path& sys) { fs::remove(sys / "Zaruza/Xyglsj.dat"); },
     SuiteInstall::Repaired,
     {{"Zaruza/Xyglsj.dat", kNewerSuite[0].Bytes}}},
    {"OlderHelpAndPagesAreReplaced",
     [](const fs::path&) {},
     SuiteInstall::Repaired,
     {{"Hlp/Olx30.Hlp", kNewerSuite[2].Bytes}, {"Image/Rljs.RTF", kNewerSuite[1].Bytes}}},
    {"AnInstalledLibraryIsNeverReplaced",
     [](const fs::path&) {},
     SuiteInstall::Repaired,
     {{"Zaruza/Xyglsj.dat", kSuite[0].Bytes}}},
    {"TheUsersLibraryStays",
     [](const fs::path& sys) { WriteFile(sys / "Zaruza/Xyglsj.dat", kEdited); },
     SuiteInstall::Repaired,
     {{"Zaruza/Xyglsj.dat", kEdited}}},
    {"TheDataFileAndOtherFilesStay",
     [](const fs::path& sys) {
         WriteFile(sys / "ZELK.Oxd", "the user's sets");
         WriteFile(sys / "Hlp/notes.txt", "the user's notes");
     },
     SuiteInstall::Repaired,
     {{"ZELK.Oxd", "the user's sets"}, {"Hlp/notes.txt", "the user's notes"}}},
    // A directory that an earlier program installed without a stamp, or copied from another
    // machine: its files are compared with the carried ones.
    {"WithoutAStampTheContentDecides",
     [](const fs::path& sys) { fs::remove(sys / "ZELK.Ver"); },
     SuiteInstall::Repaired,
     {{"Hlp/Olx30.Hlp", kNewerSuite[2].Bytes}, {"Zaruza/Xyglsj.dat", kSuite[0].Bytes}}},
};

void PrintTo(const RepairCase& repair, std::ostream* os) {
    *os << repair.Name;
}

class SuiteRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(SuiteRepair, ALaterStartPutsBackAndUpdatesTheProgramsFiles) {
    ScratchDir dir;
    const fs::path sys = dir / "Olx30";
    ASSERT_EQ(InstallSuiteIfMissing(sys.string(), kSuite), SuiteInstall::Installed);
    GetParam().Change(sys);
    EXPECT_EQ(RepairSuite(sys.string(), kNewerSuite), GetParam().Outcome);
    for (const auto& [place, bytes] : GetParam().Expected)
        EXPECT_EQ(ReadFile(sys / place), bytes) << place;
    // Every carried file is in place; the next start finds nothing to do.
    for (const SuiteFile& file : kNewerSuite) {
        std::string place = file.Name.substr(1);
        std::replace(place.begin(), place.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(sys / place)) << file.Name;
    }
    EXPECT_EQ(RepairSuite(sys.string(), kNewerSuite), SuiteInstall::Present);
}

INSTANTIATE_TEST_SUITE_P(Cases, SuiteRepair, ::testing::ValuesIn(kRepairCases),
                         [](const ::testing::TestParamInfo<RepairCase>& info) {
                             return std::string(info.param.Name);
                         });

// A start that finds the directory up to date reads the stamp and the files' sizes only: a help
// file of the carried size whose bytes changed behind the stamp's back is not even read.
TEST(SuiteRepair, AnUpToDateDirectoryIsNotRead) {
    ScratchDir dir;
    const fs::path sys = dir / "Olx30";
    ASSERT_EQ(InstallSuiteIfMissing(sys.string(), kSuite), SuiteInstall::Installed);
    const std::string sameSize(kSuite[1].Bytes.size(), 'x');
    WriteFile(sys / "Image/Rljs.RTF", sameSize);
    EXPECT_EQ(RepairSuite(sys.string(), kSuite), SuiteInstall::Present);
    EXPECT_EQ(ReadFile(sys / "Image/Rljs.RTF"), sameSize);
    // A size that is not the carried one is looked at and restored.
    WriteFile(sys / "Image/Rljs.RTF", "short");
    EXPECT_EQ(RepairSuite(sys.string(), kSuite), SuiteInstall::Repaired);
    EXPECT_EQ(ReadFile(sys / "Image/Rljs.RTF"), kSuite[1].Bytes);
}

TEST(SuiteRepair, NoDirectoryIsNoRepair) {
    ScratchDir dir;
    EXPECT_EQ(RepairSuite((dir / "Olx30").string(), kSuite), SuiteInstall::Failed);
    EXPECT_TRUE(fs::is_empty(dir.Path));
}

// A file that cannot be written stays whole; the step and errno go to the log, and the next start
// tries again.
class SuiteRepairFault : public ::testing::TestWithParam<zelk::test::FileFault> {};

TEST_P(SuiteRepairFault, LeavesTheOldFileWholeAndLogsWhy) {
    ScratchDir dir;
    const fs::path sys = dir / "Olx30";
    ASSERT_EQ(InstallSuiteIfMissing(sys.string(), kSuite), SuiteInstall::Installed);
    ::testing::internal::CaptureStderr();
    {
        const zelk::test::InjectedFault fault(GetParam());
        EXPECT_EQ(RepairSuite(sys.string(), kNewerSuite), SuiteInstall::NotRepaired);
        ASSERT_TRUE(fault.Injected());
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(zelk::FileStepReason(GetParam().Step, GetParam().Error)), std::string::npos)
        << log;
    const std::string help = ReadFile(sys / "Hlp/Olx30.Hlp");
    EXPECT_TRUE(help == kSuite[2].Bytes || help == kNewerSuite[2].Bytes) << "a partial file";
    EXPECT_NE(RepairSuite(sys.string(), kNewerSuite), SuiteInstall::NotRepaired);
    EXPECT_EQ(ReadFile(sys / "Hlp/Olx30.Hlp"), kNewerSuite[2].Bytes);
    EXPECT_EQ(ReadFile(sys / "Image/Rljs.RTF"), kNewerSuite[1].Bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SuiteRepairFault, ::testing::ValuesIn(zelk::test::kFileFaults),
                         zelk::test::FileFaultName);

// Only the library is the user's; the help and the pages are the program's.
TEST(SuiteRepair, OnlyTheLibraryIsTheUsers) {
    EXPECT_TRUE(zelk::SuiteFileIsTheUsers("\\Zaruza\\Xyglsj.dat"));
    EXPECT_FALSE(zelk::SuiteFileIsTheUsers("\\Hlp\\Olx30.Hlp"));
    EXPECT_FALSE(zelk::SuiteFileIsTheUsers("\\Image\\Rljs.RTF"));
}

}  // namespace
