// Boards of the load schedule stored as parameter sets (storage/parameter_sets.h). A board is the
// set of its name, written by StoreParameterSet as the main dialog's sets are, so that a reader
// that knows only that schema reads its voltage, Kt, groups and stored results as before: a group
// fed by a sub-board holds that board's totals as its Pjs/Qjs/Sjs/Ijs, Ps = Pjs, Kx = 1 and the
// resulting cosφ. What the schema does not know stands in extra nodes, each present only when it
// has a value:
//
//   <name>\有功同时系数      KΣp, when set apart from Kt       all numbers "%.15g"
//   <name>\无功同时系数      KΣq, likewise                     (what a field shows)
//   <name>\补偿目标功率因数  with compensation                 except "%d" where said
//   <name>\电容器分组容量    kvar, with compensation
//   <name>\变压器台数        "%d", with a transformer; then also:
//   <name>\变压器负荷率上限  <name>\变压器损耗算法 "%d": 0 estimated, 1 from the data
//   <name>\变压器有功损耗系数  <name>\变压器无功损耗系数
//   <name>\变压器空载损耗    <name>\变压器负载损耗  (kW)
//   <name>\变压器空载电流    <name>\变压器阻抗电压  (%)
//   <name>\变压器额定容量    kVA, when given
//   <name>\<i>\设备名称      text       <name>\<i>\台数      "%d"
//   <name>\<i>\单台功率      kW         <name>\<i>\下级配电箱  the sub-board's name, text
//
// Storing a board sets these anew: an extra node that the board has no value for is removed, so
// that nothing of a former board under the name is read back.
//
// For a file of boards of its own (a project file): make an empty COxlinDpData, StoreBoards into
// it and write it with WriteParameterFile; read it with ReadParameterFile and ReadBoards (or
// ReadBoard for each key of the root). The functions work on any tree and show no window.
#pragma once

#include <string>
#include <vector>

#include "calc/load_schedule.h"
#include "storage/parameter_sets.h"

class COxlinDpData;

namespace zelk {

// Stores the board under its name (Board::Name, UTF-8). Refused, with the tree unchanged, for a
// name that is no key (Name), a board without groups (GroupCount), a text GBK cannot hold
// (Conversion) or a new set when the root is full (FileFull).
ParameterSetFault StoreBoard(const Board& board, COxlinDpData& root);

// Stores the board of that name and every board under it, each once: the boards that its groups'
// Sources name, and theirs. A Source that names no board of the schedule is stored as it is. Every
// board is checked before any is stored: a fault leaves the tree unchanged.
ParameterSetFault StoreBoards(const LoadSchedule& schedule, const std::string& topName,
                              COxlinDpData& root);

// The names of the boards StoreBoards stores for that top board, the top first.
std::vector<std::string> BoardsStoredWith(const LoadSchedule& schedule, const std::string& topName);

struct BoardRead {
    zelk::Board Board;
    ParameterSetFault Fault;  // as ReadParameterSet's; Board is then empty
};

// Reads the set under the key (GBK) as a board, with the groups' stored results as they are.
BoardRead ReadBoard(const COxlinDpData& root, const std::string& key);

struct BoardsRead {
    LoadSchedule Schedule;    // the board of the key first, then every board under it found
    ScheduleResults Results;  // as CalculateSchedule gives them, the own groups kept as stored
    ParameterSetFault Fault;  // of the first board; Schedule is then empty
    std::vector<std::string> Notes;  // what the user is told: a sub-board that is missing or
                                     // cannot be read (its groups keep their stored loads), and
                                     // the results' notes and fault
};

// Reads the board under the key and the boards under it, then takes every fed group's load from
// its sub-board as read (the other groups keep their stored results).
BoardsRead ReadBoards(const COxlinDpData& root, const std::string& key);

}  // namespace zelk
