// The board tree of the load schedule window: the boards beside the table, the commands that
// edit them, and the groups that take a sub-board's load.
#include <algorithm>

#include <QCloseEvent>
#include <QInputDialog>
#include <QStatusBar>
#include <QTreeWidget>

#include "calc/load_calc_form.h"
#include "output/schedule_figures.h"
#include "platform/command_actions.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "schedule/board_edits.h"
#include "schedule/board_panel.h"
#include "schedule/group_table_model.h"
#include "schedule/group_table_view.h"
#include "schedule/group_totals_model.h"
#include "schedule/load_schedule_wnd.h"

namespace zelk {

using namespace res;

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A name for a new board that no board has yet.
QString NewBoardName(const LoadSchedule& schedule) {
    // Counting starts at the number of boards: with the main board alone the first try is 配电箱1. A
    // name already taken moves on to the next number, and as the boards are finite the loop ends.
    for (int i = static_cast<int>(schedule.Boards.size());; ++i) {
        const std::string name = "配电箱" + std::to_string(i);
        if (!schedule.Find(name))
            return Text(name);
    }
}

}  // namespace

// The table edits the main dialog's calculation, not boards_, so the shown board is written back
// first. Reading boards_ directly can miss the latest edits.
const LoadSchedule& CLoadScheduleWnd::Boards() {
    ParkShownBoard();
    return boards_;
}

// Starts the tree with one board made from the dialog's present calculation. boards_ and shown_
// are set before FillTree, which reads both.
void CLoadScheduleWnd::ConnectBoardCommands() {
    boards_.Boards.push_back(BoardOfCalculation(dialog_.Calculation(), kMainBoardName));
    shown_ = kMainBoardName;
    KeepShownSettings();
    model_->SetPlace(shown_);
    model_->SetPlaceEntry([this](const std::string& name) { EnterBoard(name); });
    FillTree();
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnTreeItemChosen(item); });
    commands_->SetHandler(ID_BOARD_ADD, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("新建下级配电箱"),
                                                   QStringLiteral("配电箱名称:"), QLineEdit::Normal,
                                                   NewBoardName(boards_), &ok);
        if (ok)
            AddBoard(name);
    });
    commands_->SetHandler(ID_BOARD_RENAME, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("重命名配电箱"),
                                                   QStringLiteral("配电箱名称:"), QLineEdit::Normal,
                                                   Text(shown_), &ok);
        if (ok)
            RenameBoard(name);
    });
    commands_->SetHandler(ID_BOARD_DELETE, [this] { DeleteBoard(); });
    commands_->SetHandler(ID_ROW_FEED, [this] { AskFeedRow(); });
    // The table keeps Tab for its cells, so the tree has a command of its own: the arrow keys
    // then show one board after another, and Enter goes back to the table on the board shown.
    commands_->SetHandler(ID_BOARD_CHOOSE, [this] { tree_->setFocus(Qt::ShortcutFocusReason); });
    connect(tree_, &QTreeWidget::itemActivated, this, [this] {
        // Without a current cell the arrow keys and Enter would have no place to start from, so
        // the first row's name cell becomes current.
        if (!table_->currentIndex().isValid())
            table_->setCurrentIndex(model_->index(0, static_cast<int>(GroupColumn::Name)));
        table_->setFocus(Qt::OtherFocusReason);
    });
    commands_->SetHandler(ID_BOARD_MOVE, [this] {
        // Boards below the shown one are offered too; whether the move is possible is decided in
        // MoveBoard.
        QStringList names;
        for (const Board& b : Boards().Boards) {
            if (b.Name != shown_)
                names << Text(b.Name);
        }
        bool ok = false;
        const QString above =
            QInputDialog::getItem(this, QStringLiteral("移到其他配电箱下"),
                                  QStringLiteral("移到配电箱:"), names, 0, false, &ok);
        if (ok)
            MoveBoard(above);
    });
}

