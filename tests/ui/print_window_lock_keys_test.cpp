// The print window's panes 大写, 数字 and 滚动: each shows while its lock is on and is dimmed while
// it is off, read again on a key press and when the window becomes active.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "calc/load_calculation.h"
#include "output/main_frame.h"
#include "output/zelk_view.h"
#include "platform/lock_keys.h"
#include "res/resource_ids.h"
#include "tests/support/lock_keys.h"
#include "tests/support/message_boxes.h"

namespace {

using namespace zelk::res;
using zelk::LockKeyState;
using zelk::test::ById;

struct LockCase {
    const char* name;
    LockKeyState state;
};

const LockCase kLockCases[] = {
    {"AllOff", {false, false, false}},     {"CapsLockOnly", {true, false, false}},
    {"NumLockOnly", {false, true, false}}, {"ScrollLockOnly", {false, false, true}},
    {"AllOn", {true, true, true}},
};

class PrintWindowLockPanes : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override {
        frame_.SetLockKeys(&keys_);
        frame_.show();
        frame_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
    }

    QLabel* Pane(int id) { return ById<QLabel>(frame_.StatusBar(), id); }
    // Shown panes are enabled, the others dimmed; the names stay for the layout.
    void ExpectPanesShow(const LockKeyState& state) {
        EXPECT_EQ(Pane(ID_INDICATOR_CAPS)->isEnabled(), state.caps) << "大写";
        EXPECT_EQ(Pane(ID_INDICATOR_NUM)->isEnabled(), state.num) << "数字";
        EXPECT_EQ(Pane(ID_INDICATOR_SCRL)->isEnabled(), state.scroll) << "滚动";
        EXPECT_EQ(Pane(ID_INDICATOR_CAPS)->text(), QStringLiteral("大写"));
    }
    // The opposite of `state`, so that every pane has to change.
    static LockKeyState Inverse(const LockKeyState& state) {
        return {!state.caps, !state.num, !state.scroll};
    }

    zelk::test::FakeLockKeys keys_;
    LoadCalculation calc_;
    CMainFrame frame_{calc_};
};

TEST_P(PrintWindowLockPanes, FollowTheLocksAfterAKeyPress) {
    keys_.state = Inverse(GetParam().state);
    frame_.SetLockKeys(&keys_);
    keys_.state = GetParam().state;
    QTest::keyClick(frame_.View(), Qt::Key_CapsLock);
    ExpectPanesShow(GetParam().state);
}

TEST_P(PrintWindowLockPanes, FollowTheLocksWhenTheWindowBecomesActive) {
    keys_.state = Inverse(GetParam().state);
    frame_.SetLockKeys(&keys_);
    // The locks change while another window has the keyboard.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    keys_.state = GetParam().state;
    frame_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
    ExpectPanesShow(GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Locks, PrintWindowLockPanes, ::testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LockKeys, WithoutAnXServerEveryLockReadsAsOff) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server";
    const LockKeyState state = zelk::PlatformLockKeys().Read();
    EXPECT_FALSE(state.caps || state.num || state.scroll);
}

}  // namespace
