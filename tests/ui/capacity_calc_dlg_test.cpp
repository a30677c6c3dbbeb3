// 容量计算: the enabling by duty mode and group, the silent range checks, the spin steps, 计算 and
// 确认 (which converts the inputs shown), and what the main dialog's <-容量计算 takes over.
#include "aids/capacity_calc_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "platform/message_box.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_134_ids.h"
#include "tests/support/accessibility.h"
#include "tests/support/dialog_input.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"

namespace {

using namespace zelk::res::dlg134;
using zelk::test::ById;
using zelk::test::Click;
using zelk::test::NextAnswers;
using zelk::test::TextOf;
using zelk::test::Type;
using zelk::test::TypeAndLeave;
using Act = std::function<void(CCapacityCalcDlg&)>;

// Positions in the group combo box, not control ids. The welding group, at 0, is the one the
// dialog opens with.
constexpr int kCraneIndex = 1;
constexpr int kWeldingIndex = 0;

// Gives each test an active owner window and the steps shared by the dialog tests. A test builds
// its dialog over owner_, passes Run the actions for the open dialog, and looks at the dialog's
// result members once Run has returned.
class CapacityDialog : public ::testing::Test {
protected:
    void SetUp() override {
        owner_.resize(200, 200);
        owner_.show();
        owner_.activateWindow();
        // The dialog tests read QApplication::focusWidget() and send keys to it, and it is set
        // only while a window of the application is active. So the owner has to be active before a
        // dialog opens over it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner_));
    }

    // Runs the dialog opened over a group whose cos φ is 0.8; `act` is done to it once it is up.
    int Run(CCapacityCalcDlg& dialog, Act act) {
        // The actions are registered first because DoModal does not return until the dialog is
        // closed. For the same reason every act has to end with something that closes it: a click
        // on 确认 or 取消, or an accepted Enter.
        zelk::test::WhenModalOpens<CCapacityCalcDlg>(std::move(act));
        return dialog.DoModal();
    }

    static bool Enabled(CCapacityCalcDlg& d, int id) { return d.Control(id)->isEnabled(); }
    // Writes the enabled state of a run of controls as a string of 1s and 0s, so that one
    // comparison covers them all and a failure shows which differ. The character at position n
    // stands for the control with id 1040 + n.
    static QString Enabling(CCapacityCalcDlg& d) {
        QString enabled;
        // Relies on the ids from the first label to the 计算 button being consecutive. An id added
        // inside the range lengthens the string and shifts the expected patterns.
        for (int id = kRatedPeLabel; id <= kCalculateButton; ++id)
            enabled += Enabled(d, id) ? QLatin1Char('1') : QLatin1Char('0');
        return enabled;
    }
    static void Repeated(CCapacityCalcDlg& d) { Click(&d, kRepeatedRadio); }
    static void ChooseGroup(CCapacityCalcDlg& d, int index) {
        zelk::test::Choose(&d, kGroupCombo, index);
    }
    // Needs repeated duty, since the fields it fills are disabled in long-term duty. Each field is
    // left after typing, so its range check has run before 计算 reads it; a value out of range would
    // be put back and the conversion made with the earlier one.
    static void Convert(CCapacityCalcDlg& d, const char* knownEpsilon, const char* rating) {
        TypeAndLeave(&d, kKnownEpsilonEdit, QString::fromLatin1(knownEpsilon));
        TypeAndLeave(&d, kKnownRatingEdit, QString::fromLatin1(rating));
        Click(&d, kCalculateButton);
    }

