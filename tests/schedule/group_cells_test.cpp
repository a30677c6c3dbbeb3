/*
 * Checks typing into the cells of a group's row, the texts the cells show, and clearing them.
 * EnterGroupCell changes the group in place and answers with an empty text, or leaves the group
 * alone and answers with the message to show. Refused texts run as one parameterised test over a
 * table of cases. The accepted ones are sequences in which each entry builds on the state left by
 * the one before, so their order matters. The last argument of both cell functions is the phase
 * mode of the whole calculation, where 1 permits single-phase groups only.
 */
#include "schedule/group_cells.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "res/strings.h"

namespace {

using zelk::EnterGroupCell;
using zelk::GroupCellText;
using zelk::GroupColumn;

// Returns a copy, so each test changes a group of its own. A new group has Kx and power factor 1,
// phase 0 and neither capacity nor unit power.
EquipmentGroup Fresh() {
    return *LoadCalculation::NewGroup();
}

// Name becomes part of the test's name, so it must be unique and made of letters and digits.
struct RefusedCase {
    const char* Name;
    GroupColumn Column;
    const char* Text;
    int PhaseMode;
    const char* Message;
};

class RefusedCell : public ::testing::TestWithParam<RefusedCase> {};

// A refused text leaves the group exactly as it was and says why in the dialog's words.
TEST_P(RefusedCell, LeavesTheGroupAndNamesTheRule) {
    const RefusedCase& c = GetParam();
    EquipmentGroup group = Fresh();
    // Ps and Count get values a new group does not have. Otherwise a refusal that reset them to
    // their defaults would go unnoticed.
    group.Ps = 7;
    group.Count = 3;
    EXPECT_EQ(EnterGroupCell(group, c.Column, c.Text, c.PhaseMode), c.Message);
    EXPECT_EQ(group.Ps, 7);
    EXPECT_EQ(group.Kx, 1.0);
    EXPECT_EQ(group.CosPhi, 1.0);
    EXPECT_EQ(group.Count, 3);
    EXPECT_FALSE(group.UnitPower);
    EXPECT_EQ(group.Phase, 0);
    EXPECT_EQ(group.Name, "");
}

// The limits differ by column: a power factor of 0 is refused, while a Kx of 0 is accepted in the
// test below. A comma is no decimal point, so "0,8" is not a number. 三相 is refused because of
// phase mode 1, and Pjs because it is a result, whatever the text.
INSTANTIATE_TEST_SUITE_P(
    Cells, RefusedCell,
    ::testing::Values(
        RefusedCase{"PsLetters", GroupColumn::Ps, "abc", 0, zelk::res::kNotANumber},
        RefusedCase{"PsEmpty", GroupColumn::Ps, "", 0, zelk::res::kNotANumber},
        RefusedCase{"PsNegative", GroupColumn::Ps, "-5", 0, zelk::res::kNotNegative},
        RefusedCase{"KxAboveOne", GroupColumn::Kx, "1.2", 0, zelk::res::kUnitRange},
        RefusedCase{"KxCommaDecimal", GroupColumn::Kx, "0,8", 0, zelk::res::kNotANumber},
        RefusedCase{"CosPhiZero", GroupColumn::CosPhi, "0", 0, zelk::res::kPowerFactorRange},
        RefusedCase{"CountFraction", GroupColumn::Count, "2.5", 0, zelk::res::kNotAnInteger},
        RefusedCase{"CountNegative", GroupColumn::Count, "-1", 0, zelk::res::kCountOutOfRange},
        RefusedCase{"UnitPowerNegative", GroupColumn::UnitPower, "-3", 0, zelk::res::kNotNegative},
        RefusedCase{"PhaseOther", GroupColumn::Phase, "两相", 0, zelk::res::kPhaseChoice},
        RefusedCase{"ThreePhaseAtSinglePhaseVoltage", GroupColumn::Phase, "三相", 1,
                    zelk::res::kSinglePhaseOnly},
        RefusedCase{"NameBeyondGbk", GroupColumn::Name, "泵😀", 0, zelk::res::kNameNotGbk},
        RefusedCase{"Result", GroupColumn::Pjs, "5", 0, zelk::res::kCalculatedCell}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });

TEST(GroupCells, AcceptedTextsBecomeTheGroupsValues) {
    EquipmentGroup group = Fresh();
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Name, "  水泵 ", 0), "");
    EXPECT_EQ(group.Name, "水泵") << "blanks around a name are dropped";
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Kx, " 0.8 ", 0), "");
    EXPECT_EQ(group.Kx, 0.8);
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::CosPhi, "1", 0), "");
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Phase, "单相", 0), "");
    EXPECT_EQ(group.Phase, 1);
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Kx, "0", 0), "") << "0 is in the dialog's range";
    EXPECT_EQ(group.Kx, 0);
}

