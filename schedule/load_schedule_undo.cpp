// Undo and redo in the load schedule window beyond the table's own steps: the board tree's edits
// and the boards' settings. They share the table's undo stack, so that Ctrl+Z takes back every
// change in the order it was made; a step of another board shows that board first.
#include <QUndoCommand>
#include <QUndoStack>

#include "schedule/board_panel.h"
#include "schedule/group_table_model.h"
#include "schedule/load_schedule_wnd.h"

namespace zelk {

namespace {

// The settings of a board without its groups: what a settings step keeps.
Board SettingsOf(const Board& board) {
    Board settings;
    settings.Name = board.Name;
    settings.Kp = board.Kp;
    settings.Kq = board.Kq;
    settings.Compensation = board.Compensation;
    settings.Transformer = board.Transformer;
    return settings;
}

bool SameSettings(const Board& a, const Board& b) {
    return a.Kp == b.Kp && a.Kq == b.Kq && a.Compensation == b.Compensation &&
           a.Transformer == b.Transformer;
}

// A step whose change was made before it was pushed: its first redo does nothing.
class MadeCommand : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;
    void redo() final {
        if (made_)
            made_ = false;
        else
            Apply(true);
    }
    void undo() final { Apply(false); }

protected:
    virtual void Apply(bool forward) = 0;

private:
    bool made_ = true;
};

}  // namespace

// The tree before and after a board was added, renamed, deleted or moved.
class CLoadScheduleWnd::BoardsCommand : public MadeCommand {
public:
    BoardsCommand(CLoadScheduleWnd& window, BoardsState before, BoardsState after,
                  const QString& text)
        : MadeCommand(text),
          window_(window),
          before_(std::move(before)),
          after_(std::move(after)) {}

protected:
    void Apply(bool forward) override { window_.RestoreBoards(forward ? after_ : before_); }

private:
    CLoadScheduleWnd& window_;
    BoardsState before_;
    BoardsState after_;
};

// One board's settings before and after a field was left changed or a choice made.
class CLoadScheduleWnd::SettingsCommand : public MadeCommand {
public:
    SettingsCommand(CLoadScheduleWnd& window, Board before, Board after)
        : MadeCommand(QStringLiteral("配电箱设置")),
          window_(window),
          before_(std::move(before)),
          after_(std::move(after)) {}

protected:
    void Apply(bool forward) override { window_.RestoreSettings(forward ? after_ : before_); }

private:
    CLoadScheduleWnd& window_;
    Board before_;
    Board after_;
};

CLoadScheduleWnd::BoardsState CLoadScheduleWnd::CurrentBoards() {
    ParkShownBoard();
    return {boards_, shown_};
}

void CLoadScheduleWnd::PushBoardsChange(BoardsState before, const QString& text) {
    model_->UndoStack()->push(new BoardsCommand(*this, std::move(before), {boards_, shown_}, text));
}

void CLoadScheduleWnd::RestoreBoards(const BoardsState& state) {
    boards_ = state.Boards;
    LoadBoard(state.Shown);
    FillTree();
    SetChanged(true);
}

void CLoadScheduleWnd::EnterBoard(const std::string& name) {
    if (name == shown_ || boards_.Find(name) == nullptr)
        return;
    ParkShownBoard();
    LoadBoard(name);
    FillTree();
}

void CLoadScheduleWnd::KeepShownSettings() {
    if (const Board* board = boards_.Find(shown_))
        settingsShown_ = SettingsOf(*board);
}

void CLoadScheduleWnd::OnSettingsChanged() {
    Board now;
    now.Name = shown_;
    (void)panel_->ReadSettings(now);
    if (!SameSettings(now, settingsShown_)) {
        Board before = settingsShown_;
        settingsShown_ = SettingsOf(now);
        model_->UndoStack()->push(new SettingsCommand(*this, std::move(before), settingsShown_));
        SetChanged(true);
    }
    CalculateBoard();
}

void CLoadScheduleWnd::RestoreSettings(const Board& settings) {
    EnterBoard(settings.Name);
    panel_->ShowSettings(settings);
    ParkShownBoard();
    KeepShownSettings();
    CalculateBoard();
    SetChanged(true);
}

}  // namespace zelk
