// The main dialog shown and active on an X server, for the tests that drive it with real mouse and
// keys; without an X server they skip. Made as the offscreen fixture makes it (main_dialog.h).
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/main_dialog.h"
#include "tests/support/real_input.h"

namespace zelk::test {

class MainDialogOnScreen : public ::testing::Test, protected MainDialogWindows {
protected:
    void SetUp() override {
        const QString missing = RealInput::Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        BeforeDialog();
        MakeWindows(WithPrintWindow());
        // As offscreen: the print window's tests set the calculation behind the dialog's fields.
        if (WithPrintWindow())
            return;
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_));
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
    void TearDown() override { DeleteWindows(); }

    // Prepares what the dialog reads when it opens (the registry file, the install directories).
    virtual void BeforeDialog() {}
    // True for a fixture of the print window: frame_ is made and joined to the dialog.
    virtual bool WithPrintWindow() const { return false; }
};

}  // namespace zelk::test
