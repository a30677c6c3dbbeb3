// 读入计算参数 and 保存计算参数 of the main dialog: the two parameter-set dialogs and the transfer
// between the calculation and the data file.
#pragma once

#include <string>

class LoadCalcForm;

namespace zelk {

// Asks for a name (保存计算参数) and saves the calculation under it; true when it was written.
bool SaveParameters(LoadCalcForm& form);
// Lists the stored sets (读入计算参数) and loads the one chosen; true when a set was loaded.
bool ReadParameters(LoadCalcForm& form);

// Stores the input and the groups under the key (GBK) in the data file, asking before a set of
// that name is written over; a failure is shown and leaves the file as it was. True when the set
// was written (not on a fault, nor when the user kept the set of that name).
bool SaveParameterSet(LoadCalcForm& form, const std::string& key);
// Replaces the calculation by the set stored under the key and shows its group 1; a set that
// cannot be read is named in a message and the calculation stays as it was. True when loaded.
bool LoadParameterSet(LoadCalcForm& form, const std::string& key);

}  // namespace zelk
