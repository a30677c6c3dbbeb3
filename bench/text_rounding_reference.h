// The calculation as the formulas define it, rounding each stored result by writing it with
// snprintf("%.2f") and reading it back with strtod. The benchmarks measure the program against it
// and the check mode compares the program's results with it value for value.
#pragma once

#include <string>
#include <vector>

#include "calc/load_calculation.h"

namespace zelk::bench {

// "%.2f" written by the C library, and read back (the C locale is assumed).
std::string ReferenceFixed2(double value);
double ReferenceRoundTo2(double value);

struct ReferenceResults {
    std::vector<EquipmentGroup> Groups;  // inputs as given, results rounded by text
    ReportTotals Totals;
};

// Every group's rounded results and the totals over them, from the inputs of calc.
ReferenceResults ReferenceCalculate(const LoadCalculation& calc);

}  // namespace zelk::bench