    QWidget owner_;
};

// Checks the opening state that later tests build on: long-term duty, the welding group, ε 1, the
// owner's cos φ and a Ps of 0. The range cases expect a refused value to go back to these.
TEST_F(CapacityDialog, OpensInLongTermDutyWithOnlyPeEnabled) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("容量计算"));
        EXPECT_TRUE(ById<QRadioButton>(&d, kLongTermRadio)->isChecked());
        // 1040 … 1042 on, 1043 … 1059 off.
        EXPECT_EQ(Enabling(d), "11100000000000000000");
        EXPECT_EQ(ById<QComboBox>(&d, kGroupCombo)->currentText(), QStringLiteral("电焊机组"));
        EXPECT_EQ(TextOf(&d, kTargetEpsilonEdit), "1");
        EXPECT_EQ(TextOf(&d, kPowerFactorEdit), "0.8") << "the owner's cos φ";
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "0");
        EXPECT_TRUE(ById<QLineEdit>(&d, kConvertedPsEdit)->isReadOnly());
        EXPECT_EQ(ById<QLabel>(&d, kKnownEpsilonLabel)->buddy(), d.Control(kKnownEpsilonEdit))
            << "the field is named by its label";
        Click(&d, kCancelButton);
    });
}

TEST_F(CapacityDialog, WeldingMachinesTakeTheirPowerFactor) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    const int code = Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        // The exact opposite of the opening pattern: the three Pe controls go off and the
        // seventeen of repeated duty come on, cos φ among them because the welding group is shown.
        EXPECT_EQ(Enabling(d), "00011111111111111111");
        TypeAndLeave(&d, kPowerFactorEdit, "0.5");
        Convert(d, "0.6", "30");
        // 30 × √(0.6 / 1) × 0.5 = 11.619, shown to two decimals. With the 0.8 the dialog was
        // opened with it would be 18.59, so the typed cos φ is the one used.
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "11.62");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(code, zelk::kIdOk);
    // An exact comparison of doubles: the capacity handed back is the rounded figure shown, not
    // the 11.619… behind it.
    EXPECT_EQ(dialog.ResultCapacity, 11.62);
    EXPECT_TRUE(dialog.HandsBackPowerFactor());
    EXPECT_EQ(dialog.PowerFactor, 0.5);
}

TEST_F(CapacityDialog, CraneMotorsConvertToTwentyFivePercent) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        ChooseGroup(d, kCraneIndex);
        // Choosing the crane group has itself set the target ε, from 1 to 0.25; nothing was typed
        // there.
        EXPECT_EQ(TextOf(&d, kTargetEpsilonEdit), "0.25");
        Convert(d, "0.4", "20");
        // 20 × √(0.4 / 0.25) = 25.298, rounded to 25.3, with no trailing zero in the field. Cos φ
        // takes no part: times 0.8 it would be 20.24.
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "25.3");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(dialog.ResultCapacity, 25.3);
    EXPECT_EQ(dialog.PowerFactor, 0.8) << "the crane's cos φ is the one it was opened with";
}

// Goes from welding to crane and back in one dialog, since what matters is which values survive a
// change of group. Target ε and Ps are reset; εe, the rating and cos φ are kept.
TEST_F(CapacityDialog, GroupChangeResetsDutyCycleAndResultAndSwitchesThePowerFactor) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        TypeAndLeave(&d, kPowerFactorEdit, "0.6");
        Convert(d, "0.6", "30");
        // 30 × √0.6 × 0.6. A Ps other than 0 is needed here, or the reset after the change of
        // group would not show.
        ASSERT_EQ(TextOf(&d, kConvertedPsEdit), "13.94");

        ChooseGroup(d, kCraneIndex);
        EXPECT_EQ(TextOf(&d, kTargetEpsilonEdit), "0.25");
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "0");
        EXPECT_EQ(TextOf(&d, kKnownEpsilonEdit), "0.6") << "εe, Pe and cos φ stay";
        EXPECT_EQ(TextOf(&d, kKnownRatingEdit), "30");
        EXPECT_EQ(TextOf(&d, kPowerFactorEdit), "0.6");
        // A crane conversion does not use cos φ, so its label, field and arrows are off while the
        // value typed for the welding group stays in the field.
        for (int id : {kPowerFactorLabel, kPowerFactorEdit, kPowerFactorSpin})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, kTargetEpsilonEdit));

        TypeAndLeave(&d, kTargetEpsilonEdit, "0.5");
        Click(&d, kCalculateButton);
        // 30 × √(0.6 / 0.5) = 32.86. The typed ε replaces the group's 0.25, and both values now
        // differ from what a reset would leave.
        ASSERT_EQ(TextOf(&d, kConvertedPsEdit), "32.86");
        // The item already shown, chosen again from the open list.
        auto* combo = ById<QComboBox>(&d, kGroupCombo);
        // QComboBox sends activated for a choice by the user even when the index stays the same,
        // so the signal is emitted directly. A handler that reset on every activation would bring
        // back 0.25 and 0 here.
        emit combo->activated(kCraneIndex);
        EXPECT_EQ(TextOf(&d, kTargetEpsilonEdit), "0.5") << "the same group changes nothing";
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "32.86");

        ChooseGroup(d, kWeldingIndex);
        EXPECT_EQ(TextOf(&d, kTargetEpsilonEdit), "1");
        for (int id : {kPowerFactorLabel, kPowerFactorEdit, kPowerFactorSpin})
            EXPECT_TRUE(Enabled(d, id)) << id;
        Click(&d, kCancelButton);
    });
}

