/*
 * Exercises the load calculation behind the dialog: group results, totals, the voltage text, the
 * rules for typed and stepped inputs, and the list of groups. A calculation holds the groups'
 * records and, beside them, display fields for the current group, and many checks are about when a
 * value passes from one to the other. A typed value is written to its field first and then
 * accepted or restored by a call that gets the previous value. Calculate stores results once the
 * whole calculation has succeeded, and Totals works from those stored results.
 */
#include "calc/load_calculation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A calculation as the dialog has it after initialisation: one new group.
struct Calc : LoadCalculation {
    Calc() { AddGroup(NewGroup()); }

    // Replaces the records with copies of the given groups and sets the count and the current
    // number to match, since GroupCount is a field apart from the list's own size. It writes no
    // display field itself; a test that needs those calls TakeCurrentGroup.
    void SetGroups(std::initializer_list<EquipmentGroup> groups) {
        Groups.clear();
        for (const EquipmentGroup& g : groups)
            AddGroup(std::make_unique<EquipmentGroup>(g));
        GroupCount = static_cast<int>(Groups.size());
        CurrentGroup = 1;
    }
};

EquipmentGroup Input(double ps, double kx, double cosPhi) {
    return EquipmentGroup(ps, kx, cosPhi, 0, 0, 0, 0, 0);
}

// One group's inputs at a voltage in kV, and its expected results. For 100, 0.8, 0.8 at 0.38: Pjs
// = 100 × 0.8 = 80, Qjs = 80 × 0.6 / 0.8 = 60, Sjs = 80 / 0.8 = 100 and Ijs = 100 / (√3 × 0.38) =
// 151.93.
struct WorkedCase {
    const char* name;
    double ps, kx, cosPhi;
    const char* ue;
    double pjs, qjs, sjs, ijs;
};

void PrintTo(const WorkedCase& c, std::ostream* os) {
    *os << c.ps << ", " << c.kx << ", " << c.cosPhi << " at " << c.ue;
}

class WorkedNumbers : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedNumbers, StoreTwoDecimalResults) {
    const WorkedCase& c = GetParam();
    Calc calc;
    calc.SetGroups({Input(c.ps, c.kx, c.cosPhi)});
    // The phase has to follow the voltage, which assigning Ue alone would not bring about: at 0.22
    // the current is 100 / 0.22 = 454.55, without the √3.
    calc.ChooseVoltage(c.ue);
    ASSERT_FALSE(calc.Calculate());
    const EquipmentGroup& g = *calc.Groups[0];
    EXPECT_EQ(g.Pjs, c.pjs);
    EXPECT_EQ(g.Qjs, c.qjs);
    EXPECT_EQ(g.Sjs, c.sjs);
    EXPECT_EQ(g.Ijs, c.ijs);
    // The shown results are the current group's stored ones; the inputs stay.
    EXPECT_EQ(calc.Ijs, c.ijs);
    EXPECT_EQ(g.Ps, c.ps);
    EXPECT_EQ(g.Kx, c.kx);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, WorkedNumbers,
    ::testing::Values(
        WorkedCase{"NewGroupGivesZero", 0, 1, 1, "0.38", 0, 0, 0, 0},
        WorkedCase{"UnityPowerFactorHasNoReactiveLoad", 10, 1, 1, "0.38", 10, 0, 10, 15.19},
        WorkedCase{"ReactiveLoadJustBelowSixtyIsStoredAsSixty", 100, 0.8, 0.8, "0.38", 80, 60, 100,
                   151.93},
        WorkedCase{"SinglePhaseCurrent", 100, 0.8, 0.8, "0.22", 80, 60, 100, 454.55},
        WorkedCase{"TypicalGroup", 50, 0.7, 0.85, "0.38", 35, 21.69, 41.18, 62.56},
        WorkedCase{"CurrentRoundedToOneDecimalDigit", 30, 0.6, 0.5, "0.38", 18, 31.18, 36, 54.7}),
    [](const ::testing::TestParamInfo<WorkedCase>& info) { return std::string(info.param.name); });

