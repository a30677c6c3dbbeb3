// Start-up and the passing of control between the calculation dialog and the print window.
#include "app/zelk_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/zelk_view.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/dialog_input.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_watch.h"
#include "tests/support/scratch_files.h"

namespace {

using namespace zelk::res;
using zelk::test::ById;
using zelk::test::Click;
using zelk::test::TypeAndLeave;

// Each test starts the real application object on a scratch installation, waits until its dialog
// is the active window, then drives that dialog by typed values and clicks and checks which of the
// two windows is visible. The print window is made lazily, and Frame() itself makes it when it
// does not exist yet, as does Command(), which goes through Frame(). A test that counts print
// windows must therefore count before its first call of either.
class ZelkApp : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.NameDirectories(scratch_ / "sys", scratch_ / "use");
        // printWindowsBefore_ is still 0 here, so this yields the plain count. With 2 windows left
        // by earlier tests it becomes 2, and a later total of 3 is reported as 1.
        printWindowsBefore_ = PrintWindowsMade();
        app_ =
            std::make_unique<CZelkApp>(QString::fromStdString((scratch_ / "zelk.lock").string()));
        // Set before InitInstance(), which runs it. It records how many top-level widgets exist at
        // that moment.
        app_->BeforeFirstWindow = [this] {
            ++beforeFirstWindowRuns_;
            windowsBeforeTheFirst_ = QApplication::topLevelWidgets().size();
        };
        // Taken after the constructor has run, so that only widgets added by InitInstance() can
        // make a difference.
        windowsAtStart_ = QApplication::topLevelWidgets().size();
        ASSERT_TRUE(app_->InitInstance());
        dlg_ = app_->Dialog();
        ASSERT_NE(dlg_, nullptr);
        dlg_->activateWindow();
        // Qt gives keyboard focus only within the active window, and the tests type into fields
        // and leave them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }

    QLineEdit* Edit(int id) { return ById<QLineEdit>(dlg_, id); }
    // The print window, made at the first call.
    CMainFrame* Frame() { return app_->MainFrame(); }
    // Print windows made since the start (other tests may leave theirs until deleted).
    int PrintWindowsMade() const {
        int count = -printWindowsBefore_;
        // topLevelWidgets() lists hidden windows too, so a print window that was closed but not
        // deleted still counts.
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<CMainFrame*>(window) != nullptr ? 1 : 0;
        return count;
    }
    QAction* Command(int id) {
        // Actions are found by object name, "id" followed by the decimal command number; an
        // unknown id gives null.
        return Frame()->findChild<QAction*>(QStringLiteral("id%1").arg(id));
    }

    // Declared before app_ and so destroyed after it: the application is gone before its scratch
    // directories are.
    storage_test::ScratchInstall scratch_;
    std::unique_ptr<CZelkApp> app_;
    CLoadCalcDlg* dlg_ = nullptr;
    int printWindowsBefore_ = 0;
    int beforeFirstWindowRuns_ = 0;
    qsizetype windowsAtStart_ = 0;
    // No widget count can be -1, so the comparison fails if the hook never ran.
    qsizetype windowsBeforeTheFirst_ = -1;
};

// What start-up began beside Qt's start (the font configuration, the icon) is finished once, and
// before the dialog exists.
TEST_F(ZelkApp, StartUpFinishesItsPreparationsOnceBeforeTheDialogIsMade) {
    EXPECT_EQ(beforeFirstWindowRuns_, 1);
    // Equal counts mean that no top-level window, the dialog included, was added before the hook
    // ran.
    EXPECT_EQ(windowsBeforeTheFirst_, windowsAtStart_);
}

