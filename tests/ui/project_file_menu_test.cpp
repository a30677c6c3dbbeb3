// 另存为工程文件 and 打开工程文件 in the print window's 文件 menu, chosen as a user chooses them:
// the file dialog, the questions before a set is replaced, and what the user's data file then
// holds.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/project_file_commands.h"
#include "platform/command_actions.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "storage/board_sets.h"
#include "storage/host_path.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "storage/project_file.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ScratchInstall;

// While alive, answers each file dialog with `path`; the message boxes get `answers` in turn.
class FileAnswerer {
public:
    explicit FileAnswerer(QString path, std::initializer_list<int> answers = {})
        : path_(std::move(path)), answers_(answers) {
        // The dialog runs its own event loop inside trigger(), so the test cannot reach it by a
        // later statement; a timer still ticks within that loop and answers from there.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    QStringList Texts() const { return answers_.Texts(); }

private:
    void Answer() {
        // A tick with no file dialog in front does nothing. A message box is a modal widget too,
        // but it fails the cast and is left to answers_.
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            files != nullptr && files->isVisible()) {
            files->selectFile(path_);
            // QFileDialog makes accept() protected while QDialog has it public, so the call goes
            // through the base class; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
        }
    }

    // timer_ comes last so that it is destroyed first, and no tick can use path_ or answers_ after
    // they are gone.
    QString path_;
    zelk::test::NextAnswers answers_;
    QTimer timer_;
};

class ProjectFileMenu : public zelk::test::PrintWindowTest<> {
protected:
    void SetUp() override {
        // The scratch directories are named before the base SetUp brings up the windows, so that
        // nothing started there works with the real user's data.
        install_.NameDirectories(install_.Path / "sys", install_.Path / "user");
        std::filesystem::create_directories(install_.Path / "user");
        PrintWindowTest::SetUp();
        // The report window needs a finished calculation to show, so a failure here ends the
        // set-up before ShowReport.
        ASSERT_TRUE(dlg_->CalculateAndShow());
        frame_->ShowReport();
    }

    QAction* Item(int command) { return frame_->Commands().Action(command); }
    QString Path(const char* name) const {
        return QString::fromStdString((install_.Path / name).string());
    }

    ScratchInstall install_;
};

TEST_F(ProjectFileMenu, TheCalculationIsWrittenAsTheBoardNamedAfterTheFile) {
    FileAnswerer answerer(Path("车间.oxd"));
    Item(zelk::res::ID_FILE_SAVE_PROJECT_AS)->trigger();
    // No answers were supplied, because saving to a new file must finish without a single message
    // box.
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join('\n').toStdString();
    const zelk::ProjectFile project = zelk::ReadProjectFile(install_.Path / "车间.oxd");
    ASSERT_FALSE(project.Fault) << project.Fault.Message;
    EXPECT_EQ(project.Boards, std::vector<std::string>{"车间"});
    EXPECT_TRUE(frame_->isVisible());
}

TEST_F(ProjectFileMenu, OpeningAddsItsBoardsAndAsksBeforeASetOfTheSameNameIsReplaced) {
    zelk::Board ap1;
    ap1.Name = "AP1";
    ap1.Groups = {EquipmentGroup(10, 0.8, 0.8, 0, 8, 6, 10, 15.19)};
    zelk::Board main;
    main.Name = "母线";
    main.Groups = {EquipmentGroup(8, 1, 0.8, 0, 8, 6, 10, 15.19)};
    // The group names the other board of the same file as its source, so the set that is added
    // refers to the set the user declines to replace.
    main.Groups[0].Source = "AP1";
    ASSERT_FALSE(
        zelk::WriteProjectFile(install_.Path / "p.oxd", zelk::LoadSchedule{{ap1, main}}, "母线"));
    // The user has an AP1 of his own; he keeps it.
    ASSERT_FALSE(zelk::UpdateParameterFile(zelk::ParameterFilePath(), [&](COxlinDpData& root) {
        // The user's AP1 gets two groups where the file's has one, so the group count tells later
        // which of them survived.
        zelk::Board own = ap1;
        own.Groups.push_back(own.Groups.front());
        return !zelk::StoreBoard(own, root);
    }));
    // No declines the replacement of AP1, and OK then closes the closing report; the order must
    // match the order of the boxes.
    FileAnswerer answerer(Path("p.oxd"), {zelk::kIdNo, zelk::kIdOk});
    Item(zelk::res::ID_FILE_OPEN_PROJECT)->trigger();
    const QStringList texts = answerer.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('\n').toStdString();
    EXPECT_EQ(texts[0],
              QStringLiteral("参数文件中已有名为“AP1”的参数。要用工程文件中的配电箱替换它吗？"));
    EXPECT_EQ(texts[1], QStringLiteral("已读入配电箱“母线”。\n保留了原有的“AP1”。"));
    COxlinDpData sets;
    ASSERT_FALSE(zelk::ReadParameterFile(zelk::ParameterFilePath(), sets));
    EXPECT_EQ(zelk::ReadBoard(sets, "AP1").Board.Groups.size(), 2u);
    EXPECT_TRUE(zelk::HasParameterSet(sets, zelk::SetKeyOfName("母线").Key));
}

TEST_F(ProjectFileMenu, AFileThatIsNoProjectIsNamedAndNothingIsAdded) {
    storage_test::WriteFile(install_.Path / "x.oxd", "not a data file");
    FileAnswerer answerer(Path("x.oxd"), {zelk::kIdOk});
    Item(zelk::res::ID_FILE_OPEN_PROJECT)->trigger();
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts()[0].startsWith(QStringLiteral("工程文件“")))
        << answerer.Texts()[0].toStdString();
    EXPECT_TRUE(answerer.Texts()[0].endsWith(
        QStringLiteral("无法读取：它不是本程序的工程文件或数据文件。")));
    // SetUp makes only the directory, so a parameter file here would mean that the refused project
    // had still caused a write.
    EXPECT_FALSE(std::filesystem::exists(zelk::HostPath(zelk::ParameterFilePath())));
}

}  // namespace
