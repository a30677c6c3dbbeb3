#include "schedule/load_schedule_wnd.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "aids/capacity_calc_dlg.h"
#include "aids/factor_select_dlg.h"
#include "calc/load_calc_form.h"
#include "calc/load_schedule.h"
#include "explain/help_book.h"
#include "explain/help_viewer.h"
#include "output/schedule_figures.h"
#include "platform/command_actions.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "res/templates/wnd_129_ids.h"
#include "schedule/board_panel.h"
#include "schedule/group_table_model.h"
#include "schedule/group_table_view.h"
#include "schedule/group_totals_model.h"

namespace zelk {

using namespace res;

// The main dialog as the parameter-set commands see it, with this window as the owner of their
// dialogs and messages.
class CLoadScheduleWnd::Form : public LoadCalcForm {
public:
    Form(LoadCalcForm& dialog, QWidget* window) : dialog_(dialog), window_(window) {}

    LoadCalculation& Calculation() override { return dialog_.Calculation(); }
    const LoadCalculation& Calculation() const override { return dialog_.Calculation(); }
    bool ReadFields() override { return dialog_.ReadFields(); }
    void ShowFields() override { dialog_.ShowFields(); }
    void ShowFirstGroup() override { dialog_.ShowFirstGroup(); }
    void ShowCurrentGroup() override { dialog_.ShowCurrentGroup(); }
    void WatchChanges(QObject* receiver, std::function<void()> changed) override {
        dialog_.WatchChanges(receiver, std::move(changed));
    }
    bool CalculateAndShow() override { return dialog_.CalculateAndShow(); }
    QWidget* Window() override { return window_; }

private:
    LoadCalcForm& dialog_;
    QWidget* window_;
};

namespace {

// The least width of each column, in digits of the window's font: room for the numbers it
// shows (a name gets room for about ten ideographs).
constexpr int kColumnDigits[] = {5, 20, 4, 6, 8, 5, 5, 4, 5, 9, 9, 9, 9};
static_assert(std::size(kColumnDigits) == kGroupColumnCount);

QString ControlName(int id) {
    return QStringLiteral("id%1").arg(id);
}

}  // namespace

CLoadScheduleWnd::CLoadScheduleWnd(LoadCalcForm& form, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      dialog_(form),
      form_(std::make_unique<Form>(form, this)),
      model_(new GroupTableModel(form.Calculation(), this)),
      totalsModel_(new GroupTotalsModel(form.Calculation(), this)),
      table_(new CGroupTableView()),
      totals_(new QTableView()),
      panel_(new CBoardPanel()),
      commands_(new CommandActions(this)),
      tree_(new QTreeWidget()),
      shown_(kMainBoardName) {
    // "[*]" shows a change since the calculation was last saved or read from here.
    setWindowTitle(QStringLiteral("负荷计算表[*]"));
    setAccessibleName(QStringLiteral("负荷计算表"));
    BuildLayout();
    commands_->BuildMenuBar(menuBar(), IDR_LOAD_SCHEDULE, IDR_LOAD_SCHEDULE);
    ConnectCommands();
    ConnectBoardCommands();
    ConnectFileCommands();
    model_->RecalculateAll();
    totalsModel_->Refresh();
    dialog_.ShowCurrentGroup();
    table_->setCurrentIndex(model_->index(0, static_cast<int>(GroupColumn::Name)));
    // The user goes on in the table, wherever the window was opened from.
    table_->setFocus(Qt::OtherFocusReason);
    statusBar()->showMessage(QString::fromUtf8(LoadResourceString(IDS_IDLE_MESSAGE)));
}

// The table, its model and the dialog go on signalling while the window's parts are destroyed
// (a cleared selection, a focus given up): nothing of this window may be called by then.
CLoadScheduleWnd::~CLoadScheduleWnd() {
    model_->disconnect(this);
    model_->UndoStack()->disconnect(this);
    table_->disconnect(this);
    if (QWidget* dialog = dialog_.Window())
        dialog->disconnect(this);
}

LoadCalcForm& CLoadScheduleWnd::OwnedForm() {
    return *form_;
}

void CLoadScheduleWnd::BuildLayout() {
    table_->SetGroupModel(model_);
    totals_->setModel(totalsModel_);
    totals_->setObjectName(ControlName(wnd129::kTotalsTable));
    totals_->setAccessibleName(QStringLiteral("合计"));
    totals_->horizontalHeader()->hide();
    totals_->verticalHeader()->hide();
    totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    totals_->setSelectionMode(QAbstractItemView::NoSelection);
    totals_->setFocusPolicy(Qt::TabFocus);
    SetTotalsSpans();

    // Each column as wide as its header, or its numbers where they need more.
    const QFontMetrics header(table_->horizontalHeader()->font());
    const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int tableWidth = 0;
    for (int c = 0; c < kGroupColumnCount; ++c) {
        const QString title = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int width =
            std::max(header.horizontalAdvance(title) + 2 * digit, kColumnDigits[c] * digit + digit);
        table_->setColumnWidth(c, width);
        totals_->setColumnWidth(c, width);
        tableWidth += width;
    }
    // The totals stay under their columns as the user widens one or scrolls sideways.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, totals_,
            [this](int column, int, int width) { totals_->setColumnWidth(column, width); });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged,
            totals_->horizontalScrollBar(), &QScrollBar::setValue);
    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    totals_->verticalHeader()->setDefaultSectionSize(rowHeight);
    SetTotalsHeight();

