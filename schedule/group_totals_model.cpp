/*
 * Serves the subtotal rows as a table model: numbers come out as formatted text, and a cell with
 * no figure for its row stays empty. The sums and the Kt totals come from a copy kept in the
 * model, so new group figures show only after Refresh. A second copy, held only while a board has
 * results of its own, takes over the factor row and can add the compensated one. The sum row reads
 * the group totals in either case.
 */
#include "schedule/group_totals_model.h"

#include <QBrush>
#include <QColor>

#include "output/schedule_figures.h"
#include "platform/number_text.h"
#include "schedule/group_cells.h"

namespace zelk {

GroupTotalsModel::GroupTotalsModel(const LoadCalculation& calc, QObject* parent)
    : QAbstractTableModel(parent), calc_(calc), totals_(calc.Totals()) {}

int GroupTotalsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // The last row's number plus one: 3 with compensated board results, otherwise 2. Only board_
    // decides it, never the totals.
    return board_ && board_->Compensated ? kCompensatedRow + 1 : kFactorRow + 1;
}

int GroupTotalsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGroupColumnCount;
}

QString GroupTotalsModel::CellText(int row, int column) const {
    const auto fixed = [](double value) { return QString::fromStdString(FormatFixed2(value)); };
    const GroupColumn c = static_cast<GroupColumn>(column);
    if (row == kSumRow) {
        switch (c) {
            case GroupColumn::Number:
                return QStringLiteral("合计Σ");
            case GroupColumn::Ps:
                return fixed(totals_.Capacity);
            case GroupColumn::Pjs:
                return fixed(totals_.SumPjs);
            case GroupColumn::Qjs:
                return fixed(totals_.SumQjs);
            default:
                return {};
        }
    }
    // Below the sum row, board results take over. Without them rowCount ends at the factor row, so
    // the switch below needs no check of the row.
    if (board_)
        return BoardCellText(row, c);
    switch (c) {
        case GroupColumn::Number:
            return QStringLiteral("乘同时系数Kt=%1")
                .arg(QString::fromStdString(ShowDouble(calc_.Kt)));
        case GroupColumn::Pjs:
            return fixed(totals_.P);
        case GroupColumn::Qjs:
            return fixed(totals_.Q);
        case GroupColumn::Sjs:
            return fixed(totals_.S);
        case GroupColumn::Ijs:
            return fixed(totals_.I);
        default:
            return {};
    }
}

QString GroupTotalsModel::BoardCellText(int row, GroupColumn column) const {
    const auto fixed = [](double value) { return QString::fromStdString(FormatFixed2(value)); };
    const BoardResults& r = *board_;
    // Picks the figures before or after compensation. Pjs reads the same P in both rows, as
    // compensation acts on reactive power.
    const bool after = row == kCompensatedRow;
    switch (column) {
        case GroupColumn::Number:
            if (after)
                return QStringLiteral("无功补偿后（Qc=%1kvar）").arg(fixed(r.Qc));
            return QStringLiteral("乘同时系数KΣp=%1，KΣq=%2")
                .arg(QString::fromStdString(ShowDouble(r.Kp)),
                     QString::fromStdString(ShowDouble(r.Kq)));
        case GroupColumn::CosPhi:
            return QString::fromStdString(FormatFixed3(after ? r.CosPhiAfter : r.CosPhi));
        case GroupColumn::Pjs:
            return fixed(r.P);
        case GroupColumn::Qjs:
            return fixed(after ? r.QAfter : r.Q);
        case GroupColumn::Sjs:
            return fixed(after ? r.SAfter : r.S);
        case GroupColumn::Ijs:
            return fixed(after ? r.IAfter : r.I);
        default:
            return {};
    }
}

// Copies the results, so the pointer is not kept. The row count may go from 2 to 3 or back, which
// dataChanged cannot tell a view; the reset makes it ask again.
void GroupTotalsModel::SetBoardResults(const BoardResults* results) {
    beginResetModel();
    if (results != nullptr)
        board_ = *results;
    else
        board_.reset();
    endResetModel();
}

QVariant GroupTotalsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return CellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            if (index.column() == static_cast<int>(GroupColumn::Number))
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return QBrush(QColor(0xE8, 0xEE, 0xF4));
        default:
            return {};
    }
}

QVariant GroupTotalsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromUtf8(GroupColumnTitle(static_cast<GroupColumn>(section)));
    if (section == kSumRow)
        return QStringLiteral("合计Σ");
    return section == kFactorRow ? QStringLiteral("乘同时系数") : QStringLiteral("无功补偿后");
}

// The row count does not depend on the totals, so dataChanged over all cells is enough and the
// view keeps its state. Board results stay as they were set.
void GroupTotalsModel::Refresh() {
    totals_ = calc_.Totals();
    emit dataChanged(index(0, 0), index(rowCount() - 1, kGroupColumnCount - 1));
}

}  // namespace zelk
