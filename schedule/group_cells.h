// The cells of the load schedule's table of groups: what each column shows of a group, and the
// rules by which a typed or pasted text becomes a group's value. The rules are the main dialog's
// field rules with its messages; a text they refuse never reaches the group. No windows here.
#pragma once

#include <string>
#include <string_view>

#include "calc/load_calculation.h"

namespace zelk {

// The columns, left to right.
enum class GroupColumn : int {
    Number,     // 序号, the group's 1-based place
    Name,       // 设备名称
    Count,      // 台数
    UnitPower,  // 单台功率
    Ps,
    Kx,
    CosPhi,
    Phase,  // 三相 / 单相
    TanPhi,
    Pjs,
    Qjs,
    Sjs,
    Ijs,
};
inline constexpr int kGroupColumnCount = 13;

// The column's header text (UTF-8), as the load table and the equipment lists name it, so that a
// range copied with its header reads back through the list reader.
const char* GroupColumnTitle(GroupColumn column);
// True for the inputs a user types; 序号, tanφ and the results are calculated.
bool IsInputColumn(GroupColumn column);

// What a cell shows: inputs as the main dialog's fields show a number (up to 15 digits), an
// empty 台数 or 单台功率 as nothing, results with two decimals, tanφ as the schedule shows it.
// `number` is the group's 1-based place; `phaseMode` the calculation's (a single-phase
// calculation shows every group 单相).
std::string GroupCellText(const EquipmentGroup& group, GroupColumn column, int number,
                          int phaseMode);

// Enters a typed or pasted text into an input cell of `group`. Accepted: the group holds the
// value and the result is empty; with both 台数 and 单台功率 given, Ps becomes their product, and
// a Ps typed over them leaves 单台功率 empty. Refused: the group is unchanged and the result is the
// message (UTF-8) in the main dialog's words. `phaseMode` 1 (0.22 kV) allows only 单相.
std::string EnterGroupCell(EquipmentGroup& group, GroupColumn column, std::string_view text,
                           int phaseMode);

// Empties an input cell: a text or an optional value goes, a number becomes a new group's (Ps 0,
// Kx 1, cosφ 1, 三相). A Ps emptied no longer follows the units.
void ClearGroupCell(EquipmentGroup& group, GroupColumn column);

}  // namespace zelk