// One value typed into one field of a freshly opened dialog in repeated duty. When the value is
// refused, shown is what the field held at opening: 0 for εe and the rating, 1 for ε, 0.8 for cos
// φ.
struct RangeCase {
    const char* name;
    int field;
    const char* typed;
    const char* shown;  // after leaving the field
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RangeCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds GetParam() to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base beside the one CapacityDialog already has.
class CapacityRange : public CapacityDialog, public ::testing::WithParamInterface<RangeCase> {};

// The ends of the ranges differ: εe and cos φ may be 0 or 1, while ε, which divides, may be 1 but
// not 0. An accepted text is left as typed, so 0.50 does not become 0.5.
TEST_P(CapacityRange, ValueOutsideIsPutBackWithoutAWord) {
    const RangeCase& c = GetParam();
    NextAnswers answerer;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [&c](CCapacityCalcDlg& d) {
        Repeated(d);
        TypeAndLeave(&d, c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(TextOf(&d, c.field), QString::fromLatin1(c.shown));
        Click(&d, kCancelButton);
    });
    // The answerer collects the text of message boxes, so an empty list shows that the value was
    // put back silently.
    EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join(' ').toStdString();
}

// The last argument turns the case name into the test's name. GoogleTest takes only letters,
// digits and underscores there, and each name may occur once.
INSTANTIATE_TEST_SUITE_P(
    Fields, CapacityRange,
    ::testing::Values(RangeCase{"KnownDutyCycleAboveOne", kKnownEpsilonEdit, "1.5", "0"},
                      RangeCase{"KnownDutyCycleZero", kKnownEpsilonEdit, "0", "0"},
                      RangeCase{"KnownDutyCycleOne", kKnownEpsilonEdit, "1", "1"},
                      RangeCase{"TargetDutyCycleZero", kTargetEpsilonEdit, "0", "1"},
                      RangeCase{"TargetDutyCycleNegative", kTargetEpsilonEdit, "-0.25", "1"},
                      RangeCase{"TargetDutyCycleKeptAsTyped", kTargetEpsilonEdit, "0.50", "0.50"},
                      RangeCase{"PowerFactorAboveOne", kPowerFactorEdit, "1.2", "0.8"},
                      RangeCase{"PowerFactorZero", kPowerFactorEdit, "0", "0"},
                      RangeCase{"PowerFactorOne", kPowerFactorEdit, "1", "1"},
                      RangeCase{"KnownRatingNegative", kKnownRatingEdit, "-30", "0"},
                      RangeCase{"KnownRatingZero", kKnownRatingEdit, "0", "0"},
                      RangeCase{"KnownRatingLarge", kKnownRatingEdit, "630", "630"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CapacityDialog, SpinStepsReadTheTextBackAndStopAtTheEnds) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        // Five steps up of 0.1 from the opening 0.
        for (int i = 0; i < 5; ++i)
            zelk::test::Step(&d, kKnownEpsilonSpin, true);
        EXPECT_EQ(TextOf(&d, kKnownEpsilonEdit), "0.5") << "no drift over five steps";
        zelk::test::Step(&d, kKnownEpsilonSpin, false);
        EXPECT_EQ(TextOf(&d, kKnownEpsilonEdit), "0.4");
        TypeAndLeave(&d, kKnownEpsilonEdit, "0");
        zelk::test::Step(&d, kKnownEpsilonSpin, false);
        EXPECT_EQ(TextOf(&d, kKnownEpsilonEdit), "0") << "down at 0";

        TypeAndLeave(&d, kPowerFactorEdit, "1");
        zelk::test::Step(&d, kPowerFactorSpin, true);
        EXPECT_EQ(TextOf(&d, kPowerFactorEdit), "1") << "up at 1";
        // Typed but not left, so no check has run when the key comes. The step gives 0.95 - 0.1 =
        // 0.85; counted from the earlier 1 it would give 0.9.
        Type(&d, kPowerFactorEdit, "0.95");
        QTest::keyClick(ById<QLineEdit>(&d, kPowerFactorEdit), Qt::Key_Down);
        EXPECT_EQ(TextOf(&d, kPowerFactorEdit), "0.85") << "Down in the field steps from its text";
        Click(&d, kCancelButton);
    });
}

