// The demand-factor library 需用系数和功率因数选择 (template 133), run modally from the main
// dialog's <- beside cos φ: the user picks a typical equipment group for Kx and cos φ and may edit
// the library on the way. The library file is read at every opening and written back in full on
// 确认; 取消 leaves it as it was.
#pragma once

#include <string>
#include <vector>

#include "aids/factor_library.h"
#include "platform/template_dialog.h"

class QPushButton;
class QTreeWidget;

class CFactorSelectDlg : public zelk::TemplateDialog {
    Q_OBJECT
public:
    explicit CFactorSelectDlg(QWidget* owner);

    // End code of a run that could not read the library file: the dialog was never shown.
    static constexpr int kLibraryUnreadable = 0;

    // The fields' values. EditCosPhi must lie within 0.1 … 1 whenever the fields are read.
    std::string EditName;
    std::string EditKxText;
    double EditCosPhi = 0;
    // After 确认: the demand factor of EditKxText (the mean of a range).
    double ResultKx = 0;

protected:
    void DoDataExchange(zelk::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ConnectHandlers();
    void InsertColumns();
    bool LoadLibrary();
    void ShowFileError(const zelk::LibraryFileError& error, const std::string& path);

    int RowCount() const;
    int SelectedRow() const;  // -1 for none
    void SelectRow(int row);  // -1 clears the selection
    zelk::FactorEntry RowEntry(int row) const;
    void SetRow(int row, const zelk::FactorEntry& entry);
    void InsertRow(int row, const zelk::FactorEntry& entry);
    std::vector<zelk::FactorEntry> Rows() const;
    // The fields' texts as an entry of the list: the power factor with two decimals.
    zelk::FactorEntry EditedEntry() const;
    // A name or demand factor that the file would split or trim is refused, with a message.
    bool EditedTextsSurvive();
    // A demand-factor text that stands for no factor is refused, with a message; an empty one
    // only where allowEmpty (a row may wait for its factor).
    bool EditedKxIsAFactor(bool allowEmpty);
    void RefuseKx();

    void FillFromSelection();
    // The selection moved by the keyboard fills the fields as a click does.
    void OnSelectionMoved();
    // While the power factor is typed the buttons follow it without a message for every key.
    void OnCosPhiTyped();
    void UpdateButtons();
    void OnAdd();
    void OnDelete();
    void OnReplace();
    void OnMoveUp();
    void OnMoveDown();
    void SwapWith(int offset);

    QTreeWidget* List_;
    QPushButton* AddButton_;
    QPushButton* DeleteButton_;
    QPushButton* ReplaceButton_;
    QPushButton* UpButton_;
    QPushButton* DownButton_;
    bool ChangingList_ = false;  // the dialog itself changes the rows or moves the selection
    bool MouseInList_ = false;   // a button is held in the list: its click fills the fields
};
