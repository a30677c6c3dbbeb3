/*
 * Extends a table view with entry down a column by Enter, a selection read and set as a rectangle,
 * and a label telling why the current cell's text was refused. The label's text comes from the
 * model's CellMessage and is fetched anew when the current cell or the model's data changes.
 * Scrolling and resizing run the same update while the label is visible, to move it along with its
 * cell. The text last shown in the label also decides whether CellMessageChanged is emitted.
 */
#include "schedule/group_table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "res/templates/wnd_129_ids.h"
#include "schedule/group_table_model.h"

namespace zelk {

// The label is a child of the view, not of the viewport, so it can lie over the headers and does
// not scroll with the cells.
CGroupTableView::CGroupTableView(QWidget* parent) : QTableView(parent), message_(new QLabel(this)) {
    setObjectName(QStringLiteral("id%1").arg(res::wnd129::kGroupTable));
    setAccessibleName(QStringLiteral("设备组"));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    // SelectedRange relies on this: with one contiguous block the bounding rectangle is exactly
    // the selection.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Rows of one height: the view then finds a row without walking the rows above it, and
    // kMaxGroupCount rows cost what a screen of them costs.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(true);

    message_->setObjectName(QStringLiteral("id%1").arg(res::wnd129::kCellMessage));
    // Named 单元格提示 while empty; a screen reader reads a message itself as the name.
    message_->setAccessibleName(QStringLiteral("单元格提示"));
    message_->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFE1; color: #800000; border: 1px solid #B0B0B0; "
                       "padding: 2px; }"));
    message_->hide();
}

void CGroupTableView::SetGroupModel(GroupTableModel* model) {
    model_ = model;
    setModel(model);
    // Connected after setModel, so the view's own handlers for these signals run first and the
    // message is worked out from the current cell they leave.
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { UpdateCellMessage(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateCellMessage(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCellMessage(); });
}

// Gives the range in table units, x as column and y as row. With nothing selected it is the
// current cell, and without one an invalid rectangle, which SelectRange ignores.
QRect CGroupTableView::SelectedRange() const {
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty()) {
        const QModelIndex current = currentIndex();
        return current.isValid() ? QRect(current.column(), current.row(), 1, 1) : QRect();
    }
    // A contiguous selection is one range; its ranges hold its corners.
    QRect range;
    // Both corners are inclusive: columns 2 to 4 give a width of 3.
    for (const QItemSelectionRange& r : selectionModel()->selection())
        range |= QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
    return range;
}

void CGroupTableView::SelectRange(const QRect& range) {
    if (!range.isValid() || model() == nullptr)
        return;
    const QModelIndex topLeft = model()->index(range.top(), range.left());
    const QModelIndex bottomRight = model()->index(range.bottom(), range.right());
    // The current cell is set first because that selects it alone; done after the select, it would
    // reduce the range to one cell.
    setCurrentIndex(topLeft);
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
}

void CGroupTableView::MoveDown() {
    const QModelIndex current = currentIndex();
    // On the last row the current cell stays where it is.
    if (!current.isValid() || current.row() + 1 >= model()->rowCount())
        return;
    setCurrentIndex(model()->index(current.row() + 1, current.column()));
}

void CGroupTableView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While an editor is open Enter belongs to it, and the move then comes through closeEditor.
    if (enter && event->modifiers() == Qt::NoModifier && state() != EditingState) {
        MoveDown();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The delegate ends an edit with Enter as "submit"; the user goes on in the row below.
void CGroupTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class gets NoHint so that it just closes the editor; other hints, such as Tab's
    // move to the next cell, pass unchanged. The move down follows the closing and does not ask
    // whether the text was accepted.
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache
                                        ? QAbstractItemDelegate::NoHint
                                        : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        MoveDown();
}

void CGroupTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    UpdateCellMessage();
}

void CGroupTableView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // A hidden label has no place to keep, so ordinary scrolling costs no lookup.
    if (message_->isVisible())
        UpdateCellMessage();
}

void CGroupTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (message_->isVisible())
        UpdateCellMessage();
}

// Beside the cell, to its right where there is room, else below it.
void CGroupTableView::UpdateCellMessage() {
    const QModelIndex current = currentIndex();
    const QString text =
        model_ != nullptr && current.isValid() ? model_->CellMessage(current) : QString();
    // Compared before the label changes. Listeners hear of a new message and of its end, but not
    // of updates that merely move the label.
    if (text != message_->text())
        emit CellMessageChanged(text);
    if (text.isEmpty()) {
        message_->hide();
        message_->clear();
        message_->setAccessibleName(QStringLiteral("单元格提示"));
        return;
    }
    message_->setText(text);
    message_->setAccessibleName(text);
    // The label takes its new size first, as the placing below depends on its width.
    message_->adjustSize();
    // visualRect counts from the viewport's corner, the label from the view's; the shift makes up
    // for the header.
    const QRect cell = visualRect(current).translated(viewport()->pos());
    QPoint at(cell.right() + 2, cell.top());
    // With a cell from 500 to 599 in a view 700 wide, a label of 150 would end at 751, so it goes
    // below the cell at 500. A cell partly scrolled out on the left puts it at 0.
    if (at.x() + message_->width() > width())
        at = QPoint(std::max(0, cell.left()), cell.bottom() + 2);
    message_->move(at);
    message_->show();
    message_->raise();
}

}  // namespace zelk
