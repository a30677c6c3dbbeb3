// 容量计算 and 需用系数和功率因数选择 driven by real mouse and keys on an X server: the server
// decides which widget a click hits, an arrow takes no focus, leaving a field for a button runs its
// check before the button acts, and a click or a key moving the selection fills the library's
// fields.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "aids/capacity_calc_dlg.h"
#include "aids/factor_select_dlg.h"
#include "platform/gbk_codec.h"
#include "platform/message_box.h"
#include "platform/up_down.h"
#include "res/templates/dlg_133_ids.h"
#include "res/templates/dlg_134_ids.h"
#include "tests/support/dialog_input.h"
#include "tests/support/real_input.h"
#include "tests/support/scratch_files.h"

namespace {

using zelk::test::ById;
using zelk::test::RealInput;

void Settle(int ms = 150) {
    QTest::qWait(ms);
}

// Clicks into a field and types over its text.
void TypeInto(QLineEdit* field, const QString& text) {
    ASSERT_TRUE(RealInput::Click(field));
    Settle();
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(RealInput::Type(text));
    Settle();
}

class AidsRealInput : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = RealInput::Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        owner_.resize(300, 200);
        owner_.show();
        owner_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner_));
    }

    QWidget owner_;
};

TEST_F(AidsRealInput, CapacityDialogTakesClicksInsideItsFramesAndChecksAFieldLeftForAButton) {
    using namespace zelk::res::dlg134;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    zelk::test::WhenModalOpens<CCapacityCalcDlg>([](CCapacityCalcDlg& d) {
        ASSERT_TRUE(RealInput::Click(d.Control(kRepeatedRadio)));
        Settle();
        ASSERT_TRUE(ById<QRadioButton>(&d, kRepeatedRadio)->isChecked())
            << "the frame around the mode took the click";

        auto* knownEpsilon = ById<QLineEdit>(&d, kKnownEpsilonEdit);
        TypeInto(knownEpsilon, QStringLiteral("0.3"));
        ASSERT_TRUE(RealInput::Click(ById<zelk::UpDownControl>(&d, kKnownEpsilonSpin)->UpArrow()));
        Settle();
        EXPECT_EQ(knownEpsilon->text(), QStringLiteral("0.4")) << "stepped from the typed text";
        EXPECT_EQ(QApplication::focusWidget(), knownEpsilon) << "the arrow took the focus";

        TypeInto(ById<QLineEdit>(&d, kKnownRatingEdit), QStringLiteral("30"));
        // ε 0 would divide by zero: leaving the field for 计算 puts the value before back first.
        TypeInto(ById<QLineEdit>(&d, kTargetEpsilonEdit), QStringLiteral("0"));
        ASSERT_TRUE(RealInput::Click(d.Control(kCalculateButton)));
        Settle();
        EXPECT_EQ(ById<QLineEdit>(&d, kTargetEpsilonEdit)->text(), QStringLiteral("1"));
        EXPECT_EQ(ById<QLineEdit>(&d, kConvertedPsEdit)->text(), QStringLiteral("15.18"));
        ASSERT_TRUE(RealInput::Click(d.Control(kOkButton)));
        Settle();
    });
    EXPECT_EQ(dialog.DoModal(), zelk::kIdOk);
    EXPECT_EQ(dialog.ResultCapacity, 15.18);
}

// A real click on 确认 right after typing: leaving the field for the button puts a negative
// rating back first, and 确认 converts the inputs then shown, not those of the last 计算.
TEST_F(AidsRealInput, CapacityConfirmedByAClickHandsBackThePsOfTheInputsShown) {
    using namespace zelk::res::dlg134;
    CCapacityCalcDlg dialog(&owner_, 0.8);
    zelk::test::WhenModalOpens<CCapacityCalcDlg>([](CCapacityCalcDlg& d) {
        ASSERT_TRUE(RealInput::Click(d.Control(kRepeatedRadio)));
        Settle();
        TypeInto(ById<QLineEdit>(&d, kKnownEpsilonEdit), QStringLiteral("0.4"));
        TypeInto(ById<QLineEdit>(&d, kKnownRatingEdit), QStringLiteral("20"));
        ASSERT_TRUE(RealInput::Click(d.Control(kCalculateButton)));
        Settle();
        ASSERT_EQ(ById<QLineEdit>(&d, kConvertedPsEdit)->text(), QStringLiteral("10.12"));
        TypeInto(ById<QLineEdit>(&d, kKnownRatingEdit), QStringLiteral("-40"));
        ASSERT_TRUE(RealInput::Click(d.Control(kCalculateButton)));
        Settle();
        EXPECT_EQ(ById<QLineEdit>(&d, kKnownRatingEdit)->text(), QStringLiteral("20"));
        TypeInto(ById<QLineEdit>(&d, kKnownRatingEdit), QStringLiteral("40"));
        ASSERT_TRUE(RealInput::Click(d.Control(kOkButton)));
        Settle();
    });
    EXPECT_EQ(dialog.DoModal(), zelk::kIdOk);
    EXPECT_EQ(dialog.ResultCapacity, 20.24);  // 40 × √0.4 × 0.8
}

