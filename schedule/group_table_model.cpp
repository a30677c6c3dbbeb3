/*
 * Presents a calculation's groups to Qt views and turns edits into undoable steps. An edit builds
 * copies of the rows it touches and hands them to Push, which wraps the rows before and after in a
 * ReplaceGroupsCommand; pushing that command runs its redo, and Replace then writes the groups,
 * recalculates them and tells the views. Undo takes the same way with the two lists exchanged.
 * Refused texts stay in refused_, keyed by row and column, apart from the groups and the history.
 * The groups may also change outside the model, which Reload or Reset must then be told.
 */
#include "schedule/group_table_model.h"

#include <algorithm>
#include <utility>

#include <QBrush>
#include <QColor>
#include <QRect>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>

#include "lists/equipment_list.h"
#include "platform/number_text.h"

namespace zelk {

// One change of the table: rows [row, row + before.size()) became `after`. Every edit, paste,
// insertion, removal and move is one of these, so that undo and redo are one operation.
class ReplaceGroupsCommand : public QUndoCommand {
public:
    // The place is taken from the model when the step is made, so the step stays tied to the
    // groups its row numbers refer to. An insertion has an empty `before`, a removal an empty
    // `after`.
    ReplaceGroupsCommand(GroupTableModel& model, int row, std::vector<EquipmentGroup> before,
                         std::vector<EquipmentGroup> after, const QString& text)
        : QUndoCommand(text),
          model_(model),
          place_(model.Place()),
          row_(row),
          before_(std::move(before)),
          after_(std::move(after)) {}

    // QUndoStack::push calls this too, so an edit's first application and a later redo share one
    // path. The place is entered first because that may exchange the calculation's groups, and
    // row_ counts within that place.
    void redo() override {
        model_.EnterPlace(place_);
        model_.Replace(row_, static_cast<int>(before_.size()), after_);
    }
    // The rows to replace are now those of after_: undoing an insertion of 3 groups at row 4
    // replaces rows 4 to 6 by none.
    void undo() override {
        model_.EnterPlace(place_);
        model_.Replace(row_, static_cast<int>(after_.size()), before_);
    }

private:
    GroupTableModel& model_;
    std::string place_;
    int row_;
    std::vector<EquipmentGroup> before_;
    std::vector<EquipmentGroup> after_;
};

namespace {

GroupColumn ColumnAt(int column) {
    return static_cast<GroupColumn>(column);
}

bool IsTextColumn(GroupColumn column) {
    return column == GroupColumn::Name || column == GroupColumn::Phase;
}

QString ColumnTitle(int column) {
    return QString::fromUtf8(GroupColumnTitle(ColumnAt(column)));
}

// Lines and cells of tab-separated text as spreadsheets put it on the clipboard: the last line
// break ends the last row and starts none.
QList<QStringList> SplitCells(const QString& text) {
    // "a\tb\r\nc\r\n" becomes the rows {a, b} and {c}. Rows may differ in length, a second line
    // break at the end leaves an empty row, and an empty text gives one row with one empty cell.
    QString rows = text;
    // The pair goes before the single \r; the other way round each \r\n would count as two breaks
    // and put an empty row between the lines.
    rows.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rows.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (rows.endsWith(QLatin1Char('\n')))
        rows.chop(1);
    QList<QStringList> cells;
    for (const QString& line : rows.split(QLatin1Char('\n')))
        cells.append(line.split(QLatin1Char('\t')));
    return cells;
}

// Starts from a new group, so whatever is not copied from the list row has a new group's value.
EquipmentGroup GroupOfRow(const EquipmentRow& row) {
    EquipmentGroup group = *LoadCalculation::NewGroup();
    group.Ps = row.Ps;
    group.Kx = row.Kx;
    group.CosPhi = row.CosPhi;
    group.Name = row.Name;
    group.Count = row.Count;
    group.UnitPower = row.UnitPower;
    return group;
}

QString PasteMessage(int line, int cell, int column, const QString& text,
                     const std::string& message) {
    // The three texts go through one arg call, which fills their places in a single pass: a pasted
    // text such as "50%5" is shown as it is, not taken for the place of the message. `line` and
    // `cell` count from 1, `column` from 0.
    return QStringLiteral("粘贴的第%1行第%2个单元格（%3）“%4”：%5")
        .arg(line)
        .arg(cell)
        .arg(ColumnTitle(column), text, QString::fromStdString(message));
}

// The 51st step drops the oldest. Qt accepts a limit only while the stack is empty, hence the
// constructor sets it.
constexpr int kUndoSteps = 50;

QString TooManyRows() {
    return QStringLiteral("粘贴后设备组数将超过%1，不能粘贴。").arg(kMaxGroupCount);
}

}  // namespace

GroupTableModel::GroupTableModel(LoadCalculation& calc, QObject* parent)
    : QAbstractTableModel(parent),
      calc_(calc),
      undo_(new QUndoStack(this)),
      rows_(static_cast<int>(calc.Groups.size())) {
    // Each step keeps the rows it changed: fifty pastes of the largest table stay within a few
    // hundred megabytes.
    undo_->setUndoLimit(kUndoSteps);
}

GroupTableModel::~GroupTableModel() = default;

int GroupTableModel::rowCount(const QModelIndex& parent) const {
    // Answers with rows_, not the size of Groups: the views' count may change only between the
    // begin and end calls, while Groups can change elsewhere before Reload. A valid parent has no
    // rows, since a table's cells have no children.
    return parent.isValid() ? 0 : rows_;
}

int GroupTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGroupColumnCount;
}

