#include "storage/suite_resources.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "storage/install_path.h"
#include "tests/support/file_faults.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::ScratchInstall;

TEST(SuiteResources, CarriedFilesAreNamedByTheirPlace) {
    const std::vector<zelk::SuiteFile> files = zelk::ReadSuiteResources(":/suite_fixture");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, "\\Hlp\\Olx30.Hlp");
    EXPECT_EQ(files[0].Bytes, "help\n");
    EXPECT_EQ(files[1].Name, "\\Zaruza\\Xyglsj.dat");
    EXPECT_EQ(files[1].Bytes, "\xD5\xD5\xC3\xF7 0.8 0.9\r\n") << "bytes as carried, GBK stays GBK";
    EXPECT_TRUE(zelk::ReadSuiteResources(":/no_such_root").empty());
}

TEST(SuiteResources, CarriedFilesInstall) {
    ScratchDir dir;
    EXPECT_EQ(zelk::InstallSuiteIfMissing((dir / "Olx30").string(),
                                          zelk::ReadSuiteResources(":/suite_fixture")),
              zelk::SuiteInstall::Installed);
    EXPECT_EQ(ReadFile(dir / "Olx30/Zaruza/Xyglsj.dat"), "\xD5\xD5\xC3\xF7 0.8 0.9\r\n");
    EXPECT_EQ(ReadFile(dir / "Olx30/Hlp/Olx30.Hlp"), "help\n");
}

// The start-up call finds the system directory in the registry and installs the program's own
// resources there once.
TEST(SuiteResources, FirstStartUsesTheSystemDirectory) {
    ScratchInstall dir;
    dir.NameDirectories(dir / "sys", "/elsewhere");
    const QString root = QStringLiteral(":/suite_fixture");
    EXPECT_EQ(zelk::InstallOrRepairSuite(root), zelk::SuiteInstall::Installed);
    for (const zelk::SuiteFile& file : zelk::ReadSuiteResources(root)) {
        std::string place = file.Name.substr(1);
        std::replace(place.begin(), place.end(), '\\', '/');
        EXPECT_EQ(ReadFile(dir / "sys" / place), file.Bytes) << file.Name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sys"));
    EXPECT_EQ(zelk::InstallOrRepairSuite(root), zelk::SuiteInstall::Present);
}

// A later start puts back a carried file the user deleted, without a word, and leaves the data file
// and the user's library as they are: deleting the whole directory is never needed.
TEST(SuiteResources, ALaterStartPutsBackWhatIsMissing) {
    ScratchInstall dir;
    dir.NameDirectories(dir / "sys");
    const QString root = QStringLiteral(":/suite_fixture");
    ASSERT_EQ(zelk::InstallSuiteAtStart(root), zelk::SuiteInstall::Installed);
    std::filesystem::remove(dir / "sys/Hlp/Olx30.Hlp");
    storage_test::WriteFile(dir / "sys/Zaruza/Xyglsj.dat", "edited");
    storage_test::WriteFile(dir / "sys/ZELK.Oxd", "sets");
    zelk::test::NextAnswers none;
    EXPECT_EQ(zelk::InstallSuiteAtStart(root), zelk::SuiteInstall::Repaired);
    EXPECT_TRUE(none.Texts().isEmpty());
    EXPECT_EQ(ReadFile(dir / "sys/Hlp/Olx30.Hlp"), "help\n");
    EXPECT_EQ(ReadFile(dir / "sys/Zaruza/Xyglsj.dat"), "edited");
    EXPECT_EQ(ReadFile(dir / "sys/ZELK.Oxd"), "sets");
}

// A build that carries no suite files yet makes no empty system directory, which would keep a
// later build from installing its files.
TEST(SuiteResources, NothingCarriedCreatesNothing) {
    ScratchInstall dir;
    dir.NameDirectories(dir / "sys");
    EXPECT_EQ(zelk::InstallOrRepairSuite(QStringLiteral(":/no_such_root")),
              zelk::SuiteInstall::NothingCarried);
    EXPECT_FALSE(std::filesystem::exists(dir / "sys"));
}

// A first start whose installation fails tells the user and leaves no partial directory; the
// next start installs.
class SuiteResourcesFault : public ::testing::TestWithParam<zelk::test::FileFault> {};

TEST_P(SuiteResourcesFault, AFailedFirstStartIsShownAndRepeatedAtTheNext) {
    ScratchInstall dir;
    dir.NameDirectories(dir / "sys");
    const QString root = QStringLiteral(":/suite_fixture");
    {
        const zelk::test::InjectedFault fault(GetParam());
        zelk::test::NextAnswers answerer;
        EXPECT_EQ(zelk::InstallSuiteAtStart(root), zelk::SuiteInstall::Failed);
        ASSERT_TRUE(fault.Injected());
        ASSERT_EQ(answerer.Texts().size(), 1);
        EXPECT_EQ(answerer.Texts().front(),
                  QString::fromUtf8(zelk::kSuiteInstallFailed)
                      .arg(QString::fromStdString((dir / "sys").string())));
    }
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{"Oxlinix.ini"});
    zelk::test::NextAnswers none;
    EXPECT_EQ(zelk::InstallSuiteAtStart(root), zelk::SuiteInstall::Installed);
    EXPECT_TRUE(none.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SuiteResourcesFault,
                         ::testing::ValuesIn(zelk::test::kFileFaults), zelk::test::FileFaultName);

}  // namespace
