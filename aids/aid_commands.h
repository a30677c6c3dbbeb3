// The main dialog's two engineering aids: <-容量计算 sets Ps (and cos φ in repeated duty) of the
// group shown, <- beside cos φ sets its Kx and cos φ from the demand-factor library.
#pragma once

class LoadCalcForm;

namespace zelk {

// Runs the capacity conversion; on 确认 its capacity (and power factor) go into the group shown.
void RunCapacityCalc(LoadCalcForm& form);
// Runs the library's selection; on 确认 the entry's Kx and cos φ go into the group shown.
void RunFactorLibrary(LoadCalcForm& form);

}  // namespace zelk
