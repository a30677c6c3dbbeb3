// The table of groups as a user works in it, as in a spreadsheet: Enter goes down, Tab goes
// right, typing into a cell replaces its text, and a text the cell refused is named beside it.
#pragma once

#include <QTableView>

class QLabel;

namespace zelk {

class GroupTableModel;

class CGroupTableView : public QTableView {
    Q_OBJECT
public:
    explicit CGroupTableView(QWidget* parent = nullptr);

    void SetGroupModel(GroupTableModel* model);
    GroupTableModel* GroupModel() const { return model_; }
    // The label beside the current cell that names why its text was refused; hidden otherwise.
    QLabel* CellMessageLabel() const { return message_; }
    // The selection's bounding rectangle in cells (x: column, y: row); the current cell when
    // nothing is selected; empty without a current cell.
    QRect SelectedRange() const;
    // Selects the rectangle and makes its top left cell current.
    void SelectRange(const QRect& range);

signals:
    // The current cell's message changed (empty: none).
    void CellMessageChanged(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MoveDown();
    void UpdateCellMessage();

    GroupTableModel* model_ = nullptr;
    QLabel* message_;
};

}  // namespace zelk
