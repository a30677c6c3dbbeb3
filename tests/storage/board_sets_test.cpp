/*
 * Checks how a schedule of boards is stored in the parameter tree and read back from it. Most
 * tests take the calculated sample from TwoLevels, store it from its top board down, change the
 * schedule or the tree, and read again by the top board's name. Names are UTF-8 in the schedule
 * but GBK in the tree, so keys and paths are converted on the way. Other tests hold the format to
 * that of the plain parameter sets in both directions. The last group checks that a refused
 * schedule leaves the tree untouched.
 */
#include "storage/board_sets.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gbk_codec.h"
#include "platform/number_text.h"
#include "storage/oxlin_dp_data.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ReadFile;
using storage_test::ScratchDir;
using zelk::Board;
using zelk::LoadSchedule;
using Kind = zelk::ParameterSetFaultKind;

// For keys and paths of the tree. Only the converted text is used, so it is meant for names GBK
// can hold.
std::string Gbk(const std::string& utf8) {
    return zelk::Utf8ToGbk(utf8).Text;
}

// Ps is left at 0 because the calculation derives it from count and unit power: 10 lathes of 5 kW
// give 50. The results stay 0 until then too.
EquipmentGroup Named(const std::string& name, int count, double unitPower, double kx,
                     double cosPhi) {
    EquipmentGroup g(0, kx, cosPhi, 0, 0, 0, 0, 0);
    g.Name = name;
    g.Count = count;
    g.UnitPower = unitPower;
    return g;
}

// Source ties the group to its sub-board. The load stays 0 until CalculateSchedule fills in that
// board's totals.
EquipmentGroup FedBy(const std::string& board) {
    EquipmentGroup g(0, 1, 1, 0, 0, 0, 0, 0);
    g.Name = board;
    g.Source = board;
    return g;
}

// A two-level schedule, calculated: two distribution boards feed the substation's busbar, which
// has its own group, separate factors, compensation and a transformer.
LoadSchedule TwoLevels() {
    Board workshop;
    workshop.Name = "一车间";
    workshop.Kt = 0.9;
    workshop.Kp = 0.95;
    workshop.Kq = 0.97;
    workshop.Groups = {Named("车床", 10, 5, 0.2, 0.5), Named("风机", 2, 1.5, 0.8, 0.8)};
    Board lighting;
    lighting.Name = "照明箱";
    lighting.Groups = {Named("荧光灯", 40, 0.04, 0.9, 0.9)};
    Board busbar;
    busbar.Name = "变电所低压母线";
    busbar.Kt = 0.9;
    busbar.Kq = 0.95;
    busbar.Groups = {FedBy("一车间"), FedBy("照明箱"), Named("水泵", 3, 7.5, 0.8, 0.8)};
    busbar.Compensation = zelk::CompensationSettings{0.95, 5};
    zelk::TransformerSettings t;
    t.ActiveLossCoefficient = 0.015;
    t.ReactiveLossCoefficient = 0.06;
    t.RatedCapacity = 100;
    t.Units = 2;
    busbar.Transformer = t;
    // The tests rely on this order: 0 is the busbar, 1 the workshop, 2 the lighting board. The
    // busbar must come first because StoreAll takes the first board as the top one.
    LoadSchedule schedule{{busbar, workshop, lighting}};
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_FALSE(results.Fault) << results.Fault.Message;
    return schedule;
}

// Returns void so that ASSERT can be used. A failure ends only this helper; the calling test goes
// on.
void StoreAll(const LoadSchedule& schedule, COxlinDpData& root) {
    const zelk::ParameterSetFault fault =
        zelk::StoreBoards(schedule, schedule.Boards.front().Name, root);
    ASSERT_FALSE(fault) << fault.Message;
}