// Makes a conversion first and then goes back to long-term duty. The old Ps of 11.62 is still in
// its field, yet 确认 hands back the Pe of 55, and the typed 0.5 is not offered as a power factor.
TEST_F(CapacityDialog, ConfirmInLongTermDutyHandsBackPeAndNoPowerFactor) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        TypeAndLeave(&d, kPowerFactorEdit, "0.5");
        Convert(d, "0.6", "30");
        Click(&d, kLongTermRadio);
        EXPECT_EQ(TextOf(&d, kKnownEpsilonEdit), "0.6") << "switching modes clears nothing";
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "11.62");
        TypeAndLeave(&d, kRatedPeEdit, "55");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(dialog.ResultCapacity, 55);
    EXPECT_FALSE(dialog.HandsBackPowerFactor());
}

// 确认 converts the inputs shown, as 计算 does: never the 0 of a conversion not made, nor the Ps
// of inputs changed since.
TEST_F(CapacityDialog, ConfirmHandsBackThePsOfTheInputsShown) {
    // The steps in before run in repeated duty with the welding group shown, and result is the Ps
    // expected after Enter. Both the capacity handed back and ConvertedPs are compared with it.
    struct Case {
        const char* name;
        std::function<void(CCapacityCalcDlg&)> before;
        double result;
    };
    const Case cases[] = {
        {"NoConversionYet",
         [](CCapacityCalcDlg& d) {
             TypeAndLeave(&d, kKnownEpsilonEdit, "0.6");
             TypeAndLeave(&d, kKnownRatingEdit, "30");  // 30 × √0.6 × 0.8
         },
         18.59},
        {"InputsChangedAfterTheConversion",
         [](CCapacityCalcDlg& d) {
             // This conversion gives 10.12, the stale Ps that must not be handed back.
             Convert(d, "0.4", "20");
             TypeAndLeave(&d, kKnownEpsilonEdit, "0.9");  // 20 × √0.9 × 0.8
         },
         15.18},
        {"ConfirmedWithEnterInTheFieldTyped",
         [](CCapacityCalcDlg& d) {
             Convert(d, "0.4", "20");
             Type(&d, kKnownRatingEdit, "40");  // 40 × √0.4 × 0.8, not left before Enter
         },
         20.24},
        {"CraneGroup",
         [](CCapacityCalcDlg& d) {
             // No conversion is made in the crane group either, where Ps stands at 0 after the
             // change. Enter has to give 20 × √(0.4 / 0.25) = 25.3.
             ChooseGroup(d, kCraneIndex);
             TypeAndLeave(&d, kKnownEpsilonEdit, "0.4");
             TypeAndLeave(&d, kKnownRatingEdit, "20");
         },
         25.3},
    };
    for (const Case& c : cases) {
        NextAnswers answerer;
        // A new dialog for each case, so that no input or Ps carries over from the one before.
        CCapacityCalcDlg dialog(&owner_, 0.8);
        const int code = Run(dialog, [&c](CCapacityCalcDlg& d) {
            Repeated(d);
            c.before(d);
            // Enter goes to whatever has the focus and acts as 确认. After Type that is still the
            // field being edited, so the dialog must read its text without the field having been
            // left.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(code, zelk::kIdOk) << c.name;
        EXPECT_EQ(dialog.ResultCapacity, c.result) << c.name;
        EXPECT_EQ(dialog.ConvertedPs, c.result)
            << c.name << ": the Ps shown is the one handed back";
        EXPECT_TRUE(answerer.Texts().isEmpty()) << c.name;
    }
}

// A value that is out of range for its field, with the message it must bring. The flag repeated
// chooses the duty mode in which the field is enabled; that is long-term duty for Pe alone.
struct RefusedCase {
    const char* name;
    bool repeated;
    int field;
    const char* typed;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class CapacityConfirmRefused : public CapacityDialog,
                               public ::testing::WithParamInterface<RefusedCase> {};

// Leaving the field puts such a value back; confirmed with Enter in the field, it is refused with
// a message, and the field has the focus to correct it.
TEST_P(CapacityConfirmRefused, ValueOutOfRangeConfirmedWithEnterIsRefused) {
    const RefusedCase& c = GetParam();
    NextAnswers answerer;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    const int code = Run(dialog, [&c](CCapacityCalcDlg& d) {
        if (c.repeated)
            Repeated(d);
        // Type, not TypeAndLeave: leaving the field would put the old value back, and Enter would
        // then find nothing to refuse.
        Type(&d, c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(ById<QLineEdit>(&d, c.field), Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.Control(c.field));
        Click(&d, kCancelButton);
    });
    EXPECT_EQ(code, zelk::kIdCancel);
    // Comparing the whole list also checks the count: one message for the Enter, and none when 取消
    // is clicked with the bad value still in the field.
    EXPECT_EQ(answerer.Texts(), QStringList{QString::fromUtf8(c.message)});
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CapacityConfirmRefused,
    ::testing::Values(RefusedCase{"NegativePe", false, kRatedPeEdit, "-5",
                                  "额定容量Pe不能为负数。"},
                      RefusedCase{"NegativeKnownRating", true, kKnownRatingEdit, "-30",
                                  "已知额定容量Pe或Se不能为负数。"},
                      RefusedCase{"KnownDutyCycleAboveOne", true, kKnownEpsilonEdit, "1.5",
                                  "已知暂载率εe应在0和1之间。"},
                      RefusedCase{"TargetDutyCycleZero", true, kTargetEpsilonEdit, "0",
                                  "换算暂载率ε应大于0，且不大于1。"},
                      RefusedCase{"PowerFactorAboveOne", true, kPowerFactorEdit, "1.2",
                                  "功率因数Cosφ应在0和1之间。"}),
    [](const auto& info) { return std::string(info.param.name); });

// The value put back is the last one accepted, here 55, not the one the dialog opened with. 0 is
// accepted, since only a negative Pe is refused.
TEST_F(CapacityDialog, NegativePeIsPutBackWithoutAWordOnLeavingTheField) {
    NextAnswers answerer;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        TypeAndLeave(&d, kRatedPeEdit, "55");
        TypeAndLeave(&d, kRatedPeEdit, "-55");
        EXPECT_EQ(TextOf(&d, kRatedPeEdit), "55");
        TypeAndLeave(&d, kRatedPeEdit, "0");
        EXPECT_EQ(TextOf(&d, kRatedPeEdit), "0");
        Click(&d, kCancelButton);
    });
    EXPECT_TRUE(answerer.Texts().isEmpty());
}

TEST_F(CapacityDialog, TextThatIsNoNumberStopsTheConversionAndKeepsTheDialogOpen) {
    NextAnswers answerer;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    const int code = Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        // Text with a unit after the number is refused as a whole; it is not read as 20.
        Type(&d, kKnownRatingEdit, "20kW");
        Click(&d, kCalculateButton);
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "0");
        Click(&d, kOkButton);
        // Lets pending events run before the checks, so that a close or a change of focus still on
        // its way would be seen.
        QTest::qWait(20);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.Control(kKnownRatingEdit));
        Click(&d, kCancelButton);
    });
    EXPECT_EQ(code, zelk::kIdCancel);
    // One message for 计算 and one for 确认, as both read the fields. 取消 adds none, so a dialog with
    // unreadable text can still be closed.
    EXPECT_EQ(answerer.Texts(),
              (QStringList{QStringLiteral("请键入一个数。"), QStringLiteral("请键入一个数。")}));
}