// Keys reach the list where the focus is, as the server delivers them: Down after a click fills
// the fields with the row reached, and Enter hands that row back.
TEST_F(AidsRealInput, LibraryFieldsFollowAClickAndTheArrowKeys) {
    using namespace zelk::res::dlg133;
    storage_test::ScratchInstall dir;
    dir.NameDirectories(dir / "Olx30");
    std::filesystem::create_directories(dir / "Olx30/Zaruza");
    storage_test::WriteFile(dir / "Olx30/Zaruza/Xyglsj.dat",
                            zelk::Utf8ToGbk("电焊机组    0.3-0.4    0.50\r\n"
                                            "冷冻机    0.85-0.9    0.8\r\n"
                                            "卷扬机    0.3    0.7\r\n")
                                .Text);
    CFactorSelectDlg dialog(&owner_);
    zelk::test::WhenModalOpens<CFactorSelectDlg>([](CFactorSelectDlg& d) {
        auto* list = ById<QTreeWidget>(&d, kList);
        auto* name = ById<QLineEdit>(&d, kNameEdit);
        const QRect row = list->visualItemRect(list->topLevelItem(2));
        const QPoint at = list->viewport()->mapToGlobal(row.center());
        ASSERT_TRUE(RealInput::ClickAt(at));
        Settle();
        EXPECT_EQ(name->text(), QStringLiteral("卷扬机"));
        ASSERT_TRUE(RealInput::Key(QStringLiteral("Up")));
        Settle();
        EXPECT_TRUE(list->topLevelItem(1)->isSelected());
        EXPECT_EQ(name->text(), QStringLiteral("冷冻机")) << "the key left the fields";
        EXPECT_TRUE(d.Control(kUpButton)->isEnabled());
        EXPECT_TRUE(d.Control(kDownButton)->isEnabled());
        ASSERT_TRUE(RealInput::Key(QStringLiteral("Return")));
        Settle();
    });
    EXPECT_EQ(dialog.DoModal(), zelk::kIdOk);
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.875);
    EXPECT_EQ(dialog.EditCosPhi, 0.8);
}

// A power factor out of range, left with Tab: its message comes and the focus goes back to the
// field; typing a good one there switches 加入 and 替换 on before the field is left, and a real
// click on 替换 then takes the row.
TEST_F(AidsRealInput, CorrectedPowerFactorMakesReplaceClickableWithoutLeavingTheField) {
    using namespace zelk::res::dlg133;
    storage_test::ScratchInstall dir;
    dir.NameDirectories(dir / "Olx30");
    std::filesystem::create_directories(dir / "Olx30/Zaruza");
    storage_test::WriteFile(dir / "Olx30/Zaruza/Xyglsj.dat",
                            zelk::Utf8ToGbk("电焊机组    0.3-0.4    0.50\r\n").Text);
    CFactorSelectDlg dialog(&owner_);
    zelk::test::RealMessageBoxAnswerer answerer;
    zelk::test::WhenModalOpens<CFactorSelectDlg>([&answerer](CFactorSelectDlg& d) {
        auto* cosPhi = ById<QLineEdit>(&d, kCosPhiEdit);
        TypeInto(cosPhi, QStringLiteral("5"));
        EXPECT_FALSE(d.Control(kReplaceButton)->isEnabled()) << "while the value is typed";
        ASSERT_TRUE(RealInput::Key(QStringLiteral("Tab")));
        ASSERT_TRUE(QTest::qWaitFor([&answerer] { return answerer.Texts().size() == 1; }));
        Settle(300);
        d.activateWindow();
        EXPECT_FALSE(d.Control(kReplaceButton)->isEnabled());
        TypeInto(cosPhi, QStringLiteral("0.9"));
        EXPECT_EQ(QApplication::focusWidget(), cosPhi);
        EXPECT_TRUE(d.Control(kAddButton)->isEnabled());
        EXPECT_TRUE(d.Control(kReplaceButton)->isEnabled());
        ASSERT_TRUE(RealInput::Click(d.Control(kReplaceButton)));
        Settle();
        auto* list = ById<QTreeWidget>(&d, kList);
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("0.90"));
        ASSERT_TRUE(RealInput::Click(d.Control(kCancelButton)));
        Settle();
    });
    EXPECT_EQ(dialog.DoModal(), zelk::kIdCancel);
    EXPECT_EQ(answerer.Texts().size(), 1);
}

}  // namespace
