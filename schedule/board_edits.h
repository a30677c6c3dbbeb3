// The boards of a load schedule as a tree, and the edits a window makes to it. A board is under
// the board one of whose groups takes its load (the group's Source names it): adding a board
// under another adds that group, moving a board moves the group. No windows here.
#pragma once

#include <string>
#include <vector>

#include "calc/load_schedule.h"

namespace zelk {

// The boards that the board's groups take their loads from, in the groups' order.
std::vector<std::string> BoardsUnder(const LoadSchedule& schedule, const std::string& name);
// The board one of whose groups takes this board's load; empty for a top board.
std::string BoardAbove(const LoadSchedule& schedule, const std::string& name);
// The board and every board under it, the board first.
std::vector<std::string> BoardAndBoardsUnder(const LoadSchedule& schedule, const std::string& name);

// Why the name (UTF-8, as typed) cannot name a board of the schedule: a parameter set could not
// be stored under it, or another board has it. `except` is the board being renamed. Empty when
// it can.
std::string BoardNameProblem(const LoadSchedule& schedule, const std::string& name,
                             const std::string& except = {});

// A new board of one new group, at the voltage and Kt of the board above it, and a group of
// `above` (named as the board) that takes its load. The name must pass BoardNameProblem.
void AddBoardUnder(LoadSchedule& schedule, const std::string& above, const std::string& name);
// The board and every group that takes its load get the new name.
void RenameBoard(LoadSchedule& schedule, const std::string& name, const std::string& newName);
// Removes the board and the boards under it, and the groups that took their loads. A board
// whose groups would then be none keeps one new group.
void RemoveBoard(LoadSchedule& schedule, const std::string& name);
// The group that takes the board's load moves to the end of `above`'s groups. Refused (the
// schedule unchanged) when boards would then feed each other round: the result is the
// schedule's own message then, empty otherwise.
std::string MoveBoardUnder(LoadSchedule& schedule, const std::string& name,
                           const std::string& above);

}  // namespace zelk
