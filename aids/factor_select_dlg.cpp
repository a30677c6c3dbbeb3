/*
 * Keeps the library as text rows in a tree widget while the dialog runs: the file fills the rows
 * at opening, the buttons edit them, and OK gathers them again for writing. The edit fields mirror
 * one row through EditName, EditKxText and EditCosPhi. UpdateData(true) brings what was typed into
 * these members and UpdateData(false) shows them, so code that uses the members reads the fields
 * first. Selection signals that arrive while the code changes the list, or while a mouse button is
 * held in it, are ignored, so that typed text is not overwritten.
 */
#include "aids/factor_select_dlg.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_133_ids.h"

using namespace zelk::res::dlg133;

namespace {

// The order is that of the text indices 0, 1 and 2 in RowEntry and SetRow and of the texts in
// LoadLibrary: a column moved here must move there too.
constexpr const char* kColumns[] = {"用电设备组名称", "需用系数", "功率因数"};
// Both limits are allowed values. The field exchange and the check at each key share them, so
// typing enables the buttons only for a value that the exchange accepts as well.
constexpr double kLowestPowerFactor = 0.1;
constexpr double kHighestPowerFactor = 1.0;
constexpr const char* kSplittingText =
    "用电设备组名称和需用系数中不能含有空格或制表符：需用系数库文件以空格分隔各项，"
    "这样的内容无法原样读回。";

QString ToQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// True for an empty text too, since all_of holds for no characters. The parameter is unsigned
// because a UTF-8 byte above 127 in a signed char would be negative, which isspace does not allow.
bool EmptyAfterLeadingBlanks(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// Keeps a flag set while a mouse button is held in a widget.
class PressWatch : public QObject {
public:
    // The watched widget becomes the parent and deletes the watch with itself, so the caller keeps
    // no pointer. The flag must live as long as the widget receives events.
    PressWatch(QWidget* watched, bool& pressed) : QObject(watched), pressed_(pressed) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Qt sends the second press of a double click as MouseButtonDblClick in place of a press;
        // without it the flag would stay false during that press.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            pressed_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            pressed_ = false;
        // The event goes on to the widget; true would swallow it and the click would select
        // nothing.
        return false;
    }

private:
    bool& pressed_;
};

}  // namespace

CFactorSelectDlg::CFactorSelectDlg(QWidget* owner)
    : zelk::TemplateDialog(zelk::res::IDD_FACTOR_SELECT, owner),
      List_(ControlAs<QTreeWidget>(kList)),
      AddButton_(ControlAs<QPushButton>(kAddButton)),
      DeleteButton_(ControlAs<QPushButton>(kDeleteButton)),
      ReplaceButton_(ControlAs<QPushButton>(kReplaceButton)),
      UpButton_(ControlAs<QPushButton>(kUpButton)),
      DownButton_(ControlAs<QPushButton>(kDownButton)) {
    ConnectHandlers();
}

void CFactorSelectDlg::ConnectHandlers() {
    // A click on the row already selected moves no selection, yet it fills the fields again and so
    // puts the row's values back over typed ones.
    OnListClick(kList, &CFactorSelectDlg::FillFromSelection);
    OnSelChange(kList, &CFactorSelectDlg::OnSelectionMoved);
    // Mouse events of an item view arrive at its viewport, not at the tree widget itself.
    new PressWatch(List_->viewport(), MouseInList_);
    OnChange(kNameEdit, &CFactorSelectDlg::UpdateButtons);
    OnChange(kKxEdit, &CFactorSelectDlg::UpdateButtons);
    OnKillFocus(kKxEdit, &CFactorSelectDlg::UpdateButtons);
    // Leaving the field runs the full exchange with its range check, which OnCosPhiTyped holds
    // back while the value is still incomplete.
    OnKillFocus(kCosPhiEdit, &CFactorSelectDlg::UpdateButtons);
    OnChange(kCosPhiEdit, &CFactorSelectDlg::OnCosPhiTyped);
    OnClicked(kAddButton, &CFactorSelectDlg::OnAdd);
    OnClicked(kDeleteButton, &CFactorSelectDlg::OnDelete);
    OnClicked(kReplaceButton, &CFactorSelectDlg::OnReplace);
    OnClicked(kUpButton, &CFactorSelectDlg::OnMoveUp);
    OnClicked(kDownButton, &CFactorSelectDlg::OnMoveDown);
}