// A result no field could show as a number would stop every later read, 确认 included.
TEST_F(CapacityDialog, ResultBeyondTheNumberRangeIsRefused) {
    NextAnswers answerer;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    const int code = Run(dialog, [](CCapacityCalcDlg& d) {
        Repeated(d);
        ChooseGroup(d, kCraneIndex);
        // The rating is itself a valid double, but 1e308 × √(1 / 0.25) = 2e308 lies above the
        // largest one, about 1.8e308. The overflow therefore comes from the conversion and not
        // from reading the field.
        Convert(d, "1", "1e308");
        EXPECT_EQ(TextOf(&d, kConvertedPsEdit), "0");
        Click(&d, kOkButton);
        EXPECT_TRUE(d.isVisible()) << "确认 converts too, and hands back nothing";
        Click(&d, kCancelButton);
    });
    EXPECT_EQ(code, zelk::kIdCancel);
    const QString beyond = QStringLiteral("换算设备容量超出数值范围，无法计算。");
    EXPECT_EQ(answerer.Texts(), (QStringList{beyond, beyond}));
}

// The frames come last in the template: they must not lie over the controls they surround.
TEST_F(CapacityDialog, ControlsInsideTheFramesTakeTheirClicks) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        for (int id :
             {kLongTermRadio, kRepeatedRadio, kGroupCombo, kKnownEpsilonEdit, kCalculateButton}) {
            QWidget* control = d.Control(id);
            const QPoint centre = control->geometry().center();
            // childAt gives the topmost visible child at the point, so a frame lying over a
            // control would be returned in its place. Disabled widgets are found too, which is why
            // the controls of repeated duty can be checked without switching to it.
            QWidget* hit = d.childAt(centre);
            // A control made of several widgets may have one of its own children at its centre;
            // that counts as a hit as well.
            EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << id;
        }
        Click(&d, kCancelButton);
    });
}