TEST(Calculate, ReactiveLoadFollowsTheFixedOrderOfOperations) {
    // Evaluated from Kx and Ps, the reactive load is just below 60 before rounding.
    const double q = ((std::sqrt(1 - 0.8 * 0.8) * 0.8) / 0.8) * 100;
    // Pins the intermediate value to its last bit. Rounding it to the nearest hundredth gives 60;
    // cutting it off after two decimals would store 59.99.
    EXPECT_EQ(q, 59.999999999999986);
    Calc calc;
    calc.SetGroups({Input(100, 0.8, 0.8)});
    calc.Calculate();
    EXPECT_EQ(calc.Groups[0]->Qjs, 60);
}

TEST(Calculate, ShowsTheCurrentGroupAndIgnoresKt) {
    Calc calc;
    calc.SetGroups({Input(100, 0.8, 0.8), Input(50, 0.7, 0.85)});
    // Group 2 is current, so the shown results are its 50 × 0.7 = 35 and not the first group's 80.
    // A Kt of 0.5 would halve them to 17.5 if it took part; it belongs to the totals.
    calc.CurrentGroup = 2;
    calc.Kt = 0.5;
    calc.Calculate();
    EXPECT_EQ(calc.Pjs, 35);
    EXPECT_EQ(calc.Sjs, 41.18);
    EXPECT_EQ(calc.Groups[0]->Pjs, 80);
}

TEST(Totals, TwoThreePhaseGroupsWithKt) {
    Calc calc;
    calc.SetGroups({Input(100, 0.8, 0.8), Input(50, 0.7, 0.85)});
    calc.Kt = 0.9;
    calc.Calculate();
    // Totals are formed from the two-decimal group results and not rounded again: P = 0.9 × (80 +
    // 35) = 103.5 and Q = 0.9 × (60 + 21.69) = 73.521. S is the root of their squares, 126.955,
    // and not the sum of the groups' Sjs, which would give 0.9 × 141.18 = 127.062. Capacity is not
    // multiplied by Kt.
    const ReportTotals t = calc.Totals();
    EXPECT_DOUBLE_EQ(t.Capacity, 150);
    EXPECT_DOUBLE_EQ(t.P, 103.5);
    EXPECT_DOUBLE_EQ(t.Q, 73.521);
    EXPECT_NEAR(t.S, 126.955, 0.001);
    EXPECT_NEAR(t.I, 192.888, 0.001);
    EXPECT_EQ(t.S, std::sqrt(t.P * t.P + t.Q * t.Q));
}

TEST(Totals, SinglePhaseAndZeroKt) {
    Calc calc;
    calc.SetGroups({Input(100, 0.8, 0.8)});
    calc.ChooseVoltage("0.22");
    calc.Calculate();
    EXPECT_DOUBLE_EQ(calc.Totals().I, 100 / 0.22);
    // Kt is changed without a new Calculate: Totals reads it at the call, so the demand falls to
    // zero while the capacity and the stored group results stay.
    calc.Kt = 0;
    const ReportTotals t = calc.Totals();
    EXPECT_EQ(t.Capacity, 100);
    EXPECT_EQ(t.P, 0);
    EXPECT_EQ(t.S, 0);
    EXPECT_EQ(t.I, 0);
    EXPECT_EQ(calc.Groups[0]->Pjs, 80);
}