QVariant GroupTableModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // The calculation may already hold fewer groups than the views know of, until Reload tells
    // them; a row past its end then shows nothing.
    if (!index.isValid() || row >= static_cast<int>(calc_.Groups.size()))
        return {};
    const GroupColumn column = ColumnAt(index.column());
    // With no refused text at all the lookup is spared; cend() stands for "this cell holds its
    // group's value".
    const auto refused =
        refused_.isEmpty() ? refused_.cend() : refused_.constFind(Key(row, index.column()));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The refused text also goes to the editor, so the user corrects what was typed
            // instead of starting from the old value.
            if (refused != refused_.cend())
                return refused->Text;
            return QString::fromStdString(
                GroupCellText(*calc_.Groups[row], column, row + 1, calc_.PhaseMode));
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            // The refusal comes before the note on the sub-board: a name cell can have both.
            if (refused != refused_.cend())
                return refused->Message;
            if (const std::string& source = calc_.Groups[row]->Source; !source.empty())
                return QStringLiteral("负荷取自配电箱“%1”").arg(QString::fromStdString(source));
            return {};
        case Qt::ForegroundRole:
            if (refused != refused_.cend())
                return QBrush(QColor(0xB0, 0, 0));
            return {};
        case Qt::BackgroundRole:
            if (refused != refused_.cend())
                return QBrush(QColor(0xFF, 0xE8, 0xE8));
            // Grey marks what cannot be typed: the calculated columns and, in a row fed by a
            // sub-board, all but the name. A refused cell has returned its red above.
            if (!(flags(index) & Qt::ItemIsEditable))
                return QBrush(QColor(0xF2, 0xF2, 0xF2));
            return {};
        case Qt::TextAlignmentRole:
            if (IsTextColumn(column))
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant GroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return ColumnTitle(section);
    return section + 1;
}

