/*
 * Checks the calculation of a schedule of distribution boards against textbook figures, hand
 * calculations and the single calculation behind the dialog. CalculateSchedule writes the group
 * results into the schedule it is given and returns one result per board, in the schedule's order,
 * with notes for the reader. A group can name another board as its source and then takes that
 * board's totals, so sub-boards have to be calculated first. A fault leaves the groups' results
 * unchanged and returns no board results, whereas a note goes with a finished calculation.
 */
#include "calc/load_schedule.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "platform/number_text.h"

namespace {

using zelk::Board;
using zelk::BoardResults;
using zelk::CalculateSchedule;
using zelk::LoadSchedule;
using zelk::ScheduleFaultKind;

EquipmentGroup Group(double ps, double kx, double cosPhi) {
    return EquipmentGroup(ps, kx, cosPhi, 0, 0, 0, 0, 0);
}

// Boards are linked by name alone: Source holds the name of the board whose totals the group
// takes, and the Ps, Kx and cosφ given here are replaced by that board's figures.
EquipmentGroup FedBy(const std::string& board) {
    EquipmentGroup g = Group(0, 1, 1);
    g.Source = board;
    return g;
}

// Kt serves as both Kp and Kq where a test does not set them; the comparison with the main dialog
// shows this with 0.9.
Board MakeBoard(const std::string& name, std::vector<EquipmentGroup> groups, double kt = 1.0) {
    Board b;
    b.Name = name;
    b.Kt = kt;
    b.Groups = std::move(groups);
    return b;
}

// Textbook example 2-2, a 380 V workshop line: machine tools, fans, a resistance furnace.
Board WorkshopLine() {
    Board b = MakeBoard("车间干线", {Group(50, 0.2, 0.5), Group(3, 0.8, 0.8), Group(2, 0.7, 1)});
    b.Kp = 0.95;
    b.Kq = 0.97;
    return b;
}

// The textbook substation: a low-voltage load of P 420 kW and Q 350 kvar, as one group whose
// power factor gives exactly those figures; losses with the older coefficients 0.015 / 0.06.
Board Substation() {
    // The power factor is left unrounded on purpose of the figures: 420 / 546.72 typed as 0.768
    // would give a reactive load of 350.25 kvar and not 350.
    Board b =
        MakeBoard("变电所低压母线", {Group(420, 1, 420 / std::sqrt(420.0 * 420 + 350 * 350))});
    zelk::TransformerSettings t;
    t.ActiveLossCoefficient = 0.015;
    t.ReactiveLossCoefficient = 0.06;
    b.Transformer = t;
    return b;
}

// Takes the board by value because the calculation writes into its groups, and wraps it in a
// schedule of its own. A fault fails the test without ending it, so empty results are returned in
// place of a read from an empty list.
BoardResults Calculated(Board board) {
    LoadSchedule schedule{{std::move(board)}};
    zelk::ScheduleResults results = CalculateSchedule(schedule);
    EXPECT_FALSE(results.Fault) << results.Fault.Message;
    return results.Boards.empty() ? BoardResults{} : results.Boards.front();
}

TEST(LoadScheduleWorkedExamples, TextbookLineWithSeparateFactorsGivesTheBooksFigures) {
    const BoardResults r = Calculated(WorkshopLine());
    EXPECT_DOUBLE_EQ(r.SumPjs, 13.8);
    EXPECT_DOUBLE_EQ(r.SumQjs, 19.12);
    // The book: P 13.1 kW, Q 18.5 kvar, S 22.7 kVA, I 34.5 A (it takes tanφ 1.73 for cosφ 0.5).
    EXPECT_NEAR(r.P, 13.1, 0.05);
    // The book's 18.5 comes from tanφ 1.73; with the exact 1.732, 18.55 lies on the edge of its
    // one-decimal precision.
    EXPECT_NEAR(r.Q, 18.5, 0.051);
    EXPECT_NEAR(r.S, 22.7, 0.05);
    EXPECT_NEAR(r.I, 34.5, 0.05);
    // And each figure from the two-decimal figures before it.
    EXPECT_DOUBLE_EQ(r.P, 13.11);
    // 19.12 × 0.97 is 18.5464 before rounding. That the rounded figure is carried on shows in S:
    // from 18.55 it is 22.715 and becomes 22.72, whereas 18.5464 would give 22.71.
    EXPECT_DOUBLE_EQ(r.Q, 18.55);
    EXPECT_DOUBLE_EQ(r.S, 22.72);
    EXPECT_DOUBLE_EQ(r.I, 34.52);
    EXPECT_DOUBLE_EQ(r.CosPhi, 0.577);
}

TEST(LoadScheduleWorkedExamples, SubstationBeforeCompensation) {
    const BoardResults r = Calculated(Substation());
    EXPECT_DOUBLE_EQ(r.P, 420);
    EXPECT_DOUBLE_EQ(r.Q, 350);
    EXPECT_DOUBLE_EQ(r.S, 546.72);
    EXPECT_DOUBLE_EQ(r.CosPhi, 0.768);
    EXPECT_FALSE(r.Compensated);
    // Without compensation the figures after it repeat those before, so the transformer losses can
    // be taken from SAfter in either case: 0.015 × 546.72 = 8.20 and 0.06 × 546.72 = 32.80.
    EXPECT_DOUBLE_EQ(r.SAfter, r.S);
    EXPECT_DOUBLE_EQ(r.DeltaP, 8.20);
    EXPECT_DOUBLE_EQ(r.DeltaQ, 32.80);
    EXPECT_DOUBLE_EQ(r.HvP, 428.20);
    EXPECT_DOUBLE_EQ(r.HvQ, 382.80);
    EXPECT_DOUBLE_EQ(r.HvS, 574.36);
    EXPECT_DOUBLE_EQ(r.HvCosPhi, 0.746);
}

TEST(LoadScheduleWorkedExamples, SubstationCompensatedToPointNineTwo) {
    Board board = Substation();
    board.Compensation = zelk::CompensationSettings{};  // 0.92, 10 kvar
    const BoardResults r = Calculated(board);
    EXPECT_TRUE(r.Compensated);
    EXPECT_DOUBLE_EQ(r.TanPhi1, 0.8333);
    EXPECT_DOUBLE_EQ(r.TanPhi2, 0.4260);
    // The example works with the unrounded tangents (171.08); from the four-decimal ones shown,
    // 420 × (0.8333 − 0.4260) = 171.07. Either way 18 steps of 10 kvar.
    EXPECT_DOUBLE_EQ(r.QcRequired, 171.07);
    EXPECT_NEAR(r.QcRequired, 171.08, 0.011);
    // Whole steps are installed, so 350 - 180 = 170 kvar remain. The cosφ of 420 / 453.10 = 0.927
    // follows from the installed amount and therefore lies above the target of 0.92. The losses
    // below follow the smaller load as well: 0.015 × 453.10 = 6.80.
    EXPECT_DOUBLE_EQ(r.Qc, 180);
    EXPECT_DOUBLE_EQ(r.QAfter, 170);
    EXPECT_DOUBLE_EQ(r.SAfter, 453.10);
    EXPECT_DOUBLE_EQ(r.CosPhiAfter, 0.927);
    EXPECT_DOUBLE_EQ(r.IAfter, 688.41);
    EXPECT_DOUBLE_EQ(r.DeltaP, 6.80);
    EXPECT_DOUBLE_EQ(r.DeltaQ, 27.19);
    EXPECT_DOUBLE_EQ(r.HvP, 426.80);
    EXPECT_DOUBLE_EQ(r.HvQ, 197.19);
    EXPECT_DOUBLE_EQ(r.HvS, 470.15);
    EXPECT_DOUBLE_EQ(r.HvCosPhi, 0.908);
    EXPECT_EQ(r.Units, 1);
    // No rating was given, so one is chosen: at a limit of 0.85 the load needs 453.10 / 0.85 = 533
    // kVA, and 630 is the next standard size. Its load rate is 453.10 / 630 = 0.719.
    EXPECT_DOUBLE_EQ(r.Sr, 630);
    EXPECT_DOUBLE_EQ(r.LoadRate, 0.719);
    EXPECT_TRUE(r.WithinLoadRateLimit);
}

TEST(LoadScheduleTransformer, AGivenSmallerUnitShowsItsLoadRateAndANote) {
    Board board = Substation();
    board.Compensation = zelk::CompensationSettings{};
    // A given rating is kept even when it is too small: 453.10 / 500 = 0.906 is over 0.85, which
    // gives a note and not a fault.
    board.Transformer->RatedCapacity = 500;
    LoadSchedule schedule{{board}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault);
    const BoardResults& r = results.Boards[0];
    EXPECT_DOUBLE_EQ(r.Sr, 500);
    EXPECT_DOUBLE_EQ(r.LoadRate, 0.906);
    EXPECT_FALSE(r.WithinLoadRateLimit);
    ASSERT_EQ(results.Notes.size(), 1u);
    EXPECT_EQ(results.Notes[0], "配电箱“变电所低压母线”的变压器负荷率β为0.906，超过上限0.85。");
}

struct DataLossCase {
    const char* name;
    int units;
    double beta, deltaP, deltaQ;
};

class LossesFromData : public ::testing::TestWithParam<DataLossCase> {};

// P0 1.0 kW, Pk 6.2 kW, I0 0.6 %, uk 4.5 % of a 630 kVA unit carrying S' 453.10 kVA; by hand:
// one unit β 0.719, ΔP = 1.0 + 6.2 × 0.719² = 4.21, ΔQ = 630 × (0.6 + 4.5 × 0.719²)/100 = 18.44;
// two units β 0.360, ΔP = 2 × (1.0 + 6.2 × 0.36²) = 3.61, ΔQ = 2 × 630 × (0.6 + 4.5 × 0.36²)/100
// = 14.91.
TEST_P(LossesFromData, FollowTheTransformersData) {
    const DataLossCase& c = GetParam();
    Board board = Substation();
    board.Compensation = zelk::CompensationSettings{};
    // Refers to the settings inside the local board, so they have to be complete before Calculated
    // is given its copy.
    zelk::TransformerSettings& t = *board.Transformer;
    t.LossesFromData = true;
    t.NoLoadLoss = 1.0;
    t.LoadLoss = 6.2;
    t.NoLoadCurrentPercent = 0.6;
    t.ImpedanceVoltagePercent = 4.5;
    t.RatedCapacity = 630;
    t.Units = c.units;
    const BoardResults r = Calculated(board);
    EXPECT_DOUBLE_EQ(r.LoadRate, c.beta);
    EXPECT_DOUBLE_EQ(r.DeltaP, c.deltaP);
    EXPECT_DOUBLE_EQ(r.DeltaQ, c.deltaQ);
    EXPECT_DOUBLE_EQ(r.HvP, 420 + c.deltaP);
    EXPECT_DOUBLE_EQ(r.HvQ, 170 + c.deltaQ);
}

INSTANTIATE_TEST_SUITE_P(Units, LossesFromData,
                         ::testing::Values(DataLossCase{"OneUnit", 1, 0.719, 4.21, 18.44},
                                           DataLossCase{"TwoUnits", 2, 0.360, 3.61, 14.91}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadScheduleTransformer, TwoUnitsShareTheLoadInTheChoice) {
    Board board = Substation();
    board.Compensation = zelk::CompensationSettings{};
    board.Transformer->Units = 2;
    const BoardResults r = Calculated(board);
    // 453.10 / (2 × 315) = 0.719; 2 × 250 would run at 0.906.
    EXPECT_DOUBLE_EQ(r.Sr, 315);
    EXPECT_DOUBLE_EQ(r.LoadRate, 0.719);
}

TEST(LoadScheduleTransformer, ALoadBeyondTheSeriesChoosesNoneAndSaysSo) {
    Board board = MakeBoard("大负荷", {Group(3000, 1, 0.9)});
    board.Transformer = zelk::TransformerSettings{};
    LoadSchedule schedule{{board}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault);
    // A rating of 0 stands for no choice: 3000 / 0.9 = 3333.33 kVA on the largest size, 2500,
    // would be a load rate of 1.33. The calculation still succeeds and explains this in a note.
    EXPECT_EQ(results.Boards[0].Sr, 0);
    EXPECT_FALSE(results.Boards[0].WithinLoadRateLimit);
    ASSERT_EQ(results.Notes.size(), 1u);
    EXPECT_EQ(results.Notes[0],
              "配电箱“大负荷”的负荷3333.33 kVA超出标准系列：1台2500 "
              "kVA的变压器负荷率也超过上限0.85，没有选出变压器。");
}

TEST(LoadScheduleCompensation, ABoardAboveItsTargetNeedsNoCapacitors) {
    Board board = MakeBoard("照明", {Group(100, 1, 0.95)});
    board.Compensation = zelk::CompensationSettings{};
    const BoardResults r = Calculated(board);
    // The target is 0.92 and the board already has 0.95, so the difference of the tangents is
    // negative. It counts as 0, and Q stays as it is.
    EXPECT_EQ(r.QcRequired, 0);
    EXPECT_EQ(r.Qc, 0);
    EXPECT_DOUBLE_EQ(r.QAfter, r.Q);
    EXPECT_DOUBLE_EQ(r.CosPhiAfter, r.CosPhi);
}

TEST(LoadScheduleCompensation, RoundsUpToWholeStepsEvenWhereTheQuotientIsInexact) {
    // Qc required 2.10 kvar in steps of 0.3 kvar: 2.1 / 0.3 is 7.000000000000001 in binary.
    Board board = MakeBoard("小", {Group(1, 1, 1 / std::sqrt(1 + 2.85 * 2.85))});
    // The target cosφ of 0.8 has the tangent 0.75, so 2.85 - 0.75 = 2.10 kvar are required. A
    // plain ceiling of the inexact quotient would take 8 steps, 2.4 kvar, instead of 7.
    board.Compensation = zelk::CompensationSettings{0.8, 0.3};
    const BoardResults r = Calculated(board);
    EXPECT_DOUBLE_EQ(r.Q, 2.85);
    EXPECT_DOUBLE_EQ(r.QcRequired, 2.1);
    EXPECT_DOUBLE_EQ(r.Qc, 2.1);
    EXPECT_DOUBLE_EQ(r.QAfter, 0.75);
}

TEST(LoadScheduleCompensation, StepsBeyondTheReactiveLoadAreNamedAsOverCompensation) {
    // Q 5.10 kvar, Qc required 2.97 kvar: one step of 10 kvar leaves −4.90 kvar.
    Board board = MakeBoard("小", {Group(5, 1, 0.7)});
    board.Compensation = zelk::CompensationSettings{};
    LoadSchedule schedule{{board}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault);
    // The step is kept whole although it is larger than Q. The remainder stays signed, and the
    // reader gets a note instead of a fault or a smaller capacitor.
    EXPECT_DOUBLE_EQ(results.Boards[0].Qc, 10);
    EXPECT_DOUBLE_EQ(results.Boards[0].QAfter, -4.9);
    ASSERT_EQ(results.Notes.size(), 1u);
    EXPECT_EQ(results.Notes[0],
              "配电箱“小”补偿10.00 kvar后无功功率为-4.90 kvar，已过补偿：请减小电容器分组容量。");
}

// With one board, no compensation and no transformer, a board is the main dialog's calculation:
// the same stored group results bit for bit, and totals that are its totals rounded.
TEST(LoadScheduleOneBoard, CalculatesItsGroupsAsTheMainDialogDoes) {
    LoadCalculation calc;
    for (const EquipmentGroup& g :
         {Group(37.5, 0.35, 0.65), Group(12.25, 0.8, 0.8), Group(7, 0.7, 1)})
        calc.AddGroup(std::make_unique<EquipmentGroup>(g));
    calc.GroupCount = 3;
    calc.Kt = 0.9;
    // Made before calc is calculated, so the board starts without results and the figures compared
    // below come from the schedule's own calculation.
    Board board = zelk::BoardOfCalculation(calc, "一");
    ASSERT_FALSE(calc.Calculate());
    const ReportTotals totals = calc.Totals();
    LoadSchedule schedule{{board}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault);
    for (std::size_t i = 0; i < 3; ++i) {
        const EquipmentGroup& mine = schedule.Boards[0].Groups[i];
        const EquipmentGroup& theirs = *calc.Groups[i];
        EXPECT_EQ(mine.Pjs, theirs.Pjs);
        EXPECT_EQ(mine.Qjs, theirs.Qjs);
        EXPECT_EQ(mine.Sjs, theirs.Sjs);
        EXPECT_EQ(mine.Ijs, theirs.Ijs);
    }
    const BoardResults& r = results.Boards[0];
    EXPECT_EQ(r.Kp, 0.9);
    EXPECT_EQ(r.Kq, 0.9);
    EXPECT_EQ(r.P, zelk::RoundTo2(totals.P));
    EXPECT_EQ(r.Q, zelk::RoundTo2(totals.Q));
    EXPECT_EQ(r.Capacity, zelk::RoundTo2(totals.Capacity));
    EXPECT_FALSE(r.HasTransformer);
}

TEST(LoadScheduleOneBoard, CountTimesUnitPowerGivesTheCapacity) {
    EquipmentGroup pumps = Group(0, 0.8, 0.8);
    pumps.Name = "水泵";
    // Count and unit power together replace Ps, which is 0 here: 3 × 7.5 = 22.5, and Pjs = 22.5 ×
    // 0.8 = 18. The new Ps is written into the schedule.
    pumps.Count = 3;
    pumps.UnitPower = 7.5;
    EquipmentGroup typed = Group(11, 0.8, 0.8);
    typed.Count = 2;  // a count without a unit power leaves the capacity as typed
    LoadSchedule schedule{{MakeBoard("泵房", {pumps, typed})}};
    ASSERT_FALSE(CalculateSchedule(schedule).Fault);
    EXPECT_EQ(schedule.Boards[0].Groups[0].Ps, 22.5);
    EXPECT_EQ(schedule.Boards[0].Groups[0].Pjs, 18);
    EXPECT_EQ(schedule.Boards[0].Groups[0].Name, "水泵");
    EXPECT_EQ(schedule.Boards[0].Groups[1].Ps, 11);
}

TEST(LoadScheduleOneBoard, SingleBoardCurrentFollowsItsPhase) {
    Board board = MakeBoard("单相", {Group(2.2, 1, 1)});
    board.Ue = zelk::kVoltageSinglePhase;
    // Voltage and phase are separate fields of a board, so the phase has to be set too for the
    // current to be 2.2 / 0.22 = 10, without the √3.
    board.PhaseMode = 1;
    EXPECT_DOUBLE_EQ(Calculated(board).I, 10);
}

// Two boards feed a main board: each fed group takes its sub-board's totals (after the sub-board's
// own compensation), with Ps = Pjs, Kx 1 and the resulting cosφ, and no demand factor again.
TEST(LoadScheduleTree, FedGroupsTakeTheSubBoardsTotals) {
    Board a = WorkshopLine();
    Board b = MakeBoard("照明箱", {Group(20, 0.9, 0.9)}, 0.9);
    b.Compensation = zelk::CompensationSettings{0.95, 1};
    EquipmentGroup toA = FedBy("车间干线");
    toA.Kx = 0.5;  // ignored: the sub-board's load is taken as it is
    Board main = MakeBoard("总配电箱", {toA, FedBy("照明箱"), Group(10, 1, 1)}, 0.9);
    // The main board stands first although it needs the other two, so the order in the list does
    // not decide the order of calculation. Results come back at the index of their board.
    LoadSchedule schedule{{main, a, b}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    const BoardResults& ra = results.Boards[1];
    const BoardResults& rb = results.Boards[2];
    const EquipmentGroup& fedA = schedule.Boards[0].Groups[0];
    EXPECT_EQ(fedA.Pjs, ra.P);
    EXPECT_EQ(fedA.Qjs, ra.Q);
    EXPECT_EQ(fedA.Sjs, ra.S);
    EXPECT_EQ(fedA.Ijs, ra.I);
    EXPECT_EQ(fedA.Ps, ra.P);
    EXPECT_EQ(fedA.Kx, 1);
    // The group's cosφ has two decimals where the board's own has three, 0.577. The loads are
    // therefore taken over directly: calculating them again from 0.58 would give a Qjs of 18.41
    // and not 18.55.
    EXPECT_DOUBLE_EQ(fedA.CosPhi, 0.58);  // 13.11 / 22.72
    const EquipmentGroup& fedB = schedule.Boards[0].Groups[1];
    EXPECT_TRUE(rb.Compensated);
    EXPECT_EQ(fedB.Qjs, rb.QAfter);
    EXPECT_EQ(fedB.Sjs, rb.SAfter);
    const BoardResults& rm = results.Boards[0];
    EXPECT_DOUBLE_EQ(rm.SumPjs, zelk::RoundTo2(ra.P + rb.P + 10));
    EXPECT_DOUBLE_EQ(rm.P, zelk::RoundTo2(0.9 * rm.SumPjs));
    EXPECT_TRUE(results.Notes.empty());
}

TEST(LoadScheduleTree, AnEmptySubBoardFeedsNoLoadWithAUsablePowerFactor) {
    LoadSchedule schedule{
        {MakeBoard("总", {FedBy("新箱"), Group(10, 1, 1)}), MakeBoard("新箱", {})}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    const EquipmentGroup& fed = schedule.Boards[0].Groups[0];
    EXPECT_EQ(fed.Pjs, 0);
    EXPECT_EQ(fed.Sjs, 0);
    EXPECT_EQ(fed.CosPhi, 1);  // a reader of the stored set alone can calculate with it
    // Without a load P / S has no value, and the board reports 0. The same 0 in the fed group
    // would be a power factor that Calculate refuses.
    EXPECT_EQ(results.Boards[1].CosPhi, 0);
    EXPECT_DOUBLE_EQ(results.Boards[0].P, 10);
}

TEST(LoadScheduleTree, ASourceThatNamesNoBoardKeepsTheGroupsLoadsAndSaysSo) {
    // The last four arguments are results already stored: Pjs 30, Qjs 22.5, Sjs 37.5 and Ijs
    // 56.98. They stay in use while the source cannot be found, so the sum is 30 + 10 = 40, and a
    // note says so instead of a fault.
    EquipmentGroup orphan(30, 1, 0.8, 0, 30, 22.5, 37.5, 56.98);
    orphan.Source = "已删除";
    LoadSchedule schedule{{MakeBoard("总", {orphan, Group(10, 1, 1)})}};
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault);
    EXPECT_EQ(schedule.Boards[0].Groups[0].Sjs, 37.5);
    EXPECT_DOUBLE_EQ(results.Boards[0].SumPjs, 40);
    ASSERT_EQ(results.Notes.size(), 1u);
    EXPECT_EQ(results.Notes[0],
              "配电箱“总”第1组所接的配电箱“已删除”不存在，该组沿用原有的计算负荷。");
}

TEST(LoadScheduleTree, AChainOfThousandsOfBoardsIsCalculatedFromTheBottom) {
    LoadSchedule schedule;
    // Following a chain this long by recursion would nest thousands of calls and could exhaust the
    // stack. Board i has 1 kW of its own and board i + 1 below it, and the last has none below, so
    // the load gathers to 20000 kW at the top.
    constexpr int kBoards = 20000;
    for (int i = 0; i < kBoards; ++i) {
        std::vector<EquipmentGroup> groups = {Group(1, 1, 1)};
        if (i + 1 < kBoards)
            groups.push_back(FedBy(std::to_string(i + 1)));
        schedule.Boards.push_back(MakeBoard(std::to_string(i), std::move(groups)));
    }
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    EXPECT_DOUBLE_EQ(results.Boards[0].P, kBoards);
}

struct RefusedCase {
    const char* name;
    LoadSchedule schedule;
    ScheduleFaultKind kind;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedSchedules : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSchedules, ChangeNothingAndNameTheBoards) {
    const RefusedCase& c = GetParam();
    // A copy, because the calculation writes into the schedule; the parameter stays as the
    // reference for comparing the groups below.
    LoadSchedule schedule = c.schedule;
    const zelk::ScheduleResults results = CalculateSchedule(schedule);
    EXPECT_EQ(results.Fault.What, c.kind);
    EXPECT_EQ(results.Fault.Message, c.message);
    EXPECT_TRUE(results.Boards.empty());
    for (std::size_t b = 0; b < schedule.Boards.size(); ++b) {
        for (std::size_t g = 0; g < schedule.Boards[b].Groups.size(); ++g)
            EXPECT_EQ(schedule.Boards[b].Groups[g].Pjs, c.schedule.Boards[b].Groups[g].Pjs);
    }
}

Board WithKp(Board b, double kp) {
    b.Kp = kp;
    return b;
}

Board WithTransformer(Board b, zelk::TransformerSettings t) {
    b.Transformer = t;
    return b;
}

Board WithVoltage(Board b, const char* ue) {
    b.Ue = ue;
    return b;
}

// Losses from data belong to one particular transformer, so its rating has to be given with them.
// RatedCapacity is left at its default here, which is refused; no size is chosen in its place.
zelk::TransformerSettings DataWithoutRating() {
    zelk::TransformerSettings t;
    t.LossesFromData = true;
    return t;
}

zelk::TransformerSettings ThreeUnits() {
    zelk::TransformerSettings t;
    t.Units = 3;
    return t;
}

// The path of a cycle starts and ends with the same board; in CycleAboveABoard the sound board D
// is listed first and stays out of it. TakenTwice is no cycle but is refused because the 1 kW of B
// would count twice in 总. The last two cases put the fault in the sub-board B, and the message
// names B and not the board above it. The voltage is checked even where a board has no group to
// use it.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedSchedules,
    ::testing::Values(
        RefusedCase{"Cycle",
                    {{MakeBoard("A", {FedBy("B"), Group(1, 1, 1)}), MakeBoard("B", {FedBy("C")}),
                      MakeBoard("C", {FedBy("A")})}},
                    ScheduleFaultKind::Cycle,
                    "配电箱之间不能循环供电：“A”→“B”→“C”→“A”。请改正各组所接的配电箱后再计算。"},
        RefusedCase{"CycleAboveABoard",
                    {{MakeBoard("D", {Group(1, 1, 1)}), MakeBoard("A", {FedBy("B"), FedBy("D")}),
                      MakeBoard("B", {FedBy("A")})}},
                    ScheduleFaultKind::Cycle,
                    "配电箱之间不能循环供电：“A”→“B”→“A”。请改正各组所接的配电箱后再计算。"},
        RefusedCase{"FeedsItself",
                    {{MakeBoard("A", {FedBy("A")})}},
                    ScheduleFaultKind::Cycle,
                    "配电箱之间不能循环供电：“A”→“A”。请改正各组所接的配电箱后再计算。"},
        RefusedCase{"TakenTwice",
                    {{MakeBoard("总", {FedBy("B"), FedBy("B")}), MakeBoard("B", {Group(1, 1, 1)})}},
                    ScheduleFaultKind::SharedBoard,
                    "配电箱“B”同时接在配电箱“总”第1组和配电箱“总”第2组：一个配电箱只能接在一处，"
                    "否则它的负荷会重复计算。"},
        RefusedCase{"SameName",
                    {{MakeBoard("A", {Group(1, 1, 1)}), MakeBoard("A", {Group(2, 1, 1)})}},
                    ScheduleFaultKind::Names,
                    "有两个配电箱都名为“A”，无法计算。"},
        RefusedCase{"Unnamed",
                    {{MakeBoard("", {Group(1, 1, 1)})}},
                    ScheduleFaultKind::Names,
                    "第1个配电箱没有名称，无法计算。"},
        RefusedCase{"ActiveFactorAboveOne",
                    {{WithKp(MakeBoard("A", {Group(1, 1, 1)}), 1.2)}},
                    ScheduleFaultKind::Settings,
                    "配电箱“A”的有功同时系数KΣp为1.2，须在0和1之间，无法计算。"},
        RefusedCase{"DataWithoutRating",
                    {{WithTransformer(MakeBoard("A", {Group(1, 1, 1)}), DataWithoutRating())}},
                    ScheduleFaultKind::Settings,
                    "配电箱“A”的变压器损耗按其参数计算，须给出这台变压器的额定容量Sr，无法计算。"},
        RefusedCase{"ThreeUnits",
                    {{WithTransformer(MakeBoard("A", {Group(1, 1, 1)}), ThreeUnits())}},
                    ScheduleFaultKind::Settings,
                    "配电箱“A”的变压器台数为3，须为1或2，无法计算。"},
        RefusedCase{"VoltageOfABoardWithoutGroups",
                    {{MakeBoard("总", {FedBy("B")}), WithVoltage(MakeBoard("B", {}), "-1")}},
                    ScheduleFaultKind::Calculation,
                    "配电箱“B”：额定电压Ue“-1”不是大于0的数值，无法计算。"},
        RefusedCase{"SubBoardGroupFault",
                    {{MakeBoard("总", {FedBy("B")}), MakeBoard("B", {Group(1, 1, 1.5)})}},
                    ScheduleFaultKind::Calculation,
                    "配电箱“B”：第1组设备的功率因数Cosφ为1.5，须大于0且不大于1，无法计算。"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A figure whose exact decimal ends in 5 at the third decimal, as a hand check or a spreadsheet's
// ROUND sees it, though its binary value lies just below the tie.
struct DecimalTie {
    const char* Name;
    double Kp;
    double SumPjs;
    double P;  // half away from zero, as written by hand
};

std::ostream& operator<<(std::ostream& out, const DecimalTie& tie) {
    return out << tie.Name;
}

class DecimalTies : public ::testing::TestWithParam<DecimalTie> {};

}  // namespace

TEST_P(DecimalTies, RoundAsAHandCheckDoes) {
    const DecimalTie& tie = GetParam();
    // With Kx 1 and cosφ 1 the group's Pjs is the figure itself, so P depends on one product and
    // its rounding.
    Board board = MakeBoard("配电箱", {Group(tie.SumPjs, 1, 1)});
    board.Kp = tie.Kp;
    board.Kq = tie.Kp;
    const BoardResults r = Calculated(board);
    EXPECT_DOUBLE_EQ(r.SumPjs, tie.SumPjs);
    EXPECT_DOUBLE_EQ(r.P, tie.P) << zelk::FormatFixed2(r.P);
}

// 0.95 × 26.30 is 24.985 on paper, but rounding the double as it stands would give 24.98 and not
// 24.99. 0.5 × 19.99 = 9.995 has to carry into 10.00, and 0.9 × 123.44 = 111.096 is no tie and
// shows that ordinary rounding still holds.
INSTANTIATE_TEST_SUITE_P(
    LoadSchedule, DecimalTies,
    ::testing::Values(DecimalTie{"BinaryBelowTheTie", 0.95, 26.30, 24.99},  // 24.98499…
                      DecimalTie{"ProductOffTheTie", 0.85, 10.10, 8.59},    // 8.584999999999999
                      DecimalTie{"CarryIntoAWholeNumber", 0.5, 19.99, 10.0},
                      DecimalTie{"NoTie", 0.9, 123.44, 111.10}),
    [](const ::testing::TestParamInfo<DecimalTie>& info) { return std::string(info.param.Name); });
