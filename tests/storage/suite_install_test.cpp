#include "storage/suite_install.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FileNamesIn;
using storage_test::ReadFile;
using storage_test::ScopedEnv;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::InstallSuiteIfMissing;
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
                                        "Olx30/Image/Rljs.RTF", "Olx30/Zaruza",
                                        "Olx30/Zaruza/Xyglsj.dat"}));
}

TEST(SuiteInstall, SuitePathWithParents) {
    ScratchDir dir;
    ScopedEnv dataHome("XDG_DATA_HOME", dir.Path.string());
    EXPECT_EQ(InstallSuiteIfMissing("C:\\Olx30\\", kSuite), SuiteInstall::Installed);
    EXPECT_EQ(ReadFile(dir / "oxlinix/drive_c/Olx30/Image/Rljs.RTF"), kSuite[1].Bytes);
    EXPECT_EQ(InstallSuiteIfMissing("C:\\Olx30", kSuite), SuiteInstall::Present);
}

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

}  // namespace