// A screen reader names every control; Alt with a label's underlined letter reaches its field.
TEST_F(CapacityDialog, EveryControlHasANameAndTheLabelsTheirMnemonics) {
    CCapacityCalcDlg dialog(&owner_, 0.8);
    Run(dialog, [](CCapacityCalcDlg& d) {
        EXPECT_EQ(zelk::test::UnnamedControls(&d), QStringList());
        EXPECT_EQ(zelk::test::AccessibleName(d.Control(kKnownEpsilonEdit)),
                  QStringLiteral("已知暂载率εe:"));
        QTest::keyClick(&d, Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(kRatedPeEdit));
        // The three fields that follow are disabled in long-term duty, and a label's shortcut does
        // not give the focus to a disabled field. Cos φ also needs the welding group, which is the
        // one shown at opening.
        Repeated(d);
        for (auto [key, field] :
             {std::pair{Qt::Key_E, kKnownEpsilonEdit}, std::pair{Qt::Key_S, kKnownRatingEdit},
              std::pair{Qt::Key_C, kPowerFactorEdit}}) {
            // Sent to the widget with the focus, as real keys are, so each shortcut is tried from
            // the field the one before it reached.
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), d.Control(field)) << field;
        }
        Click(&d, kCancelButton);
    });
}

// The main dialog's <-容量计算.
class CapacityIntoGroup : public zelk::test::MainDialogTest<> {
protected:
    void SetUp() override {
        // The override replaces the base's SetUp, so that has to be called here, before the steps
        // that work on the main dialog.
        MainDialogTest::SetUp();
        // The count comes first, so that there is a second group for the next button to show. That
        // group then gets Ps 7 and cos φ 0.9, values that tell an untouched field from one taken
        // over.
        TypeAndLeave(zelk::res::dlg102::kGroupCountEdit, "2");
        Click(zelk::res::dlg102::kNextButton);
        TypeAndLeave(zelk::res::dlg102::kPsEdit, "7");
        TypeAndLeave(zelk::res::dlg102::kCosPhiEdit, "0.9");
    }

