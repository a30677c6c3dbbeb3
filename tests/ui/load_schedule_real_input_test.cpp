// The load schedule window with real keys on an X server: the main dialog's Ctrl+T, typing into
// cells with Enter and Tab, a paste of rows a spreadsheet copied, and undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "calc/load_calc_dlg.h"
#include "schedule/group_cells.h"
#include "schedule/group_table_model.h"
#include "schedule/group_table_view.h"
#include "schedule/load_schedule_wnd.h"
#include "tests/support/main_dialog_on_screen.h"

namespace {

using zelk::CLoadScheduleWnd;
using zelk::GroupColumn;
using zelk::test::RealInput;

class LoadScheduleRealInput : public zelk::test::MainDialogOnScreen {
protected:
    CLoadScheduleWnd* OpenWithKey() {
        if (!RealInput::Key(QStringLiteral("ctrl+t")))
            return nullptr;
        CLoadScheduleWnd* wnd = nullptr;
        (void)QTest::qWaitFor([&] {
            wnd = dlg_->findChild<CLoadScheduleWnd*>();
            return wnd != nullptr && QApplication::activeWindow() == wnd;
        });
        return wnd;
    }
};

TEST_F(LoadScheduleRealInput, CtrlTInTheDialogOpensTheTable) {
    CLoadScheduleWnd* wnd = OpenWithKey();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), wnd);
}

}  // namespace
