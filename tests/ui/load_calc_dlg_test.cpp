/*
 * Drives the main dialog with simulated keys, clicks and wheel turns and checks three places that
 * have to agree: the text in the fields, the dialog's members and the stored groups. A typed value
 * normally passes from field to member to the group shown when the field is left, but arrows, the
 * wheel and buttons can read the fields earlier, and many tests exist for that order. Results
 * change on 计算 or 清除-style resets, not while inputs are edited. Tests that expect a message box
 * create an answerer first, because the box blocks the action that raises it.
 */
#include "calc/load_calc_dlg.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "app/main_windows.h"
#include "platform/field_exchange.h"
#include "platform/up_down.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/accessibility.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"

namespace {

using namespace zelk::res::dlg102;
using zelk::test::ById;
using zelk::test::MessageBoxAnswerer;
using zelk::test::NextAnswers;

class MainDialog : public zelk::test::MainDialogTest<> {
protected:
    QString Caption(int id) { return ById<QGroupBox>(dlg_, id)->title(); }
    // Turns the mouse wheel over a control, as a real wheel does: the control takes no focus.
    void Wheel(int id, int angle) {
        // The event is sent straight to the control and handled before sendEvent returns, so a
        // caller can check the effect at once. An angle of 120 is one notch of a usual wheel; a
        // negative one turns towards the user and moves a selector down its list.
        QWidget* control = ById<QWidget>(dlg_, id);
        const QPointF at = QRectF(control->rect()).center();
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
    }
    // Puts a text into a field as pasting does.
    void Paste(int id, const QString& text) {
        // insert() replaces the selection, so the whole text arrives as a single change. The field
        // keeps the focus: the value is not taken until the caller leaves it, usually with Tab().
        QLineEdit* edit = Edit(id);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        edit->insert(text);
    }
    QToolButton* Arrow(int upDownId, bool up) {
        auto* upDown = ById<zelk::UpDownControl>(dlg_, upDownId);
        return up ? upDown->UpArrow() : upDown->DownArrow();
    }
    // Index 0 is 0.38, calculated as three-phase, and index 1 is 0.22, calculated as single-phase.
    void ChooseVoltage(int index) { Choose(kVoltageCombo, index); }
    // Enters the three inputs of the group shown.
    void EnterGroup(const char* ps, const char* kx, const char* cosPhi) {
        // Each field is left before the next is typed in, so all three values are stored in the
        // group shown by the time this returns. Nothing is calculated yet.
        TypeAndLeave(kPsEdit, QString::fromLatin1(ps));
        TypeAndLeave(kKxEdit, QString::fromLatin1(kx));
        TypeAndLeave(kCosPhiEdit, QString::fromLatin1(cosPhi));
    }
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
    // The result fields are disabled: they show values and take no typing, and the Tab key passes
    // over them.
    for (int id : {kPjsEdit, kQjsEdit, kSjsEdit, kIjsEdit}) {
        EXPECT_EQ(Text(id), "0");
        EXPECT_FALSE(Edit(id)->isEnabled());
    }
    EXPECT_EQ(Caption(kParametersBox), QStringLiteral("第1组设备参数"));
    EXPECT_EQ(Caption(kResultsBox), QStringLiteral("第1组计算结果"));
    // A single group is both the first and the last, so neither direction has anywhere to go.
    EXPECT_FALSE(Button(kPreviousButton)->isEnabled());
    EXPECT_FALSE(Button(kNextButton)->isEnabled());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, kThreePhaseRadio)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), Edit(kGroupCountEdit)) << "focus on the first tab stop";
    EXPECT_EQ(dlg_->DefaultButton(), Button(kHelpButton));
    ASSERT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, TabOrderFollowsTheTemplateAndSkipsDisabledControls) {
    Edit(kGroupCountEdit)->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // Tab() is pressed before the name is noted, so the list begins with the control after the
    // group count and not with the count itself.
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
    // Two steps from group 1 reach group 3, the last, where "+" is disabled and "-" stays
    // available.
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
    // 100 * 0.8 / 0.8 = 100 apparent, and 100 / (√3 * 0.38) = 151.93.
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    ChooseVoltage(1);
    EXPECT_TRUE(ById<QRadioButton>(dlg_, kSinglePhaseRadio)->isChecked());
    EXPECT_FALSE(ById<QRadioButton>(dlg_, kThreePhaseRadio)->isChecked());
    // The old current is still shown although the phase has changed: choosing a voltage
    // recalculates nothing.
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    Tab();  // the selector loses the focus: its text is normalised, and stays "0.22"
    EXPECT_EQ(ById<QComboBox>(dlg_, kVoltageCombo)->currentText(), "0.22");
    Click(kCalculateButton);
    // Single-phase drops the √3: 100 / 0.22 = 454.55. The three powers below do not depend on the
    // voltage.
    EXPECT_EQ(Text(kIjsEdit), "454.55");
    EXPECT_EQ(Text(kPjsEdit), "80");
    EXPECT_EQ(Text(kQjsEdit), "60");
    EXPECT_EQ(Text(kSjsEdit), "100");
}

