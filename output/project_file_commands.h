// 另存为工程文件 and 打开工程文件: a board with every board under it handed on in a file of the
// data file's format (storage/project_file.h), and such a file's boards taken among the user's
// sets. The print window offers them for the calculation it shows; the load schedule window calls
// the same functions for its boards.
#pragma once

#include <string>
#include <vector>

#include "calc/load_calculation.h"
#include "calc/load_schedule.h"
#include "storage/project_file.h"

class QWidget;

namespace zelk {

// Asks for a file and writes the board `topName` of `schedule` and the boards under it there; a
// fault is named in a message. True when the file was written.
bool SaveProjectFile(QWidget* owner, const LoadSchedule& schedule, const std::string& topName);

// The same for a calculation: it becomes the board named after the file chosen, and the boards
// its groups take (下级配电箱) come from the user's data file with the boards under them.
bool SaveCalculationAsProject(QWidget* owner, const LoadCalculation& calc);

// Asks for a project file and adds its boards to the user's sets, asking before each set of the
// same name is replaced; says what was added. The names of the boards added or replaced; the file
// as read into `opened`, when given and its boards could be added (some perhaps kept as they were).
std::vector<std::string> OpenProjectFile(QWidget* owner, ProjectFile* opened = nullptr);

}  // namespace zelk
