#include "calc/load_calc_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/up_down.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/message_boxes.h"

namespace {

using namespace zelk::res::dlg102;
using zelk::test::ById;
using zelk::test::MessageBoxAnswerer;

class MainDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dlg_ = new CLoadCalcDlg();
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
    void TearDown() override { delete dlg_.data(); }

    QLineEdit* Edit(int id) { return ById<QLineEdit>(dlg_, id); }
    QPushButton* Button(int id) { return ById<QPushButton>(dlg_, id); }
    QString Text(int id) { return Edit(id)->text(); }
    QString Caption(int id) { return ById<QGroupBox>(dlg_, id)->title(); }

    // Types into a field as a user does: focus it, replace its text.
    void Type(int id, const QString& text) {
        QLineEdit* edit = Edit(id);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Leaves the focused field with Tab.
    void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void TypeAndLeave(int id, const QString& text) {
        Type(id, text);
        Tab();
    }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    void Step(int upDownId, bool up) {
        auto* upDown = ById<zelk::UpDownControl>(dlg_, upDownId);
        QTest::mouseClick(up ? upDown->UpArrow() : upDown->DownArrow(), Qt::LeftButton);
    }
    void ChooseVoltage(int index) {
        auto* combo = ById<QComboBox>(dlg_, kVoltageCombo);
        combo->setFocus(Qt::MouseFocusReason);
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    // Enters the three inputs of the group shown.
    void EnterGroup(const char* ps, const char* kx, const char* cosPhi) {
        TypeAndLeave(kPsEdit, QString::fromLatin1(ps));
        TypeAndLeave(kKxEdit, QString::fromLatin1(kx));
        TypeAndLeave(kCosPhiEdit, QString::fromLatin1(cosPhi));
    }

    QPointer<CLoadCalcDlg> dlg_;
};

TEST_F(MainDialog, StartState) {
    EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("需用系数法负荷计算"));
    EXPECT_EQ(Text(kGroupCountEdit), "1");
    EXPECT_EQ(ById<QComboBox>(dlg_, kVoltageCombo)->currentText(), "0.38");
    EXPECT_EQ(Text(kKtEdit), "1");
    EXPECT_EQ(Text(kPsEdit), "0");
    EXPECT_EQ(Text(kKxEdit), "1");
    EXPECT_EQ(Text(kCosPhiEdit), "1");
    EXPECT_TRUE(ById<QRadioButton>(dlg_, kThreePhaseRadio)->isChecked());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, kSinglePhaseRadio)->isChecked());
    for (int id : {kPjsEdit, kQjsEdit, kSjsEdit, kIjsEdit}) {
        EXPECT_EQ(Text(id), "0");
        EXPECT_FALSE(Edit(id)->isEnabled());
    }
    EXPECT_EQ(Caption(kParametersBox), QStringLiteral("第1组设备参数"));
    EXPECT_EQ(Caption(kResultsBox), QStringLiteral("第1组计算结果"));
    EXPECT_FALSE(Button(kPreviousButton)->isEnabled());
    EXPECT_FALSE(Button(kNextButton)->isEnabled());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, kThreePhaseRadio)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Edit(kGroupCountEdit)) << "focus on the first tab stop";
    EXPECT_EQ(Edit(kPsEdit)->accessibleName(), QStringLiteral("设备容量Ps:"));
    EXPECT_EQ(dlg_->DefaultButton(), Button(kHelpButton));
    ASSERT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, TabOrderFollowsTheTemplateAndSkipsDisabledControls) {
    Edit(kGroupCountEdit)->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
        Tab();
        visited.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited.join(' '), "id1014 id1009 id1035 id1012 id1013 id1036 id1008 id1011");
}

TEST_F(MainDialog, NavigatingThreeGroups) {
    TypeAndLeave(kGroupCountEdit, "3");
    EXPECT_EQ(dlg_->Groups.size(), 3u);
    EXPECT_TRUE(Button(kNextButton)->isEnabled());
    EXPECT_FALSE(Button(kPreviousButton)->isEnabled());
    Click(kNextButton);
    Click(kNextButton);
    EXPECT_EQ(Caption(kParametersBox), QStringLiteral("第3组设备参数"));
    EXPECT_EQ(Caption(kResultsBox), QStringLiteral("第3组计算结果"));
    EXPECT_FALSE(Button(kNextButton)->isEnabled());
    EXPECT_TRUE(Button(kPreviousButton)->isEnabled());
}