TEST_F(MainDialog, TypedValueIsStoredIntoTheGroupShownBeforeTheClick) {
    TypeAndLeave(kGroupCountEdit, "2");
    Type(kPsEdit, "12.5");
    Click(kNextButton);  // the click takes the focus: the field is left before "+" acts
    // The value belongs to the group that was shown while it was typed. Were the step made before
    // the field was read, 12.5 would land in the second group.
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
    // The event loop gets a moment to finish the change of focus after the box has closed; the
    // check of the focus comes after it.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), Edit(kKxEdit));
    // The value lives in two places, the stored group and the dialog's own member for the group
    // shown, and refused text may reach neither.
    EXPECT_EQ(dlg_->Groups[0]->Kx, 1.0);
    EXPECT_EQ(dlg_->Kx, 1.0);
}

TEST_F(MainDialog, LettersInTheGroupCountAreReported) {
    NextAnswers answerer;
    // 3.5 is a number but no whole one, so the message asks for an integer, unlike that of the
    // other fields.
    TypeAndLeave(kGroupCountEdit, "3.5");
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个整数。")});
    EXPECT_EQ(dlg_->GroupCount, 1);
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, OutOfRangeValuesAreRestoredSilently) {
    NextAnswers answerer;
    // Unlike letters, a number outside its field's range brings no message: the field goes back to
    // the value it had, here the one from the start state.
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

// A value out of its field's range, typed over one accepted before and left with Tab: the field
// shows the value before it again, and the calculation keeps that value.
struct RefusedCase {
    const char* name;
    int field;
    // Also compared with the field's text afterwards, so it has to be written as the field shows
    // it: "0.7", not "0.70".
    const char* accepted;  // typed and left first
    const char* refused;
    // A plain function pointer, so the lambdas in the table may capture nothing. It lets one test
    // read a group's value, a member of the dialog or the group count.
    double (*member)(const CLoadCalcDlg&);
    double acceptedValue;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedValue : public MainDialog, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValue, IsShownRestoredInItsFieldOnceTheFieldIsLeft) {
    const RefusedCase& c = GetParam();
    NextAnswers answerer;
    TypeAndLeave(c.field, QString::fromLatin1(c.accepted));
    // Each accepted value differs from the start value, so the later checks can tell "the value
    // before it" from a reset to the default.
    ASSERT_EQ(c.member(*dlg_), c.acceptedValue) << "the first value is taken";
    Type(c.field, QString::fromLatin1(c.refused));
    Tab();
    EXPECT_EQ(Text(c.field), c.accepted);
    EXPECT_EQ(c.member(*dlg_), c.acceptedValue);
    EXPECT_NE(QApplication::focusWidget(), Edit(c.field)) << "the field is left";
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join(' ').toStdString();
    // Read again by another field's handler, the field still gives the value shown.
    const int other = c.field == kPsEdit ? kKxEdit : kPsEdit;
    // Typing the other field's own text again changes no value but makes its handler run, and that
    // reads the fields together. Ps serves as the other field unless it is the one tested, then Kx
    // does.
    Type(other, Text(other));
    Tab();
    EXPECT_EQ(Text(c.field), c.accepted);
    EXPECT_EQ(c.member(*dlg_), c.acceptedValue);
}

// Both ends are tried where a field has two: Kx and Kt below 0 and above 1, cosφ at 0 and above 1,
// the count at 0 and at 32765. Ps has a lower end only. The count is cast to double to fit the
// common return type.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, RefusedValue,
    ::testing::Values(
        RefusedCase{"KxAboveOne", kKxEdit, "0.7", "1.5",
                    [](const CLoadCalcDlg& d) { return d.Groups[0]->Kx; }, 0.7},
        RefusedCase{"KxBelowZero", kKxEdit, "0.7", "-0.1",
                    [](const CLoadCalcDlg& d) { return d.Groups[0]->Kx; }, 0.7},
        RefusedCase{"CosPhiZero", kCosPhiEdit, "0.85", "0",
                    [](const CLoadCalcDlg& d) { return d.Groups[0]->CosPhi; }, 0.85},
        RefusedCase{"CosPhiAboveOne", kCosPhiEdit, "0.85", "1.01",
                    [](const CLoadCalcDlg& d) { return d.Groups[0]->CosPhi; }, 0.85},
        RefusedCase{"PsNegative", kPsEdit, "12.5", "-5",
                    [](const CLoadCalcDlg& d) { return d.Groups[0]->Ps; }, 12.5},
        RefusedCase{"KtAboveOne", kKtEdit, "0.9", "1.5", [](const CLoadCalcDlg& d) { return d.Kt; },
                    0.9},
        RefusedCase{"KtBelowZero", kKtEdit, "0.9", "-1", [](const CLoadCalcDlg& d) { return d.Kt; },
                    0.9},
        RefusedCase{"NoGroups", kGroupCountEdit, "3", "0",
                    [](const CLoadCalcDlg& d) { return static_cast<double>(d.GroupCount); }, 3},
        RefusedCase{"MoreGroupsThanTheMost", kGroupCountEdit, "3", "32765",
                    [](const CLoadCalcDlg& d) { return static_cast<double>(d.GroupCount); }, 3}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(MainDialog, StepsClampAndNeverGoBelowOneGroup) {
    // A step is 0.1, so 0.95 would become 1.05; it stops at the upper end of 1.
    TypeAndLeave(kKtEdit, "0.95");
    Step(kKtSpin, true);
    EXPECT_EQ(Text(kKtEdit), "1");
    // Here a full step down would reach 0, which cosφ may not be, so the value stays at 0.1.
    TypeAndLeave(kCosPhiEdit, "0.1");
    Step(kCosPhiSpin, false);
    EXPECT_EQ(Text(kCosPhiEdit), "0.1");
    Step(kGroupCountSpin, false);
    EXPECT_EQ(Text(kGroupCountEdit), "1");
    EXPECT_EQ(dlg_->Groups.size(), 1u);
    // The Up key in the buddy steps like the up arrow.
    TypeAndLeave(kKxEdit, "0.8");
    Edit(kKxEdit)->setFocus();
    // The key acts on the edit field, and the arrows tied to it make the step: 0.8 - 0.1.
    QTest::keyClick(Edit(kKxEdit), Qt::Key_Down);
    EXPECT_EQ(Text(kKxEdit), "0.7");
    // In doubles 0.8 - 0.1 gives 0.7000000000000001. The group keeps that value unrounded, while
    // the field shows 0.7.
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
    // With group 4 of 5 shown, a count of 2 removes it and the first group is shown; a count of 4
    // keeps it as the last; 0 is refused, so the count returns to 5 and group 4 stays.
    for (Case c : {Case{"2", "2", "第1组设备参数"}, Case{"4", "4", "第4组设备参数"},
                   Case{"0", "5", "第4组设备参数"}}) {
        SCOPED_TRACE(c.typed);
        TypeAndLeave(kGroupCountEdit, "5");
        // Each case starts at group 1, since the dialog is cleared at the end of the one before.
        // The five groups entered just above let the loop reach its end.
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
    // One click calculates all three groups although the third is shown; the steps back then only
    // display what was stored.
    Click(kCalculateButton);
    // Group 3: 30 * 0.6 = 18 and 18 / 0.5 = 36, so the current is 36 / (√3 * 0.38) = 54.7.
    EXPECT_EQ(Text(kIjsEdit), "54.7");
    EXPECT_EQ(Text(kQjsEdit), "31.18");
    Click(kPreviousButton);
    // Group 2: 50 * 0.7 = 35 and 35 / 0.85 = 41.18, so the current is 41.18 / (√3 * 0.38) = 62.56.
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
    // Moves off the first group, so that the caption checked below proves that clearing returns to
    // it. Count, voltage, Kt and results were likewise moved off their start values first.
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
    // Help is the dialog's default button, which Return presses from within an edit field. The
    // second spy makes sure that Return does not calculate.
    QSignalSpy help(Button(kHelpButton), &QPushButton::clicked);
    QSignalSpy calculate(Button(kCalculateButton), &QPushButton::clicked);
    Type(kPsEdit, "5");
    // 帮助 opens the help book, or says that it is missing on this machine.
    NextAnswers answerer;
    QTest::keyClick(Edit(kPsEdit), Qt::Key_Return);
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(calculate.count(), 0);
}

TEST_F(MainDialog, AGroupThatCannotBeCalculatedIsNamed) {
    TypeAndLeave(kGroupCountEdit, "2");
    EnterGroup("10", "1", "1");
    // The second group still has its start values, Ps 0 with Kx and cosφ 1, which can be
    // calculated, so this round succeeds and leaves results to compare with.
    Click(kCalculateButton);
    // Written straight into the group, because the field would refuse 0. Group 2 is not shown, so
    // reading the fields does not overwrite it.
    dlg_->Groups[1]->CosPhi = 0;  // as a stored parameter set could hold it
    NextAnswers answerer;
    Click(kCalculateButton);
    ASSERT_EQ(answerer.Texts().size(), 1);
    EXPECT_TRUE(answerer.Texts().front().contains(QStringLiteral("第2组")))
        << answerer.Texts().front().toStdString();
    // Group 1 could be calculated by itself, but its results are unchanged as well: 10 / (√3 *
    // 0.38) = 15.19 from the first round.
    EXPECT_EQ(Text(kIjsEdit), "15.19") << "earlier results stay";
    EXPECT_EQ(dlg_->Groups[0]->Ijs, 15.19);
}

TEST_F(MainDialog, ResultsTooLargeForANumberAreRefusedWithAMessage) {
    struct Case {
        const char *ps, *cosPhi;
        int voltage;
    };
    // The largest double is about 1.8e308. 1e308 / 0.22 is about 4.5e308, and 1.7e308 / (√3 *
    // 0.38) about 2.6e308. In the last case Ps is 0, but 1 / 1e-309 is itself past the limit.
    for (Case c : {Case{"1e308", "1", 1}, Case{"1.7e308", "1", 0}, Case{"0", "1e-309", 0}}) {
        SCOPED_TRACE(c.ps);
        // The dialog is not cleared between the cases, so each sets the voltage and all three
        // inputs anew.
        ChooseVoltage(c.voltage);
        EnterGroup(c.ps, "1", c.cosPhi);
        NextAnswers answerer;
        Click(kCalculateButton);
        ASSERT_EQ(answerer.Texts().size(), 1);
        EXPECT_EQ(answerer.Texts().front(),
                  QStringLiteral("第1组设备的计算负荷超出数值范围，无法计算。"));
        // No case calculates successfully, so the zeros of the start state have to be still there.
        for (int id : {kPjsEdit, kQjsEdit, kSjsEdit, kIjsEdit})
            EXPECT_EQ(Text(id), "0");
        EXPECT_EQ(dlg_->Groups[0]->Ijs, 0);
        // The message box took the activation; the next case types into the dialog and needs it
        // back.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
}

// A value typed and not yet left is read by whatever handler reads all fields: an arrow or the
// wheel takes no focus, so the field is still being typed in. Its rule applies all the same.
enum class OtherEvent { KtDownArrow, KxUpArrow, CosPhiUpArrow, WheelOverVoltage };

// The typed text is still in the field, not yet left, when the other event happens.
// shownAfterLeaving is the start value of that field, since nothing else was accepted before.
struct SlipCase {
    const char* name;
    int field;
    const char* typed;
    OtherEvent other;
    const char* shownAfterLeaving;
};

void PrintTo(const SlipCase& c, std::ostream* os) {
    *os << c.name;
}

class MainDialogRules : public MainDialog, public ::testing::WithParamInterface<SlipCase> {
protected:
    // None of these events goes through the field that is being typed in. Each makes the handler
    // of another control run while the unfinished text is there.
    void Cause(OtherEvent other) {
        switch (other) {
            case OtherEvent::KtDownArrow:
                return Step(kKtSpin, false);
            case OtherEvent::KxUpArrow:
                return Step(kKxSpin, true);
            case OtherEvent::CosPhiUpArrow:
                return Step(kCosPhiSpin, true);
            case OtherEvent::WheelOverVoltage:
                return Wheel(kVoltageCombo, -120);
        }
    }
};

TEST_P(MainDialogRules, AValueOutOfRangeNeverBecomesTheMembers) {
    const SlipCase& c = GetParam();
    NextAnswers answerer;
    Type(c.field, QString::fromLatin1(c.typed));
    Cause(c.other);
    // Had the event taken the focus, leaving the field would have checked the value first, and the
    // test would no longer cover the early read.
    EXPECT_EQ(QApplication::focusWidget(), Edit(c.field)) << "the event took no focus";
    Tab();
    EXPECT_EQ(Text(c.field), c.shownAfterLeaving);
    // Calculating reads the fields once more, so a bad value left in a field or member would show
    // in the checks below.
    Click(kCalculateButton);
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join(' ').toStdString();
    const EquipmentGroup& g = *dlg_->Groups[0];
    EXPECT_EQ(dlg_->GroupCount, 1);
    EXPECT_EQ(dlg_->Groups.size(), 1u);
    EXPECT_TRUE(dlg_->Kt >= 0 && dlg_->Kt <= 1) << dlg_->Kt;
    EXPECT_GE(g.Ps, 0);
    EXPECT_LE(g.Kx, 1.0);
    EXPECT_GT(g.CosPhi, 0);
    EXPECT_EQ(Text(c.field), c.shownAfterLeaving);
}

// In each case the arrow or wheel belongs to a control other than the field typed in; a field's
// own arrow is tested separately below.
INSTANTIATE_TEST_SUITE_P(
    Reproductions, MainDialogRules,
    ::testing::Values(
        SlipCase{"KxAboveOneThenCosPhiArrow", kKxEdit, "1.5", OtherEvent::CosPhiUpArrow, "1"},
        SlipCase{"CosPhiZeroThenKtArrow", kCosPhiEdit, "0", OtherEvent::KtDownArrow, "1"},
        SlipCase{"NegativePsThenWheelOverTheVoltage", kPsEdit, "-5", OtherEvent::WheelOverVoltage,
                 "0"},
        SlipCase{"NoGroupsThenKtArrow", kGroupCountEdit, "0", OtherEvent::KtDownArrow, "1"},
        SlipCase{"KtSevenThenKxArrow", kKtEdit, "7", OtherEvent::KxUpArrow, "1"}),
    [](const ::testing::TestParamInfo<SlipCase>& info) { return std::string(info.param.name); });

TEST_F(MainDialog, AKxTypedAboveOneIsNotCalculatedWithAfterAnotherArrow) {
    TypeAndLeave(kPsEdit, "100");
    Type(kKxEdit, "1.5");
    Step(kCosPhiSpin, true);
    Tab();
    Click(kCalculateButton);
    // A Kx of 1.5 would give 150 and a current of 227.9. With Kx back at 1 the load is 100 and the
    // current 100 / (√3 * 0.38) = 151.93.
    EXPECT_EQ(Text(kPjsEdit), "100");
    EXPECT_EQ(Text(kIjsEdit), "151.93");
    EXPECT_EQ(dlg_->Groups[0]->Kx, 1.0);
}

TEST_F(MainDialog, AValueTypedAndNotLeftIsTheBaseOfItsOwnArrowsStep) {
    Type(kKxEdit, "0.5");
    // The step starts from the 0.5 in the field, not from the 1 last stored, which would have left
    // the value at its upper end of 1.
    Step(kKxSpin, true);
    EXPECT_EQ(Text(kKxEdit), "0.6");
    EXPECT_EQ(dlg_->Groups[0]->Kx, 0.6);
    Type(kKtEdit, "0.3");
    Step(kKtSpin, false);
    // Only the text is compared: 0.3 - 0.1 in doubles falls just short of 0.2, and the field shows
    // it as 0.2.
    EXPECT_EQ(Text(kKtEdit), "0.2");
    Type(kGroupCountEdit, "4");
    Step(kGroupCountSpin, true);
    EXPECT_EQ(Text(kGroupCountEdit), "5");
    EXPECT_EQ(dlg_->Groups.size(), 5u);
}

TEST_F(MainDialog, AGroupCountBeyondTheIntegersOfTheMachineIsRestoredSilently) {
    NextAnswers answerer;
    // One above the largest 32-bit int, a number beyond 64 bits too, and one below the smallest
    // 32-bit int. They are whole numbers, so they count as out of range and bring no message,
    // unlike "3.5".
    for (const char* typed : {"2147483648", "99999999999999999999", "-2147483649"}) {
        TypeAndLeave(kGroupCountEdit, QString::fromLatin1(typed));
        EXPECT_EQ(Text(kGroupCountEdit), "1") << typed;
    }
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join(' ').toStdString();
    EXPECT_EQ(dlg_->Groups.size(), 1u);
}

TEST_F(MainDialog, ALongNumberIsReadWhole) {
    Paste(kPsEdit, "123456789012345678901234567890123");
    Tab();
    // All 33 digits have to be read: a text cut short would give a number smaller by powers of
    // ten.
    EXPECT_EQ(dlg_->Groups[0]->Ps, 123456789012345678901234567890123.0);
    Paste(kKxEdit, "0." + QString(10000, QLatin1Char('5')));
    Tab();
    // The nearest double to 0.555..., reached although the text is over 10000 characters long.
    EXPECT_EQ(dlg_->Groups[0]->Kx, 0.5555555555555556);
    NextAnswers answerer;
    Paste(kPsEdit, QString(10000, QLatin1Char('1')));  // too large for a number
    Tab();
    EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    // A number too large for a double is treated like letters: the message comes and the group
    // keeps the value it had.
    EXPECT_EQ(dlg_->Groups[0]->Ps, 123456789012345678901234567890123.0);
}

TEST_F(MainDialog, AVoltageNotInTheListIsShownAndReadBack) {
    auto* combo = ById<QComboBox>(dlg_, kVoltageCombo);
    EnterGroup("100", "0.8", "0.8");
    // Set past the selector, which offers no 0.4; UpdateData(false) then carries the member to the
    // control.
    dlg_->Ue = "0.4";  // as a stored set can bring it
    dlg_->UpdateData(false);
    dlg_->ShowGroup();
    // The selector does not become editable to show a text outside its list, so three ways of
    // reading it are checked: the program's own, the drawn text and the accessible value.
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(zelk::ControlText(combo), "0.4");
    EXPECT_EQ(combo->currentText(), "0.4") << "what the selector draws";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo)->text(QAccessible::Value), "0.4");
    // The list offers the two voltages only, and the keys choose among them.
    auto* list = qobject_cast<QListView*>(combo->view());
    ASSERT_NE(list, nullptr);
    int offered = 0;
    // Rows hidden in the view are not offered to the user, so the visible ones are counted instead
    // of relying on count().
    for (int row = 0; row < combo->count(); ++row)
        offered += list->isRowHidden(row) ? 0 : 1;
    EXPECT_EQ(offered, 2);
    NextAnswers answerer;
    Click(kCalculateButton);
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join(' ').toStdString();
    EXPECT_EQ(dlg_->Ue, "0.4");
    // The phase was three-phase before and stays so: 100 / (√3 * 0.4) = 144.34.
    EXPECT_EQ(Text(kIjsEdit), "144.34");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    dlg_->Ue = "abc";
    dlg_->UpdateData(false);
    Click(kCalculateButton);
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("额定电压Ue“abc”不是大于0的数值，无法计算。")});
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    combo->setFocus(Qt::MouseFocusReason);
    // From the text outside the list, Up lands on 0.22, the last voltage offered, and choosing it
    // sets the phase as a choice by mouse does.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), "0.22");
    EXPECT_TRUE(ById<QRadioButton>(dlg_, kSinglePhaseRadio)->isChecked());
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "0.22") << "the text not listed is not offered";
}

