// Calculations for the benchmarks: groups with the kind of inputs a user types.
#pragma once

#include <memory>

#include "calc/load_calculation.h"

namespace zelk::bench {

// count groups with capacities of up to two decimals and demand and power factors of two
// decimals, varying from group to group; group 1 is current.
inline void FillGroups(LoadCalculation& calc, int count) {
    calc.Groups.clear();
    for (int i = 0; i < count; ++i) {
        const double ps = 0.25 + (i % 997) * 1.75;
        const double kx = 0.2 + (i % 81) * 0.01;
        const double cosPhi = 0.5 + (i % 51) * 0.01;
        calc.AddGroup(std::make_unique<EquipmentGroup>(ps, kx, cosPhi, 0, 0, 0, 0, 0));
    }
    calc.GroupCount = count;
    calc.CurrentGroup = 1;
}

}  // namespace zelk::bench
