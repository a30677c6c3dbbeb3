#include "schedule/group_totals_model.h"

#include <QBrush>
#include <QColor>

#include "platform/number_text.h"
#include "schedule/group_cells.h"

namespace zelk {

GroupTotalsModel::GroupTotalsModel(const LoadCalculation& calc, QObject* parent)
    : QAbstractTableModel(parent), calc_(calc), totals_(calc.Totals()) {}

int GroupTotalsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRowCount;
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
    return section == kSumRow ? QStringLiteral("合计Σ") : QStringLiteral("乘同时系数");
}

void GroupTotalsModel::Refresh() {
    totals_ = calc_.Totals();
    emit dataChanged(index(0, 0), index(kRowCount - 1, kGroupColumnCount - 1));
}

}  // namespace zelk
