// The load schedule's figures as its reports print them: the order of the boards, and each
// board's totals, compensation and transformer as labelled figures with their units. The text
// report, the printed schedule and `zelk calc` print these same texts, so that all of them agree.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/load_schedule.h"

namespace zelk {

// The main board of a schedule, as lists and the command line name it.
inline constexpr const char* kMainBoardName = "变电所低压母线";

// One labelled figure: "有功计算负荷P" "13.10" "kW". Value is written as the results are rounded:
// powers and currents with two decimals, cosφ and β with three, tanφ with four.
struct ScheduleFigure {
    std::string Label;
    std::string Value;
    std::string Unit;  // empty for a pure number
};

// The boards in the order the reports print them: every board after the boards it takes, the
// boards that no group takes last, each in the schedule's order otherwise. A schedule that
// CalculateSchedule accepted has no cycle; every board appears once.
std::vector<std::size_t> BoardsInReportOrder(const LoadSchedule& schedule);

// The caption of a board's block: "配电箱：AP1（额定电压Ue=0.38kV，三相）".
std::string BoardCaption(const Board& board);

// A board's totals: ΣPe, ΣPjs, ΣQjs, KΣp, KΣq, P, Q, S, I and cosφ.
std::vector<ScheduleFigure> BoardTotalFigures(const BoardResults& results);
// The compensation of a board that has one: tanφ1, the target, tanφ2, Qc needed and chosen, and
// Q, S, I and cosφ after it. Empty without compensation.
std::vector<ScheduleFigure> CompensationFigures(const Board& board, const BoardResults& results);
// The transformer of a board that has one: the rating chosen and the load rate, the losses and
// the 10 kV side. Empty without a transformer.
std::vector<ScheduleFigure> TransformerFigures(const Board& board, const BoardResults& results);

// The table of a board's groups as the reports print it: 序号, 设备名称, 台数, Pe, Kx, cosφ, tanφ,
// Pjs, Qjs, Sjs, Ijs; each row one text per column, empty where the row has none.
inline constexpr std::size_t kScheduleColumns = 11;
inline constexpr std::size_t kScheduleNameColumn = 1;
using ScheduleRow = std::array<std::string, kScheduleColumns>;
// The two heading rows: the names, then the symbols with their units.
ScheduleRow ScheduleHeadingRow();
ScheduleRow ScheduleUnitRow();
// A group's row; index counts from 0, the row shows index + 1. A group that takes a sub-board's
// load and has no name of its own shows that board's name.
ScheduleRow ScheduleGroupRow(std::size_t index, const EquipmentGroup& group);
// The name a group's row shows.
std::string ScheduleGroupName(const EquipmentGroup& group);
// The subtotal rows below the groups: Σ, then the calculation load with KΣp and KΣq.
ScheduleRow ScheduleSumRow(const BoardResults& results);
ScheduleRow ScheduleLoadRow(const BoardResults& results);

// "%.3f" and "%.4f".
std::string FormatFixed3(double value);
std::string FormatFixed4(double value);

}  // namespace zelk
