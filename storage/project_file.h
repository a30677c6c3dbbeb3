// Project files (工程文件): a board of the load schedule and every board under it, in a file of the
// data file's own format that the user chooses, to hand a project on. Writing one makes an empty
// tree, stores the boards into it as the data file stores them (storage/board_sets.h) and writes
// it as the data file is written: whole or not at all, flushed to the disk. Opening one reads every
// set of the file as a board and adds the boards to the user's data file, under its lock, a board
// of a name the data file holds already only where the user agrees. Nothing here shows a window.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/load_schedule.h"
#include "storage/board_sets.h"
#include "storage/parameter_sets.h"

class COxlinDpData;

namespace zelk {

// The default ending of a project file's name.
inline constexpr const char* kProjectFileSuffix = "oxd";

// Writes the board `topName` of `schedule` and every board under it to the file. Messages name
// the file as a project file (工程文件). An existing file is replaced only by the whole new one.
ParameterSetFault WriteProjectFile(const std::filesystem::path& file, const LoadSchedule& schedule,
                                   const std::string& topName);

struct ProjectFile {
    std::shared_ptr<const COxlinDpData> Tree;  // the file's tree; null on a fault
    std::vector<std::string> Boards;           // the names of its boards (UTF-8), in key order
    // The key of its top board: the first that no group of another board takes (the first key
    // when they all take each other round).
    std::string TopKey;
    ParameterSetFault Fault;  // ReadFile when the file is missing, no data file or damaged, or
                              // holds no board; else the fault of the first set that is no board
};

// Reads a project file: every set in it must read as a board.
ProjectFile ReadProjectFile(const std::filesystem::path& file);

// The project's boards from its top board down (ReadBoards): the top is the first board that no
// group of another board takes. Empty, with no fault, for a file read with a fault.
BoardsRead ReadProjectSchedule(const ProjectFile& project);

// What adding a project file's boards did.
struct ProjectAdded {
    std::vector<std::string> Added;     // new in the data file
    std::vector<std::string> Replaced;  // a set of that name replaced, as the user agreed
    std::vector<std::string> Kept;      // a set of that name kept, as the user chose
    ParameterSetFault Fault;            // nothing was added then
};

// The boards of the project file among the user's sets (`dataFile`, a suite path), or why not.
// `replace` is asked, before the data file is locked, for each board whose name the data file
// holds already; a name that another program adds in the meantime is kept as it is there.
ProjectAdded AddProjectBoards(const std::string& dataFile, const ProjectFile& project,
                              const std::function<bool(const std::string& name)>& replace);

}  // namespace zelk