Qt::ItemFlags GroupTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The row must exist in the calculation: at() throws otherwise.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (TakesInput(*calc_.Groups.at(index.row()), ColumnAt(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// A group that takes a sub-board's load shows that board's totals: only its name is typed,
// pasted or cleared.
bool GroupTableModel::TakesInput(const EquipmentGroup& group, GroupColumn column) {
    return IsInputColumn(column) && (group.Source.empty() || column == GroupColumn::Name);
}

bool GroupTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !IsInputColumn(ColumnAt(index.column())))
        return false;
    const int row = index.row();
    const QString text = value.toString();
    // The cell's rule works on a copy. The calculation's group stays as it was until Push, which
    // still needs it for the undo side of the step.
    EquipmentGroup group = *calc_.Groups.at(row);
    const std::string message =
        EnterGroupCell(group, ColumnAt(index.column()), text.toStdString(), calc_.PhaseMode);
    if (!message.empty()) {
        // A refusal makes no undo step; dataChanged is enough to have the cell and its message
        // shown.
        refused_.insert(Key(row, index.column()), {text, QString::fromStdString(message)});
        emit dataChanged(index, index);
        return true;
    }
    // Removed before Push, because Replace emits dataChanged and the views would otherwise still
    // find the old refusal.
    refused_.remove(Key(row, index.column()));
    Push(row, 1, {std::move(group)}, QStringLiteral("修改“%1”").arg(ColumnTitle(index.column())));
    return true;
}

QString GroupTableModel::CellMessage(const QModelIndex& index) const {
    // An invalid index has row and column −1, a key setData never stores, so the result is empty.
    const auto refused = refused_.constFind(Key(index.row(), index.column()));
    return refused == refused_.cend() ? QString() : refused->Message;
}

// Copies the groups by value, so the history does not depend on the calculation's own objects. The
// range is not checked; a count of 0 gives an empty list.
std::vector<EquipmentGroup> GroupTableModel::Copy(int row, int count) const {
    std::vector<EquipmentGroup> groups;
    groups.reserve(count);
    for (int i = row; i < row + count; ++i)
        groups.push_back(*calc_.Groups[i]);
    return groups;
}

void GroupTableModel::Push(int row, int count, std::vector<EquipmentGroup> groups,
                           const QString& text) {
    // The old rows are copied before the step runs, as push applies it at once. The stack owns the
    // command.
    undo_->push(new ReplaceGroupsCommand(*this, row, Copy(row, count), std::move(groups), text));
}

bool GroupTableModel::InsertGroups(int row, int count) {
    // row == rows_ is allowed and appends.
    if (row < 0 || row > rows_ || count < 1 || rows_ + count > kMaxGroupCount)
        return false;
    std::vector<EquipmentGroup> groups(count, *LoadCalculation::NewGroup());
    Push(row, 0, std::move(groups), QStringLiteral("插入行"));
    return true;
}

bool GroupTableModel::RemoveGroups(int row, int count) {
    // Refuses to take all rows: of 3 groups at most 2 can go.
    if (row < 0 || count < 1 || row + count > rows_ || count >= rows_)
        return false;
    Push(row, count, {}, QStringLiteral("删除行"));
    return true;
}

bool GroupTableModel::MoveGroups(int row, int count, int by) {
    // The range to rewrite is the moved rows and the neighbour they pass. For row 4 and count 2 it
    // is rows 3 to 5 going up, 4 to 6 going down. Going up from row 0 gives first −1 and going
    // down from the last row gives last == rows_; both are refused.
    const int first = by < 0 ? row - 1 : row;
    const int last = by < 0 ? row + count - 1 : row + count;
    if (count < 1 || first < 0 || last >= rows_)
        return false;
    std::vector<EquipmentGroup> groups = Copy(first, last - first + 1);
    // Up turns [N, A, B] into [A, B, N]; down rotates from the back and turns [A, B, N] into [N,
    // A, B].
    if (by < 0)
        std::rotate(groups.begin(), groups.begin() + 1, groups.end());
    else
        std::rotate(groups.rbegin(), groups.rbegin() + 1, groups.rend());
    Push(first, last - first + 1, std::move(groups),
         by < 0 ? QStringLiteral("上移") : QStringLiteral("下移"));
    return true;
}

void GroupTableModel::ReplaceGroup(int row, EquipmentGroup group, const QString& text) {
    // Refused texts belonged to the group that goes; they are dropped across the row before Push
    // has the views read it again.
    for (int c = 0; c < kGroupColumnCount; ++c)
        refused_.remove(Key(row, c));
    std::vector<EquipmentGroup> groups;
    groups.push_back(std::move(group));
    Push(row, 1, std::move(groups), text);
}

void GroupTableModel::ClearCells(int row, int column, int rows, int columns) {
    std::vector<EquipmentGroup> groups = Copy(row, rows);
    for (EquipmentGroup& group : groups) {
        for (int c = column; c < column + columns; ++c) {
            // Calculated cells, and those a sub-board feeds, are passed over, so a rectangle may
            // cover them.
            if (TakesInput(group, ColumnAt(c)))
                ClearGroupCell(group, ColumnAt(c));
        }
    }
    // A refused text is dropped even where the group's own value was already empty.
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c)
            refused_.remove(Key(r, c));
    }
    Push(row, rows, std::move(groups), QStringLiteral("清除"));
}

