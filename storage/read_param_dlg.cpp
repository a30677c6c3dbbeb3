#include "storage/read_param_dlg.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_137_ids.h"
#include "storage/busy_cursor.h"
#include "storage/parameter_sets.h"

using namespace zelk::res::dlg137;

CReadParamDlg::CReadParamDlg(QWidget* owner)
    : zelk::TemplateDialog(zelk::res::IDD_READ_PARAM, owner),
      DeleteButton(ControlAs<QPushButton>(kDeleteButton)),
      NameList(ControlAs<QListWidget>(kNameList)) {
    OnClicked(kDeleteButton, &CReadParamDlg::OnDelete);
    // Every change of the selection, also a click on the item that is already current.
    connect(NameList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!InExchange())
            UpdateButtons();
    });
}

void CReadParamDlg::DoDataExchange(zelk::DataExchange& dx) {
    dx.ListIndex(kNameList, Selected_);
    if (!dx.SaveAndValidate())
        return;
    const bool chosen = Selected_ >= 0 && Selected_ < Tree.SubKeyCount;
    DataName = chosen ? NameList->item(Selected_)->text().toStdString() : std::string();
    DataKey = chosen ? Tree.SubKeys[static_cast<std::size_t>(Selected_)] : std::string();
}

bool CReadParamDlg::OnInitDialog() {
    zelk::TemplateDialog::OnInitDialog();
    FillList();
    UpdateButtons();
    return true;
}

void CReadParamDlg::FillList() {
    zelk::BusyCursor busy;
    const zelk::ParameterSetFault fault = zelk::ReadParameterFile(zelk::ParameterFilePath(), Tree);
    if (fault) {
        FileRefused_ = true;
        zelk::LogParameterSetFault(fault);
        QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
        // A damaged file may still list what it holds: that can be read, not deleted.
        const char* listed = Tree.SubKeyCount > 0 ? "\n列出的参数可以读入，但不能删除。" : "";
        busy.Pause();
        zelk::ShowMessage(owner, QString::fromStdString(fault.Message + listed));
        busy.Resume();
    }
    for (const std::string& key : Tree.SubKeys)
        NameList->addItem(QString::fromStdString(zelk::SetNameOfKey(key)));
    NameList->setCurrentRow(-1);
}

void CReadParamDlg::UpdateButtons() {
    UpdateData(true);
    const bool selected = Selected_ >= 0;
    DeleteButton->setEnabled(selected && !FileRefused_);
    ControlAs<QPushButton>(kOkButton)->setEnabled(selected);
}

void CReadParamDlg::OnDelete() {
    UpdateData(true);
    const int s = Selected_;
    if (FileRefused_ || s < 0 || s >= Tree.SubKeyCount)
        return;
    const std::string key = DataKey;
    delete NameList->takeItem(s);
    Tree.DeleteSubKey(key.c_str());
    Deleted_.push_back(key);
    // The name that followed the deleted one is selected; after the last one nothing is.
    if (NameList->count() > s) {
        NameList->setCurrentRow(s, QItemSelectionModel::ClearAndSelect);
    } else {
        NameList->clearSelection();
        NameList->setCurrentRow(-1);
    }
    Modified = true;
    UpdateButtons();
}

void CReadParamDlg::SaveTree() {
    if (FileRefused_)
        return;
    // The deletions are made again in the file as it is now, under its lock, so that nothing
    // another program saved meanwhile is lost.
    zelk::BusyCursor busy;
    const zelk::ParameterSetFault fault =
        zelk::UpdateParameterFile(zelk::ParameterFilePath(), [this](COxlinDpData& tree) {
            for (const std::string& key : Deleted_)
                tree.DeleteSubKey(key.c_str());
            return true;
        });
    busy.Pause();
    if (fault) {
        zelk::LogParameterSetFault(fault);
        zelk::ShowMessage(this, QString::fromStdString(fault.Message + "删除的参数仍在文件中。"));
        activateWindow();
    }
}

void CReadParamDlg::OnOK() {
    if (Modified)
        SaveTree();
    zelk::TemplateDialog::OnOK();
}

void CReadParamDlg::OnCancel() {
    if (Modified)
        SaveTree();
    zelk::TemplateDialog::OnCancel();
}
