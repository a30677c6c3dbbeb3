// The main dialog shown and active on an X server, for the tests that drive it with real mouse and
// keys; without an X server they skip.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "tests/support/real_input.h"

namespace zelk::test {

class MainDialogOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = RealInput::Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        BeforeDialog();
        dlg_ = new CLoadCalcDlg();
        dlg_->SetCommands(zelk::MainDialogCommands());
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_));
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
    void TearDown() override { delete dlg_.data(); }

    // Prepares what the dialog reads when it opens (the registry file, the install directories).
    virtual void BeforeDialog() {}

    QPointer<CLoadCalcDlg> dlg_;
};

}  // namespace zelk::test