// Checks the fault only. Notes about sub-boards are left for the caller, because several tests
// expect them.
zelk::BoardsRead ReadAll(const COxlinDpData& root, const std::string& utf8Name) {
    zelk::BoardsRead read = zelk::ReadBoards(root, Gbk(utf8Name));
    EXPECT_FALSE(read.Fault) << read.Fault.Message;
    return read;
}

// The tree as the data file holds it.
std::string FileBytes(const COxlinDpData& tree) {
    ScratchDir dir;
    const std::string path = (dir / "t.Oxd").string();
    EXPECT_FALSE(zelk::WriteParameterFile(path, tree));
    return ReadFile(path);
}

// Compares inputs and results exactly. Name, source, count and unit power are left out, so tests
// that care about them check them separately.
void ExpectSameGroup(const EquipmentGroup& a, const EquipmentGroup& b) {
    EXPECT_EQ(a.Ps, b.Ps);
    EXPECT_EQ(a.Kx, b.Kx);
    EXPECT_EQ(a.CosPhi, b.CosPhi);
    EXPECT_EQ(a.Phase, b.Phase);
    EXPECT_EQ(a.Pjs, b.Pjs);
    EXPECT_EQ(a.Qjs, b.Qjs);
    EXPECT_EQ(a.Sjs, b.Sjs);
    EXPECT_EQ(a.Ijs, b.Ijs);
}

// Values as the stored texts give them: two decimals.
EquipmentGroup AsStored(const EquipmentGroup& g) {
    // Only the inputs are rounded, so a Kx of 0.333 would become 0.33. The results go in as they
    // are, and the new group has no name, source, count or unit power.
    EquipmentGroup s(zelk::RoundTo2(g.Ps), zelk::RoundTo2(g.Kx), zelk::RoundTo2(g.CosPhi), g.Phase,
                     g.Pjs, g.Qjs, g.Sjs, g.Ijs);
    return s;
}

TEST(BoardSets, AReaderOfTheSchemaAloneReadsABoardAsBefore) {
    const LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    // Through the data file, with nothing but the parameter sets' reader.
    ScratchDir dir;
    const std::string path = (dir / "ZELK.Oxd").string();
    ASSERT_FALSE(zelk::WriteParameterFile(path, tree));
    COxlinDpData read;
    ASSERT_FALSE(zelk::ReadParameterFile(path, read));
    zelk::StoredSetRead set = zelk::ReadParameterSet(read, Gbk("变电所低压母线"));
    ASSERT_FALSE(set.Fault) << set.Fault.Message;
    const Board& busbar = schedule.Boards[0];
    EXPECT_EQ(set.Set.GroupCount, 3);
    EXPECT_EQ(set.Set.Ue, "0.38");
    EXPECT_EQ(set.Set.Kt, 0.9);
    for (std::size_t g = 0; g < 3; ++g)
        ExpectSameGroup(*set.Set.Groups[g], AsStored(busbar.Groups[g]));
    // A fed group holds its sub-board's totals, with Ps = Pjs and Kx 1: recalculated by the main
    // dialog alone it gives the same active load, and the reactive load as far as a two-decimal
    // power factor gives it (0.58 for 13.11 kW over 22.72 kVA: 18.36 kvar for 18.55).
    const EquipmentGroup& fed = *set.Set.Groups[0];
    EXPECT_EQ(fed.Ps, fed.Pjs);
    EXPECT_EQ(fed.Kx, 1);
    EXPECT_GT(fed.CosPhi, 0);
    LoadCalculation calc;
    zelk::ApplyStoredSet(std::move(set.Set), calc);
    ASSERT_FALSE(calc.Calculate());
    EXPECT_EQ(calc.Groups[0]->Pjs, fed.Pjs);
    // The tolerance is 2 percent, about 0.37 kvar for 18.55, which leaves room for the 0.19 lost
    // through the rounded power factor.
    EXPECT_NEAR(calc.Groups[0]->Qjs, busbar.Groups[0].Qjs, 0.02 * busbar.Groups[0].Qjs);
}

