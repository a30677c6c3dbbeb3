// The explanation dialog driven by real mouse and keys on an X server: the message about a
// missing page comes up while the button is clicked and takes the click's end, the keys reach
// the view or the dialog by where the focus really is.
#include <filesystem>
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "calc/load_calc_dlg.h"
#include "explain/explain_dlg.h"
#include "explain/explain_pane.h"
#include "explain/shuo_ming_view.h"
#include "platform/message_box.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_141_ids.h"
#include "tests/support/main_dialog_on_screen.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_watch.h"
#include "tests/support/real_input.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ScratchInstall;
using storage_test::WriteFile;
using zelk::test::ById;
using zelk::test::RealInput;
using zelk::test::RealMessageBoxAnswerer;
using zelk::test::WhenModal;

// Opens the explanation dialog from the main dialog's buttons with mouse and key events sent
// through the X server. A test arms a WhenModal watch, clicks, and waits in WaitFor while the
// watch's callback acts inside the dialog. The callback stores what it sees in the test's locals,
// sets done and sees to it that the dialog ends; the checks follow in the test body. The pages are
// looked up under a scratch system directory, whose Image folder starts out empty.
class ExplainRealInput : public zelk::test::MainDialogOnScreen {
protected:
    void BeforeDialog() override {
        dir_.NameDirectories(dir_ / "sys");
        fs::create_directories(dir_ / "sys" / "Image");
    }

    QPushButton* Button(int id) { return ById<QPushButton>(dlg_, id); }
    static QPushButton* Return(CExplainDlg* dialog) {
        return ById<QPushButton>(dialog, zelk::res::dlg141::kReturnButton);
    }
    // Lets the server's events arrive and be handled.
    static void Settle(int ms = 200) { QTest::qWait(ms); }
    // Waits, handling events, until the dialog's run is over.
    static void WaitFor(const bool& done) {
        // The flag is held by reference, so the callback can set it while qWait handles events.
        // After 180 rounds of 50 ms, 9 seconds, the loop gives up without a word; callers
        // therefore assert done themselves.
        for (int waited = 0; !done && waited < 9000; waited += 50)
            QTest::qWait(50);
    }

    ScratchInstall dir_;
};

TEST_F(ExplainRealInput, MissingPageThenKeysGoWhereTheFocusIs) {
    // In place before the click, because the message about the missing page comes up in the course
    // of it.
    RealMessageBoxAnswerer answerer;
    bool done = false;
    // This text and openAfterEscOnReturn start with the opposite of what is expected, so a value
    // the callback never stored fails its check.
    QString text = QStringLiteral("?");
    QWidget* firstFocus = nullptr;
    QWidget* focusAfterTab = nullptr;
    bool openAfterEscAndEnterInView = false;
    QWidget* focusAfterSecondTab = nullptr;
    bool openAfterEscOnReturn = true;
    // Used after the dialog has ended for comparing addresses and nothing else.
    QWidget* view = nullptr;
    QWidget* returnButton = nullptr;
    // Declared after the locals it captures by reference, so it is destroyed before them.
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        Settle();
        view = dialog->Pane()->View();
        returnButton = Return(dialog);
        text = dialog->Pane()->View()->toPlainText();
        firstFocus = QApplication::focusWidget();
        RealInput::Key(QStringLiteral("Tab"));
        Settle();
        focusAfterTab = QApplication::focusWidget();
        // The focus is in the view for both keys; had the view let either through to end the
        // dialog, isVisible would be false below.
        RealInput::Key(QStringLiteral("Escape"));
        RealInput::Key(QStringLiteral("Return"));
        Settle();
        openAfterEscAndEnterInView = dialog->isVisible();
        RealInput::Key(QStringLiteral("Tab"));
        Settle();
        focusAfterSecondTab = QApplication::focusWidget();
        RealInput::Key(QStringLiteral("Escape"));
        Settle();
        openAfterEscOnReturn = dialog->isVisible();
        done = true;
        // Should Esc have failed to end the dialog, it is ended here, so that the run finishes and
        // the failure is reported below.
        if (dialog->isVisible())
            dialog->EndDialog(zelk::kIdCancel);
    });
    ASSERT_TRUE(RealInput::Click(Button(zelk::res::dlg102::kSinglePhaseExplainButton)));
    WaitFor(done);
    ASSERT_TRUE(done);
    // The whole list is compared, so a second message would fail as well as a wrong path.
    EXPECT_EQ(
        answerer.Texts(),
        QStringList{QStringLiteral("没有找到 %1。")
                        .arg(QString::fromStdString((dir_ / "sys/Image/dxfhqd.RTF").string()))});
    EXPECT_EQ(text, QString()) << "an empty page after the message";
    EXPECT_EQ(firstFocus, returnButton) << "the dialog opens with the focus on 返回";
    EXPECT_EQ(focusAfterTab, view);
    EXPECT_TRUE(openAfterEscAndEnterInView) << "Esc and Enter in the view are its own";
    EXPECT_EQ(focusAfterSecondTab, returnButton) << "Tab leaves the view";
    EXPECT_FALSE(openAfterEscOnReturn) << "Esc on 返回 ends the dialog";
}

TEST_F(ExplainRealInput, ARealDoubleClickSelectsNothingButShiftArrowDoes) {
    // The text starts with a plain ASCII word, which gives the double click a word to hit and
    // makes "c" the first letter of the line.
    WriteFile(
        dir_ / "sys" / "Image" / "Rljs.RTF",
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs28 "
        "capacity \\'b8\\'ba\\'ba\\'c9 words\\par}");
    bool done = false;
    bool selectedByDoubleClick = true;
    QString selectedByKeys;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        Settle();
        CShuoMingView* view = dialog->Pane()->View();
        QTextCursor word(view->document());
        // Position 3 lies between "p" and "a" of "capacity", well inside the word. cursorRect
        // answers in viewport coordinates, hence the mapping through the viewport and not the
        // view.
        word.setPosition(3);
        const QPoint onWord = view->viewport()->mapToGlobal(view->cursorRect(word).center());
        // DoubleClick takes no position, so the pointer has to be on the word first.
        RealInput::MoveToPoint(onWord);
        RealInput::DoubleClick();
        Settle();
        selectedByDoubleClick = view->textCursor().hasSelection();
        // Home brings the caret to the start of the line, wherever the double click left it; one
        // shift+Right then covers exactly one letter.
        RealInput::Key(QStringLiteral("Home"));
        RealInput::Key(QStringLiteral("shift+Right"));
        Settle();
        selectedByKeys = view->textCursor().selectedText();
        done = true;
        dialog->EndDialog(zelk::kIdCancel);
    });
    ASSERT_TRUE(RealInput::Click(Button(zelk::res::dlg102::kCapacityExplainButton)));
    WaitFor(done);
    ASSERT_TRUE(done);
    EXPECT_FALSE(selectedByDoubleClick);
    EXPECT_EQ(selectedByKeys, QStringLiteral("c")) << "the caret keys still select";
}

}  // namespace
