// 读入计算参数 and 保存计算参数 of the main dialog: the two parameter-set dialogs and the transfer
// between the calculation and the data file.
#pragma once

#include <optional>
#include <string>

#include "storage/board_sets.h"

class COxlinDpData;
class LoadCalcForm;
class QWidget;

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
// The same from a tree of the data file read already.
bool LoadParameterSetFrom(LoadCalcForm& form, const COxlinDpData& tree, const std::string& key);

// Stores the board `topName` (UTF-8) of the schedule and every board under it, each as the set of
// its name, asking once before sets of those names are written over; a failure is shown and leaves
// the file as it was. True when the boards were written.
bool SaveBoardSets(QWidget* owner, const LoadSchedule& schedule, const std::string& topName);
// The board stored under the key (GBK) with the boards under it, the data file read into `tree`;
// a set that cannot be read is named in a message, and nothing is handed back.
std::optional<BoardsRead> ReadBoardSets(QWidget* owner, const std::string& key, COxlinDpData& tree);

}  // namespace zelk