// The names directly under a path, in the tree's order and turned back into UTF-8. An empty path
// stands for the root, whose names are the boards.
std::vector<std::string> KeysAt(COxlinDpData& root, const std::string& utf8Path) {
    std::vector<std::string> keys;
    for (const std::string& key : root.GetSubValueFromPath(0, Gbk(utf8Path).c_str())->SubKeys)
        keys.push_back(zelk::GbkToUtf8(key).Text);
    return keys;
}

// The new values' nodes are part of the file format: other programs of the suite read them.
TEST(BoardSets, NewValuesStandInTheseNodes) {
    const LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    // The expected names are in ascending order of their GBK bytes, digits first, and a new node
    // has to be entered at that place. A value that is not set leaves no node: the busbar has no
    // separate active factor, group 1 no count, group 3 no sub-board. A transformer, by contrast,
    // writes all ten of its nodes although TwoLevels sets only four of the values.
    EXPECT_EQ(KeysAt(tree, ""), (std::vector<std::string>{"变电所低压母线", "一车间", "照明箱"}));
    EXPECT_EQ(KeysAt(tree, "变电所低压母线"),
              (std::vector<std::string>{
                  "1", "2", "3", "变压器额定容量", "变压器负荷率上限", "变压器负载损耗",
                  "变压器空载电流", "变压器空载损耗", "变压器损耗算法", "变压器台数",
                  "变压器无功损耗系数", "变压器有功损耗系数", "变压器阻抗电压", "补偿目标功率因数",
                  "电容器分组容量", "额定电压", "设备组数", "同时系数", "无功同时系数"}));
    EXPECT_EQ(
        KeysAt(tree, "变电所低压母线\\1"),
        (std::vector<std::string>{"功率因数", "计算电流", "容量", "设备名称", "视在负荷",
                                  "无功负荷", "下级配电箱", "需用系数", "用电设备", "有功负荷"}));
    EXPECT_EQ(KeysAt(tree, "变电所低压母线\\3"),
              (std::vector<std::string>{"单台功率", "功率因数", "计算电流", "容量", "设备名称",
                                        "视在负荷", "台数", "无功负荷", "需用系数", "用电设备",
                                        "有功负荷"}));
}

TEST(BoardSets, ABoardWithoutNewValuesIsStoredByteForByteAsTheMainDialogStoresIt) {
    LoadCalculation calc;
    // The Kx of 0.333 has a third decimal and this group is single-phase, so both ways of storing
    // must also agree on rounding and phase.
    calc.AddGroup(std::make_unique<EquipmentGroup>(12.5, 0.333, 0.8, 1, 4.16, 3.12, 5.2, 7.9));
    calc.AddGroup(std::make_unique<EquipmentGroup>(7, 0.7, 1, 0, 4.9, 0, 4.9, 7.44));
    calc.GroupCount = 2;
    calc.Kt = 0.95;
    COxlinDpData bySet;
    ASSERT_FALSE(zelk::StoreParameterSet(calc, bySet, Gbk("车间")));
    COxlinDpData byBoard;
    // The board takes its name in UTF-8, while StoreParameterSet above takes the key in GBK; both
    // must end at the same key.
    ASSERT_FALSE(zelk::StoreBoard(zelk::BoardOfCalculation(calc, "车间"), byBoard));
    EXPECT_EQ(FileBytes(byBoard), FileBytes(bySet));
}

