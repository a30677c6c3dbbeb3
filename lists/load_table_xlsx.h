// The load calculation table (负荷计算表) as a spreadsheet file: a title row, the header, a row per
// group with its inputs and stored results as numbers, and the totals row, whose loads are live
// formulas over the group rows and the Kt cell. It prints landscape, one page wide, with the
// title and header rows on every page and the page number in the footer.
#pragma once

#include <filesystem>
#include <vector>

#include "calc/load_calculation.h"
#include "calc/load_schedule.h"
#include "lists/list_fault.h"

namespace zelk {

enum class TablePaper { A4, A3 };

// The paper, landscape, of a table whose columns are `widths` characters wide (as spreadsheets
// count them): A4, or A3 where A4 would have to shrink the table to fit it across.
TablePaper LoadTablePaper(const std::vector<double>& widths);

// Writes the table of `calc` (its stored results; nothing is calculated here) as an XLSX file.
// An existing file is replaced only by a complete new one.
ListFault WriteLoadTableXlsx(const std::filesystem::path& path, const LoadCalculation& calc);

// The load schedule's table (负荷计算表) of a calculated schedule: the header 序号, 设备名称, 台数,
// Pe, Kx, cosφ, tanφ, Pjs, Qjs, Sjs, Ijs, then a block per board in the reports' order (every
// board after those it takes): its caption, its groups, the Σ row and the loads with KΣp/KΣq,
// its cosφ, and at the board that has them the compensation and the transformer as labelled
// rows. Groups are numbers as stored; a group fed by a board and every figure worked out from
// others is a live formula over those cells, rounded as the program rounds, with the program's
// figure as its cached result. It prints as the calculation's table. `results` is what
// CalculateSchedule returned, without a fault.
ListFault WriteScheduleXlsx(const std::filesystem::path& path, const LoadSchedule& schedule,
                            const ScheduleResults& results);

}  // namespace zelk
