// The sentence that tells the user why a calculation cannot be done: the main dialog shows it in
// a message, the command line prints it. One wording for both.
#pragma once

#include <string>

#include "calc/load_calculation.h"

namespace zelk {

// UTF-8; empty when there is no fault. The group of a group fault must be one of calc's groups.
std::string CalculationFaultText(const LoadCalculation& calc, const CalculationFault& fault);

}  // namespace zelk