TEST(BoardSets, StoredAndReadBackGiveEveryValueAndTheSameResults) {
    LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    const zelk::BoardsRead read = ReadAll(tree, "变电所低压母线");
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(read.Notes.empty()) << read.Notes.front();
    ASSERT_EQ(read.Schedule.Boards.size(), 3u);
    const Board& busbar = read.Schedule.Boards[0];
    EXPECT_EQ(busbar.Name, "变电所低压母线");
    // A factor that was not stored comes back as no value, not as 1 or as a copy of Kt.
    EXPECT_EQ(busbar.Kp, std::nullopt);
    EXPECT_EQ(busbar.Kq, 0.95);
    ASSERT_TRUE(busbar.Compensation);
    EXPECT_EQ(busbar.Compensation->TargetCosPhi, 0.95);
    EXPECT_EQ(busbar.Compensation->CapacitorStep, 5);
    ASSERT_TRUE(busbar.Transformer);
    EXPECT_EQ(busbar.Transformer->ActiveLossCoefficient, 0.015);
    EXPECT_EQ(busbar.Transformer->ReactiveLossCoefficient, 0.06);
    EXPECT_EQ(busbar.Transformer->RatedCapacity, 100);
    EXPECT_EQ(busbar.Transformer->Units, 2);
    EXPECT_FALSE(busbar.Transformer->LossesFromData);
    EXPECT_EQ(busbar.Groups[0].Source, "一车间");
    EXPECT_EQ(busbar.Groups[2].Name, "水泵");
    EXPECT_EQ(busbar.Groups[2].Count, 3);
    EXPECT_EQ(busbar.Groups[2].UnitPower, 7.5);
    const Board* workshop = read.Schedule.Find("一车间");
    ASSERT_NE(workshop, nullptr);
    EXPECT_EQ(workshop->Kp, 0.95);
    EXPECT_EQ(workshop->Groups[0].Name, "车床");
    EXPECT_FALSE(workshop->Compensation);
    EXPECT_FALSE(workshop->Transformer);
    // The results read back are those calculated before storing.
    LoadSchedule again = read.Schedule;
    const zelk::ScheduleResults recalculated = zelk::CalculateSchedule(again);
    ASSERT_FALSE(recalculated.Fault);
    ASSERT_EQ(read.Results.Boards.size(), 3u);
    const zelk::BoardResults& stored = read.Results.Boards[0];
    const zelk::BoardResults& fresh = recalculated.Boards[0];
    EXPECT_EQ(stored.P, fresh.P);
    EXPECT_EQ(stored.QAfter, fresh.QAfter);
    EXPECT_EQ(stored.HvS, fresh.HvS);
    EXPECT_EQ(stored.LoadRate, fresh.LoadRate);
}

// 0.35 would survive rounding to two decimals, but 0.775 here and 0.015 in the test above would
// not. These values therefore must not go through the two-decimal texts used for a group's inputs.
TEST(BoardSets, TransformerDataAreStoredExactly) {
    LoadSchedule schedule = TwoLevels();
    zelk::TransformerSettings& t = *schedule.Boards[0].Transformer;
    t.LossesFromData = true;
    t.NoLoadLoss = 0.81;
    t.LoadLoss = 6.2;
    t.NoLoadCurrentPercent = 0.35;
    t.ImpedanceVoltagePercent = 4.5;
    t.LoadRateLimit = 0.775;
    COxlinDpData tree;
    StoreAll(schedule, tree);
    // Takes a copy, because the result of ReadAll is gone at the end of this statement.
    const Board busbar = ReadAll(tree, "变电所低压母线").Schedule.Boards[0];
    ASSERT_TRUE(busbar.Transformer);
    EXPECT_TRUE(busbar.Transformer->LossesFromData);
    EXPECT_EQ(busbar.Transformer->NoLoadLoss, 0.81);
    EXPECT_EQ(busbar.Transformer->LoadLoss, 6.2);
    EXPECT_EQ(busbar.Transformer->NoLoadCurrentPercent, 0.35);
    EXPECT_EQ(busbar.Transformer->ImpedanceVoltagePercent, 4.5);
    EXPECT_EQ(busbar.Transformer->LoadRateLimit, 0.775);
}

