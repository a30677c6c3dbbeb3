// 输出计算文件 of the main dialog: the text report written to a file the user chooses.
#pragma once

class LoadCalcForm;

namespace zelk {

// Asks for a file, calculates, and writes the text report there; a calculation that fails or a
// file that cannot be written is named in a message.
void OutputCalcFile(LoadCalcForm& form);

}  // namespace zelk