TEST_F(MainDialog, AShownResultThatIsNoNumberBlocksNoRead) {
    dlg_->Groups[0]->Ijs = std::numeric_limits<double>::infinity();  // as a stored set can hold
    dlg_->Groups[0]->Qjs = std::nan("");
    dlg_->ShowGroup();
    EXPECT_EQ(Text(kIjsEdit), "inf");
    NextAnswers answerer;
    // Leaving Ps makes the dialog read its fields while "inf" stands in a result. A check of that
    // text as input would bring a message here.
    TypeAndLeave(kPsEdit, "10");
    Click(kClearButton);
    EXPECT_EQ(Text(kIjsEdit), "0");
    EXPECT_EQ(Text(kQjsEdit), "0");
    // Entered again because clearing set Ps back to 0. The results are then replaced by real
    // numbers: 10 / (√3 * 0.38) = 15.19.
    TypeAndLeave(kPsEdit, "10");
    Click(kCalculateButton);
    EXPECT_EQ(Text(kIjsEdit), "15.19");
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join(' ').toStdString();
}

// A message box that comes up while the mouse holds a button takes the button's release; the
// press is never followed by one here, as under a real display.
TEST_F(MainDialog, AHeldArrowStopsAtAMessage) {
    MessageBoxAnswerer answerer;
    // The text is left in the field on purpose: pressing the arrow takes no focus, so the message
    // comes when the arrow's step reads the fields.
    Type(kKxEdit, "abc");
    QToolButton* up = Arrow(kGroupCountSpin, true);
    QTest::mousePress(up, Qt::LeftButton);
    // Long enough for the repeat to begin and for ten more steps, so an arrow that went on
    // repeating behind the message would be noticed.
    QTest::qWait(up->autoRepeatDelay() + 10 * up->autoRepeatInterval());
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    EXPECT_FALSE(up->isDown());
    const int count = dlg_->GroupCount;
    QTest::qWait(up->autoRepeatDelay() + 5 * up->autoRepeatInterval());
    EXPECT_EQ(dlg_->GroupCount, count) << "the arrow stepped by itself";
    // At most one step may have been made from the starting count of 1.
    EXPECT_LE(count, 2);
    // The release comes late, after the arrow has already let go, and must not upset the next
    // click.
    QTest::mouseRelease(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(dlg_->GroupCount, count + 1) << "a click after the message steps once";
}

TEST_F(MainDialog, AButtonPressedIntoAMessageLooksReleased) {
    TypeAndLeave(kGroupCountEdit, "2");
    MessageBoxAnswerer answerer;
    Type(kKxEdit, "abc");
    QTest::mousePress(Button(kNextButton), Qt::LeftButton);  // the field is left: its message
    QTest::qWait(50);
    ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    EXPECT_FALSE(Button(kNextButton)->isDown());
    // The press moved the focus and so raised the message, but it never became a click: the first
    // group is still shown.
    EXPECT_EQ(dlg_->CurrentGroup, 1);
}

// What a screen reader hears: names follow the texts shown, fields are named by their labels, and
// the phase buttons are radio buttons that the dialog, not a click, sets.
TEST_F(MainDialog, AccessibleNamesAndRolesFollowTheGroupShown) {
    const auto a11y = [this](int id) {
        return QAccessible::queryAccessibleInterface(ById<QWidget>(dlg_, id));
    };
    TypeAndLeave(kGroupCountEdit, "2");
    Click(kNextButton);
    EnterGroup("50", "0.7", "0.85");
    ChooseVoltage(1);
    // The second of two groups is shown and 0.22 is chosen, so captions, phase and disabled "+"
    // all differ from the start state.
    Click(kCalculateButton);

    struct Named {
        int id;
        QAccessible::Role role;
        const char* name;
    };
    // The step buttons show "-" and "+", which say little when spoken, so their accessible names
    // are words. Field names are the label texts without the mnemonic mark.
    const Named named[] = {
        {kParametersBox, QAccessible::Grouping, "第2组设备参数"},
        {kResultsBox, QAccessible::Grouping, "第2组计算结果"},
        {kGroupCountEdit, QAccessible::EditableText, "用电设备组数:"},
        {kPsEdit, QAccessible::EditableText, "设备容量Ps:"},
        {kPjsEdit, QAccessible::EditableText, "有功计算负荷Pjs:"},
        {kIjsEdit, QAccessible::EditableText, "计算电流Ijs:"},
        {kPreviousButton, QAccessible::Button, "上一组"},
        {kNextButton, QAccessible::Button, "下一组"},
        {kCalculateButton, QAccessible::Button, "计算"},
        {kThreePhaseRadio, QAccessible::RadioButton, "三相"},
        {kSinglePhaseRadio, QAccessible::RadioButton, "单相"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        QAccessibleInterface* control = a11y(n.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(n.name));
        EXPECT_EQ(control->role(), n.role);
    }
    // The selector says its value; its label is told as its label relation.
    EXPECT_EQ(a11y(kVoltageCombo)->text(QAccessible::Value), "0.22");
    const auto labels = a11y(kVoltageCombo)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("用电设备额定电压Ue:"));
    // 50 * 0.7 = 35.
    EXPECT_EQ(a11y(kPjsEdit)->text(QAccessible::Value), "35");
    EXPECT_EQ(a11y(kIjsEdit)->text(QAccessible::Value), Text(kIjsEdit));
    EXPECT_TRUE(a11y(kSinglePhaseRadio)->state().checked);
    EXPECT_FALSE(a11y(kThreePhaseRadio)->state().checked);
    EXPECT_TRUE(a11y(kThreePhaseRadio)->state().disabled);
    EXPECT_TRUE(a11y(kNextButton)->state().disabled);

    // A click does not set a phase button: only the voltage does.
    auto* threePhase = ById<QRadioButton>(dlg_, kThreePhaseRadio);
    // The button is disabled by the dialog, and click() does nothing on a disabled button; without
    // this line the check below would pass for the wrong reason.
    threePhase->setEnabled(true);
    threePhase->click();
    EXPECT_FALSE(threePhase->isChecked());
    EXPECT_TRUE(ById<QRadioButton>(dlg_, kSinglePhaseRadio)->isChecked());
}

// Every control has a name a screen reader can say; the row labels 改变组数 and 用电设备 are tied
// to the controls they name, and the group's fields tell which group they belong to, following
// the group shown.
TEST_F(MainDialog, EveryControlIsNamedAndTheGroupFieldsTellTheirGroup) {
    using zelk::test::AccessibleDescription;
    using zelk::test::LabelsOf;
    EXPECT_EQ(zelk::test::UnnamedControls(dlg_), QStringList());
    // The row label is tied to the button as a relation, while the button keeps a name of its own,
    // so both can be read out.
    EXPECT_EQ(LabelsOf(Button(kPreviousButton)), QStringList{QStringLiteral("改变组数:")});
    EXPECT_EQ(LabelsOf(dlg_->Control(kThreePhaseRadio)), QStringList{QStringLiteral("用电设备:")});
    EXPECT_EQ(zelk::test::AccessibleName(Button(kPreviousButton)), QStringLiteral("上一组"));
    EXPECT_EQ(Button(kPreviousButton)->text(), QStringLiteral("-"));
    // The face is a bare "-" with no & in it, so the shortcut is checked on its own.
    EXPECT_EQ(Button(kPreviousButton)->shortcut(), QKeySequence(QStringLiteral("Alt+-")));
    EXPECT_EQ(Button(kNextButton)->shortcut(), QKeySequence(QStringLiteral("Alt++")));

    const int groupFields[] = {kPsEdit,
                               kCapacityCalcButton,
                               kKxEdit,
                               kCosPhiEdit,
                               kFactorLibraryButton,
                               kPjsEdit,
                               kQjsEdit,
                               kSjsEdit,
                               kIjsEdit};
    // Checks the accessible description of all the group's fields at once. An arrow is told its
    // group too, and a phase button has its row label in front: "用电设备 第1组".
    const auto describedAs = [&](const QString& group) {
        for (int id : groupFields)
            EXPECT_EQ(AccessibleDescription(dlg_->Control(id)), group) << id;
        auto* kxSpin = ById<zelk::UpDownControl>(dlg_, kKxSpin);
        EXPECT_EQ(AccessibleDescription(kxSpin->UpArrow()), group);
        EXPECT_EQ(AccessibleDescription(dlg_->Control(kSinglePhaseRadio)),
                  QStringLiteral("用电设备 ") + group);
    };
    describedAs(QStringLiteral("第1组"));
    TypeAndLeave(kGroupCountEdit, "3");
    Click(kNextButton);
    Click(kNextButton);
    describedAs(QStringLiteral("第3组"));
    // Going back is checked as well as going forward, since the descriptions have to be renewed on
    // both ways.
    Click(kPreviousButton);
    describedAs(QStringLiteral("第2组"));
    EXPECT_TRUE(AccessibleDescription(dlg_->Control(kGroupCountEdit)).isEmpty())
        << "the count is no field of a group";
}

struct MnemonicCase {
    const char* name;
    Qt::Key key;
    int focused;  // the control Alt with the key gives the focus to
};

class MainDialogMnemonic : public MainDialog, public ::testing::WithParamInterface<MnemonicCase> {};

// Alt with a label's underlined letter puts the focus into the field it names.
TEST_P(MainDialogMnemonic, AltAndTheLetterFocusesTheField) {
    // The group count is the target of no case in the table, so the focus has to move for the test
    // to pass.
    Edit(kGroupCountEdit)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit(kGroupCountEdit), GetParam().key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dlg_->Control(GetParam().focused));
}