// Stores the board a second time into the same tree. The nodes of values it no longer has must be
// deleted; if they were merely skipped, the old ones would come back on reading. The last check
// makes sure that the deletion spares what the board still has.
TEST(BoardSets, StoringAnewRemovesWhatTheBoardNoLongerHas) {
    LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    Board& busbar = schedule.Boards[0];
    busbar.Kq.reset();
    busbar.Compensation.reset();
    busbar.Transformer.reset();
    busbar.Groups[2].Name.clear();
    busbar.Groups[2].Count.reset();
    busbar.Groups[2].UnitPower.reset();
    ASSERT_FALSE(zelk::StoreBoard(busbar, tree));
    const Board read = ReadAll(tree, "变电所低压母线").Schedule.Boards[0];
    EXPECT_FALSE(read.Kq);
    EXPECT_FALSE(read.Compensation);
    EXPECT_FALSE(read.Transformer);
    EXPECT_EQ(read.Groups[2].Name, "");
    EXPECT_FALSE(read.Groups[2].Count);
    EXPECT_FALSE(read.Groups[2].UnitPower);
    EXPECT_EQ(read.Groups[0].Source, "一车间");
}

TEST(BoardSets, ReadingTakesTheFedGroupsFromTheStoredSubBoards) {
    LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    // The lighting board is changed and stored alone; the busbar's set still holds its old load.
    Board& lighting = schedule.Boards[2];
    lighting.Groups[0].UnitPower = 0.1;
    // The calculation runs on a schedule holding a copy of this one board, so the busbar keeps the
    // results it had when it was stored.
    LoadSchedule alone{{lighting}};
    ASSERT_FALSE(zelk::CalculateSchedule(alone).Fault);
    ASSERT_FALSE(zelk::StoreBoard(alone.Boards[0], tree));
    const zelk::BoardsRead read = ReadAll(tree, "变电所低压母线");
    // Boards come back in the order of the busbar's groups, the top board first, which puts the
    // lighting board at index 2.
    const zelk::BoardResults& lightingTotals = read.Results.Boards.at(2);
    // The new load is 40 × 0.1 × 0.9 = 3.6 kW, where the busbar's stored group still says 40 ×
    // 0.04 × 0.9 = 1.44. Reading must give the new one.
    EXPECT_EQ(lightingTotals.P, zelk::RoundTo2(40 * 0.1 * 0.9));
    const Board& busbar = read.Schedule.Boards[0];
    EXPECT_EQ(busbar.Groups[1].Pjs, lightingTotals.P);
    EXPECT_EQ(busbar.Groups[1].Sjs, lightingTotals.SAfter);
    // The own group keeps its stored results.
    ExpectSameGroup(busbar.Groups[2], AsStored(schedule.Boards[0].Groups[2]));
}

// A missing sub-board is no fault: the rest is read and a note tells of the gap. The note counts
// groups from 1, so 第2组 is Groups[1].
TEST(BoardSets, AMissingSubBoardIsNamedAndItsGroupKeepsTheStoredLoad) {
    const LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    ASSERT_EQ(tree.DeleteSubKey(Gbk("照明箱").c_str()), 1);
    const zelk::BoardsRead read = ReadAll(tree, "变电所低压母线");
    ASSERT_EQ(read.Schedule.Boards.size(), 2u);
    ASSERT_EQ(read.Notes.size(), 1u);
    EXPECT_EQ(read.Notes[0],
              "配电箱“变电所低压母线”第2组所接的配电箱“照明箱”不存在，该组沿用原有的计算负荷。");
    ExpectSameGroup(read.Schedule.Boards[0].Groups[1], AsStored(schedule.Boards[0].Groups[1]));
}