void CFactorSelectDlg::DoDataExchange(zelk::DataExchange& dx) {
    dx.Text(kNameEdit, EditName);
    dx.DoubleInRange(kCosPhiEdit, EditCosPhi, kLowestPowerFactor, kHighestPowerFactor);
    // Kx is exchanged as text because an entry may be a range; DemandFactorOf turns it into a
    // number where one is needed.
    dx.Text(kKxEdit, EditKxText);
}

bool CFactorSelectDlg::OnInitDialog() {
    // Placed over the owner (within the screen) now, not only when shown: the messages of the
    // reads below come up over this dialog before it is shown.
    adjustPosition(parentWidget());
    zelk::TemplateDialog::OnInitDialog();
    InsertColumns();
    // Going on with an empty list would let OK write that list over the library file.
    if (!LoadLibrary()) {
        EndDialog(kLibraryUnreadable);
        return false;
    }
    // LoadLibrary selects the first row under ChangingList_, so OnSelectionMoved ignored it and
    // the fields are filled here.
    FillFromSelection();
    UpdateButtons();
    return true;
}

// Three left-aligned columns: the name takes 3/5 of the list's outer width, the factors 1/5 each.
void CFactorSelectDlg::InsertColumns() {
    QStringList headers;
    for (const char* column : kColumns)
        headers.append(QString::fromUtf8(column));
    List_->setHeaderLabels(headers);
    // Multiplying before dividing loses less: a width of 503 gives 301, 100 and 100, where 503 / 5
    // * 3 would give 300.
    const int width = List_->width();
    List_->setColumnWidth(0, width * 3 / 5);
    List_->setColumnWidth(1, width / 5);
    List_->setColumnWidth(2, width / 5);
    // A stretched last section would take all the remaining space and override the width just set
    // for it.
    List_->header()->setStretchLastSection(false);
}

bool CFactorSelectDlg::LoadLibrary() {
    const std::string path = zelk::FactorLibraryPath();
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(path);
    if (library.Error) {
        ShowFileError(library.Error, path);
        return false;
    }
    // All rows at once: a long file would otherwise be inserted row by row into the view.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(library.Entries.size()));
    for (const zelk::FactorEntry& entry : library.Entries) {
        // The factors stay as the texts the reader gave, so a row nobody edits reaches the writer
        // without being reformatted.
        rows.append(new QTreeWidgetItem(QStringList{ToQString(entry.Name), ToQString(entry.KxText),
                                                    ToQString(entry.CosPhiText)}));
    }
    // The tree takes ownership of the items.
    List_->addTopLevelItems(rows);
    if (RowCount() > 0)
        SelectRow(0);
    return true;
}

void CFactorSelectDlg::ShowFileError(const zelk::LibraryFileError& error, const std::string& path) {
    // A failed write has been logged by the writer; a failed read is logged here.
    if (error.What == zelk::LibraryFileFaultKind::Unreadable ||
        error.What == zelk::LibraryFileFaultKind::NotAFile)
        std::cerr << "zelk: demand-factor library " << path << " not read: " << error.Reason()
                  << '\n';
    // Before the dialog is shown the message belongs to the window it was opened from.
    QWidget* owner = isVisible() ? this : parentWidget();
    zelk::ShowMessage(owner, ToQString(zelk::LibraryFileMessage(error, path)),
                      zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
}

int CFactorSelectDlg::RowCount() const {
    return List_->topLevelItemCount();
}

// Goes by the selection, not the current item: after clearSelection a current item can remain
// although no row is chosen.
int CFactorSelectDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = List_->selectedItems();
    return selected.isEmpty() ? -1 : List_->indexOfTopLevelItem(selected.front());
}

void CFactorSelectDlg::SelectRow(int row) {
    // The signal is held back, so a caller that wants the fields to follow must fill them itself.
    // The rollback restores the former value, not simply false, so guards can nest.
    const QScopedValueRollback selecting(ChangingList_, true);
    // Any row outside the list clears the selection, not just -1. OnDelete relies on this: with
    // row 4 of 5 removed, RowCount() is 4 and row 4 no longer exists.
    if (row < 0 || row >= RowCount()) {
        List_->clearSelection();
        return;
    }
    QTreeWidgetItem* item = List_->topLevelItem(row);
    List_->setCurrentItem(item);
    item->setSelected(true);
    List_->scrollToItem(item);
}

