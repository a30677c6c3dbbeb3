// The load calculation table (负荷计算表) as a spreadsheet file: a title row, the header, a row per
// group with its inputs and stored results as numbers, and the totals row, whose loads are live
// formulas over the group rows and the Kt cell. It prints landscape, one page wide, with the
// title and header rows on every page and the page number in the footer.
#pragma once

#include <filesystem>
#include <vector>

#include "calc/load_calculation.h"
#include "lists/list_fault.h"

namespace zelk {

enum class TablePaper { A4, A3 };

// The paper, landscape, of a table whose columns are `widths` characters wide (as spreadsheets
// count them): A4, or A3 where A4 would have to shrink the table to fit it across.
TablePaper LoadTablePaper(const std::vector<double>& widths);

// Writes the table of `calc` (its stored results; nothing is calculated here) as an XLSX file.
// An existing file is replaced only by a complete new one.
ListFault WriteLoadTableXlsx(const std::filesystem::path& path, const LoadCalculation& calc);

}  // namespace zelk
