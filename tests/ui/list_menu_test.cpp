// 导入设备表 and 导出Excel表格 in the print window's 文件 menu, chosen as a user chooses them: the
// file dialog, the question, and which window is shown afterwards.
#include "lists/list_menu.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/zelk_view.h"
#include "res/resource_ids.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ScratchDir;
using namespace zelk::res;

// While alive, answers the file dialog with `path`; the message boxes get `answers` in turn (see
// NextAnswers) and their texts are kept.
class FileAndQuestionAnswerer {
public:
    // The file dialog blocks the code that opened it, so the answer has to come from inside the
    // event loop: the timer looks for the dialog every 5 ms. The lambda holds this, which is sound
    // because timer_ is a member and ends with the object.
    explicit FileAndQuestionAnswerer(QString path, std::initializer_list<int> answers = {})
        : path_(std::move(path)), answers_(answers) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(5);
    }
    QStringList Texts() const { return answers_.Texts(); }
    int FileDialogs() const { return fileDialogs_; }

private:
    // Message boxes fail the cast and are left to answers_. A dialog that stayed open after
    // accept() would be counted again on the next tick, so a count of 1 also tells that the first
    // accept closed it.
    void Answer() {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            files != nullptr && files->isVisible()) {
            ++fileDialogs_;
            files->selectFile(path_);
            // accept() is virtual, so QFileDialog's own version still runs and takes the selected
            // file.
            static_cast<QDialog*>(files)->accept();  // public in QDialog
        }
    }

    QString path_;
    zelk::test::NextAnswers answers_;
    QTimer timer_;
    int fileDialogs_ = 0;
};

class ListMenu : public zelk::test::PrintWindowTest<> {
protected:
    void SetUp() override {
        PrintWindowTest::SetUp();
        // The results have to exist before the report is shown. A failed ASSERT in SetUp keeps
        // GoogleTest from running the test body.
        ASSERT_TRUE(dlg_->CalculateAndShow());
        frame_->ShowReport();
    }

    // Compares the whole text, with the & of the mnemonic and the dots, and gives null when no
    // item of the first menu matches.
    QAction* Item(const QString& text) {
        for (QAction* a : frame_->menuBar()->actions().value(0)->menu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Gives the path without creating the file: the import tests write it themselves, and the
    // export test needs it absent.
    QString Path(const char* name) { return QString::fromStdString((dir_ / name).string()); }

    ScratchDir dir_;
};

TEST_F(ListMenu, TheItemsComeBeforeExitAndAreEnabled) {
    QStringList items;
    // A separator has no text of its own to compare, so it enters the list as "-" and the grouping
    // is checked along with the order.
    for (QAction* a : frame_->menuBar()->actions().value(0)->menu()->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items,
              (QStringList{"打印(&P)...", "打印预览(&V)", "打印设置(&R)...", "-",
                           "导入设备表(&I)...", "导出Excel表格(&E)...", "-", "打开工程文件(&O)...",
                           "另存为工程文件(&A)...", "-", "负荷计算表(&L)...", "-", "退出(&X)"}));
    EXPECT_TRUE(Item(QStringLiteral("导入设备表(&I)..."))->isEnabled());
    EXPECT_TRUE(Item(QStringLiteral("导出Excel表格(&E)..."))->isEnabled());
}

TEST_F(ListMenu, AnImportedListIsShownInTheDialogAndThePrintWindowHides) {
    storage_test::WriteFile(dir_ / "list.csv", "Ps,Kx,cosφ\n100,0.8,0.8\n50,0.7,0.85\n");
    FileAndQuestionAnswerer answerer(Path("list.csv"), {zelk::kIdYes});
    // trigger() returns after the file dialog and the question are closed, so the answerer is made
    // before it and the results can be checked at once.
    Item(QStringLiteral("导入设备表(&I)..."))->trigger();
    EXPECT_EQ(answerer.FileDialogs(), 1);
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("导入的2组设备将替换现有的1组设备，是否继续?")});
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_TRUE(dlg_->isVisible());
    ASSERT_EQ(dlg_->Groups.size(), 2u);
    EXPECT_EQ(dlg_->Groups[1]->Ps, 50);
}

TEST_F(ListMenu, ABadListLeavesThePrintWindowShown) {
    storage_test::WriteFile(dir_ / "bad.csv", "Ps,Kx\n1,1\n");
    // No answer is queued, since the missing column brings a message and no question.
    FileAndQuestionAnswerer answerer(Path("bad.csv"));
    Item(QStringLiteral("导入设备表(&I)..."))->trigger();
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts()[0].contains(QStringLiteral("缺少“功率因数cosφ”列")));
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(ListMenu, ExportWritesTheTableTheWindowShows) {
    FileAndQuestionAnswerer answerer(Path("表.xlsx"));
    Item(QStringLiteral("导出Excel表格(&E)..."))->trigger();
    EXPECT_EQ(answerer.FileDialogs(), 1);
    // A new file needs no question about overwriting, and success is not announced, so no box may
    // have come up.
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join('\n').toStdString();
    EXPECT_EQ(storage_test::ReadFile(dir_ / "表.xlsx").substr(0, 2), "PK");
    EXPECT_TRUE(frame_->isVisible());
}

}  // namespace
