// ?容量计算说明, ?单相设备负荷确定说明 and 帮助 of the main dialog: the explanation pages and the
// help book, from the suite's system directory.
#pragma once

class LoadCalcForm;

namespace zelk {

void ShowCapacityExplanation(LoadCalcForm& form);
void ShowSinglePhaseExplanation(LoadCalcForm& form);
// The help book at the program's topic.
void ShowProgramHelp(LoadCalcForm& form);

}  // namespace zelk