void CLoadScheduleWnd::closeEvent(QCloseEvent* event) {
    // The dialog shares its calculation with this window, so the main board goes back into it
    // before closing. Otherwise the dialog would be left with a sub-board's groups.
    ShowBoard(kMainBoardName);
    QMainWindow::closeEvent(event);
}

// Writes the calculation back into the entry of the board shown. It relies on shown_, the panel
// and the calculation belonging to the same board. Members are replaced one by one, as the board's
// own settings come from the panel and not from the calculation. An unknown name changes nothing.
void CLoadScheduleWnd::ParkShownBoard() {
    Board* board = boards_.Find(shown_);
    if (!board)
        return;
    Board now = BoardOfCalculation(dialog_.Calculation(), shown_);
    board->Ue = std::move(now.Ue);
    board->PhaseMode = now.PhaseMode;
    board->Kt = now.Kt;
    board->Groups = std::move(now.Groups);
    // A setting that is no number is named in the panel; the board keeps what reads.
    (void)panel_->ReadSettings(*board);
}

// The board's groups go into the main dialog's calculation, which both show from now on.
void CLoadScheduleWnd::LoadBoard(const std::string& name) {
    const Board* board = boards_.Find(name);
    if (!board)
        return;
    shown_ = name;
    // The panel changes over before FeedGroups below, whose ParkShownBoard reads it back into this
    // board; the former board's settings would end up here otherwise.
    panel_->ShowSettings(*board);
    LoadCalculation& calc = dialog_.Calculation();
    calc.Groups.clear();
    // The groups are copied, so edits in the table reach the board only when it is parked.
    for (const EquipmentGroup& g : board->Groups)
        calc.Groups.push_back(std::make_unique<EquipmentGroup>(g));
    calc.GroupCount = static_cast<int>(calc.Groups.size());
    calc.CurrentGroup = 1;
    calc.Ue = board->Ue;
    calc.PhaseMode = board->PhaseMode;
    calc.Kt = board->Kt;
    calc.Calculate();
    model_->Reset();
    model_->SetPlace(name);
    KeepShownSettings();
    // Has to follow the filling of the calculation and the change of shown_, since it first parks
    // the one under the name of the other.
    FeedGroups();
    dialog_.ShowFields();
    dialog_.ShowFirstGroup();
    seen_ = Seen();
    totalsModel_->Refresh();
    CalculateBoard();
    emit ResultsChanged();
}

// Parks the old board before loading the new one, as LoadBoard discards the calculation's groups
// without saving them. For the board already shown nothing is reloaded, but the tree is still
// filled again. An unknown name gives false.
bool CLoadScheduleWnd::ShowBoard(const std::string& name) {
    if (!boards_.Find(name))
        return false;
    if (name != shown_) {
        ParkShownBoard();
        LoadBoard(name);
    }
    FillTree();
    return true;
}

// Brings the loads of sub-boards into the rows that take them. A single board has nothing to take
// from, so it returns at once. Parking first makes the rows of the board and the calculation match
// by index. On a fault the status bar names it and the rows stay as they are.
void CLoadScheduleWnd::FeedGroups() {
    if (boards_.Boards.size() < 2)
        return;
    ParkShownBoard();
    const ScheduleResults results = CalculateSchedule(boards_);
    if (results.Fault) {
        statusBar()->showMessage(Text(results.Fault.Message));
        return;
    }
    LoadCalculation& calc = dialog_.Calculation();
    const Board& board = *boards_.Find(shown_);
    for (std::size_t i = 0; i < calc.Groups.size() && i < board.Groups.size(); ++i) {
        // Only rows with a source are overwritten; a row with a load of its own keeps what the
        // calculation holds.
        if (!board.Groups[i].Source.empty())
            *calc.Groups[i] = board.Groups[i];
    }
    model_->Reload();
}

