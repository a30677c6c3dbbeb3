// The printed report as a screen reader reads it: the print window's view and the preview's
// pages are tables through Qt's accessibility interfaces. A table has the report's eight columns
// with their headings as column headers ("设备容量kW"), and one row per group and the totals
// row, of the texts as they are drawn: all rows in the view, the rows whose text shows on the
// pages shown in the preview. Cells are made when they are first asked for and read the
// calculation anew each time, so the table costs nothing until a screen reader walks it.
#pragma once

#include <QAccessibleWidget>
#include <QHash>

#include "output/report_pages.h"

class LoadCalculation;

namespace zelk {

// Makes the accessible object of `widget` (a view or a preview's pages, first thing in its
// constructor's body) the report's table that `factory` makes for its class, and installs the
// factory for the widgets of that class made later.
void MakeReportAccessible(QWidget* widget, QAccessible::InterfaceFactory factory);

// Tells a screen reader that the rows of the report in `widget` (a view or a preview's pages)
// have changed.
void NotifyReportRowsChanged(QWidget* widget);

// The table of a report shown in `widget`; the rows are those of the drawing (report_geometry.h)
// that Rows() gives, heading rows left out.
class ReportTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    ReportTableAccessible(QWidget* widget, const LoadCalculation& calc);
    ~ReportTableAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells read the rows anew each time; nothing is kept to update.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The text of cell (`row`, `column`) of the table as drawn; `row` -1: the column's header.
    QString CellText(int row, int column) const;
    // The cell on the screen (global coordinates); empty where it is not shown.
    QRect CellRect(int row, int column) const;
    QAccessibleInterface* HeaderCell(int column) const;

protected:
    // The body rows shown, as rows of the drawing.
    virtual report::RowSpan Rows() const = 0;
    // Where row `drawingRow`'s cell in `column` is on the screen (global coordinates).
    virtual QRect CellOnScreen(int drawingRow, int column) const = 0;

private:
    QAccessibleInterface* Cell(int key, int row, int column) const;

    const LoadCalculation& calc_;
    mutable QHash<int, QAccessible::Id> cells_;  // by row × columns + column; headers below 0
};

}  // namespace zelk