// Ps follows 台数 × 单台功率 as the schedule calculates it; a Ps of its own lets go of the units,
// and the product itself (a row pasted back whole) keeps them.
TEST(GroupCells, CapacityFollowsTheUnitsUntilTypedOver) {
    // Traced through: 3 units of 7.5 give Ps 22.5. Typing 22.5 equals the product, so the unit
    // power stays; typing 30 does not, so the unit power goes while the count of 3 stays.
    EquipmentGroup group = Fresh();
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Count, "3", 0), "");
    EXPECT_EQ(group.Ps, 0) << "a count alone gives no capacity";
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::UnitPower, "7.5", 0), "");
    EXPECT_EQ(group.Ps, 22.5);
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Ps, "22.5", 0), "");
    EXPECT_EQ(group.UnitPower, 7.5);
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Ps, "30", 0), "");
    EXPECT_EQ(group.Ps, 30);
    EXPECT_FALSE(group.UnitPower);
    EXPECT_EQ(group.Count, 3);
    EXPECT_EQ(EnterGroupCell(group, GroupColumn::Count, "", 0), "");
    EXPECT_FALSE(group.Count) << "an empty count is none";
}

// Inputs show without padding ("0.8"), results with two decimals ("80.00"). The tangent comes from
// the power factor: 0.6 / 0.8 = 0.75 for 0.8. The row number is simply the third argument. With
// phase mode 1 the group's own phase 0 is overruled.
TEST(GroupCells, CellsShowInputsAsTheFieldsAndResultsWithTwoDecimals) {
    EquipmentGroup group(100, 0.8, 0.8, 0, 80, 60, 100, 151.93);
    EXPECT_EQ(GroupCellText(group, GroupColumn::Number, 12, 0), "12");
    EXPECT_EQ(GroupCellText(group, GroupColumn::Count, 1, 0), "") << "no count given";
    EXPECT_EQ(GroupCellText(group, GroupColumn::Kx, 1, 0), "0.8");
    EXPECT_EQ(GroupCellText(group, GroupColumn::TanPhi, 1, 0), "0.75");
    EXPECT_EQ(GroupCellText(group, GroupColumn::Pjs, 1, 0), "80.00");
    EXPECT_EQ(GroupCellText(group, GroupColumn::Ijs, 1, 0), "151.93");
    EXPECT_EQ(GroupCellText(group, GroupColumn::Phase, 1, 0), "三相");
    EXPECT_EQ(GroupCellText(group, GroupColumn::Phase, 1, 1), "单相")
        << "a single-phase calculation has single-phase groups only";
}

TEST(GroupCells, ClearingGivesANewGroupsValues) {
    EquipmentGroup group(5, 0.5, 0.6, 1, 0, 0, 0, 0);
    group.Name = "风机";
    group.UnitPower = 2.5;
    // The unit power's own column is not among those cleared. It is empty afterwards because
    // clearing Ps lets go of it, as typing a different capacity does.
    for (GroupColumn c : {GroupColumn::Name, GroupColumn::Ps, GroupColumn::Kx, GroupColumn::CosPhi,
                          GroupColumn::Phase})
        zelk::ClearGroupCell(group, c);
    EXPECT_EQ(group.Name, "");
    EXPECT_EQ(group.Ps, 0);
    EXPECT_FALSE(group.UnitPower);
    EXPECT_EQ(group.Kx, 1.0);
    EXPECT_EQ(group.CosPhi, 1.0);
    EXPECT_EQ(group.Phase, 0);
}

}  // namespace