TEST_F(MainDialog, VoltageSetsThePhaseAtOnceAndResultsWaitForCalculate) {
    EnterGroup("100", "0.8", "0.8");
    Click(kCalculateButton);
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    ChooseVoltage(1);
    EXPECT_TRUE(ById<QRadioButton>(dlg_, kSinglePhaseRadio)->isChecked());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, kThreePhaseRadio)->isChecked());
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    Tab();  // the selector loses the focus: its text is normalised, and stays "0.22"
    EXPECT_EQ(ById<QComboBox>(dlg_, kVoltageCombo)->currentText(), "0.22");
    Click(kCalculateButton);
    EXPECT_EQ(Text(kIjsEdit), "454.55");
    EXPECT_EQ(Text(kPjsEdit), "80");
    EXPECT_EQ(Text(kQjsEdit), "60");
    EXPECT_EQ(Text(kSjsEdit), "100");
}

TEST_F(MainDialog, TypedValueIsStoredIntoTheGroupShownBeforeTheClick) {
    TypeAndLeave(kGroupCountEdit, "2");
    Type(kPsEdit, "12.5");
    Click(kNextButton);  // the click takes the focus: the field is left before "+" acts
    EXPECT_EQ(dlg_->Groups[0]->Ps, 12.5);
    EXPECT_EQ(dlg_->Groups[1]->Ps, 0);
    EXPECT_EQ(Text(kPsEdit), "0");
    Click(kPreviousButton);
    EXPECT_EQ(Text(kPsEdit), "12.5");
}

TEST_F(MainDialog, LettersInAFieldAreReportedAndTheFocusReturns) {
    MessageBoxAnswerer answerer;
    Type(kKxEdit, "abc");
    Tab();
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    EXPECT_EQ(answerer.Captions().front(), QStringLiteral("负荷计算"));
    EXPECT_EQ(answerer.ButtonTexts().front(), QStringLiteral("确定"));
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), Edit(kKxEdit));
    EXPECT_EQ(dlg_->Groups[0]->Kx, 1.0);
    EXPECT_EQ(dlg_->Kx, 1.0);
}

TEST_F(MainDialog, LettersInTheGroupCountAreReported) {
    MessageBoxAnswerer answerer;
    TypeAndLeave(kGroupCountEdit, "3.5");
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个整数。")});
    EXPECT_EQ(dlg_->GroupCount, 1);
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, OutOfRangeValuesAreRestoredSilently) {
    MessageBoxAnswerer answerer;
    TypeAndLeave(kKxEdit, "1.2");
    TypeAndLeave(kKtEdit, "-1");
    TypeAndLeave(kCosPhiEdit, "0");
    TypeAndLeave(kPsEdit, "-5");
    EXPECT_TRUE(answerer.Texts().isEmpty());
    EXPECT_EQ(Text(kKxEdit), "1");
    EXPECT_EQ(Text(kKtEdit), "1");
    EXPECT_EQ(Text(kCosPhiEdit), "1");
    EXPECT_EQ(Text(kPsEdit), "0");
    EXPECT_EQ(dlg_->Groups[0]->Kx, 1.0);
}

TEST_F(MainDialog, StepsClampAndNeverGoBelowOneGroup) {
    TypeAndLeave(kKtEdit, "0.95");
    Step(kKtSpin, true);
    EXPECT_EQ(Text(kKtEdit), "1");
    TypeAndLeave(kCosPhiEdit, "0.1");
    Step(kCosPhiSpin, false);
    EXPECT_EQ(Text(kCosPhiEdit), "0.1");
    Step(kGroupCountSpin, false);
    EXPECT_EQ(Text(kGroupCountEdit), "1");
    EXPECT_EQ(dlg_->Groups.size(), 1u);
    // The Up key in the buddy steps like the up arrow.
    TypeAndLeave(kKxEdit, "0.8");
    Edit(kKxEdit)->setFocus();
    QTest::keyClick(Edit(kKxEdit), Qt::Key_Down);
    EXPECT_EQ(Text(kKxEdit), "0.7");
    EXPECT_EQ(dlg_->Groups[0]->Kx, 0.7000000000000001);
    Step(kGroupCountSpin, true);
    Step(kGroupCountSpin, true);
    EXPECT_EQ(Text(kGroupCountEdit), "3");
    EXPECT_TRUE(Button(kNextButton)->isEnabled());
}

TEST_F(MainDialog, ChangingTheCountWithGroupFourShown) {
    struct Case {
        const char* typed;
        const char* countShown;
        const char* caption;
    };
    for (Case c : {Case{"2", "2", "第1组设备参数"}, Case{"4", "4", "第4组设备参数"},
                   Case{"0", "5", "第4组设备参数"}}) {
        SCOPED_TRACE(c.typed);
        TypeAndLeave(kGroupCountEdit, "5");
        while (dlg_->CurrentGroup < 4)
            Click(kNextButton);
        TypeAndLeave(kGroupCountEdit, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(kGroupCountEdit), c.countShown);
        EXPECT_EQ(Caption(kParametersBox), QString::fromUtf8(c.caption));
        EXPECT_EQ(dlg_->Groups.size(), QString::fromLatin1(c.countShown).toULongLong());
        Click(kClearButton);  // back to one group for the next case
    }
}

