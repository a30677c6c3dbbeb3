// An equipment list as a load schedule: the rows of each board named in the list's 配电箱 column
// make that board, and every board feeds the main board (变电所低压母线), which also takes the rows
// that name no board or name it. A list without boards is the main board alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calc/load_schedule.h"
#include "lists/equipment_list.h"

namespace zelk {

// A simultaneity factor given for one board; an empty Board means the main board.
struct BoardFactor {
    std::string Board;  // UTF-8
    double Value = 1.0;
};

// What the schedule takes beyond the rows.
struct ListScheduleSettings {
    std::string Voltage = kVoltageThreePhase;
    double Kt = 1.0;  // every board's Kt, and its KΣp and KΣq where none is given for it
    std::vector<BoardFactor> Kp;
    std::vector<BoardFactor> Kq;
    // At the main board.
    std::optional<CompensationSettings> Compensation;
    std::optional<TransformerSettings> Transformer;
};

// Where a row of the list went: its board and its group there, both 0-based.
struct RowPlace {
    std::size_t Board = 0;
    std::size_t Group = 0;
};

struct ListSchedule {
    LoadSchedule Schedule;  // the boards in the order the list names them, the main board last
    std::vector<RowPlace> Places;  // one per row, in the list's order
    std::string Problem;  // UTF-8: a factor given for a board the list does not name; else empty
};

// Whether any row names a board: then the list is a schedule of boards. (Names, counts and unit
// powers alone the main dialog's calculation holds as well.)
bool RowsNameBoards(const std::vector<EquipmentRow>& rows);

// The schedule of the rows, not yet calculated.
ListSchedule ScheduleOfRows(const std::vector<EquipmentRow>& rows,
                            const ListScheduleSettings& settings);

}  // namespace zelk
