// The load calculation table (负荷计算表) as a spreadsheet file: a title row, the header, a row per
// group with its inputs and stored results as numbers, and the totals row, whose loads are live
// formulas over the group rows and the Kt cell.
#pragma once

#include <filesystem>
#include <string>

#include "calc/load_calculation.h"
#include "lists/list_fault.h"

namespace zelk {

// Writes the table of `calc` (its stored results; nothing is calculated here) as an XLSX file.
// An existing file is replaced only by a complete new one.
// The spreadsheet library is opened at the first table, not at start-up; where it cannot be
// opened, the fault says so and names it.
ListFault WriteLoadTableXlsx(const std::filesystem::path& path, const LoadCalculation& calc);

// For tests: the library file that the next table opens in place of the installed one (a name
// that cannot be opened stands for a system without it); empty for the installed one again.
void UseXlsxLibraryForTesting(std::string file);

}  // namespace zelk
