// The subtotal rows under the table of groups, in its columns: the sums over the groups (Σ), and
// the totals with the simultaneity factor applied, as the reports print them.
#pragma once

#include <QAbstractTableModel>

#include "calc/load_calculation.h"

namespace zelk {

class GroupTotalsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Row { kSumRow, kFactorRow, kRowCount };

    // calc: not owned, it outlives the model.
    explicit GroupTotalsModel(const LoadCalculation& calc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The groups, Kt or the voltage changed: the totals are worked out again.
    void Refresh();
    const ReportTotals& Totals() const { return totals_; }

private:
    QString CellText(int row, int column) const;

    const LoadCalculation& calc_;
    ReportTotals totals_;
};

}  // namespace zelk