    // The click runs the modal dialog and comes back after act has closed it, so act must be
    // registered before the click. The main dialog is then made the active window again.
    void OpenAndDo(Act act) {
        zelk::test::WhenModalOpens<CCapacityCalcDlg>(std::move(act));
        Click(zelk::res::dlg102::kCapacityCalcButton);
        dlg_->activateWindow();
    }
    QString MainText(int id) { return Text(id); }
    // The second group, the one shown after SetUp; Groups counts from 0.
    const EquipmentGroup& Group() { return *dlg_->Groups.at(1); }
};

TEST_F(CapacityIntoGroup, RepeatedDutySetsPsAndCosPhi) {
    OpenAndDo([](CCapacityCalcDlg& d) {
        EXPECT_EQ(TextOf(&d, kPowerFactorEdit), "0.9") << "the group's cos φ";
        Click(&d, kRepeatedRadio);
        TypeAndLeave(&d, kPowerFactorEdit, "0.5");
        TypeAndLeave(&d, kKnownEpsilonEdit, "0.6");
        TypeAndLeave(&d, kKnownRatingEdit, "30");
        Click(&d, kCalculateButton);
        Click(&d, kOkButton);
    });
    // 30 × √0.6 × 0.5. The fields and the group's data are checked separately, since a value could
    // reach the screen without being stored.
    EXPECT_EQ(MainText(zelk::res::dlg102::kPsEdit), "11.62");
    EXPECT_EQ(MainText(zelk::res::dlg102::kCosPhiEdit), "0.5");
    EXPECT_EQ(Group().Ps, 11.62);
    EXPECT_EQ(Group().CosPhi, 0.5);
    EXPECT_EQ(dlg_->Groups.at(0)->Ps, 0) << "only the group shown";
}

TEST_F(CapacityIntoGroup, CraneRatedTwentyKilowattsAtFortyPercent) {
    OpenAndDo([](CCapacityCalcDlg& d) {
        Click(&d, kRepeatedRadio);
        zelk::test::Choose(&d, kGroupCombo, kCraneIndex);
        TypeAndLeave(&d, kKnownEpsilonEdit, "0.4");
        TypeAndLeave(&d, kKnownRatingEdit, "20");
        Click(&d, kCalculateButton);
        Click(&d, kOkButton);
    });
    EXPECT_EQ(MainText(zelk::res::dlg102::kPsEdit), "25.3");
    EXPECT_EQ(Group().Ps, 25.3);
    // The cos φ of SetUp is unchanged, as the crane group leaves the value the dialog was opened
    // with.
    EXPECT_EQ(Group().CosPhi, 0.9);
}

TEST_F(CapacityIntoGroup, LongTermDutySetsPsOnly) {
    OpenAndDo([](CCapacityCalcDlg& d) {
        Click(&d, kRepeatedRadio);
        // Typed in repeated duty and then abandoned by the switch to long-term duty. The main
        // dialog must keep its 0.9, although the field in the closed dialog held 0.5.
        TypeAndLeave(&d, kPowerFactorEdit, "0.5");
        Click(&d, kLongTermRadio);
        TypeAndLeave(&d, kRatedPeEdit, "55");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(MainText(zelk::res::dlg102::kPsEdit), "55");
    EXPECT_EQ(MainText(zelk::res::dlg102::kCosPhiEdit), "0.9");
    EXPECT_EQ(Group().Ps, 55);
    EXPECT_EQ(Group().CosPhi, 0.9);
}

TEST_F(CapacityIntoGroup, CancelChangesNothing) {
    OpenAndDo([](CCapacityCalcDlg& d) {
        // 55 is a valid Pe and is accepted when the field is left, so it is 取消 alone that keeps it
        // from the group.
        TypeAndLeave(&d, kRatedPeEdit, "55");
        Click(&d, kCancelButton);
    });
    EXPECT_EQ(MainText(zelk::res::dlg102::kPsEdit), "7");
    EXPECT_EQ(Group().Ps, 7);
}

}  // namespace
