// An equipment list read from a file stands for the same groups typed into the main dialog: the
// same report, row by row and in its totals.
#include <gtest/gtest.h>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "lists/equipment_list.h"
#include "output/text_report.h"
#include "platform/number_text.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"

namespace {

using namespace zelk::res::dlg102;
using zelk::test::ById;

// The count must be one the dialog's group count box accepts. It drives both sides, so typed and
// read groups stay equal in number.
constexpr int kGroups = 200;

// Inputs that need their digits: fractions, a power factor below 0.5, a zero capacity.
zelk::EquipmentRow RowOf(int i) {
    // Rows 0, 17, 34 and so on have zero capacity. Kx cycles through 0.05 to 1.0 and CosPhi
    // through 0.3 to 0.993, so both stay within 0 to 1. Row 19, for example, gives 62.25, 1.0 and
    // 0.433.
    return {i % 17 == 0 ? 0.0 : 0.5 + i * 3.25, 0.05 * (1 + i % 20), 0.3 + 0.007 * (i % 100)};
}

std::string ListText() {
    std::string text = "设备容量Ps(kW),需用系数Kx,功率因数cosφ\r\n";
    for (int i = 0; i < kGroups; ++i) {
        const zelk::EquipmentRow row = RowOf(i);
        // ShowDouble writes the numbers here and for the typed fields alike, so both ways in start
        // from the same digits.
        text += zelk::ShowDouble(row.Ps) + "," + zelk::ShowDouble(row.Kx) + "," +
                zelk::ShowDouble(row.CosPhi) + "\r\n";
    }
    return text;
}

class EquipmentListImport : public zelk::test::MainDialogTest<> {};

TEST_F(EquipmentListImport, TwoHundredGroupsGiveTheReportOfTheSameGroupsTyped) {
    TypeAndLeave(kGroupCountEdit, std::to_string(kGroups));
    TypeAndLeave(kKtEdit, "0.85");
    for (int i = 0; i < kGroups; ++i) {
        const zelk::EquipmentRow row = RowOf(i);
        TypeAndLeave(kPsEdit, zelk::ShowDouble(row.Ps));
        TypeAndLeave(kKxEdit, zelk::ShowDouble(row.Kx));
        TypeAndLeave(kCosPhiEdit, zelk::ShowDouble(row.CosPhi));
        // Next is clicked 199 times for 200 groups. The last group is still in the fields when
        // Calculate is clicked, and the size check below shows that it was counted.
        if (i + 1 < kGroups)
            Click(kNextButton);
    }
    Click(kCalculateButton);
    ASSERT_EQ(dlg_->Groups.size(), static_cast<std::size_t>(kGroups));

    const zelk::EquipmentList list = zelk::ParseEquipmentList(ListText());
    ASSERT_FALSE(list.Fault) << list.Fault.Message;
    LoadCalculation imported;
    // The list has no column for Kt, so it is set by hand to the value typed above.
    imported.Kt = 0.85;
    zelk::ReplaceGroups(imported, list.Rows);
    ASSERT_FALSE(imported.Calculate());

    const ReportTotals typed = dlg_->Totals();
    const ReportTotals read = imported.Totals();
    // Exact equality of floating-point totals is meant: the same inputs in the same order must
    // give the same bits, so no tolerance is allowed.
    EXPECT_EQ(read.Capacity, typed.Capacity);
    EXPECT_EQ(read.P, typed.P);
    EXPECT_EQ(read.Q, typed.Q);
    EXPECT_EQ(read.S, typed.S);
    EXPECT_EQ(read.I, typed.I);
    EXPECT_EQ(zelk::TextReport(imported).Bytes, zelk::TextReport(*dlg_).Bytes);
}

}  // namespace
