// The subtotal rows under the table of groups, in its columns: the sums over the groups (Σ), and
// the totals with the simultaneity factor applied, as the reports print them.
#pragma once

#include <optional>

#include <QAbstractTableModel>

#include "calc/load_calculation.h"
#include "calc/load_schedule.h"
#include "schedule/group_cells.h"

namespace zelk {

class GroupTotalsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Row { kSumRow, kFactorRow, kCompensatedRow };

    // calc: not owned, it outlives the model.
    explicit GroupTotalsModel(const LoadCalculation& calc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The groups, Kt or the voltage changed: the totals are worked out again.
    void Refresh();
    // The board's own figures where the board has settings of its own (KΣp, KΣq, compensation,
    // a transformer): the second row applies its factors, a third shows it compensated. Null:
    // the main dialog's Kt, two rows.
    void SetBoardResults(const BoardResults* results);
    const ReportTotals& Totals() const { return totals_; }

private:
    QString CellText(int row, int column) const;
    QString BoardCellText(int row, GroupColumn column) const;

    const LoadCalculation& calc_;
    ReportTotals totals_;
    std::optional<BoardResults> board_;
};

}  // namespace zelk
