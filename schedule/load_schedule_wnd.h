// The load schedule window 负荷计算表: every group of the main dialog's calculation in one table
// that a user edits as a spreadsheet, with the subtotal rows below it always in sight. It works on
// the dialog's calculation through the dialog's narrow interface: a change in either shows in
// the other at once.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>

#include "calc/load_schedule.h"

class LoadCalcForm;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {

struct FileChoice;
class CBoardPanel;
class CGroupTableView;
class CommandActions;
class GroupTableModel;
class GroupTotalsModel;

class CLoadScheduleWnd : public QMainWindow {
    Q_OBJECT
public:
    // form: the main dialog, which outlives the window; its calculation is calculated at once, so
    // that every row shows its results.
    explicit CLoadScheduleWnd(LoadCalcForm& form, QWidget* parent = nullptr);
    ~CLoadScheduleWnd() override;

    CGroupTableView* Table() const { return table_; }
    QTableView* TotalsTable() const { return totals_; }
    GroupTableModel* Model() const { return model_; }
    CommandActions& Commands() const { return *commands_; }
    CBoardPanel* BoardPanel() const { return panel_; }
    QTreeWidget* BoardTree() const { return tree_; }

    // The boards, the one shown as the main dialog holds it now.
    const LoadSchedule& Boards();
    // The board whose groups the main dialog and the table show.
    const std::string& ShownBoard() const { return shown_; }
    // The main dialog and the table show the groups of that board (false for no such board).
    bool ShowBoard(const std::string& name);

    // The boards as they are saved and exported: the main board with the panel's settings. False,
    // with the panel's problem told, when a setting is no number.
    bool TakeSchedule(LoadSchedule& schedule);
    // The window and the main dialog show these boards (a project read back), `top` as the main
    // board with its settings in the panel; nothing is left to undo. False, told in a message,
    // when a sub-board has the main board's name.
    bool ShowSchedule(LoadSchedule schedule, const std::string& top);

    // Before the program ends: true when nothing would be lost that lives only here (sub-boards,
    // the boards' settings) or the user, asked, lets it go.
    bool MayDiscard();

    // 读入计算参数 and 保存计算参数 of the whole tree; the main dialog's buttons come here too
    // while the window is made, so that neither reads or saves one board of a tree alone.
    void ReadParametersCommand();
    void SaveParametersCommand();

    // The commands of the menus and keys, also for the tests.
    void Undo();
    void Redo();
    void CopyCells();
    void CutCells();
    // Pastes the clipboard's text at the current cell; a refused text is named in the status bar
    // and changes nothing.
    void PasteCells();
    void ClearCells();
    void InsertRows();
    void DeleteRows();
    void MoveRows(int by);
    void ChooseFactors();
    void ConvertCapacity();
    // The board commands on the board shown. A name that cannot be a board's, a refused move and
    // the main board's removal are told in a message box; false then, and nothing changes.
    bool AddBoard(const QString& name);
    bool RenameBoard(const QString& name);
    bool DeleteBoard();  // asks first
    bool MoveBoard(const QString& above);
    // The row takes the load of that board (one step to undo); an empty name: its own load again,
    // with the figures it shows. Boards feeding round or a board taken twice are refused with
    // the schedule's message.
    bool FeedRow(int row, const QString& board);

signals:
    // The groups of the dialog's calculation or their results changed here, or another board's
    // groups took their place.
    void ResultsChanged();

protected:
    // The main dialog gets the main board's groups back: closed on a sub-board, it would keep
    // holding that board's groups alone.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void SetTotalsSpans();
    void SetTotalsHeight();
    // The main board's figures with the panel's settings, in the panel and the totals rows.
    void CalculateBoard();
    void ConnectCommands();
    void ConnectBoardCommands();
    void ConnectFileCommands();
    // The main dialog as the parameter-set and report commands see it, owned by this window.
    LoadCalcForm& OwnedForm();
    // True when the project is more than the main dialog's calculation: sub-boards, or settings
    // of the main board. Files are then written and read as the schedule's.
    bool HasSchedule() const;
    // The main board alone again, with no settings, after the dialog's calculation was replaced.
    void ResetBoards();
    void OpenProjectCommand();
    void SaveProjectCommand();
    // Writes the calculated boards to a file asked for; `write` gives what went wrong, if
    // anything, to be told.
    using ScheduleWriter = std::function<QString(const QString& path, const LoadSchedule& schedule,
                                                 const ScheduleResults& results)>;
    void ExportSchedule(const FileChoice& choice, const ScheduleWriter& write);
    void ExportXlsxCommand();
    void ExportPdfCommand();
    void OutputTextCommand();
    // True when the boards no group takes may be left out of a file, or there are none.
    bool AgreeToLeaveOut(const LoadSchedule& schedule, const std::string& top);
    // The file of the command was written: nothing is unsaved, nothing left to undo.
    void Saved();
    // The shown board's groups from the main dialog into boards_, and back.
    void ParkShownBoard();
    void LoadBoard(const std::string& name);
    // Groups that take a sub-board's load get its totals, as the schedule calculates them.
    void FeedGroups();
    void FillTree();
    void AddTreeItems(QTreeWidgetItem* item, std::vector<std::string>& placed);
    void OnTreeItemChosen(QTreeWidgetItem* item);
    void ShowProblem(const std::string& message);
    void AskFeedRow();
    void OnGroupsChanged();
    void OnCalculationChanged();
    void ShowStatus(const QString& text);
    void UpdateUndoCommands();
    // The rows of the selection (all of them: a block of cells stands for its rows).
    bool SelectedRows(int& row, int& count) const;

    // What the dialog's changes are told by: the groups' number, the voltage, Kt and the
    // current group's inputs.
    struct SeenInputs {
        std::size_t Groups;
        std::string Ue;
        double Kt;
        int Current;
        double Ps, Kx, CosPhi;
        bool Differs(const SeenInputs& before) const;
    };
    SeenInputs Seen() const;
    // The title's mark of a change not yet saved.
    void SetChanged(bool changed);
    // Before a set or a project replaces the groups (`what` names the command): true when
    // nothing is unsaved, or the user goes on.
    bool AskBeforeReplacing(const char* what);

    // The board tree's edits and the settings as steps of the table's undo stack.
    struct BoardsState {
        LoadSchedule Boards;
        std::string Shown;
    };
    class BoardsCommand;
    class SettingsCommand;
    BoardsState CurrentBoards();
    // The edit made since `before` becomes one step.
    void PushBoardsChange(BoardsState before, const QString& text);
    void RestoreBoards(const BoardsState& state);
    // The main dialog and the table show that board, the undo history kept.
    void EnterBoard(const std::string& name);
    void KeepShownSettings();
    void OnSettingsChanged();
    void RestoreSettings(const Board& settings);

    class Form;
    LoadCalcForm& dialog_;
    std::unique_ptr<Form> form_;  // the dialog, with this window as the owner of its windows
    GroupTableModel* model_;
    GroupTotalsModel* totalsModel_;
    CGroupTableView* table_;
    QTableView* totals_;
    CBoardPanel* panel_;
    CommandActions* commands_;
    QTreeWidget* tree_;
    SeenInputs seen_{};
    LoadSchedule boards_;
    std::string shown_;
    Board settingsShown_;  // the shown board's settings as the last step left them
};

}  // namespace zelk
