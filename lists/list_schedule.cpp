/*
 * Sorts the rows of an equipment list into boards and records where each row went. ScheduleOfRows
 * fills the sub-boards and a separate main board in one pass, brings the row places back into list
 * order in a second, and appends the main board last. The factors come after that, because they
 * are looked up by name among the finished boards.
 */
#include "lists/list_schedule.h"

#include <map>

#include "output/schedule_figures.h"

namespace zelk {
namespace {

Board NewBoard(const std::string& name, const ListScheduleSettings& settings) {
    Board board;
    board.Name = name;
    board.Ue = settings.Voltage;
    board.PhaseMode = settings.Voltage == kVoltageSinglePhase ? 1 : 0;
    board.Kt = settings.Kt;
    return board;
}

EquipmentGroup GroupOfRow(const EquipmentRow& row, int phase) {
    EquipmentGroup g(row.Ps, row.Kx, row.CosPhi, phase, 0, 0, 0, 0);
    g.Name = row.Name;
    g.Count = row.Count;
    g.UnitPower = row.UnitPower;
    return g;
}

// Sets the factors given for each board; the name of a factor that fits no board is returned.
std::optional<std::string> ApplyFactors(const std::vector<BoardFactor>& factors, LoadSchedule& s,
                                        bool active) {
    for (const BoardFactor& factor : factors) {
        // An empty name means the main board for the lookup. Factors before an unknown name have
        // already been set when the function returns.
        Board* board = s.Find(factor.Board.empty() ? kMainBoardName : factor.Board);
        if (board == nullptr)
            return factor.Board;
        (active ? board->Kp : board->Kq) = factor.Value;
    }
    return std::nullopt;
}

}  // namespace

bool RowsNameBoards(const std::vector<EquipmentRow>& rows) {
    for (const EquipmentRow& row : rows) {
        if (!row.Board.empty())
            return true;
    }
    return false;
}

ListSchedule ScheduleOfRows(const std::vector<EquipmentRow>& rows,
                            const ListScheduleSettings& settings) {
    ListSchedule out;
    std::vector<Board>& boards = out.Schedule.Boards;
    Board main = NewBoard(kMainBoardName, settings);
    std::map<std::string, std::size_t> index;  // sub-boards by name
    // The main board's groups, with the row or sub-board each stands for; its place is known
    // once all sub-boards are.
    std::vector<std::size_t> mainRows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const EquipmentRow& row = rows[r];
        if (row.Board.empty() || row.Board == kMainBoardName) {
            mainRows.push_back(r);
            main.Groups.push_back(GroupOfRow(row, main.PhaseMode));
            continue;
        }
        // boards.size() is the index a new board is about to get; for a name seen before, emplace
        // changes nothing and found holds the earlier index.
        auto [found, added] = index.emplace(row.Board, boards.size());
        if (added) {
            boards.push_back(NewBoard(row.Board, settings));
            // One group on the main board stands for the whole sub-board, at the place of that
            // board's first row. Source marks it as fed and links it by name.
            EquipmentGroup fed(0, 1, 1, main.PhaseMode, 0, 0, 0, 0);
            fed.Source = row.Board;
            main.Groups.push_back(fed);
        }
        // The reference is taken after the push_back above, which may move the boards in memory.
        Board& board = boards[found->second];
        out.Places.push_back({found->second, board.Groups.size()});
        board.Groups.push_back(GroupOfRow(row, board.PhaseMode));
    }
    // The rows of the main board, in the places they were given among the rows.
    const std::size_t mainIndex = boards.size();
    std::vector<RowPlace> places(rows.size());
    std::size_t next = 0;
    for (std::size_t r = 0, onMain = 0, group = 0; r < rows.size(); ++r) {
        if (onMain < mainRows.size() && mainRows[onMain] == r) {
            // Steps over the groups that stand for sub-boards. For rows A, none, A, B, none the
            // main board holds A, row 1, B, row 4, so row 1 gets group 1 and row 4 gets group 3,
            // both on board 2.
            while (!main.Groups[group].Source.empty())
                ++group;
            places[r] = {mainIndex, group++};
            ++onMain;
        } else {
            places[r] = out.Places[next++];
        }
    }
    out.Places = std::move(places);
    boards.push_back(std::move(main));
    if (auto unknown = ApplyFactors(settings.Kp, out.Schedule, true)) {
        out.Problem = "选项“--kp”给出的配电箱“" + *unknown + "”不在设备表的配电箱列中。";
        return out;
    }
    if (auto unknown = ApplyFactors(settings.Kq, out.Schedule, false)) {
        out.Problem = "选项“--kq”给出的配电箱“" + *unknown + "”不在设备表的配电箱列中。";
        return out;
    }
    // main was moved from above, so the main board is now reached as the last element.
    Board& top = boards.back();
    top.Compensation = settings.Compensation;
    top.Transformer = settings.Transformer;
    return out;
}

}  // namespace zelk
