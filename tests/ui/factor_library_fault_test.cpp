// 确认 of the demand-factor library with each step of writing the library file failing in turn:
// the user sees the file-error message, the old library stays whole, the choice still counts,
// and the next 确认 writes the library.
#include <gtest/gtest.h>
#include <string>

#include <QPushButton>
#include <QTimer>

#include "aids/factor_library.h"
#include "aids/factor_select_dlg.h"
#include "platform/message_box.h"
#include "res/templates/dlg_133_ids.h"
#include "tests/support/file_faults.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using namespace zelk::res::dlg133;
using storage_test::FileNamesIn;
using storage_test::ReadFile;
using storage_test::ScratchInstall;
using zelk::test::ById;

const std::vector<zelk::FactorEntry> kLibrary = {{"电焊机组", "0.35", "0.5"},
                                                 {"照明", "0.8-0.9", "1.0"}};

// Deletes the first entry, which the dialog selects on opening, and confirms.
int DeleteFirstAndConfirm() {
    CFactorSelectDlg dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] {
        ById<QPushButton>(&dialog, kDeleteButton)->click();
        ById<QPushButton>(&dialog, kOkButton)->click();
    });
    return dialog.DoModal();
}

class FactorLibraryFault : public ::testing::TestWithParam<zelk::test::FileFault> {};

TEST_P(FactorLibraryFault, ShowsTheFileErrorKeepsTheOldLibraryAndTheNextConfirmWrites) {
    ScratchInstall dir;
    dir.NameDirectories(dir / "sys");
    const fs::path library = dir / "sys" / "Zaruza" / "Xyglsj.dat";
    fs::create_directories(library.parent_path());
    ASSERT_FALSE(zelk::WriteFactorLibrary(library, kLibrary));
    const std::string old = ReadFile(library);
    {
        const zelk::test::InjectedFault fault(GetParam());
        zelk::test::NextAnswers answerer;
        EXPECT_EQ(DeleteFirstAndConfirm(), zelk::kIdOk);
        ASSERT_TRUE(fault.Injected());
        const std::string message = zelk::LibraryFileMessage(
            zelk::LibraryFileError::OfFile(zelk::LibraryFileFaultKind::Unwritable, GetParam().Step,
                                           GetParam().Error),
            zelk::FactorLibraryPath());
        EXPECT_EQ(answerer.Texts(), QStringList{QString::fromStdString(message)});
    }
    EXPECT_TRUE(ReadFile(library) == old);
    EXPECT_EQ(FileNamesIn(library.parent_path()), std::vector<std::string>{"Xyglsj.dat"});

    zelk::test::NextAnswers none;
    EXPECT_EQ(DeleteFirstAndConfirm(), zelk::kIdOk);
    EXPECT_TRUE(none.Texts().isEmpty());
    EXPECT_EQ(zelk::ReadFactorLibrary(library).Entries,
              std::vector<zelk::FactorEntry>{kLibrary[1]});
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FactorLibraryFault,
                         ::testing::ValuesIn(zelk::test::kFileFaults), zelk::test::FileFaultName);

}  // namespace