TEST_F(ZelkApp, ThePrintWindowIsMadeOnlyWhenFirstNeededAndThenOnce) {
    EXPECT_EQ(PrintWindowsMade(), 0) << "start-up does not wait for the print window";
    TypeAndLeave(dlg_, dlg102::kPsEdit, QStringLiteral("40"));
    Click(dlg_, dlg102::kPrintDetailsButton);
    // Counted before Frame() is called, so that only the click can have made the window.
    ASSERT_EQ(PrintWindowsMade(), 1);
    EXPECT_TRUE(Frame()->isVisible());
    Frame()->close();
    Click(dlg_, dlg102::kPrintDetailsButton);
    EXPECT_EQ(PrintWindowsMade(), 1) << "the same window shows the report again";
    EXPECT_EQ(Command(ID_FILE_EXPORT_XLSX)->isEnabled(), true) << "with the list commands";
}

TEST_F(ZelkApp, AfterStartOnlyTheDialogIsVisibleAndBothWindowsKnowIt) {
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("负荷计算打印"));
    // The same address, not equal contents: the view reads the dialog's own calculation, so it
    // needs no copy brought up to date. The cast gives the address of the dialog's LoadCalculation
    // part.
    EXPECT_EQ(&Frame()->View()->Calculation(), static_cast<const LoadCalculation*>(dlg_));
}

TEST_F(ZelkApp, PrintDetailsCalculatesHidesTheDialogAndShowsTheFrameMaximized) {
    TypeAndLeave(dlg_, dlg102::kPsEdit, QStringLiteral("40"));
    TypeAndLeave(dlg_, dlg102::kKxEdit, QStringLiteral("0.5"));
    Click(dlg_, dlg102::kPrintDetailsButton);
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(Frame()->isMaximized());
    // 40 typed as Ps times 0.5 typed as Kx gives 20.
    EXPECT_DOUBLE_EQ(dlg_->Groups.at(0)->Pjs, 20.0) << "calculated before it is shown";
}

TEST_F(ZelkApp, EveryPrintDetailsShowsTheFrameMaximizedWhateverItsSizeWhenClosed) {
    Click(dlg_, dlg102::kPrintDetailsButton);
    // Leaves the maximized state first, so the window is closed at an ordinary small size and the
    // second click has to maximize it again.
    Frame()->showNormal();
    Frame()->resize(300, 200);
    Frame()->close();
    ASSERT_FALSE(Frame()->isVisible());
    Click(dlg_, dlg102::kPrintDetailsButton);
    EXPECT_TRUE(Frame()->isMaximized());
}