    // Both tables scroll sideways by the pixel and are as wide inside: the table's scroll bar is
    // always there, and room of its width stands beside the totals.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    totals_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* totalsRow = new QHBoxLayout();
    totalsRow->setSpacing(0);
    totalsRow->addWidget(totals_, 1);
    totalsRow->addSpacing(table_->verticalScrollBar()->sizeHint().width());
    auto* tables = new QWidget();
    auto* layout = new QVBoxLayout(tables);
    layout->setContentsMargins(4, 4, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addLayout(totalsRow);
    tree_->setObjectName(ControlName(wnd129::kBoardTree));
    tree_->setAccessibleName(QStringLiteral("配电箱"));
    tree_->setHeaderLabel(QStringLiteral("配电箱"));
    const int treeWidth = digit * 18;
    tree_->setMinimumWidth(digit * 12);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tree_);
    splitter->addWidget(tables);
    splitter->addWidget(panel_);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);
    const int scrollBar = table_->verticalScrollBar()->sizeHint().width();
    const int panelWidth = panel_->sizeHint().width();
    QSize size(treeWidth + tableWidth + scrollBar + 2 * table_->frameWidth() + 8 +
                   2 * splitter->handleWidth() + panelWidth,
               rowHeight * 30);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
    // The panel keeps its width; the table takes what is left and scrolls sideways.
    splitter->setSizes({treeWidth,
                        size.width() - treeWidth - panelWidth - 2 * splitter->handleWidth(),
                        panelWidth});
}

// The label of a totals row reaches over the columns that show none of its figures.
void CLoadScheduleWnd::SetTotalsSpans() {
    totals_->clearSpans();
    totals_->setSpan(GroupTotalsModel::kSumRow, 0, 1, static_cast<int>(GroupColumn::Ps));
    const int label = static_cast<int>(GroupColumn::CosPhi);
    for (int row = GroupTotalsModel::kFactorRow; row < totalsModel_->rowCount(); ++row)
        totals_->setSpan(row, 0, 1, label);
}

void CLoadScheduleWnd::SetTotalsHeight() {
    const int rowHeight = totals_->verticalHeader()->defaultSectionSize();
    totals_->setFixedHeight(rowHeight * totalsModel_->rowCount() + 2 * totals_->frameWidth());
}

// With settings of its own the board shown is calculated as the schedule calculates it, and the
// panel shows its figures as the reports print them; without, the main dialog's totals stand.
void CLoadScheduleWnd::CalculateBoard() {
    const int rows = totalsModel_->rowCount();
    if (!panel_->HasSettings()) {
        panel_->ClearResults();
        totalsModel_->SetBoardResults(nullptr);
    } else {
        LoadSchedule schedule;
        schedule.Boards.push_back(BoardOfCalculation(dialog_.Calculation(), shown_));
        Board& board = schedule.Boards.front();
        std::string problem = panel_->ReadSettings(board);
        ScheduleResults results;
        if (problem.empty()) {
            results = CalculateSchedule(schedule, OwnGroups::KeepStored);
            problem = results.Fault.Message;
        }
        if (!problem.empty()) {
            panel_->ShowProblem(QString::fromStdString(problem));
            totalsModel_->SetBoardResults(nullptr);
            statusBar()->showMessage(QString::fromStdString(problem));
        } else {
            panel_->ShowResults(board, results.Boards.front());
            totalsModel_->SetBoardResults(&results.Boards.front());
        }
    }
    SetTotalsSpans();
    if (rows != totalsModel_->rowCount())
        SetTotalsHeight();
}

