// The groups of a calculation as a table: one row per group, the columns of group_cells.h. The
// model reads the calculation's groups where they are, so that a table of kMaxGroupCount rows
// costs only the rows on screen. Every change goes through its undo stack as one step; a group
// changed is recalculated at once, alone, with the results Calculate gives it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include "calc/load_calculation.h"
#include "schedule/group_cells.h"

class QUndoStack;

namespace zelk {

class GroupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // calc: the calculation whose groups the table shows; not owned, it outlives the model.
    explicit GroupTableModel(LoadCalculation& calc, QObject* parent = nullptr);
    ~GroupTableModel() override;

    const LoadCalculation& Calculation() const { return calc_; }
    QUndoStack* UndoStack() const { return undo_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A text typed into an input cell. Accepted by the cell's rule: the group takes it as one
    // undoable step and is recalculated. Refused: the group keeps its value, the cell shows the
    // text with its message (CellMessage) until it is typed over; true either way, so that the
    // editor closes and the user goes on.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Why the text in this cell was refused; empty for a cell that holds its group's value.
    QString CellMessage(const QModelIndex& index) const;

    // Each of these is one undoable step; rows are 0-based and must lie in the table.
    // `count` new groups before `row` (row == rowCount() appends); within kMaxGroupCount.
    bool InsertGroups(int row, int count);
    // Removes the rows; at least one group stays, as in the main dialog.
    bool RemoveGroups(int row, int count);
    // Moves rows [row, row + count) one place up (by −1) or down (by +1).
    bool MoveGroups(int row, int count, int by);
    // The group at `row` replaced by `group` (values handed over by an aid).
    void ReplaceGroup(int row, EquipmentGroup group, const QString& text);
    // Empties the input cells of a rectangle: texts and names go, numbers become a new group's.
    void ClearCells(int row, int column, int rows, int columns);

    // The cells of a rectangle as tab-separated text, one line per row, as spreadsheets put it
    // on the clipboard.
    QString CopyText(int row, int column, int rows, int columns) const;
    // Pastes tab-separated text with its top left cell at (row, column). A first line that names
    // columns as the equipment lists do is read as such a list, rows from `row` on; otherwise the
    // cells go into the columns from `column` on. Every cell passes its column's rule; rows past
    // the end become new groups. A text with a refused cell changes nothing: the message names
    // the cell, and is returned. The range pasted is returned in `pasted`.
    QString Paste(int row, int column, const QString& text, QRect* pasted = nullptr);

    // The calculation was changed elsewhere (the main dialog): shows it again. A changed number
    // of groups ends the undo history, whose steps name rows that may be gone.
    void Reload();
    // The calculation holds other groups altogether (another board's): shown anew, without the
    // refused texts. The undo history goes too, unless its steps name their place (below).
    void Reset();

    // Where the groups shown belong (a board's name): each step made from now on keeps it, and
    // before a step of another place is undone or redone, `enter` is asked to put that place's
    // groups into the calculation. With an `enter` the history outlasts Reset.
    void SetPlace(std::string place);
    void SetPlaceEntry(std::function<void(const std::string& place)> enter);
    const std::string& Place() const { return place_; }
    // Calculates every group, as the table shows them from now on (results as the user types).
    void RecalculateAll();

signals:
    // The table changed the calculation's groups: the main dialog shows them again.
    void GroupsChanged();

private:
    friend class ReplaceGroupsCommand;
    // Rows [row, row + count) become `groups` (any number), recalculated; no undo step.
    void Replace(int row, int count, const std::vector<EquipmentGroup>& groups);
    std::vector<EquipmentGroup> Copy(int row, int count) const;
    void Push(int row, int count, std::vector<EquipmentGroup> groups, const QString& text);
    void ForgetMessagesFrom(int row);
    void EnterPlace(const std::string& place);
    static bool TakesInput(const EquipmentGroup& group, GroupColumn column);
    static quint64 Key(int row, int column) {
        return (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
    }

    struct RefusedText {
        QString Text;
        QString Message;
    };

    LoadCalculation& calc_;
    QUndoStack* undo_;
    int rows_;  // as the views know it: the groups' count after the last change told
    QHash<quint64, RefusedText> refused_;
    std::string place_;
    std::function<void(const std::string&)> enterPlace_;
};

}  // namespace zelk
