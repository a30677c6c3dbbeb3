// The print preview on an X server: once 打印预览 has opened it, real key presses reach its
// pages (Page Down, Page Up, Esc), and a real wheel over the pages turns them while they fit.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/preview_pages.h"
#include "output/preview_view.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "res/resource_ids.h"
#include "tests/support/main_dialog_on_screen.h"
#include "tests/support/message_boxes.h"
#include "tests/support/real_input.h"

namespace {

using namespace zelk::res;
using zelk::test::RealInput;

// Real keys go to whichever window holds the keyboard, so the fixture waits for activation before
// it opens the preview, and the test starts with four pages at page 1.
class PreviewRealInput : public zelk::test::MainDialogOnScreen {
protected:
    void SetUp() override {
        MainDialogOnScreen::SetUp();
        // A skip or fatal failure in the base's SetUp returns only from that function, so it is
        // checked here before dlg_ and frame_ are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int j = 0; j < 200; ++j)  // four pages on A4
            dlg_->AddGroup(std::make_unique<EquipmentGroup>(10.0 + j, 0.8, 0.9, 0, 0, 0, 0, 0));
        dlg_->GroupCount = 200;
        ASSERT_FALSE(dlg_->Calculate());
        frame_->ShowReport();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        ASSERT_TRUE(frame_->Commands().Run(ID_FILE_PRINT_PREVIEW));
        ASSERT_EQ(frame_->Preview()->PageCount(), 4);
    }
    bool WithPrintWindow() const override { return true; }

    QString Message() {
        return zelk::test::ById<QLabel>(frame_->StatusBar(), ID_SEPARATOR)->text();
    }
    bool Previewing() {
        auto* stack = qobject_cast<QStackedWidget*>(frame_->centralWidget());
        return stack->currentWidget() == frame_->Preview();
    }
};

TEST_F(PreviewRealInput, KeysAndTheWheelTurnThePagesAndEscLeaves) {
    CPreviewPages* pages = &frame_->Preview()->Pages();
    // The key would go to another widget if it were sent before the pages have the focus.
    ASSERT_TRUE(QTest::qWaitFor([pages] { return QApplication::focusWidget() == pages; }))
        << "the pages have the focus";
    // Input comes back through the X server and the event loop, so the text is polled for rather
    // than read once.
    const auto shows = [this](const char* text) {
        return QTest::qWaitFor([&] { return Message() == QString::fromUtf8(text); });
    };
    ASSERT_TRUE(RealInput::Key(QStringLiteral("Next")));
    EXPECT_TRUE(shows("第 2 页")) << Message().toStdString();
    // A wheel event goes to what lies under the pointer, so the pointer is moved over the pages
    // first.
    ASSERT_TRUE(RealInput::MoveTo(pages->viewport()));
    ASSERT_TRUE(RealInput::Wheel(true));
    EXPECT_TRUE(shows("第 3 页")) << Message().toStdString();
    ASSERT_TRUE(RealInput::Key(QStringLiteral("Prior")));
    EXPECT_TRUE(shows("第 2 页")) << Message().toStdString();
    ASSERT_TRUE(RealInput::Key(QStringLiteral("Escape")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Previewing(); }));
    // Leaving must hand the keyboard back to the report's view, or later keys would miss it.
    EXPECT_EQ(QApplication::focusWidget(), frame_->View());
}

}  // namespace