void CLoadScheduleWnd::ConnectCommands() {
    commands_->SetHandler(ID_FILE_CLOSE, [this] { close(); });
    commands_->SetHandler(ID_EDIT_UNDO, [this] { Undo(); });
    commands_->SetHandler(ID_EDIT_REDO, [this] { Redo(); });
    commands_->SetHandler(ID_EDIT_CUT, [this] { CutCells(); });
    commands_->SetHandler(ID_EDIT_COPY, [this] { CopyCells(); });
    commands_->SetHandler(ID_EDIT_PASTE, [this] { PasteCells(); });
    commands_->SetHandler(ID_EDIT_CLEAR, [this] { ClearCells(); });
    commands_->SetHandler(ID_ROW_INSERT, [this] { InsertRows(); });
    commands_->SetHandler(ID_ROW_DELETE, [this] { DeleteRows(); });
    commands_->SetHandler(ID_ROW_MOVE_UP, [this] { MoveRows(-1); });
    commands_->SetHandler(ID_ROW_MOVE_DOWN, [this] { MoveRows(+1); });
    commands_->SetHandler(ID_ROW_FACTORS, [this] { ChooseFactors(); });
    commands_->SetHandler(ID_ROW_CAPACITY, [this] { ConvertCapacity(); });
    commands_->SetHandler(ID_HELP, [this] {
        ShowHelp(this, QString::fromStdString(SystemFilePath(kHelpBookName)),
                 kLoadScheduleHelpTopic);
    });

    connect(model_, &GroupTableModel::GroupsChanged, this, &CLoadScheduleWnd::OnGroupsChanged);
    connect(panel_, &CBoardPanel::SettingsChanged, this, &CLoadScheduleWnd::OnSettingsChanged);
    connect(model_->UndoStack(), &QUndoStack::indexChanged, this,
            &CLoadScheduleWnd::UpdateUndoCommands);
    connect(table_, &CGroupTableView::CellMessageChanged, this, &CLoadScheduleWnd::ShowStatus);
    dialog_.WatchChanges(this, [this] { OnCalculationChanged(); });
    seen_ = Seen();
    UpdateUndoCommands();
}

void CLoadScheduleWnd::UpdateUndoCommands() {
    commands_->Action(ID_EDIT_UNDO)->setEnabled(model_->UndoStack()->canUndo());
    commands_->Action(ID_EDIT_REDO)->setEnabled(model_->UndoStack()->canRedo());
}

void CLoadScheduleWnd::ShowStatus(const QString& text) {
    if (text.isEmpty())
        statusBar()->showMessage(QString::fromUtf8(LoadResourceString(IDS_IDLE_MESSAGE)));
    else
        statusBar()->showMessage(text);
}

// The table changed the groups: the totals follow, and the dialog shows its group again.
void CLoadScheduleWnd::OnGroupsChanged() {
    SetChanged(true);
    FeedGroups();
    // With the main board alone no edit of the table changes the tree.
    if (boards_.Boards.size() > 1)
        FillTree();
    totalsModel_->Refresh();
    if (panel_->HasSettings())
        CalculateBoard();
    dialog_.ShowCurrentGroup();
    emit ResultsChanged();
}

// The dialog changed the calculation: every row is calculated again, as the table shows them.
void CLoadScheduleWnd::OnCalculationChanged() {
    // The dialog tells of every field it leaves: only a value that differs is a change.
    const SeenInputs now = Seen();
    if (now.Differs(seen_))
        SetChanged(true);
    seen_ = now;
    model_->RecalculateAll();
    FeedGroups();
    totalsModel_->Refresh();
    if (panel_->HasSettings())
        CalculateBoard();
    dialog_.ShowFields();
    emit ResultsChanged();
}

CLoadScheduleWnd::SeenInputs CLoadScheduleWnd::Seen() const {
    const LoadCalculation& calc = dialog_.Calculation();
    SeenInputs seen{calc.Groups.size(), calc.Ue, calc.Kt, calc.CurrentGroup, 0, 0, 0};
    if (calc.CurrentGroup >= 1 && calc.CurrentGroup <= static_cast<int>(calc.Groups.size())) {
        const EquipmentGroup& g = *calc.Groups[calc.CurrentGroup - 1];
        seen.Ps = g.Ps;
        seen.Kx = g.Kx;
        seen.CosPhi = g.CosPhi;
    }
    return seen;
}

