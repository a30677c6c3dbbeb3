// The main dialog of the window tests, made as the application object makes it (app/zelk_app.cpp):
// its commands of the other subsystems set and, where a test asks for it, the print window made on
// its calculation and joined to it. MainDialogTest shows it offscreen; MainDialogOnScreen
// (main_dialog_on_screen.h) on an X server, for real input.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "tests/support/dialog_input.h"
#include "tests/support/message_boxes.h"

namespace zelk::test {

// The windows of one test and a user's input into the dialog's controls, found by id. A
// fixture's helpers with the dialog left out stand beside the shared ones that take it.
class MainDialogWindows {
protected:
    MainDialogWindows() = default;
    ~MainDialogWindows() { DeleteWindows(); }
    MainDialogWindows(const MainDialogWindows&) = delete;
    MainDialogWindows& operator=(const MainDialogWindows&) = delete;

    // The dialog, shown, with its commands set; with `printWindow` also the print window on its
    // calculation, joined to it (the dialog hides while the report shows, and comes back when the
    // print window closes).
    void MakeWindows(bool printWindow) {
        dlg_ = new CLoadCalcDlg();
        dlg_->SetCommands(zelk::MainDialogCommands());
        if (printWindow) {
            frame_ = new CMainFrame(*dlg_);
            zelk::JoinPrintWindow(*frame_, *dlg_);
        }
    }
    // The print window first: the dialog must outlive it.
    void DeleteWindows() {
        delete frame_.data();
        delete dlg_.data();
    }

    QLineEdit* Edit(int id) const { return ById<QLineEdit>(dlg_, id); }
    QPushButton* Button(int id) const { return ById<QPushButton>(dlg_, id); }
    QString Text(int id) const { return TextOf(dlg_, id); }

    // Focuses the field and replaces its text by typing.
    void Type(int id, const QString& text) { zelk::test::Type(dlg_, id, text); }
    static void Type(QWidget* dialog, int id, const QString& text) {
        zelk::test::Type(dialog, id, text);
    }
    // Leaves the focused control with Tab.
    static void Tab() { zelk::test::Tab(); }
    void TypeAndLeave(int id, const QString& text) { zelk::test::TypeAndLeave(dlg_, id, text); }
    void TypeAndLeave(int id, const std::string& text) {
        TypeAndLeave(id, QString::fromStdString(text));
    }
    void TypeAndLeave(int id, const char* text) { TypeAndLeave(id, QString::fromUtf8(text)); }
    static void TypeAndLeave(QWidget* dialog, int id, const QString& text) {
        zelk::test::TypeAndLeave(dialog, id, text);
    }
    void Click(int id) { zelk::test::Click(dlg_, id); }
    static void Click(QWidget* dialog, int id) { zelk::test::Click(dialog, id); }
    // Clicks an up-down arrow, which takes no focus.
    void Step(int upDownId, bool up) { zelk::test::Step(dlg_, upDownId, up); }
    // Chooses an item of a drop-down list with the keys.
    void Choose(int comboId, int index) { zelk::test::Choose(dlg_, comboId, index); }

    QPointer<CLoadCalcDlg> dlg_;
    QPointer<CMainFrame> frame_;  // made only where a test asks for the print window
};

// Before each test the dialog is made and active offscreen. `Base` is a fixture of the test's own
// whose SetUp runs first (scratch folders, a library file); BeforeDialog then prepares what the
// dialog reads when it opens.
template <class Base = ::testing::Test>
class MainDialogTest : public Base, protected MainDialogWindows {
protected:
    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped())
            return;
        BeforeDialog();
        MakeWindows(WithPrintWindow());
        // The print window's tests set the calculation behind the dialog's fields: a field with
        // the focus would read its text back in as the dialog hides for the report.
        if (WithPrintWindow())
            return;
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
    void TearDown() override {
        DeleteWindows();
        Base::TearDown();
    }

    virtual void BeforeDialog() {}
    // True for a fixture of the print window: frame_ is made and joined to the dialog.
    virtual bool WithPrintWindow() const { return false; }
};

// The dialog with the print window joined to it.
template <class Base = ::testing::Test>
class PrintWindowTest : public MainDialogTest<Base> {
protected:
    bool WithPrintWindow() const override { return true; }
};

}  // namespace zelk::test
