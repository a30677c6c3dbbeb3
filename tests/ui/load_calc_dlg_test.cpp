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
#include "tests/ui/ui_test_support.h"

namespace {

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
        auto* combo = ById<QComboBox>(dlg_, 1014);
        combo->setFocus(Qt::MouseFocusReason);
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    // Enters the three inputs of the group shown.
    void EnterGroup(const char* ps, const char* kx, const char* cosPhi) {
        TypeAndLeave(1035, QString::fromLatin1(ps));
        TypeAndLeave(1036, QString::fromLatin1(kx));
        TypeAndLeave(1008, QString::fromLatin1(cosPhi));
    }

    QPointer<CLoadCalcDlg> dlg_;
};

TEST_F(MainDialog, StartState) {
    EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("需用系数法负荷计算"));
    EXPECT_EQ(Text(1033), "1");
    EXPECT_EQ(ById<QComboBox>(dlg_, 1014)->currentText(), "0.38");
    EXPECT_EQ(Text(1009), "1");
    EXPECT_EQ(Text(1035), "0");
    EXPECT_EQ(Text(1036), "1");
    EXPECT_EQ(Text(1008), "1");
    EXPECT_TRUE(ById<QRadioButton>(dlg_, 1038)->isChecked());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, 1039)->isChecked());
    for (int id : {1020, 1021, 1022, 1023}) {
        EXPECT_EQ(Text(id), "0");
        EXPECT_FALSE(Edit(id)->isEnabled());
    }
    EXPECT_EQ(Caption(1010), QStringLiteral("第1组设备参数"));
    EXPECT_EQ(Caption(1064), QStringLiteral("第1组计算结果"));
    EXPECT_FALSE(Button(1034)->isEnabled());
    EXPECT_FALSE(Button(1015)->isEnabled());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, 1038)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Edit(1033)) << "focus on the first tab stop";
    EXPECT_EQ(Edit(1035)->accessibleName(), QStringLiteral("设备容量Ps:"));
    EXPECT_EQ(dlg_->DefaultButton(), Button(1066));
    ASSERT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, TabOrderFollowsTheTemplateAndSkipsDisabledControls) {
    Edit(1033)->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
        Tab();
        visited.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited.join(' '), "id1014 id1009 id1035 id1012 id1013 id1036 id1008 id1011");
}

TEST_F(MainDialog, NavigatingThreeGroups) {
    TypeAndLeave(1033, "3");
    EXPECT_EQ(dlg_->Groups.size(), 3u);
    EXPECT_TRUE(Button(1015)->isEnabled());
    EXPECT_FALSE(Button(1034)->isEnabled());
    Click(1015);
    Click(1015);
    EXPECT_EQ(Caption(1010), QStringLiteral("第3组设备参数"));
    EXPECT_EQ(Caption(1064), QStringLiteral("第3组计算结果"));
    EXPECT_FALSE(Button(1015)->isEnabled());
    EXPECT_TRUE(Button(1034)->isEnabled());
}

TEST_F(MainDialog, VoltageSetsThePhaseAtOnceAndResultsWaitForCalculate) {
    EnterGroup("100", "0.8", "0.8");
    Click(1026);
    EXPECT_EQ(Text(1023), "151.93");
    ChooseVoltage(1);
    EXPECT_TRUE(ById<QRadioButton>(dlg_, 1039)->isChecked());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, 1038)->isChecked());
    EXPECT_EQ(Text(1023), "151.93");
    Tab();  // the selector loses the focus: its text is normalised, and stays "0.22"
    EXPECT_EQ(ById<QComboBox>(dlg_, 1014)->currentText(), "0.22");
    Click(1026);
    EXPECT_EQ(Text(1023), "454.55");
    EXPECT_EQ(Text(1020), "80");
    EXPECT_EQ(Text(1021), "60");
    EXPECT_EQ(Text(1022), "100");
}

TEST_F(MainDialog, TypedValueIsStoredIntoTheGroupShownBeforeTheClick) {
    TypeAndLeave(1033, "2");
    Type(1035, "12.5");
    Click(1015);  // the click takes the focus: the field is left before "+" acts
    EXPECT_EQ(dlg_->Groups[0]->Ps, 12.5);
    EXPECT_EQ(dlg_->Groups[1]->Ps, 0);
    EXPECT_EQ(Text(1035), "0");
    Click(1034);
    EXPECT_EQ(Text(1035), "12.5");
}

TEST_F(MainDialog, LettersInAFieldAreReportedAndTheFocusReturns) {
    MessageBoxAnswerer answerer;
    Type(1036, "abc");
    Tab();
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    EXPECT_EQ(answerer.Captions().front(), QStringLiteral("负荷计算"));
    EXPECT_EQ(answerer.ButtonTexts().front(), QStringLiteral("确定"));
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), Edit(1036));
    EXPECT_EQ(dlg_->Groups[0]->Kx, 1.0);
    EXPECT_EQ(dlg_->Kx, 1.0);
}

