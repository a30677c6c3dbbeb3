// A second start of the program on an X server: the running instance's dialog comes to the front
// and takes the focus from another window; a dialog hidden behind the print window stays hidden.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/zelk_app.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/message_boxes.h"
#include "tests/support/real_input.h"
#include "tests/support/scratch_files.h"

namespace {

using zelk::test::RealInput;

class SecondStartRealInput : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = RealInput::Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        scratch_.NameDirectories(scratch_ / "sys");
        // The user's instance on the test's X server, which a start of the program finds.
        app_ = std::make_unique<CZelkApp>();
        ASSERT_TRUE(app_->InitInstance());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->Dialog()));
    }

    // A start of the built program as the same user on the same display.
    int StartAgain() {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("OXLINIX_REGISTRY"),
                   QString::fromStdString(scratch_.RegistryFile().string()));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(ZELK_BINARY), {});
        // The running instance answers from its event loop.
        for (int waited = 0; second.state() != QProcess::NotRunning && waited < 15000; waited += 20)
            QTest::qWait(20);
        return second.state() == QProcess::NotRunning && second.exitStatus() == QProcess::NormalExit
                   ? second.exitCode()
                   : -1;
    }

    // The name of the window that has the X server's input focus.
    static QString FocusedWindowName() {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
        xdotool.waitForFinished(5000);
        return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir runtime_;
    storage_test::ScratchInstall scratch_;
    std::unique_ptr<CZelkApp> app_;
};

TEST_F(SecondStartRealInput, TheRunningDialogComesToTheFrontAndTakesTheFocus) {
    QWidget other;
    other.setWindowTitle(QStringLiteral("另一个窗口"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_EQ(FocusedWindowName(), QStringLiteral("另一个窗口"));

    EXPECT_EQ(StartAgain(), 0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(app_->Dialog()));
    EXPECT_EQ(FocusedWindowName(), QStringLiteral("需用系数法负荷计算"));
}

TEST_F(SecondStartRealInput, ADialogHiddenBehindThePrintWindowStaysHidden) {
    QTest::mouseClick(
        zelk::test::ById<QPushButton>(app_->Dialog(), zelk::res::dlg102::kPrintDetailsButton),
        Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_->MainFrame()));
    ASSERT_FALSE(app_->Dialog()->isVisible());

    EXPECT_EQ(StartAgain(), 0);
    QTest::qWait(100);
    EXPECT_FALSE(app_->Dialog()->isVisible());
    EXPECT_TRUE(app_->MainFrame()->isVisible());
}

}  // namespace
