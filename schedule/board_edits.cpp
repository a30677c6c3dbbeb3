/*
 * The tree of boards is read afresh from the groups on each call: a group whose Source equals a
 * board's name puts that board under the group's own board, and names are compared as plain
 * strings. The queries follow these names down or up, and the edits change boards and feeding
 * groups together so that the two stay in step. AddBoardUnder and RenameBoard check nothing about
 * the new name themselves, so BoardNameProblem has to be asked first. MoveBoardUnder alone runs
 * the schedule's calculation, to have the new tree judged before it is kept.
 */
#include "schedule/board_edits.h"

#include <algorithm>

#include "storage/parameter_sets.h"

namespace zelk {
namespace {

// A group with no Source carries its own load. Without the first test an empty name would match
// each such group.
bool TakesLoadOf(const EquipmentGroup& group, const std::string& name) {
    return !group.Source.empty() && group.Source == name;
}

// Removes the groups that take the load of any of the names; one new group stays.
void RemoveFeedingGroups(Board& board, const std::vector<std::string>& names) {
    std::erase_if(board.Groups, [&](const EquipmentGroup& g) {
        return std::ranges::any_of(names, [&](const std::string& n) { return TakesLoadOf(g, n); });
    });
    if (board.Groups.empty())
        board.Groups.push_back(*LoadCalculation::NewGroup());
}

}  // namespace

// A Source that names the board itself or no board of the schedule is left out, and a repeated one
// counts once: groups with sources A, B, A give A, B. An unknown board gives an empty list.
std::vector<std::string> BoardsUnder(const LoadSchedule& schedule, const std::string& name) {
    std::vector<std::string> names;
    const Board* board = schedule.Find(name);
    if (!board)
        return names;
    for (const EquipmentGroup& g : board->Groups) {
        if (!g.Source.empty() && g.Source != name && schedule.Find(g.Source) &&
            std::ranges::find(names, g.Source) == names.end())
            names.push_back(g.Source);
    }
    return names;
}

// When several boards take the load, the first in the schedule's order is returned. A board that
// feeds itself does not count as above itself.
std::string BoardAbove(const LoadSchedule& schedule, const std::string& name) {
    for (const Board& b : schedule.Boards) {
        if (b.Name != name &&
            std::ranges::any_of(b.Groups, [&](const auto& g) { return TakesLoadOf(g, name); }))
            return b.Name;
    }
    return {};
}

// The list is both the result and the queue. If Main feeds A and B, and A feeds C, it grows to
// Main, A, B, C. It starts with the name even when no such board exists.
std::vector<std::string> BoardAndBoardsUnder(const LoadSchedule& schedule,
                                             const std::string& name) {
    std::vector<std::string> names{name};
    // Breadth first; a board met again (boards feeding round) is not followed twice.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const std::string& under : BoardsUnder(schedule, names[i])) {
            if (std::ranges::find(names, under) == names.end())
                names.push_back(under);
        }
    }
    return names;
}

// The first problem found is returned: blank, then not usable as a key, then taken. A board being
// renamed may keep its own name.
std::string BoardNameProblem(const LoadSchedule& schedule, const std::string& name,
                             const std::string& except) {
    if (IsBlankSetName(name))
        return "请键入配电箱的名称。";
    const SetKey key = SetKeyOfName(name);
    if (key.Fault)
        return key.Fault.Message;
    if (name != except && schedule.Find(name))
        return "已有名为“" + name + "”的配电箱，请另取一个名称。";
    return {};
}

void AddBoardUnder(LoadSchedule& schedule, const std::string& above, const std::string& name) {
    Board* parent = schedule.Find(above);
    if (!parent)
        return;
    EquipmentGroup feeding = *LoadCalculation::NewGroup();
    feeding.Name = name;
    feeding.Source = name;
    parent->Groups.push_back(feeding);
    // All that is taken from the parent is read before the new board is added, since adding to
    // Boards can move the boards and leave the pointer dangling.
    Board board;
    board.Name = name;
    board.Ue = parent->Ue;
    board.PhaseMode = parent->PhaseMode;
    board.Kt = parent->Kt;
    board.Groups.push_back(*LoadCalculation::NewGroup());
    schedule.Boards.push_back(std::move(board));
}

void RenameBoard(LoadSchedule& schedule, const std::string& name, const std::string& newName) {
    for (Board& b : schedule.Boards) {
        if (b.Name == name)
            b.Name = newName;
        for (EquipmentGroup& g : b.Groups) {
            if (TakesLoadOf(g, name)) {
                // Only a group still named after the board follows the new name; one named
                // otherwise keeps its text and changes its Source alone.
                if (g.Name == name)
                    g.Name = newName;
                g.Source = newName;
            }
        }
    }
}

void RemoveBoard(LoadSchedule& schedule, const std::string& name) {
    // The names are collected before anything is erased, because the tree can be walked only while
    // the boards and their groups are there.
    const std::vector<std::string> removed = BoardAndBoardsUnder(schedule, name);
    std::erase_if(schedule.Boards, [&](const Board& b) {
        return std::ranges::find(removed, b.Name) != removed.end();
    });
    for (Board& b : schedule.Boards)
        RemoveFeedingGroups(b, removed);
}

std::string MoveBoardUnder(LoadSchedule& schedule, const std::string& name,
                           const std::string& above) {
    // The edits are made on a copy, so each early return leaves the schedule as it was.
    LoadSchedule moved = schedule;
    EquipmentGroup feeding = *LoadCalculation::NewGroup();
    feeding.Name = name;
    for (Board& b : moved.Boards) {
        // The feeding group is copied before it is removed, so its other values move with it. A
        // board that nothing feeds gets the new group made above.
        const auto g =
            std::ranges::find_if(b.Groups, [&](const auto& g) { return TakesLoadOf(g, name); });
        if (g != b.Groups.end())
            feeding = *g;
        RemoveFeedingGroups(b, {name});
    }
    feeding.Source = name;
    Board* parent = moved.Find(above);
    if (!parent)
        return {};
    parent->Groups.push_back(feeding);
    // The schedule's own check of the tree, on a copy: the moved tree is kept only when it holds.
    LoadSchedule check = moved;
    const ScheduleResults results = CalculateSchedule(check);
    // Only faults of the tree's shape refuse the move. Any other fault, which the groups or
    // settings may have had before, does not stop it.
    if (results.Fault.What == ScheduleFaultKind::Cycle ||
        results.Fault.What == ScheduleFaultKind::SharedBoard)
        return results.Fault.Message;
    schedule = std::move(moved);
    return {};
}

}  // namespace zelk