TEST_F(MainDialog, LettersInTheGroupCountAreReported) {
    MessageBoxAnswerer answerer;
    TypeAndLeave(1033, "3.5");
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个整数。")});
    EXPECT_EQ(dlg_->GroupCount, 1);
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, OutOfRangeValuesAreRestoredSilently) {
    MessageBoxAnswerer answerer;
    TypeAndLeave(1036, "1.2");
    TypeAndLeave(1009, "-1");
    TypeAndLeave(1008, "0");
    TypeAndLeave(1035, "-5");
    EXPECT_TRUE(answerer.Texts().isEmpty());
    EXPECT_EQ(Text(1036), "1");
    EXPECT_EQ(Text(1009), "1");
    EXPECT_EQ(Text(1008), "1");
    EXPECT_EQ(Text(1035), "0");
    EXPECT_EQ(dlg_->Groups[0]->Kx, 1.0);
}

TEST_F(MainDialog, StepsClampAndNeverGoBelowOneGroup) {
    TypeAndLeave(1009, "0.95");
    Step(1031, true);
    EXPECT_EQ(Text(1009), "1");
    TypeAndLeave(1008, "0.1");
    Step(1037, false);
    EXPECT_EQ(Text(1008), "0.1");
    Step(1030, false);
    EXPECT_EQ(Text(1033), "1");
    EXPECT_EQ(dlg_->Groups.size(), 1u);
    // The Up key in the buddy steps like the up arrow.
    TypeAndLeave(1036, "0.8");
    Edit(1036)->setFocus();
    QTest::keyClick(Edit(1036), Qt::Key_Down);
    EXPECT_EQ(Text(1036), "0.7");
    EXPECT_EQ(dlg_->Groups[0]->Kx, 0.7000000000000001);
    Step(1030, true);
    Step(1030, true);
    EXPECT_EQ(Text(1033), "3");
    EXPECT_TRUE(Button(1015)->isEnabled());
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
        TypeAndLeave(1033, "5");
        while (dlg_->CurrentGroup < 4)
            Click(1015);
        TypeAndLeave(1033, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(1033), c.countShown);
        EXPECT_EQ(Caption(1010), QString::fromUtf8(c.caption));
        EXPECT_EQ(dlg_->Groups.size(), QString::fromLatin1(c.countShown).toULongLong());
        Click(1027);  // back to one group for the next case
    }
}

TEST_F(MainDialog, EachGroupShowsItsOwnResultsAfterCalculate) {
    TypeAndLeave(1033, "3");
    EnterGroup("10", "1", "1");
    Click(1015);
    EnterGroup("50", "0.7", "0.85");
    Click(1015);
    EnterGroup("30", "0.6", "0.5");
    Click(1026);
    EXPECT_EQ(Text(1023), "54.7");
    EXPECT_EQ(Text(1021), "31.18");
    Click(1034);
    EXPECT_EQ(Text(1020), "35");
    EXPECT_EQ(Text(1021), "21.69");
    EXPECT_EQ(Text(1022), "41.18");
    EXPECT_EQ(Text(1023), "62.56");
    Click(1034);
    EXPECT_EQ(Text(1023), "15.19");
}

TEST_F(MainDialog, ClearLeavesOneNewGroup) {
    TypeAndLeave(1033, "3");
    EnterGroup("100", "0.8", "0.8");
    ChooseVoltage(1);
    TypeAndLeave(1009, "0.9");
    Click(1026);
    Click(1015);
    Click(1027);
    EXPECT_EQ(Text(1033), "1");
    EXPECT_EQ(Text(1035), "0");
    EXPECT_EQ(Text(1020), "0");
    EXPECT_EQ(Text(1009), "1");
    EXPECT_EQ(ById<QComboBox>(dlg_, 1014)->currentText(), "0.38");
    EXPECT_TRUE(ById<QRadioButton>(dlg_, 1038)->isChecked());
    EXPECT_EQ(Caption(1010), QStringLiteral("第1组设备参数"));
    EXPECT_FALSE(Button(1015)->isEnabled());
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, EnterInAFieldPressesHelp) {
    QSignalSpy help(Button(1066), &QPushButton::clicked);
    QSignalSpy calculate(Button(1026), &QPushButton::clicked);
    Type(1035, "5");
    QTest::keyClick(Edit(1035), Qt::Key_Return);
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(calculate.count(), 0);
}

TEST_F(MainDialog, AGroupThatCannotBeCalculatedIsNamed) {
    TypeAndLeave(1033, "2");
    EnterGroup("10", "1", "1");
    Click(1026);
    dlg_->Groups[1]->CosPhi = 0;  // as a stored parameter set could hold it
    MessageBoxAnswerer answerer;
    Click(1026);
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts().front().contains(QStringLiteral("第2组")))
        << answerer.Texts().front().toStdString();
    EXPECT_EQ(Text(1023), "15.19") << "earlier results stay";
    EXPECT_EQ(dlg_->Groups[0]->Ijs, 15.19);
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
    Type(1036, "abc");  // a field left half-typed is not validated on the way out
    QTest::keyClick(Edit(1036), Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

}  // namespace
