/*
 * Turns boards of a load schedule into a standalone project file and back, and merges such a file
 * into the user's data file. Writing fills a fresh tree and saves it; reading accepts a file only
 * if each set in it reads as a board, then picks the top board. The read result carries its tree
 * along, and both building the schedule and merging work from that tree, so a read that failed
 * gives them nothing to use. Failures travel as fault values with a finished Chinese message.
 */
#include "storage/project_file.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/code_page.h"
#include "storage/board_sets.h"
#include "storage/data_file_read.h"
#include "storage/oxlin_dp_data.h"

namespace zelk {
namespace {

using Kind = ParameterSetFaultKind;

std::string Quoted(const std::string& text) {
    return "“" + text + "”";
}

std::string Shown(const std::filesystem::path& file) {
    return "工程文件" + Quoted(file.string());
}

// LeftOver counts as damage here: a project file that yields only part of its records is refused
// whole, unlike the data file, whose partial tree may still be listed.
const char* ReadReason(const DataFileReadFault& read) {
    switch (read.What) {
        case DataFileReadFaultKind::None:
            break;
        case DataFileReadFaultKind::LeftOver:
        case DataFileReadFaultKind::Damaged:
            return "它已损坏。";
        case DataFileReadFaultKind::NotDataFile:
            return "它不是本程序的工程文件或数据文件。";
        case DataFileReadFaultKind::Folder:
            return "这是一个文件夹，不是工程文件。";
        case DataFileReadFaultKind::NoPermission:
            return "没有读取它的权限。";
        case DataFileReadFaultKind::NotRead:
            return "读取时出错。";
    }
    return "";
}

const char* WriteReason(int error) {
    switch (error) {
        case ENOSPC:
        case EFBIG:
#if defined(EDQUOT)
        case EDQUOT:
#endif
            return "磁盘已满";
        case ENOENT:
        case ENOTDIR:
            return "所在的文件夹不存在";
        case EACCES:
        case EPERM:
        case EROFS:
            return "没有写入它的权限";
        case EISDIR:
            return "这是一个文件夹";
        default:
            return "写入时出错";
    }
}

ParameterSetFault FaultOf(Kind kind, std::string message) {
    return {kind, FileStep::None, 0, std::move(message)};
}

}  // namespace

// The error number is kept in the fault beside the message, so the log can show the cause.
ParameterSetFault WriteProjectFile(const std::filesystem::path& file, const LoadSchedule& schedule,
                                   const std::string& topName) {
    COxlinDpData tree;
    if (ParameterSetFault stored = StoreBoards(schedule, topName, tree)) {
        stored.Message += "工程文件没有写出。";
        return stored;
    }
    // The tree's file operations take the name the suite's way, in the user's code page.
    errno = 0;
    if (tree.WriteDataToOxdFile(Utf8ToCodePage(file.string()).c_str()) == 1)
        return {};
    // Without an errno the failure is reported as EIO, which WriteReason words as a general write
    // error.
    const int error = errno != 0 ? errno : EIO;
    return {Kind::WriteFile, FileStep::Write, error,
            Shown(file) + "无法写入：" + WriteReason(error) + "。原有文件保持不变。"};
}

ProjectFile ReadProjectFile(const std::filesystem::path& file) {
    ProjectFile project;
    auto tree = std::make_shared<COxlinDpData>();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        project.Fault = FaultOf(Kind::ReadFile, Shown(file) + "不存在。");
        return project;
    }
    if (const DataFileReadFault read = ReadDataFile(file, *tree)) {
        project.Fault =
            FaultFrom(Kind::ReadFile, read, Shown(file) + "无法读取：" + ReadReason(read));
        return project;
    }
    // The choice of the top board below needs at least one key.
    if (tree->SubKeys.empty()) {
        project.Fault = FaultOf(Kind::ReadFile, Shown(file) + "中没有配电箱。");
        return project;
    }
    std::set<std::string> taken;  // names that a group of another board takes
    for (const std::string& key : tree->SubKeys) {
        const BoardRead board = ReadBoard(*tree, key);
        if (board.Fault) {
            project.Fault = FaultFrom(Kind::ReadValue, board.Fault,
                                      Shown(file) + "无法读入：" + board.Fault.Message);
            return project;
        }
        // A group that names its own board as source is ignored, so such a board can still be the
        // top.
        for (const EquipmentGroup& g : board.Board.Groups) {
            if (!g.Source.empty() && g.Source != board.Board.Name)
                taken.insert(g.Source);
        }
        project.Boards.push_back(SetNameOfKey(key));
    }
    // Boards runs parallel to SubKeys, so a position in one serves the other. If A takes B and B
    // takes C, `taken` is {B, C} and A at 0 is the top; if A and B take each other, nothing is
    // found and index 0 is used.
    const auto top = std::ranges::find_if(
        project.Boards, [&taken](const std::string& name) { return !taken.contains(name); });
    project.TopKey = tree->SubKeys[top == project.Boards.end() ? 0 : top - project.Boards.begin()];
    // Handed over last, so that each fault return above leaves Tree null.
    project.Tree = std::move(tree);
    return project;
}