TEST(Calculate, RefusesAGroupThatWouldGiveInfiniteResults) {
    struct Case {
        double cosPhi, ps;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The power factor has to lie above 0 and at most at 1, a condition that NaN fails too. The
    // last two cases have a valid power factor: one has an infinite capacity, and in the other
    // 1e308 / 0.1 = 1e309 is beyond a double and becomes infinity.
    for (Case c : {Case{0, 10}, Case{-0.5, 10}, Case{1.5, 10}, Case{NAN, 10}, Case{0.8, inf},
                   Case{0.1, 1e308}}) {
        Calc calc;
        // The third group is faulty as well, yet the fault has to name group 2, the first that
        // fails. The first group is sound and would get Pjs 10, so its surviving 7 shows that
        // nothing is stored before the later groups have passed.
        calc.SetGroups({Input(10, 1, 1), Input(c.ps, 1, c.cosPhi), Input(5, 1, 0)});
        calc.CurrentGroup = 1;
        calc.Groups[0]->Pjs = 7;  // an earlier result that must survive
        const CalculationFault fault = calc.Calculate();
        EXPECT_EQ(fault.What, CalculationFault::Kind::Group) << c.cosPhi;
        EXPECT_EQ(fault.Group, 2) << c.cosPhi;
        EXPECT_EQ(calc.Groups[0]->Pjs, 7);
        EXPECT_EQ(calc.Pjs, 0);
    }
}

// Finite inputs in range can still overflow a result or a total; a result that is not finite is
// never stored, and the earlier results stay.
struct OverflowCase {
    const char* name;
    std::vector<EquipmentGroup> groups;
    const char* ue;
    CalculationFault::Kind kind;
    int group;
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
    *os << c.name;
}

class CalculateOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(CalculateOverflow, IsRefusedAndChangesNothing) {
    const OverflowCase& c = GetParam();
    Calc calc;
    calc.Groups.clear();
    for (const EquipmentGroup& g : c.groups)
        calc.AddGroup(std::make_unique<EquipmentGroup>(g));
    calc.GroupCount = static_cast<int>(c.groups.size());
    // None of the cases would calculate a 7, so a result that was stored in spite of the fault
    // shows up.
    for (auto& g : calc.Groups)
        g->Pjs = g->Qjs = g->Sjs = g->Ijs = 7;  // earlier results
    calc.Pjs = calc.Qjs = calc.Sjs = calc.Ijs = 7;
    calc.ChooseVoltage(c.ue);
    const CalculationFault fault = calc.Calculate();
    EXPECT_EQ(fault.What, c.kind);
    EXPECT_EQ(fault.Group, c.group);
    for (const auto& g : calc.Groups) {
        EXPECT_EQ(g->Pjs, 7);
        EXPECT_EQ(g->Qjs, 7);
        EXPECT_EQ(g->Sjs, 7);
        EXPECT_EQ(g->Ijs, 7);
    }
    EXPECT_EQ(calc.Ijs, 7);
    EXPECT_EQ(calc.Qjs, 7);
}

// A double ends at about 1.8e308. A single-phase 1e308 / 0.22 passes it, as does 1.7e308 / (√3 ×
// 0.38). With cosφ 1e-309 the tangent is already infinite, and infinity times a Ps of 0 is NaN, so
// looking for infinity alone would not be enough. Two groups of 1e308 have a capacity of 2e308,
// even where Kx 0 leaves no demand. For the apparent total 1e200 is squared, which gives 1e400.
INSTANTIATE_TEST_SUITE_P(
    Values, CalculateOverflow,
    ::testing::Values(OverflowCase{"CurrentOfAHugeSinglePhaseGroup",
                                   {Input(10, 1, 1), Input(1e308, 1, 1)},
                                   "0.22",
                                   CalculationFault::Kind::Group,
                                   2},
                      OverflowCase{"CurrentOfTheLargestThreePhaseCapacity",
                                   {Input(1.7e308, 1, 1)},
                                   "0.38",
                                   CalculationFault::Kind::Group,
                                   1},
                      OverflowCase{"ReactiveLoadOfASubnormalPowerFactor",
                                   {Input(0, 1, 1e-309)},
                                   "0.38",
                                   CalculationFault::Kind::Group,
                                   1},
                      OverflowCase{"SumOfTwoFiniteGroups",
                                   {Input(1e308, 0.5, 1), Input(1e308, 0.5, 1)},
                                   "1000",
                                   CalculationFault::Kind::Totals,
                                   0},
                      OverflowCase{"ApparentTotalSquared",
                                   {Input(1e200, 1, 1)},
                                   "0.38",
                                   CalculationFault::Kind::Totals,
                                   0},
                      OverflowCase{"CapacityOfGroupsWithoutDemand",
                                   {Input(1e308, 0, 1), Input(1e308, 0, 1)},
                                   "0.38",
                                   CalculationFault::Kind::Totals,
                                   0}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

TEST(Calculate, LargeButFiniteValuesAreStoredWithFiniteTotals) {
    Calc calc;
    calc.SetGroups({Input(1e150, 0.8, 0.8), Input(1e150, 0.5, 0.5)});
    ASSERT_FALSE(calc.Calculate());
    const ReportTotals t = calc.Totals();
    for (double v : {t.Capacity, t.P, t.Q, t.S, t.I})
        EXPECT_TRUE(std::isfinite(v)) << v;
    // 1e150 × 0.5 comes back exactly, so rounding to two decimals leaves a number of this size
    // alone.
    EXPECT_EQ(calc.Groups[1]->Pjs, 5e149);
}

TEST(Calculate, RefusesAVoltageThatIsNotPositive) {
    for (const char* ue : {"0", "0.00", "-0.38", "abc", ""}) {
        Calc calc;
        calc.SetGroups({Input(10, 1, 1)});
        calc.Ue = ue;
        EXPECT_EQ(calc.Calculate().What, CalculationFault::Kind::Voltage) << ue;
        EXPECT_EQ(calc.Groups[0]->Pjs, 0) << ue;
    }
}

// VoltageValue reads the leading number, skipping spaces before it and ignoring text after it, and
// gives 0 when there is none. PhaseFromVoltage compares the text instead: "0.22" sets 1 for single
// phase and "0.38" sets 0 for three phases, while "0.220" or a leading space leaves the mode as it
// was, although the value is the same.
TEST(Voltage, ValueAndPhase) {
    EXPECT_EQ(LoadCalculation::VoltageValue("0.38"), 0.38);
    EXPECT_EQ(LoadCalculation::VoltageValue("  0.22kV"), 0.22);
    EXPECT_EQ(LoadCalculation::VoltageValue("kV"), 0);
    Calc calc;
    calc.PhaseFromVoltage("0.22");
    EXPECT_EQ(calc.PhaseMode, 1);
    calc.PhaseFromVoltage("0.220");  // not exactly one of the two: unchanged
    EXPECT_EQ(calc.PhaseMode, 1);
    calc.PhaseFromVoltage(" 0.38");
    EXPECT_EQ(calc.PhaseMode, 1);
    calc.PhaseFromVoltage("0.38");
    EXPECT_EQ(calc.PhaseMode, 0);
}

TEST(Voltage, NormalisedToTwoDecimalsKeepingANonNegativeValue) {
    struct Case {
        const char *before, *typed, *after;
    };
    // A negative value brings back the text from before, so -1 becomes 0.22. Text without a number
    // reads as 0, which is not negative, and is kept as 0.00; Calculate then refuses it as a
    // voltage.
    for (Case c :
         {Case{"0.38", "0.38", "0.38"}, Case{"0.38", "0.22", "0.22"}, Case{"0.38", "0.4", "0.40"},
          Case{"0.22", "-1", "0.22"}, Case{"0.38", "x", "0.00"}}) {
        Calc calc;
        calc.Ue = c.typed;
        calc.NormaliseVoltage(c.before);
        EXPECT_EQ(calc.Ue, c.after) << c.typed;
    }
}

TEST(InputRules, TypedValuesOutOfRangeAreRestored) {
    struct Case {
        const char* field;
        double typed;
        bool accepted;
    };
    // Kt and Kx may run from 0 to 1 with both ends, Ps from 0 upwards, and cosφ from above 0 to 1,
    // since the results are divided by it.
    const Case cases[] = {
        {"Kt", 0, true},       {"Kt", 1, true},        {"Kt", -1, false},      {"Kt", 1.01, false},
        {"Ps", 0, true},       {"Ps", 1e9, true},      {"Ps", -5, false},      {"Kx", 0, true},
        {"Kx", 1.2, false},    {"Kx", -0.1, false},    {"CosPhi", 1, true},    {"CosPhi", 0, false},
        {"CosPhi", -1, false}, {"CosPhi", 1.5, false}, {"CosPhi", 0.01, true},
    };
    for (const Case& c : cases) {
        Calc calc;
        // The start values differ from a new group's 0, 1 and 1, so the check on the group's
        // record sees a store even where the typed value is refused: a Ps of -5 goes back to 3,
        // and that 3 has to reach the group.
        calc.Ps = 3;
        calc.Kx = calc.CosPhi = calc.Kt = 0.5;
        const std::string f = c.field;
        double& member = f == "Kt"   ? calc.Kt
                         : f == "Ps" ? calc.Ps
                         : f == "Kx" ? calc.Kx
                                     : calc.CosPhi;
        // The field is overwritten before the rule runs, so the previous value has to be kept and
        // passed in for a refusal to restore it.
        const double previous = member;
        member = c.typed;
        const bool accepted = f == "Kt"   ? calc.AcceptKt(previous)
                              : f == "Ps" ? calc.AcceptPs(previous)
                              : f == "Kx" ? calc.AcceptKx(previous)
                                          : calc.AcceptCosPhi(previous);
        EXPECT_EQ(accepted, c.accepted) << f << " " << c.typed;
        EXPECT_EQ(member, c.accepted ? c.typed : previous) << f << " " << c.typed;
        if (f != "Kt") {
            const EquipmentGroup& g = *calc.Groups[0];
            EXPECT_EQ(f == "Ps" ? g.Ps : f == "Kx" ? g.Kx : g.CosPhi, member) << f;
        }
    }
    Calc kt;
    kt.Kt = 0.3;
    kt.AcceptKt(1);
    EXPECT_EQ(kt.Groups[0]->Kx, 1.0) << "Kt belongs to no group";
}

TEST(InputRules, EachRuleStoresOnlyItsOwnValue) {
    Calc calc;
    calc.Kx = 1.2;  // typed into its field, not yet left: not accepted into the group
    calc.Ps = -3;
    calc.CosPhi = 0.5;
    // A step of -1 raises a value and +1 lowers it, as in the other Step methods: 0.5 becomes 0.6.
    // Storing the whole set of display fields here would carry the unaccepted 1.2 and -3 into the
    // group as well.
    calc.StepCosPhi(-1);
    EXPECT_EQ(calc.Groups[0]->CosPhi, 0.6);
    EXPECT_EQ(calc.Groups[0]->Kx, 1.0);
    EXPECT_EQ(calc.Groups[0]->Ps, 0);
    calc.CosPhi = 0;
    calc.AcceptKx(0.5);  // 1.2 is restored to 0.5 and stored; the power factor is not
    EXPECT_EQ(calc.Groups[0]->Kx, 0.5);
    EXPECT_EQ(calc.Groups[0]->CosPhi, 0.6);
}

// The aids hand over values past the input rules, into the group shown and no other.
TEST(TakeOver, AConvertedCapacityAndALibraryEntryGoIntoTheGroupShownUnchecked) {
    Calc calc;
    calc.SetGroups({Input(1, 0.5, 0.8), Input(2, 0.6, 0.9)});
    calc.NextGroup();
    calc.TakeCurrentGroup(zelk::kVoltageThreePhase);

    calc.TakeOverCapacity(-7.5, std::nullopt);  // beyond the field's range: taken as it is
    EXPECT_EQ(calc.Ps, -7.5);
    EXPECT_EQ(calc.Groups[1]->Ps, -7.5);
    EXPECT_EQ(calc.Groups[1]->CosPhi, 0.9);  // continuous duty hands back no power factor

    calc.TakeOverCapacity(31.92, 0.45);
    EXPECT_EQ(calc.Groups[1]->Ps, 31.92);
    EXPECT_EQ(calc.CosPhi, 0.45);
    EXPECT_EQ(calc.Groups[1]->CosPhi, 0.45);

    // Both values are outside what AcceptKx and AcceptCosPhi let through. They are stored as they
    // are, and it is Calculate that refuses the power factor of 0.
    calc.TakeOverFactors(1.5, 0);  // a library entry's texts, whatever they say
    EXPECT_EQ(calc.Kx, 1.5);
    EXPECT_EQ(calc.Groups[1]->Kx, 1.5);
    EXPECT_EQ(calc.Groups[1]->CosPhi, 0);
    EXPECT_EQ(calc.Calculate().What, CalculationFault::Kind::Group);

    // The other group is untouched.
    EXPECT_EQ(calc.Groups[0]->Ps, 1);
    EXPECT_EQ(calc.Groups[0]->Kx, 0.5);
    EXPECT_EQ(calc.Groups[0]->CosPhi, 0.8);
}

TEST(InputRules, StepsAndClamps) {
    Calc calc;
    calc.Kt = 0.95;
    calc.StepKt(-1);
    EXPECT_EQ(calc.Kt, 1);
    calc.StepKt(+1);
    EXPECT_DOUBLE_EQ(calc.Kt, 0.9);
    calc.Kt = 0.05;
    calc.StepKt(+1);
    EXPECT_EQ(calc.Kt, 0);

    calc.Kx = 1.0;
    calc.StepKx(-1);
    EXPECT_EQ(calc.Kx, 1.0);
    calc.Kx = 0.8;
    calc.StepKx(+1);
    // This is 0.8 - 0.1 in binary: a step is not rounded to decimals afterwards.
    EXPECT_EQ(calc.Kx, 0.7000000000000001);
    EXPECT_EQ(calc.Groups[0]->Kx, calc.Kx);
    calc.Kx = 0.05;
    calc.StepKx(+1);
    EXPECT_EQ(calc.Kx, 0);

    // The power factor differs from Kt and Kx at the lower end: a step that would reach 0 is not
    // taken, so 0.1 stays, while 0.15 may go to 0.05. At the upper end 0.95 is clamped to 1 like
    // the others.
    calc.CosPhi = 0.1;
    calc.StepCosPhi(+1);
    EXPECT_EQ(calc.CosPhi, 0.1);
    calc.CosPhi = 0.15;
    calc.StepCosPhi(+1);
    EXPECT_NEAR(calc.CosPhi, 0.05, 1e-15);
    calc.CosPhi = 0.95;
    calc.StepCosPhi(-1);
    EXPECT_EQ(calc.CosPhi, 1);
    EXPECT_EQ(calc.Groups[0]->CosPhi, 1);
}

struct CountCase {
    const char* name;
    int groups, current, typed;
    GroupCountChange change;
    int count, currentAfter;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.groups << " groups, " << c.current << " shown, " << c.typed << " typed";
}

class GroupCountTyped : public ::testing::TestWithParam<CountCase> {};

TEST_P(GroupCountTyped, ChangesTheGroupList) {
    const CountCase& c = GetParam();
    Calc calc;
    calc.GroupCount = c.groups;
    // A step of 0 leaves the count but makes the list as long as GroupCount, which the assignment
    // alone does not do.
    calc.StepGroupCount(0);
    calc.CurrentGroup = c.current;
    calc.Groups[0]->Ps = 42;
    calc.GroupCount = c.typed;
    EXPECT_EQ(calc.ApplyGroupCount(c.groups), c.change);
    EXPECT_EQ(calc.GroupCount, c.count);
    EXPECT_EQ(static_cast<int>(calc.Groups.size()), c.count);
    EXPECT_EQ(calc.CurrentGroup, c.currentAfter);
    EXPECT_EQ(calc.Groups[0]->Ps, 42) << "remaining groups keep their inputs";
}

// Shrinking to 2 removes the shown group 4, so the first is shown; shrinking to 4 keeps it. An
// unchanged count still reports Changed. 32764 is the largest count accepted, and 32765 is put
// back to the 2 from before.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupCountTyped,
    ::testing::Values(
        CountCase{"FewerGroupsWithoutTheCurrentShowTheFirst", 5, 4, 2,
                  GroupCountChange::CurrentReset, 2, 1},
        CountCase{"FewerGroupsKeepTheCurrent", 5, 4, 4, GroupCountChange::Changed, 4, 4},
        CountCase{"ZeroIsRestored", 5, 4, 0, GroupCountChange::Restored, 5, 4},
        CountCase{"NegativeIsRestored", 5, 4, -3, GroupCountChange::Restored, 5, 4},
        CountCase{"SameCountChangesNothing", 5, 4, 5, GroupCountChange::Changed, 5, 4},
        CountCase{"MoreGroupsAreAppended", 1, 1, 3, GroupCountChange::Changed, 3, 1},
        CountCase{"UpToTheBound", 2, 2, 32764, GroupCountChange::Changed, 32764, 2},
        CountCase{"AboveTheBoundIsRestored", 2, 2, 32765, GroupCountChange::Restored, 2, 2}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(GroupCount, SteppedAndClamped) {
    Calc calc;
    EXPECT_EQ(calc.StepGroupCount(+1), GroupCountChange::Changed);
    EXPECT_EQ(calc.GroupCount, 1);
    calc.StepGroupCount(-1);
    calc.StepGroupCount(-1);
    EXPECT_EQ(calc.GroupCount, 3);
    EXPECT_EQ(calc.Groups.size(), 3u);
    EXPECT_EQ(calc.Groups[2]->Kx, 1.0);
    // A typed count far out of range, then stepped, is clamped without overflow.
    calc.GroupCount = std::numeric_limits<int>::min();
    // Subtracting the step from the smallest int would leave the range of int, which is undefined
    // behaviour; the result has to be the nearer bound, 1. The largest int stepped by -1 is the
    // mirror case.
    calc.StepGroupCount(+1);
    EXPECT_EQ(calc.GroupCount, 1);
    calc.GroupCount = std::numeric_limits<int>::max();
    calc.StepGroupCount(-1);
    EXPECT_EQ(calc.GroupCount, zelk::kMaxGroupCount);
    EXPECT_EQ(calc.Groups.size(), static_cast<size_t>(zelk::kMaxGroupCount));
}

TEST(Groups, NavigationAndCaptions) {
    Calc calc;
    calc.GroupCount = 3;
    calc.StepGroupCount(0);
    EXPECT_TRUE(calc.HasNextGroup());
    EXPECT_FALSE(calc.HasPreviousGroup());
    calc.Groups[2]->Ps = 9;
    calc.Groups[2]->Pjs = 4.5;
    calc.NextGroup();
    calc.NextGroup();
    calc.NextGroup();  // at the end: stays
    EXPECT_EQ(calc.CurrentGroup, 3);
    EXPECT_FALSE(calc.HasNextGroup());
    EXPECT_TRUE(calc.HasPreviousGroup());
    calc.TakeCurrentGroup("0.22");
    EXPECT_EQ(calc.Ps, 9);
    EXPECT_EQ(calc.Pjs, 4.5);
    EXPECT_EQ(calc.PhaseMode, 1);
    EXPECT_EQ(calc.GroupParametersCaption(), "第3组设备参数");
    EXPECT_EQ(calc.GroupResultsCaption(), "第3组计算结果");
}

TEST(Reset, LeavesOneNewGroupAndTheStartValues) {
    Calc calc;
    calc.SetGroups({Input(100, 0.8, 0.8), Input(50, 0.7, 0.85), Input(30, 0.6, 0.5)});
    calc.ChooseVoltage("0.22");
    calc.Kt = 0.9;
    calc.CurrentGroup = 3;
    calc.Calculate();
    // Reset keeps this record and gives it a new group's values, so a pointer to the first group
    // stays valid; those to the second and third do not.
    const EquipmentGroup* first = calc.Groups[0].get();
    calc.Reset();
    ASSERT_EQ(calc.Groups.size(), 1u);
    EXPECT_EQ(calc.Groups[0].get(), first) << "the first record is reused";
    const EquipmentGroup& g = *calc.Groups[0];
    EXPECT_EQ(g.Ps, 0);
    EXPECT_EQ(g.Kx, 1.0);
    EXPECT_EQ(g.CosPhi, 1.0);
    EXPECT_EQ(g.Pjs + g.Qjs + g.Sjs + g.Ijs, 0);
    EXPECT_EQ(calc.GroupCount, 1);
    EXPECT_EQ(calc.CurrentGroup, 1);
    EXPECT_EQ(calc.Ue, "0.38");
    EXPECT_EQ(calc.Kt, 1.0);
    calc.TakeCurrentGroup(calc.Ue);
    EXPECT_EQ(calc.PhaseMode, 0);
}

TEST(StartState, AsConstructed) {
    // A fresh calculation counts one group while its list is still empty, so its owner has to add
    // the first group, as Calc does in its constructor.
    LoadCalculation calc;
    EXPECT_TRUE(calc.Groups.empty());
    EXPECT_EQ(calc.GroupCount, 1);
    EXPECT_EQ(calc.CurrentGroup, 1);
    EXPECT_EQ(calc.Ue, "0.38");
    EXPECT_EQ(calc.Kt, 1.0);
    EXPECT_EQ(calc.PhaseMode, 0);
    EXPECT_EQ(calc.Kx, 1.0);
    EXPECT_EQ(calc.CosPhi, 1.0);
}

}  // namespace

// A group recalculated alone stores what a whole calculation stores for it, and shows it when
// it is the current one.
TEST(Calculate, OneGroupAloneStoresWhatTheWholeCalculationStores) {
    LoadCalculation whole;
    LoadCalculation alone;
    for (LoadCalculation* calc : {&whole, &alone}) {
        calc->AddGroup(std::make_unique<EquipmentGroup>(100, 0.8, 0.8, 0, 0, 0, 0, 0));
        calc->AddGroup(std::make_unique<EquipmentGroup>(30, 0.6, 0.5, 0, 0, 0, 0, 0));
        calc->GroupCount = 2;
        calc->CurrentGroup = 2;
    }
    ASSERT_FALSE(whole.Calculate());
    // The index counts from zero, while CurrentGroup and the group in a fault count from one:
    // index 1 is the current group 2, which is why its 54.7 A appears among the shown results.
    ASSERT_FALSE(alone.CalculateGroupAt(1));
    EXPECT_EQ(alone.Groups[0]->Pjs, 0) << "only the group asked for";
    EXPECT_EQ(alone.Groups[1]->Ijs, whole.Groups[1]->Ijs);
    EXPECT_EQ(alone.Groups[1]->Qjs, whole.Groups[1]->Qjs);
    EXPECT_EQ(alone.Ijs, 54.7) << "the current group's results are shown";
    alone.Groups[0]->CosPhi = 0;
    EXPECT_EQ(alone.CalculateGroupAt(0).What, CalculationFault::Kind::Group);
    EXPECT_EQ(alone.Groups[0]->Pjs, 0) << "a group that cannot be calculated keeps its results";
    alone.Ue = "0";
    EXPECT_EQ(alone.CalculateGroupAt(1).What, CalculationFault::Kind::Voltage);
}