TEST_F(ZelkApp, ClosingTheFrameBringsTheDialogBackUnchanged) {
    TypeAndLeave(dlg_, dlg102::kGroupCountEdit, QStringLiteral("3"));
    TypeAndLeave(dlg_, dlg102::kPsEdit, QStringLiteral("12.5"));
    Click(dlg_, dlg102::kPrintDetailsButton);
    // Read after the click, when the dialog is already hidden, so it is the calculated result that
    // must survive closing the frame.
    const QString shownPjs = Edit(dlg102::kPjsEdit)->text();
    Frame()->close();
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_EQ(Edit(dlg102::kGroupCountEdit)->text(), QStringLiteral("3"));
    EXPECT_EQ(Edit(dlg102::kPsEdit)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(Edit(dlg102::kPjsEdit)->text(), shownPjs);
    EXPECT_EQ(dlg_->Groups.size(), 3u);
}

TEST_F(ZelkApp, ExitInTheFramesMenuGoesBackToTheDialogAndDoesNotEndTheProgram) {
    QSignalSpy ended(app_.get(), &CZelkApp::Ended);
    Click(dlg_, dlg102::kPrintDetailsButton);
    Command(ID_APP_EXIT)->trigger();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(dlg_->isVisible());
}

TEST_F(ZelkApp, ExitOfTheDialogEndsTheProgramAlthoughTheFrameExists) {
    QSignalSpy ended(app_.get(), &CZelkApp::Ended);
    Click(dlg_, dlg102::kExitButton);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(ZelkApp, ResultsThatCannotBeCalculatedAreNamedAndTheFrameStaysHidden) {
    // Written straight into the group, past the dialog's edit fields.
    dlg_->Groups.at(0)->CosPhi = 0;  // as a damaged parameter set could bring it
    // In place before the click, because the message box appears while the click is still being
    // handled.
    zelk::test::NextAnswers answer;
    Click(dlg_, dlg102::kPrintDetailsButton);
    EXPECT_EQ(answer.Texts().size(), 1);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(dlg_->isVisible());
}

TEST_F(ZelkApp, TheFramesMenuHoldsItsFourCommandsWithCtrlP) {
    QMenuBar* bar = Frame()->menuBar();
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("文件(&F)"));
    QStringList items;
    // Separators become "-", so one comparison checks the texts, their order and their grouping.
    for (QAction* a : bar->actions()[0]->menu()->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    // The equipment-list commands stand between the print commands and 退出.
    EXPECT_EQ(items,
              (QStringList{"打印(&P)...", "打印预览(&V)", "打印设置(&R)...", "-",
                           "导入设备表(&I)...", "导出Excel表格(&E)...", "-", "打开工程文件(&O)...",
                           "另存为工程文件(&A)...", "-", "负荷计算表(&L)...", "-", "退出(&X)"}));
    EXPECT_EQ(Command(ID_FILE_PRINT)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

TEST_F(ZelkApp, StatusBarSaysReadyAndACommandsPromptWhileItsItemIsHighlighted) {
    // The frame has to be on screen: isVisible() at the end is true for a label only if its window
    // is shown.
    Click(dlg_, dlg102::kPrintDetailsButton);
    QStatusBar* bar = Frame()->StatusBar();
    EXPECT_EQ(bar->objectName(), QStringLiteral("id59393"));
    EXPECT_EQ(ById<QLabel>(bar, ID_SEPARATOR)->text(), QStringLiteral("就绪"));
    EXPECT_EQ(ById<QLabel>(bar, ID_INDICATOR_CAPS)->text(), QStringLiteral("大写"));
    EXPECT_EQ(ById<QLabel>(bar, ID_INDICATOR_NUM)->text(), QStringLiteral("数字"));
    EXPECT_EQ(ById<QLabel>(bar, ID_INDICATOR_SCRL)->text(), QStringLiteral("滚动"));
    struct Prompt {
        int Command;
        const char* Text;
    };
    for (const Prompt& p :
         {Prompt{ID_FILE_PRINT, "打印活动文档"}, Prompt{ID_FILE_PRINT_PREVIEW, "显示整页"},
          Prompt{ID_FILE_PRINT_SETUP, "改变打印机及打印选项"},
          Prompt{ID_APP_EXIT, "退出应用程序；提示保存文档"}}) {
        // Sends the status tip event that highlighting the menu item would send, without opening
        // the menu.
        Command(p.Command)->showStatusText(Frame());
        EXPECT_EQ(bar->currentMessage(), QString::fromUtf8(p.Text)) << p.Command;
    }
    // A temporary message hides the ordinary labels of a status bar; clearing it shows them again.
    bar->clearMessage();
    EXPECT_TRUE(ById<QLabel>(bar, ID_SEPARATOR)->isVisible()) << "idle text back";
}

TEST_F(ZelkApp, PrintSetUpOpensOnThePrinterThatPrintAndPreviewUse) {
    Click(dlg_, dlg102::kPrintDetailsButton);
    QString title;
    QString okText;
    QPrinter* printer = nullptr;
    // Set up before the command is triggered, since trigger() returns only after the modal dialog
    // closes. The callback copies out what is checked later and rejects the dialog to end its
    // loop.
    zelk::test::WhenModal<QPrintDialog> look([&](QPrintDialog* dialog) {
        title = dialog->windowTitle();
        okText = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text();
        printer = dialog->printer();
        dialog->reject();
    });
    Command(ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_EQ(title, QStringLiteral("打印设置"));
    EXPECT_EQ(okText, QStringLiteral("确定"));
    // Compares addresses only, after the dialog has closed. The pointer is still null, and the
    // check fails, if no dialog appeared.
    EXPECT_EQ(printer, &Frame()->Printer());
}
}  // namespace
