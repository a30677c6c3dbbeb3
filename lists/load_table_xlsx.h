// The load calculation table (负荷计算表) as a spreadsheet file: a title row, the header, a row per
// group with its inputs and stored results as numbers, and the totals row, whose loads are live
// formulas over the group rows and the Kt cell.
#pragma once

#include <filesystem>

#include "calc/load_calculation.h"
#include "lists/list_fault.h"

namespace zelk {

// Writes the table of `calc` (its stored results; nothing is calculated here) as an XLSX file.
// An existing file is replaced only by a complete new one.
ListFault WriteLoadTableXlsx(const std::filesystem::path& path, const LoadCalculation& calc);

}  // namespace zelk