INSTANTIATE_TEST_SUITE_P(Labels, MainDialogMnemonic,
                         ::testing::Values(MnemonicCase{"Voltage", Qt::Key_U, kVoltageCombo},
                                           MnemonicCase{"Kt", Qt::Key_T, kKtEdit},
                                           MnemonicCase{"Ps", Qt::Key_P, kPsEdit},
                                           MnemonicCase{"Kx", Qt::Key_X, kKxEdit},
                                           MnemonicCase{"CosPhi", Qt::Key_C, kCosPhiEdit}),
                         [](const auto& info) { return std::string(info.param.name); });

// Alt+- and Alt++ step through the groups as a click on - and + does: the button takes the
// focus, so the field typed in is left and its value stored into its group before the step; a
// value the field refuses keeps the focus there, and the group stays.
TEST_F(MainDialog, AltMinusAndAltPlusStepThroughTheGroupsAsAClickDoes) {
    // With three groups "+" is still enabled at group 2 and can hold the focus; with two it would
    // be disabled there and lose it.
    TypeAndLeave(kGroupCountEdit, "3");
    Type(kPsEdit, "30");
    QTest::keyClick(Edit(kPsEdit), Qt::Key_Plus, Qt::AltModifier);
    QTest::qWait(200);  // a mnemonic's click is animated
    EXPECT_EQ(dlg_->CurrentGroup, 2);
    EXPECT_EQ(dlg_->Groups.at(0)->Ps, 30);
    EXPECT_EQ(QApplication::focusWidget(), Button(kNextButton));
    // Sent to the "+" button, which has the focus now: the shortcut works from a button as it does
    // from a field.
    QTest::keyClick(Button(kNextButton), Qt::Key_Minus, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_EQ(dlg_->CurrentGroup, 1);
    // Shows that the 30 was stored before the first step and is read back from its group.
    EXPECT_EQ(Text(kPsEdit), "30");

    NextAnswers answerer;
    Type(kKxEdit, "abc");
    QTest::keyClick(Edit(kKxEdit), Qt::Key_Plus, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("请键入一个数。")});
    EXPECT_EQ(dlg_->CurrentGroup, 1);
    // The button took the focus, the field refused "abc" and got the focus back, so the click
    // never reached a step.
    EXPECT_EQ(QApplication::focusWidget(), Edit(kKxEdit));
}

TEST_F(MainDialog, ExitEndsTheDialog) {
    QSignalSpy left(dlg_.data(), &CLoadCalcDlg::Left);
    // 2 is the control id of the exit button, the same number as the platform's IDCANCEL.
    Click(2);
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(dlg_->isVisible());
    QTest::qWait(10);
    // Qt holds back deferred deletions while events are handled in a nested wait, so they are
    // delivered here by hand. dlg_ is a QPointer and turns null once the dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg_.isNull());
}

TEST_F(MainDialog, EscapeEndsTheDialogWithoutAsking) {
    QSignalSpy left(dlg_.data(), &CLoadCalcDlg::Left);
    NextAnswers answerer;
    Type(kKxEdit, "abc");  // a field left half-typed is not validated on the way out
    QTest::keyClick(Edit(kKxEdit), Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);
    // Leaving by Escape skips the check made when a field loses the focus; otherwise "abc" would
    // bring its message here.
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

}  // namespace
