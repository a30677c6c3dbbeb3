// The main dialog driven by real mouse and keys on an X server, where a message box that comes up
// during a press takes the button's release, and an arrow takes no focus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "calc/load_calc_dlg.h"
#include "platform/up_down.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/main_dialog_on_screen.h"
#include "tests/support/message_boxes.h"
#include "tests/support/real_input.h"

namespace {

using namespace zelk::res::dlg102;
using zelk::test::ById;
using zelk::test::RealInput;
using zelk::test::RealMessageBoxAnswerer;

class MainDialogRealInput : public zelk::test::MainDialogOnScreen {
protected:
    QLineEdit* Edit(int id) { return ById<QLineEdit>(dlg_, id); }
    // Lets the server's events arrive and be handled.
    void Settle(int ms = 150) { QTest::qWait(ms); }
};

TEST_F(MainDialogRealInput, AnArrowHeldIntoAMessageStopsWithIt) {
    ASSERT_TRUE(RealInput::Click(Edit(kKxEdit)));
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), Edit(kKxEdit));
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(QStringLiteral("abc")));
    Settle();
    ASSERT_EQ(Edit(kKxEdit)->text(), QStringLiteral("abc"));

    // The user holds the up arrow of the group count; the first repeated step reads the fields
    // and the message comes up; the user lets go of the arrow and then clicks 确定.
    QToolButton* up = ById<zelk::UpDownControl>(dlg_, kGroupCountSpin)->UpArrow();
    RealMessageBoxAnswerer answerer([] { RealInput::Release(); });
    ASSERT_TRUE(RealInput::MoveTo(up));
    ASSERT_TRUE(RealInput::Press());
    for (int waited = 0; answerer.Texts().isEmpty() && waited < 3000; waited += 50)
        QTest::qWait(50);
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    Settle(300);
    const int countAfterTheMessage = dlg_->GroupCount;
    EXPECT_LE(countAfterTheMessage, 2);
    Settle(up->autoRepeatDelay() + 10 * up->autoRepeatInterval());
    EXPECT_EQ(dlg_->GroupCount, countAfterTheMessage) << "the arrow stepped by itself";
    EXPECT_FALSE(up->isDown()) << "the arrow looks pressed";
    EXPECT_EQ(answerer.Texts().size(), 1);

    // A quick click afterwards steps once.
    ASSERT_TRUE(RealInput::Click(up));
    Settle();
    EXPECT_EQ(dlg_->GroupCount, countAfterTheMessage + 1);
    EXPECT_EQ(static_cast<int>(dlg_->Groups.size()), dlg_->GroupCount);
}

// The keys of the server: Alt+P reaches 设备容量Ps by its label; Alt++ and Alt+- (typed with
// Shift for the plus) step the groups as the buttons do, storing the value typed first; a value
// the field refuses brings its message, and the group stays.
TEST_F(MainDialogRealInput, AltKeysReachTheFieldsAndStepTheGroups) {
    ASSERT_TRUE(RealInput::Click(Edit(kGroupCountEdit)));
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(QStringLiteral("3")));
    ASSERT_TRUE(RealInput::Key(QStringLiteral("alt+p")));
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), Edit(kPsEdit));
    EXPECT_EQ(dlg_->GroupCount, 3) << "leaving the count for the field took it";
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(QStringLiteral("30")));
    ASSERT_TRUE(RealInput::Key(QStringLiteral("alt+plus")));
    Settle(300);
    EXPECT_EQ(dlg_->CurrentGroup, 2);
    EXPECT_EQ(dlg_->Groups.at(0)->Ps, 30);

    ASSERT_TRUE(RealInput::Key(QStringLiteral("alt+x")));
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), Edit(kKxEdit));
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(QStringLiteral("abc")));
    RealMessageBoxAnswerer answerer;
    ASSERT_TRUE(RealInput::Key(QStringLiteral("alt+minus")));
    for (int waited = 0; answerer.Texts().isEmpty() && waited < 3000; waited += 50)
        QTest::qWait(50);
    Settle(300);
    EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    EXPECT_EQ(dlg_->CurrentGroup, 2) << "the refused value kept the group";
    EXPECT_EQ(QApplication::focusWidget(), Edit(kKxEdit));

    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(QStringLiteral("0.6")));
    ASSERT_TRUE(RealInput::Key(QStringLiteral("alt+minus")));
    Settle(300);
    EXPECT_EQ(dlg_->CurrentGroup, 1);
    EXPECT_EQ(dlg_->Groups.at(1)->Kx, 0.6);
    EXPECT_EQ(Edit(kPsEdit)->text(), QStringLiteral("30"));
    EXPECT_EQ(answerer.Texts().size(), 1);
}

TEST_F(MainDialogRealInput, ANegativeCapacityStaysOutOfTheGroupWhenTheWheelTurnsTheVoltage) {
    auto* combo = ById<QComboBox>(dlg_, kVoltageCombo);
    ASSERT_TRUE(RealInput::Click(Edit(kPsEdit)));
    Settle();
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(QStringLiteral("-5")));
    ASSERT_TRUE(RealInput::MoveTo(combo));
    ASSERT_TRUE(RealInput::Wheel(true));
    Settle();
    EXPECT_EQ(combo->currentText(), QStringLiteral("0.22")) << "the wheel chose the voltage";
    EXPECT_EQ(QApplication::focusWidget(), Edit(kPsEdit)) << "the wheel took no focus";
    ASSERT_TRUE(RealInput::Key(QStringLiteral("Tab")));
    Settle();
    EXPECT_EQ(Edit(kPsEdit)->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg_->Groups[0]->Ps, 0);
    EXPECT_EQ(dlg_->Ps, 0);
}

}  // namespace