// Another group shown is no change; the same group with other values is.
bool CLoadScheduleWnd::SeenInputs::Differs(const SeenInputs& before) const {
    if (Groups != before.Groups || Ue != before.Ue || Kt != before.Kt)
        return true;
    return Current == before.Current &&
           (Ps != before.Ps || Kx != before.Kx || CosPhi != before.CosPhi);
}

void CLoadScheduleWnd::SetChanged(bool changed) {
    setWindowModified(changed);
}

bool CLoadScheduleWnd::AskBeforeReplacing(const char* what) {
    if (!isWindowModified())
        return true;
    return ShowMessage(this,
                       QStringLiteral("负荷计算表中的修改还没有保存，%1将替换它们。是否继续？")
                           .arg(QString::fromUtf8(what)),
                       MessageButtons::YesNo, MessageIcon::Question) == kIdYes;
}

void CLoadScheduleWnd::Undo() {
    model_->UndoStack()->undo();
}

void CLoadScheduleWnd::Redo() {
    model_->UndoStack()->redo();
}

void CLoadScheduleWnd::CopyCells() {
    const QRect range = table_->SelectedRange();
    if (range.isEmpty())
        return;
    QApplication::clipboard()->setText(
        model_->CopyText(range.top(), range.left(), range.height(), range.width()));
}

void CLoadScheduleWnd::CutCells() {
    CopyCells();
    ClearCells();
}

void CLoadScheduleWnd::PasteCells() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return;
    QRect pasted;
    const QString refused =
        model_->Paste(current.row(), current.column(), QApplication::clipboard()->text(), &pasted);
    if (!refused.isEmpty()) {
        statusBar()->showMessage(refused);
        return;
    }
    table_->SelectRange(pasted);
}

void CLoadScheduleWnd::ClearCells() {
    const QRect range = table_->SelectedRange();
    if (!range.isEmpty())
        model_->ClearCells(range.top(), range.left(), range.height(), range.width());
}

bool CLoadScheduleWnd::SelectedRows(int& row, int& count) const {
    const QRect range = table_->SelectedRange();
    if (range.isEmpty())
        return false;
    row = range.top();
    count = range.height();
    return true;
}

void CLoadScheduleWnd::InsertRows() {
    int row = 0;
    int count = 1;
    if (!SelectedRows(row, count))
        row = model_->rowCount();
    const int column = std::max(table_->currentIndex().column(), 0);
    if (model_->InsertGroups(row, count))
        table_->SelectRange(QRect(column, row, 1, 1));
}

void CLoadScheduleWnd::DeleteRows() {
    int row = 0;
    int count = 0;
    if (!SelectedRows(row, count))
        return;
    const int column = std::max(table_->currentIndex().column(), 0);
    if (!model_->RemoveGroups(row, count)) {
        statusBar()->showMessage(QStringLiteral("至少要留下一组设备，不能删除全部的行。"));
        return;
    }
    table_->SelectRange(QRect(column, std::min(row, model_->rowCount() - 1), 1, 1));
}

void CLoadScheduleWnd::MoveRows(int by) {
    int row = 0;
    int count = 0;
    if (!SelectedRows(row, count))
        return;
    const QRect range = table_->SelectedRange();
    if (model_->MoveGroups(row, count, by))
        table_->SelectRange(range.translated(0, by));
}

// The library's entry goes into the current row: its demand factor and power factor, and its
// name where the row has none.
void CLoadScheduleWnd::ChooseFactors() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return;
    CFactorSelectDlg dialog(this);
    if (dialog.DoModal() != kIdOk)
        return;
    EquipmentGroup group = *model_->Calculation().Groups.at(current.row());
    group.Kx = dialog.ResultKx;
    group.CosPhi = dialog.EditCosPhi;
    if (group.Name.empty())
        group.Name = dialog.EditName;
    model_->ReplaceGroup(current.row(), std::move(group), QStringLiteral("需用系数选择"));
}

// The converted capacity goes into the current row, and in repeated duty its power factor.
void CLoadScheduleWnd::ConvertCapacity() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return;
    EquipmentGroup group = *model_->Calculation().Groups.at(current.row());
    CCapacityCalcDlg dialog(this, group.CosPhi);
    if (dialog.DoModal() != kIdOk)
        return;
    group.Ps = dialog.ResultCapacity;
    group.UnitPower.reset();
    if (dialog.HandsBackPowerFactor())
        group.CosPhi = dialog.PowerFactor;
    model_->ReplaceGroup(current.row(), std::move(group), QStringLiteral("容量计算"));
}

}  // namespace zelk