TEST_F(MainDialog, EachGroupShowsItsOwnResultsAfterCalculate) {
    TypeAndLeave(kGroupCountEdit, "3");
    EnterGroup("10", "1", "1");
    Click(kNextButton);
    EnterGroup("50", "0.7", "0.85");
    Click(kNextButton);
    EnterGroup("30", "0.6", "0.5");
    Click(kCalculateButton);
    EXPECT_EQ(Text(kIjsEdit), "54.7");
    EXPECT_EQ(Text(kQjsEdit), "31.18");
    Click(kPreviousButton);
    EXPECT_EQ(Text(kPjsEdit), "35");
    EXPECT_EQ(Text(kQjsEdit), "21.69");
    EXPECT_EQ(Text(kSjsEdit), "41.18");
    EXPECT_EQ(Text(kIjsEdit), "62.56");
    Click(kPreviousButton);
    EXPECT_EQ(Text(kIjsEdit), "15.19");
}

TEST_F(MainDialog, ClearLeavesOneNewGroup) {
    TypeAndLeave(kGroupCountEdit, "3");
    EnterGroup("100", "0.8", "0.8");
    ChooseVoltage(1);
    TypeAndLeave(kKtEdit, "0.9");
    Click(kCalculateButton);
    Click(kNextButton);
    Click(kClearButton);
    EXPECT_EQ(Text(kGroupCountEdit), "1");
    EXPECT_EQ(Text(kPsEdit), "0");
    EXPECT_EQ(Text(kPjsEdit), "0");
    EXPECT_EQ(Text(kKtEdit), "1");
    EXPECT_EQ(ById<QComboBox>(dlg_, kVoltageCombo)->currentText(), "0.38");
    EXPECT_TRUE(ById<QRadioButton>(dlg_, kThreePhaseRadio)->isChecked());
    EXPECT_EQ(Caption(kParametersBox), QStringLiteral("第1组设备参数"));
    EXPECT_FALSE(Button(kNextButton)->isEnabled());
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, EnterInAFieldPressesHelp) {
    QSignalSpy help(Button(kHelpButton), &QPushButton::clicked);
    QSignalSpy calculate(Button(kCalculateButton), &QPushButton::clicked);
    Type(kPsEdit, "5");
    QTest::keyClick(Edit(kPsEdit), Qt::Key_Return);
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(calculate.count(), 0);
}

TEST_F(MainDialog, AGroupThatCannotBeCalculatedIsNamed) {
    TypeAndLeave(kGroupCountEdit, "2");
    EnterGroup("10", "1", "1");
    Click(kCalculateButton);
    dlg_->Groups[1]->CosPhi = 0;  // as a stored parameter set could hold it
    MessageBoxAnswerer answerer;
    Click(kCalculateButton);
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts().front().contains(QStringLiteral("第2组")))
        << answerer.Texts().front().toStdString();
    EXPECT_EQ(Text(kIjsEdit), "15.19") << "earlier results stay";
    EXPECT_EQ(dlg_->Groups[0]->Ijs, 15.19);
}

TEST_F(MainDialog, ResultsTooLargeForANumberAreRefusedWithAMessage) {
    struct Case {
        const char *ps, *cosPhi;
        int voltage;
    };
    for (Case c : {Case{"1e308", "1", 1}, Case{"1.7e308", "1", 0}, Case{"0", "1e-309", 0}}) {
        SCOPED_TRACE(c.ps);
        ChooseVoltage(c.voltage);
        EnterGroup(c.ps, "1", c.cosPhi);
        MessageBoxAnswerer answerer;
        Click(kCalculateButton);
        ASSERT_EQ(answerer.Texts().size(), 1);
        EXPECT_EQ(answerer.Texts().front(),
                  QStringLiteral("第1组设备的计算负荷超出数值范围，无法计算。"));
        for (int id : {kPjsEdit, kQjsEdit, kSjsEdit, kIjsEdit})
            EXPECT_EQ(Text(id), "0");
        EXPECT_EQ(dlg_->Groups[0]->Ijs, 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
}

TEST_F(MainDialog, ExitEndsTheDialog) {
    QSignalSpy left(dlg_.data(), &CLoadCalcDlg::Left);
    Click(2);
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(dlg_->isVisible());
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg_.isNull());
}

TEST_F(MainDialog, EscapeEndsTheDialogWithoutAsking) {
    QSignalSpy left(dlg_.data(), &CLoadCalcDlg::Left);
    MessageBoxAnswerer answerer;
    Type(kKxEdit, "abc");  // a field left half-typed is not validated on the way out
    QTest::keyClick(Edit(kKxEdit), Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

}  // namespace
