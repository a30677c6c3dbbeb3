/*
 * Presents a drawn report to screen readers as a table, although no widgets stand behind its
 * cells. The table works out counts, texts and rectangles on request from the calculation and the
 * report's geometry, and makes a cell object when it is first asked for. A cell holds just its
 * table, row and column and passes questions back to the table, so its answers follow the current
 * results. The table keeps the ids of its cells and deletes them when it goes.
 * NotifyReportRowsChanged tells listeners that the rows are different.
 */
#include "output/report_accessible.h"

#include <algorithm>
#include <array>
#include <string>

#include <QAccessibleTableModelChangeEvent>
#include <QSet>
#include <QWidget>

#include "calc/load_calculation.h"
#include "output/report_geometry.h"

namespace zelk {
namespace {

constexpr int kColumns = report::kColumnCount;

// One cell or column header of a report's table; it reads its text from the table each time.
class ReportCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ReportCellAccessible(const ReportTableAccessible* table, int row, int column)
        : table_(table), row_(row), column_(column) {}

    // A cell made for row 7 turns invalid when the report shrinks to 7 rows or fewer, and valid
    // again when it grows. A header has row -1, below any row count, so it is valid as long as the
    // table is.
    bool isValid() const override { return table_->isValid() && row_ < table_->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_->window(); }
    QAccessibleInterface* parent() const override {
        // Qt's interface asks for a pointer that is not const, while the cell holds its table as
        // const.
        return const_cast<ReportTableAccessible*>(table_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? table_->CellText(row_, column_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return table_->CellRect(row_, column_); }
    QAccessible::Role role() const override {
        return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        // The table gives an empty rectangle for a row that no longer exists, and such a cell
        // counts as invisible.
        state.invisible = rect().isEmpty();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        if (IsHeader())
            return {};
        return {table_->HeaderCell(column_)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    // A header's -1 is reported as 0, the same as the first row of cells; the role tells the two
    // apart, as indexOfChild does.
    int rowIndex() const override { return std::max(row_, 0); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool IsHeader() const { return row_ < 0; }

    // Not owned; the table's destructor deletes its cells, so this pointer does not outlive the
    // table.
    const ReportTableAccessible* table_;
    int row_;  // -1: the column's header
    int column_;
};

}  // namespace

void MakeReportAccessible(QWidget* widget, QAccessible::InterfaceFactory factory) {
    // Shared by all calls, because Qt keeps a list of factories and would otherwise take in the
    // same one again for every widget made.
    static QSet<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        QAccessible::installFactory(factory);
        installed.insert(factory);
    }
    // With nobody listening there is no object to replace; one asked for later comes from the
    // factory installed above.
    if (!QAccessible::isActive())
        return;
    // With a screen reader listening, Qt makes a widget's accessible object as soon as the widget
    // is given its parent, while the base class is being built: a plain scroll area, which it
    // keeps. Made anew now, it is the table.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    // An object that already offers a table is kept. A plain one is deleted by its id, which also
    // takes it out of Qt's cache, so that the next query goes to the factory.
    if (made != nullptr && made->tableInterface() == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void NotifyReportRowsChanged(QWidget* widget) {
    if (!QAccessible::isActive())
        return;
    // A reset makes listeners drop what they know of the table. The cells in cells_ need no
    // clearing, since they hold no text.
    QAccessibleTableModelChangeEvent event(widget, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

// The calculation is kept by reference and must outlive this object.
ReportTableAccessible::ReportTableAccessible(QWidget* widget, const LoadCalculation& calc)
    : QAccessibleWidget(widget, QAccessible::Table), calc_(calc) {}

// The cells were registered with Qt, which deletes them by id; left there, they would point to a
// table that is gone. as_const keeps the loop from detaching the container.
ReportTableAccessible::~ReportTableAccessible() {
    for (QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
}

void* ReportTableAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int ReportTableAccessible::columnCount() const {
    return kColumns;
}

int ReportTableAccessible::rowCount() const {
    return Rows().Count;
}

// The column headers first, then the cells row by row.
int ReportTableAccessible::childCount() const {
    return kColumns * (1 + rowCount());
}

// Index 0 to kColumns - 1 are the headers. Index kColumns gives 1 - 1 = row 0, column 0, the first
// cell; the 1 taken off is the header row.
QAccessibleInterface* ReportTableAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    if (index < kColumns)
        return HeaderCell(index);
    return cellAt(index / kColumns - 1, index % kColumns);
}

// The inverse of child(): headers count as row 0, and cells move down by one. The cast turns away
// foreign objects, and the parent check turns away cells of another report's table.
int ReportTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* cell = dynamic_cast<const ReportCellAccessible*>(child);
    if (cell == nullptr || cell->parent() != this)
        return -1;
    const int row = cell->role() == QAccessible::ColumnHeader ? 0 : cell->rowIndex() + 1;
    return row * kColumns + cell->columnIndex();
}

// The cell under a point of the screen, found among the rows shown without visiting the others.
QAccessibleInterface* ReportTableAccessible::childAt(int x, int y) const {
    const int rows = rowCount();
    // Without rows there is no first or last row to measure a column by.
    if (rows == 0)
        return nullptr;
    for (int column = 0; column < kColumns; ++column) {
        const QRect first = CellRect(0, column);
        const QRect last = CellRect(rows - 1, column);
        if (x < std::min(first.left(), last.left()) || x > std::max(first.right(), last.right()))
            continue;
        for (int row = 0; row < rows; ++row) {
            if (CellRect(row, column).contains(x, y))
                return cellAt(row, column);
        }
    }
    return nullptr;
}

QAccessibleInterface* ReportTableAccessible::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return nullptr;
    return Cell(row * kColumns + column, row, column);
}

QAccessibleInterface* ReportTableAccessible::HeaderCell(int column) const {
    if (column < 0 || column >= kColumns)
        return nullptr;
    // Headers take negative keys, column 0 as -1 and column 3 as -4, so they cannot meet the keys
    // of cells, which start at 0.
    return Cell(-1 - column, -1, column);
}

// One position keeps one object: the first request makes and registers it, later ones find it by
// its id. Assistive tools can thus recognise a cell they have met before. The key must be unique
// to the row and column.
QAccessibleInterface* ReportTableAccessible::Cell(int key, int row, int column) const {
    if (const auto found = cells_.constFind(key); found != cells_.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* cell = new ReportCellAccessible(this, row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QString ReportTableAccessible::columnDescription(int column) const {
    return CellText(-1, column);
}

// A heading is its two lines read as one ("设备容量" and "kW": "设备容量kW").
QString ReportTableAccessible::CellText(int row, int column) const {
    if (column < 0 || column >= kColumns)
        return {};
    if (row < 0) {
        // The heading rows are asked for with empty totals, so that reading a header does not add
        // up the calculation.
        const ReportTotals none{};
        return QString::fromStdString(report::RowTexts(calc_, none, 0)[column] +
                                      report::RowTexts(calc_, none, 1)[column]);
    }
    const report::RowSpan rows = Rows();
    if (row >= rows.Count)
        return {};
    // Table rows count from 0 at the first row below the headings, drawing rows from the top of
    // the report; rows.First is the distance between them.
    const int drawingRow = rows.First + row;
    // The totals row follows the last group: with 2 heading rows and 4 groups, the groups take
    // drawing rows 2 to 5 and the totals row is 4 + 2 = 6. Only there are the sums worked out;
    // other rows get empty ones.
    const bool totals =
        drawingRow == static_cast<int>(calc_.Groups.size()) + report::kHeadingRowCount;
    const ReportTotals sums = totals ? calc_.Totals() : ReportTotals{};
    return QString::fromStdString(report::RowTexts(calc_, sums, drawingRow)[column]);
}

QRect ReportTableAccessible::CellRect(int row, int column) const {
    // A heading is drawn in the two heading rows.
    if (row < 0)
        return CellOnScreen(0, column) | CellOnScreen(1, column);
    const report::RowSpan rows = Rows();
    // A cell object may outlast its row, so a row past the end gives an empty rectangle and is not
    // measured.
    if (row < 0 || row >= rows.Count)
        return {};
    return CellOnScreen(rows.First + row, column);
}

}  // namespace zelk