QString GroupTableModel::CopyText(int row, int column, int rows, int columns) const {
    QString text;
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            if (c > column)
                text += QLatin1Char('\t');
            // Copies what the cell shows, so a refused text is copied as typed. The line break
            // after the last row is the one SplitCells takes off again.
            text += data(this->index(r, c), Qt::DisplayRole).toString();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString GroupTableModel::Paste(int row, int column, const QString& text, QRect* pasted) {
    const QList<QStringList> cells = SplitCells(text);
    // An empty text, or a single line of nothing but tabs, pastes nothing and leaves `pasted`
    // untouched. Several empty lines do count as rows.
    if (cells.isEmpty() || (cells.size() == 1 && cells.front().join(QString()).isEmpty()))
        return {};
    // The new rows are gathered here first and the calculation is left alone until Push, so a
    // return on a fault leaves nothing half pasted.
    std::vector<EquipmentGroup> groups;
    int columns = 0;
    if (NamesListColumns(cells.front().join(QLatin1Char('\t')).toStdString())) {
        const EquipmentList list = ParseEquipmentList(text.toStdString());
        if (list.Fault)
            return QString::fromStdString(list.Fault.Message);
        for (const EquipmentRow& r : list.Rows) {
            const int at = row + static_cast<int>(groups.size());
            // A row that takes a sub-board's load keeps taking it, under the name pasted.
            if (at < rows_ && !calc_.Groups[at]->Source.empty()) {
                EquipmentGroup fed = *calc_.Groups[at];
                fed.Name = r.Name;
                groups.push_back(std::move(fed));
            } else {
                groups.push_back(GroupOfRow(r));
            }
        }
        // A list sets whole groups, so the refused texts of the full rows go and the range
        // reported spans all columns, wherever the paste began.
        column = 0;
        columns = kGroupColumnCount;
    } else {
        for (int line = 0; line < cells.size(); ++line) {
            const int r = row + line;
            // Starting from the existing group keeps the cells the text does not reach; rows past
            // the end start as new groups.
            EquipmentGroup group = r < rows_ ? *calc_.Groups[r] : *LoadCalculation::NewGroup();
            const QStringList& values = cells[line];
            for (int cell = 0; cell < values.size(); ++cell) {
                const int c = column + cell;
                // Calculated cells and those beyond the last column are skipped without a message,
                // so a range copied together with its results can be pasted back.
                if (c >= kGroupColumnCount || !TakesInput(group, ColumnAt(c)))
                    continue;
                // Cells are entered left to right into one copy, so a later cell meets what the
                // earlier ones left in the group.
                const std::string message =
                    EnterGroupCell(group, ColumnAt(c), values[cell].toStdString(), calc_.PhaseMode);
                if (!message.empty())
                    return PasteMessage(line + 1, cell + 1, c, values[cell], message);
            }
            // Lines may differ in length; the widest one sets the width.
            columns = std::max(columns, static_cast<int>(values.size()));
            groups.push_back(std::move(group));
        }
    }
    const int count = static_cast<int>(groups.size());
    if (row + count > kMaxGroupCount)
        return TooManyRows();
    // Five rows pasted at row 8 of a table of 10 overwrite 2 and append 3, in one step.
    const int replaced = std::min(count, rows_ - row);
    for (int r = row; r < row + replaced; ++r) {
        for (int c = column; c < column + columns; ++c)
            refused_.remove(Key(r, c));
    }
    Push(row, replaced, std::move(groups), QStringLiteral("粘贴"));
    // The width is cut at the table's edge: 4 cells pasted from column 11 report 2 columns.
    if (pasted != nullptr)
        *pasted = QRect(column, row, std::min(columns, kGroupColumnCount - column), count);
    return {};
}

void GroupTableModel::ForgetMessagesFrom(int row) {
    for (auto it = refused_.begin(); it != refused_.end();) {
        // The upper 32 bits of a key are its row. erase returns the next entry, so the loop
        // advances by itself only when it keeps one.
        if (static_cast<int>(it.key() >> 32) >= row)
            it = refused_.erase(it);
        else
            ++it;
    }
}

// Overwrites the rows both sides share, then inserts or erases the rest. Replacing 2 rows at row 8
// by 5 rewrites 8 and 9 and inserts 10 to 12; replacing 3 by 1 rewrites 8 and erases 9 and 10.
void GroupTableModel::Replace(int row, int count, const std::vector<EquipmentGroup>& groups) {
    const int size = static_cast<int>(groups.size());
    const int common = std::min(count, size);
    for (int i = 0; i < common; ++i)
        *calc_.Groups[row + i] = groups[i];
    if (size > count) {
        // Qt wants the first and last new row, both inclusive, before the data changes; Groups and
        // rows_ then change together before endInsertRows.
        beginInsertRows({}, row + count, row + size - 1);
        // The groups are made first and inserted in one go, so the rows below shift once, not once
        // per new group.
        std::vector<std::unique_ptr<EquipmentGroup>> added;
        added.reserve(size - count);
        for (int i = count; i < size; ++i)
            added.push_back(std::make_unique<EquipmentGroup>(groups[i]));
        calc_.Groups.insert(calc_.Groups.begin() + row + count,
                            std::make_move_iterator(added.begin()),
                            std::make_move_iterator(added.end()));
        rows_ = static_cast<int>(calc_.Groups.size());
        endInsertRows();
    } else if (size < count) {
        beginRemoveRows({}, row + size, row + count - 1);
        calc_.Groups.erase(calc_.Groups.begin() + row + size, calc_.Groups.begin() + row + count);
        rows_ = static_cast<int>(calc_.Groups.size());
        endRemoveRows();
    }
    calc_.GroupCount = rows_;
    // CurrentGroup counts from 1; one that pointed past the remaining groups goes back to the
    // first.
    if (calc_.CurrentGroup > rows_)
        calc_.CurrentGroup = 1;
    // Rows from here on have shifted or gone, and a text keyed by row would turn up at another
    // group. Texts above `row` still fit.
    if (size != count)
        ForgetMessagesFrom(row);
    // Results are calculated before dataChanged, so the views read the new ones; inserted rows are
    // included.
    for (int i = row; i < row + size; ++i)
        calc_.CalculateGroupAt(i);
    // Announces the overwritten rows alone, as inserted and removed ones were told by the calls
    // above. A pure insertion or removal has none.
    if (common > 0)
        emit dataChanged(index(row, 0), index(row + common - 1, kGroupColumnCount - 1));
    emit GroupsChanged();
}

void GroupTableModel::Reload() {
    const int rows = static_cast<int>(calc_.Groups.size());
    if (rows != rows_) {
        // A changed count ends the history even when its steps name their place. With the same
        // count the history and the refused texts stay, and the cells are read again.
        beginResetModel();
        rows_ = rows;
        refused_.clear();
        endResetModel();
        undo_->clear();
        return;
    }
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, kGroupColumnCount - 1));
}

void GroupTableModel::Reset() {
    beginResetModel();
    rows_ = static_cast<int>(calc_.Groups.size());
    refused_.clear();
    endResetModel();
    // Without an entry function an old step would write its rows into the groups now shown. With
    // one, EnterPlace brings back the right groups first.
    if (!enterPlace_)
        undo_->clear();
}

void GroupTableModel::SetPlace(std::string place) {
    place_ = std::move(place);
}

void GroupTableModel::SetPlaceEntry(std::function<void(const std::string& place)> enter) {
    enterPlace_ = std::move(enter);
}

void GroupTableModel::EnterPlace(const std::string& place) {
    // place_ is not changed here: it follows SetPlace alone, so until that is called a step of the
    // other place asks again.
    if (place != place_ && enterPlace_)
        enterPlace_(place);
}

void GroupTableModel::RecalculateAll() {
    // Makes no undo step and emits no GroupsChanged; the views alone are told.
    calc_.Calculate();
    Reload();
}

}  // namespace zelk