TEST(BoardSets, ASubBoardThatCannotBeReadIsNamedWithItsReason) {
    const LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    // One required node is taken from the lighting board's first group, which makes the whole
    // board unreadable.
    ASSERT_EQ(tree.DeleteSubKey(Gbk("照明箱\\1\\容量").c_str()), 1);
    const zelk::BoardsRead read = ReadAll(tree, "变电所低压母线");
    // The first note gives the reason the board could not be read, the second what that means for
    // the group fed by it.
    ASSERT_EQ(read.Notes.size(), 2u);
    EXPECT_EQ(read.Notes[0], "参数“照明箱”不完整：缺少“1\\容量”，无法读入。");
    EXPECT_EQ(read.Notes[1],
              "配电箱“变电所低压母线”第2组所接的配电箱“照明箱”不存在，该组沿用原有的计算负荷。");
    ExpectSameGroup(read.Schedule.Boards[0].Groups[1], AsStored(schedule.Boards[0].Groups[1]));
}

TEST(BoardSets, StoredBoardsThatFeedEachOtherRoundAreReadWithTheirStoredLoads) {
    LoadSchedule schedule = TwoLevels();
    // Closes a ring: the busbar takes the lighting board, which now takes the busbar. Storing
    // accepts this, as it does not calculate.
    schedule.Boards[2].Groups.push_back(FedBy("变电所低压母线"));
    COxlinDpData tree;
    StoreAll(schedule, tree);
    const zelk::BoardsRead read = ReadAll(tree, "变电所低压母线");
    // Each board of the ring is read once, so reading comes to an end.
    ASSERT_EQ(read.Schedule.Boards.size(), 3u);
    ASSERT_EQ(read.Notes.size(), 1u);
    EXPECT_EQ(read.Notes[0],
              "配电箱之间不能循环供电：“变电所低压母线”→“照明箱”→“变电所低压母线”。"
              "请改正各组所接的配电箱后再计算。各组沿用保存的计算负荷。");
    ExpectSameGroup(read.Schedule.Boards[0].Groups[1], AsStored(schedule.Boards[0].Groups[1]));
}

// Two values disagree after the main dialog has saved: the capacity is 30, but 3 × 7.5 gives 22.5.
// Reading must drop the unit power, or the next calculation would put 22.5 back.
TEST(BoardSets, ACapacityChangedByTheMainDialogStandsOverTheUnitPower) {
    const LoadSchedule schedule = TwoLevels();
    COxlinDpData tree;
    StoreAll(schedule, tree);
    // The main dialog reads the set, changes the pumps' capacity and saves it.
    zelk::StoredSetRead set = zelk::ReadParameterSet(tree, Gbk("变电所低压母线"));
    LoadCalculation calc;
    zelk::ApplyStoredSet(std::move(set.Set), calc);
    calc.Groups[2]->Ps = 30;
    // Saving the plain set must leave the nodes it has no field for, since the name and count are
    // still expected below.
    ASSERT_FALSE(zelk::StoreParameterSet(calc, tree, Gbk("变电所低压母线")));
    zelk::BoardsRead read = ReadAll(tree, "变电所低压母线");
    // A reference into the schedule that was read, so the last check sees what the calculation
    // made of the group.
    EquipmentGroup& pumps = read.Schedule.Boards[0].Groups[2];
    EXPECT_EQ(pumps.Name, "水泵");
    EXPECT_EQ(pumps.Count, 3);
    EXPECT_FALSE(pumps.UnitPower);
    ASSERT_FALSE(zelk::CalculateSchedule(read.Schedule).Fault);
    EXPECT_EQ(pumps.Ps, 30);
}