BoardsRead ReadProjectSchedule(const ProjectFile& project) {
    if (!project.Tree)
        return {};
    return ReadBoards(*project.Tree, project.TopKey);
}

ProjectAdded AddProjectBoards(const std::string& dataFile, const ProjectFile& project,
                              const std::function<bool(const std::string& name)>& replace) {
    ProjectAdded added;
    if (!project.Tree) {
        added.Fault = project.Fault;
        return added;
    }
    // The questions come before the lock: the user may take long to answer.
    COxlinDpData before;
    if (ParameterSetFault fault = ReadParameterFile(dataFile, before)) {
        added.Fault = fault;
        return added;
    }
    std::set<std::string> asked;
    std::set<std::string> replaced;
    for (const std::string& key : project.Tree->SubKeys) {
        if (!HasParameterSet(before, key))
            continue;
        asked.insert(key);
        if (replace(SetNameOfKey(key)))
            replaced.insert(key);
    }
    // Runs on the tree as read under the lock, which may differ from `before`; existence is
    // therefore tested again, and a set agreed to be replaced but gone by now counts as added.
    const auto change = [&](COxlinDpData& root) {
        added.Added.clear();
        added.Replaced.clear();
        added.Kept.clear();
        for (std::size_t i = 0; i < project.Tree->SubKeys.size(); ++i) {
            const std::string& key = project.Tree->SubKeys[i];
            const std::string name = SetNameOfKey(key);
            const bool exists = HasParameterSet(root, key);
            if (exists && !replaced.count(key)) {
                added.Kept.push_back(name);
                continue;
            }
            // Only a new key needs a free place; replacing works in a full root. Returning false
            // also drops the boards already put into the tree, since nothing is written.
            if (!exists && root.SubKeyCount >= kMaxParameterSets) {
                added.Fault =
                    FaultOf(Kind::FileFull, "参数文件中已存有" + std::to_string(kMaxParameterSets) +
                                                "组参数，工程文件中的配电箱无法加入。");
                return false;
            }
            // The whole set, extra nodes included, as the project file holds it.
            if (root.SetValueToSubKey(key.c_str(), project.Tree->SubValues[i].get()) == 0) {
                added.Fault =
                    FaultOf(Kind::WriteFile, "配电箱" + Quoted(name) + "无法加入参数文件。");
                return false;
            }
            (exists ? added.Replaced : added.Added).push_back(name);
        }
        // When every board was kept, the data file is not rewritten.
        return !added.Added.empty() || !added.Replaced.empty();
    };
    ParameterSetFault fault = UpdateParameterFile(dataFile, change);
    // A fault set inside `change` is more precise and wins over the one from the update.
    if (!added.Fault && fault)
        added.Fault = fault;
    // Nothing reached the file, so the lists must not claim otherwise.
    if (added.Fault) {
        added.Added.clear();
        added.Replaced.clear();
    }
    return added;
}

}  // namespace zelk
