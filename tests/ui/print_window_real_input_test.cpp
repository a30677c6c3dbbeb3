// The print window's lock panes on an X server: a real press of Caps Lock or Num Lock
// shows the pane, a second press dims it again. A lock the server's keymap does not toggle skips.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "calc/load_calculation.h"
#include "output/main_frame.h"
#include "platform/lock_keys.h"
#include "res/resource_ids.h"
#include "tests/support/message_boxes.h"
#include "tests/support/real_input.h"

namespace {

using namespace zelk::res;
using zelk::LockKeyState;
using zelk::test::RealInput;

struct LockKeyCase {
    const char* name;
    const char* key;
    int pane;
    bool LockKeyState::*lock;
};

// The standard keymap binds no lock to Scroll_Lock, so that its pane is covered by the window
// test only (a skip here would mark the whole real-input run as skipped).
const LockKeyCase kLockKeyCases[] = {
    {"CapsLock", "Caps_Lock", ID_INDICATOR_CAPS, &LockKeyState::caps},
    {"NumLock", "Num_Lock", ID_INDICATOR_NUM, &LockKeyState::num},
};

class PrintWindowLockKeysRealInput : public ::testing::TestWithParam<LockKeyCase> {
protected:
    void SetUp() override {
        const QString missing = RealInput::Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        frame_.show();
        frame_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
    }
    void TearDown() override {
        // The server's lock is left as it was found.
        if (toggled_)
            RealInput::Key(QString::fromLatin1(GetParam().key));
    }

    bool LockIsOn() const { return zelk::PlatformLockKeys().Read().*GetParam().lock; }
    // Presses and releases the key; false when the server's lock did not change.
    bool Toggle() {
        const bool before = LockIsOn();
        if (!RealInput::Key(QString::fromLatin1(GetParam().key)))
            return false;
        toggled_ = !toggled_;
        for (int waited = 0; LockIsOn() == before && waited < 1000; waited += 20)
            QTest::qWait(20);
        return LockIsOn() != before;
    }
    QLabel* Pane() { return zelk::test::ById<QLabel>(frame_.StatusBar(), GetParam().pane); }

    LoadCalculation calc_;
    CMainFrame frame_{calc_};
    bool toggled_ = false;
};

TEST_P(PrintWindowLockKeysRealInput, APressShowsThePaneAndASecondDimsIt) {
    const bool wasOn = LockIsOn();
    EXPECT_EQ(Pane()->isEnabled(), wasOn);
    if (!Toggle())
        GTEST_SKIP() << GetParam().key << " does not change its lock on this X server";
    QTRY_COMPARE(Pane()->isEnabled(), !wasOn);
    ASSERT_TRUE(Toggle());
    QTRY_COMPARE(Pane()->isEnabled(), wasOn);
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintWindowLockKeysRealInput, ::testing::ValuesIn(kLockKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