TEST(BoardSets, EverySetOfADataFileWrittenTodayReadsAsItsSet) {
    COxlinDpData tree;
    ASSERT_FALSE(zelk::ReadParameterFile(std::string(ZELK_TEST_FIXTURES) + "/ZELK.Oxd", tree));
    // Without this an empty tree would pass, because the loop would have nothing to check.
    ASSERT_GT(tree.SubKeyCount, 0);
    for (const std::string& key : tree.SubKeys) {
        SCOPED_TRACE(zelk::SetNameOfKey(key));
        const zelk::StoredSetRead set = zelk::ReadParameterSet(tree, key);
        const zelk::BoardsRead read = zelk::ReadBoards(tree, key);
        // Both readers must agree on failure too; a set that neither can read has nothing further
        // to compare.
        ASSERT_EQ(static_cast<bool>(read.Fault), static_cast<bool>(set.Fault));
        if (set.Fault)
            continue;
        EXPECT_TRUE(read.Notes.empty());
        // A set without sub-boards becomes a schedule of one board.
        ASSERT_EQ(read.Schedule.Boards.size(), 1u);
        const Board& board = read.Schedule.Boards[0];
        EXPECT_EQ(board.Ue, set.Set.Ue);
        EXPECT_EQ(board.Kt, set.Set.Kt);
        EXPECT_FALSE(board.Kp || board.Kq || board.Compensation || board.Transformer);
        ASSERT_EQ(board.Groups.size(), set.Set.Groups.size());
        for (std::size_t g = 0; g < board.Groups.size(); ++g) {
            ExpectSameGroup(board.Groups[g], *set.Set.Groups[g]);
            EXPECT_EQ(board.Groups[g].Name, "");
            EXPECT_EQ(board.Groups[g].Source, "");
        }
    }
}

// One way to spoil the sample schedule and the fault it must cause. The change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct RefusedCase {
    const char* name;
    void (*change)(LoadSchedule&);
    Kind kind;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedBoards : public ::testing::TestWithParam<RefusedCase> {};

// Every board is checked before any is stored: the tree stays as it was.
TEST_P(RefusedBoards, LeaveTheTreeUnchanged) {
    const RefusedCase& c = GetParam();
    LoadSchedule schedule = TwoLevels();
    c.change(schedule);
    COxlinDpData tree;
    // The tree gets an unrelated board first, so that unchanged means more than still empty.
    Board other;
    other.Name = "其他";
    other.Groups.push_back(EquipmentGroup(1, 1, 1, 0, 1, 0, 1, 1.52));
    ASSERT_FALSE(zelk::StoreBoard(other, tree));
    const std::string before = FileBytes(tree);
    // The top board is named by a fixed text and not taken from the schedule, which lets the last
    // case ask for a board that no longer exists.
    const zelk::ParameterSetFault fault = zelk::StoreBoards(schedule, "变电所低压母线", tree);
    EXPECT_EQ(fault.What, c.kind);
    EXPECT_EQ(fault.Message, c.message);
    EXPECT_EQ(FileBytes(tree), before);
}

// Two of these faults sit in the lighting board, the last of the three. Storing board by board
// would have written the others by the time they were noticed.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedBoards,
    ::testing::Values(
        RefusedCase{"NameGbkCannotHold",
                    [](LoadSchedule& s) { s.Boards[2].Groups[0].Name = "灯😀"; }, Kind::Conversion,
                    "配电箱“照明箱”第1组设备名称中的字符“😀”无法以 GBK "
                    "编码保存。参数没有保存，参数文件保持不变。"},
        RefusedCase{"SubBoardWithoutGroups", [](LoadSchedule& s) { s.Boards[1].Groups.clear(); },
                    Kind::GroupCount, "配电箱“一车间”有0组设备，须在1和32764之间，无法保存。"},
        RefusedCase{"BoardNameWithSeparator",
                    [](LoadSchedule& s) {
                        // Name and Source change together, so the busbar still finds its sub-board
                        // and the refusal is for the name itself.
                        s.Boards[2].Name = "照明\\箱";
                        s.Boards[0].Groups[1].Source = "照明\\箱";
                    },
                    Kind::Name, "名称中不能有“\\”：它在参数文件中分隔名称的各级。"},
        RefusedCase{"NoSuchTop", [](LoadSchedule& s) { s.Boards[0].Name = "别的"; }, Kind::FindSet,
                    "没有名为“变电所低压母线”的配电箱，无法保存。"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