// Adds the boards below an item, depth first. The list of placed boards is shared by the whole
// filling, so a board taken twice appears once: if the main board takes A, then B, and B takes A
// too, A stands under the main board and is skipped under B.
void CLoadScheduleWnd::AddTreeItems(QTreeWidgetItem* item, std::vector<std::string>& placed) {
    const std::string name = item->text(0).toStdString();
    placed.push_back(name);
    if (name == shown_)
        tree_->setCurrentItem(item);
    for (const std::string& under : BoardsUnder(boards_, name)) {
        if (std::ranges::find(placed, under) != placed.end())
            continue;
        auto* child = new QTreeWidgetItem(item, {Text(under)});
        AddTreeItems(child, placed);
    }
}

// The main board at the root, each board under the board that takes its load; a board that no
// group takes (its group was deleted in the table) stands at the top beside the main board.
void CLoadScheduleWnd::FillTree() {
    // Making an item current would emit currentItemChanged, and through ShowBoard start another
    // filling in the middle of this one.
    const QSignalBlocker blocker(tree_);
    tree_->clear();
    std::vector<std::string> placed;
    for (const Board& b : boards_.Boards) {
        if (std::ranges::find(placed, b.Name) != placed.end())
            continue;
        // A board with another above it is left for that board's branch to place.
        if (b.Name != kMainBoardName && !BoardAbove(boards_, b.Name).empty())
            continue;
        AddTreeItems(new QTreeWidgetItem(tree_, {Text(b.Name)}), placed);
    }
    tree_->expandAll();
    commands_->Action(ID_BOARD_RENAME)->setEnabled(shown_ != kMainBoardName);
    commands_->Action(ID_BOARD_DELETE)->setEnabled(shown_ != kMainBoardName);
    commands_->Action(ID_BOARD_MOVE)->setEnabled(shown_ != kMainBoardName);
}

void CLoadScheduleWnd::OnTreeItemChosen(QTreeWidgetItem* item) {
    if (item)
        ShowBoard(item->text(0).toStdString());
}

// The status bar keeps the text readable after the message box is closed.
void CLoadScheduleWnd::ShowProblem(const std::string& message) {
    statusBar()->showMessage(Text(message));
    ShowMessage(this, Text(message), MessageButtons::Ok, MessageIcon::Warning);
}

bool CLoadScheduleWnd::AddBoard(const QString& name) {
    const std::string utf8 = name.trimmed().toStdString();
    ParkShownBoard();
    if (const std::string problem = BoardNameProblem(boards_, utf8); !problem.empty()) {
        ShowProblem(problem);
        return false;
    }
    // The state for undo is taken once the name is accepted and before boards_ changes.
    BoardsState before = CurrentBoards();
    AddBoardUnder(boards_, shown_, utf8);
    // The calculation still holds the groups from before the change. Without loading them again,
    // the next ParkShownBoard would write the old groups over the new ones.
    LoadBoard(shown_);
    FillTree();
    PushBoardsChange(std::move(before), QStringLiteral("新建下级配电箱"));
    SetChanged(true);
    return true;
}

bool CLoadScheduleWnd::RenameBoard(const QString& name) {
    const std::string utf8 = name.trimmed().toStdString();
    if (shown_ == kMainBoardName) {
        ShowProblem("“" + shown_ + "”是总的配电箱，不能改名。");
        return false;
    }
    ParkShownBoard();
    if (const std::string problem = BoardNameProblem(boards_, utf8, shown_); !problem.empty()) {
        ShowProblem(problem);
        return false;
    }
    BoardsState before = CurrentBoards();
    // The qualifier reaches the free function; the plain name would find this member.
    zelk::RenameBoard(boards_, shown_, utf8);
    // shown_ must follow the new name at once: ParkShownBoard finds the board by it, and would
    // silently save nothing under the old one.
    shown_ = utf8;
    model_->SetPlace(shown_);
    settingsShown_.Name = shown_;
    panel_->ShowSettings(*boards_.Find(shown_));
    FillTree();
    PushBoardsChange(std::move(before), QStringLiteral("重命名配电箱"));
    SetChanged(true);
    return true;
}