zelk::FactorEntry CFactorSelectDlg::RowEntry(int row) const {
    // The row must exist: topLevelItem returns null outside 0 to RowCount() - 1.
    const QTreeWidgetItem* item = List_->topLevelItem(row);
    return {item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()};
}

void CFactorSelectDlg::SetRow(int row, const zelk::FactorEntry& entry) {
    QTreeWidgetItem* item = List_->topLevelItem(row);
    item->setText(0, ToQString(entry.Name));
    item->setText(1, ToQString(entry.KxText));
    item->setText(2, ToQString(entry.CosPhiText));
}

// A row equal to RowCount() appends. The item goes in empty and SetRow fills it, which leaves the
// column order to SetRow.
void CFactorSelectDlg::InsertRow(int row, const zelk::FactorEntry& entry) {
    const QScopedValueRollback changing(ChangingList_, true);
    List_->insertTopLevelItem(row, new QTreeWidgetItem());
    SetRow(row, entry);
}

// The rows come in the order shown, so moves made with the up and down buttons reach the file.
std::vector<zelk::FactorEntry> CFactorSelectDlg::Rows() const {
    std::vector<zelk::FactorEntry> rows;
    rows.reserve(static_cast<std::size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        rows.push_back(RowEntry(row));
    return rows;
}

// Uses the members, so UpdateData(true) must have succeeded before. A typed 0.8 becomes the text
// 0.80 in the row, while EditCosPhi itself is not changed.
zelk::FactorEntry CFactorSelectDlg::EditedEntry() const {
    return {EditName, EditKxText, zelk::FormatFixed2(EditCosPhi)};
}

// OnAdd passes false and OnReplace true, matching UpdateButtons, where adding needs a Kx and
// replacing does not.
bool CFactorSelectDlg::EditedKxIsAFactor(bool allowEmpty) {
    if ((allowEmpty && EmptyAfterLeadingBlanks(EditKxText)) || zelk::DemandFactorOf(EditKxText))
        return true;
    RefuseKx();
    return false;
}

void CFactorSelectDlg::RefuseKx() {
    zelk::ShowMessage(this, ToQString(zelk::DemandFactorMessage(EditKxText)),
                      zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
    Control(kKxEdit)->setFocus(Qt::OtherFocusReason);
}

bool CFactorSelectDlg::EditedTextsSurvive() {
    // The name is tested first and the loop stops at the first failure, so one message appears and
    // the focus goes to the field it concerns. The power factor needs no test, as EditedEntry
    // formats it from a number.
    for (auto [id, text] : {std::pair{kNameEdit, &EditName}, std::pair{kKxEdit, &EditKxText}}) {
        if (zelk::SurvivesLibraryFile(*text))
            continue;
        zelk::ShowMessage(this, QString::fromUtf8(kSplittingText), zelk::MessageButtons::Ok,
                          zelk::MessageIcon::Warning);
        Control(id)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void CFactorSelectDlg::FillFromSelection() {
    const int row = SelectedRow();
    // With no row selected the fields keep what they show.
    if (row >= 0) {
        const zelk::FactorEntry entry = RowEntry(row);
        EditName = entry.Name;
        EditKxText = entry.KxText;
        EditCosPhi = zelk::LeadingNumber(entry.CosPhiText);
        UpdateData(false);
    }
    UpdateButtons();
}

void CFactorSelectDlg::OnSelectionMoved() {
    // A press in the list moves the selection before the click is complete; the click handler
    // fills the fields then, so filling here as well would do it twice.
    if (!ChangingList_ && !MouseInList_)
        FillFromSelection();
}

void CFactorSelectDlg::OnCosPhiTyped() {
    // Reads the control directly instead of calling UpdateData. On the way to 0.85, the text 0
    // lies below 0.1 and turns Add and Replace off; 0.8 passes and UpdateButtons decides.
    const std::optional<double> cosPhi =
        zelk::ReadDoubleText(ControlAs<QLineEdit>(kCosPhiEdit)->text().toStdString());
    if (cosPhi && *cosPhi >= kLowestPowerFactor && *cosPhi <= kHighestPowerFactor) {
        UpdateButtons();
        return;
    }
    AddButton_->setEnabled(false);
    ReplaceButton_->setEnabled(false);
}

void CFactorSelectDlg::UpdateButtons() {
    // Fields that cannot be read cannot make a row, so the two buttons that build one go off.
    if (!UpdateData(true)) {
        AddButton_->setEnabled(false);
        ReplaceButton_->setEnabled(false);
        return;
    }
    const bool hasName = !EmptyAfterLeadingBlanks(EditName);
    const bool hasKx = !EmptyAfterLeadingBlanks(EditKxText);
    const int row = SelectedRow();
    AddButton_->setEnabled(hasName && hasKx);
    DeleteButton_->setEnabled(row >= 0);
    ReplaceButton_->setEnabled(hasName && row >= 0);
    // With three rows, row 0 can only move down and row 2 only up; with no selection row is -1 and
    // both buttons are off.
    UpButton_->setEnabled(row > 0);
    DownButton_->setEnabled(row >= 0 && row < RowCount() - 1);
}

void CFactorSelectDlg::OnAdd() {
    // The exchange must come first, since the two checks read the members it fills.
    if (!UpdateData(true) || !EditedTextsSurvive() || !EditedKxIsAFactor(false))
        return;
    const int selected = SelectedRow();
    // The new row goes below the selected one: with row 2 selected it becomes row 3. Without a
    // selection it goes to the end.
    const int row = selected < 0 ? RowCount() : selected + 1;
    InsertRow(row, EditedEntry());
    SelectRow(row);
    UpdateButtons();
}

// Without asking: the row that moves into the place is selected, none after the last.
void CFactorSelectDlg::OnDelete() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    {
        // Taking out the selected row can make the view select another, and that signal would
        // overwrite the fields.
        const QScopedValueRollback changing(ChangingList_, true);
        // takeTopLevelItem hands the item back to the caller, who must delete it.
        delete List_->takeTopLevelItem(row);
    }
    SelectRow(row);
    UpdateButtons();
}

void CFactorSelectDlg::OnReplace() {
    if (!UpdateData(true) || !EditedTextsSurvive() || !EditedKxIsAFactor(true))
        return;
    const int row = SelectedRow();
    if (row >= 0)
        SetRow(row, EditedEntry());
    UpdateButtons();
}

void CFactorSelectDlg::SwapWith(int offset) {
    const int row = SelectedRow();
    const int other = row + offset;
    // Testing other alone is not enough: with no selection, row -1 moved by +1 gives 0, which is a
    // valid row.
    if (row < 0 || other < 0 || other >= RowCount())
        return;
    // Copied before the first SetRow overwrites it. Only texts change places; the items stay where
    // they are, so the selection has to be moved afterwards.
    const zelk::FactorEntry moved = RowEntry(row);
    SetRow(row, RowEntry(other));
    SetRow(other, moved);
    SelectRow(other);
    UpdateButtons();
}

void CFactorSelectDlg::OnMoveUp() {
    SwapWith(-1);
}

void CFactorSelectDlg::OnMoveDown() {
    SwapWith(+1);
}

// The library is written before the dialog closes; a failure is told, and the choice still
// counts: the old file stays whole. A text that stands for no demand factor (a row of the file,
// or one typed) is refused: the group would take a Kx nobody chose.
void CFactorSelectDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // The result comes from the fields, not from the selected row: typed values count even if they
    // were never added to the list.
    const std::optional<double> kx = zelk::DemandFactorOf(EditKxText);
    if (!kx) {
        RefuseKx();
        return;
    }
    // Set before the dialog closes because the caller reads it after DoModal. A range from 0.7 to
    // 0.8 gives 0.75.
    ResultKx = *kx;
    const std::string path = zelk::FactorLibraryPath();
    if (const zelk::LibraryFileError error = zelk::WriteFactorLibrary(path, Rows()))
        ShowFileError(error, path);
    zelk::TemplateDialog::OnOK();
}