bool CLoadScheduleWnd::DeleteBoard() {
    if (shown_ == kMainBoardName) {
        ShowProblem("“" + shown_ + "”是总的配电箱，不能删除。");
        return false;
    }
    const QString question =
        QStringLiteral("删除配电箱“%1”及其下级配电箱，并删除取其负荷的设备组？").arg(Text(shown_));
    if (ShowMessage(this, question, MessageButtons::YesNo, MessageIcon::Question) != kIdYes)
        return false;
    BoardsState before = CurrentBoards();
    // Looked up before the removal, while the board can still be found.
    std::string above = BoardAbove(boards_, shown_);
    RemoveBoard(boards_, shown_);
    // A board that no group took has none above it, so the main board is shown instead.
    if (above.empty() || !boards_.Find(above))
        above = kMainBoardName;
    LoadBoard(above);
    FillTree();
    PushBoardsChange(std::move(before), QStringLiteral("删除配电箱"));
    SetChanged(true);
    return true;
}

// The boards the current row may take, the board it takes first; the first choice takes none.
void CLoadScheduleWnd::AskFeedRow() {
    const int row = table_->currentIndex().row();
    if (row < 0)
        return;
    const std::string taken = dialog_.Calculation().Groups.at(row)->Source;
    QStringList names{QStringLiteral("（不取，本行自己的负荷）")};
    int current = 0;
    for (const Board& b : Boards().Boards) {
        if (b.Name == shown_ || b.Name == kMainBoardName)
            continue;
        // The size before the name is added is the index it will get: the first board offered gets
        // 1, after the entry for none at 0. If no board is taken, 0 stays chosen.
        if (b.Name == taken)
            current = static_cast<int>(names.size());
        names << Text(b.Name);
    }
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(this, QStringLiteral("取自配电箱"),
                              QStringLiteral("本行的负荷取自配电箱:"), names, current, false, &ok);
    if (ok)
        FeedRow(row, names.indexOf(chosen) == 0 ? QString() : chosen);
}

// Works on a copy of the row's group and hands it to the model at the end, so a refused choice
// leaves the row unchanged. An empty name clears the source and needs none of the checks.
bool CLoadScheduleWnd::FeedRow(int row, const QString& board) {
    const LoadCalculation& calc = dialog_.Calculation();
    if (row < 0 || row >= static_cast<int>(calc.Groups.size()))
        return false;
    const std::string name = board.toStdString();
    EquipmentGroup group = *calc.Groups[row];
    group.Source = name;
    if (!name.empty()) {
        if (!Boards().Find(name) || name == shown_)
            return false;
        // The choice is tried on a copy of the schedule. Only a cycle or a board taken twice
        // refuses it; other faults do not stop the choice.
        LoadSchedule trial = boards_;
        trial.Find(shown_)->Groups.at(row).Source = name;
        const ScheduleFault fault = CalculateSchedule(trial).Fault;
        if (fault.What == ScheduleFaultKind::Cycle ||
            fault.What == ScheduleFaultKind::SharedBoard) {
            ShowProblem(fault.Message);
            return false;
        }
        // A row without a name takes the board's; a name already given stays.
        if (group.Name.empty())
            group.Name = name;
    }
    model_->ReplaceGroup(row, std::move(group), QStringLiteral("取自配电箱"));
    return true;
}

bool CLoadScheduleWnd::MoveBoard(const QString& above) {
    const std::string target = above.toStdString();
    ParkShownBoard();
    if (shown_ == kMainBoardName || !boards_.Find(target))
        return false;
    // Taken before MoveBoardUnder, which reports a problem and makes the move in the same call, so
    // afterwards the old state would be gone.
    BoardsState before = CurrentBoards();
    if (const std::string problem = MoveBoardUnder(boards_, shown_, target); !problem.empty()) {
        ShowProblem(problem);
        return false;
    }
    LoadBoard(shown_);
    FillTree();
    PushBoardsChange(std::move(before), QStringLiteral("移动配电箱"));
    SetChanged(true);
    return true;
}

}  // namespace zelk
