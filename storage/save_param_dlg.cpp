/*
 * Takes a name from the user and closes with 确认 only when that name can be turned into a key.
 * Edits in the field refresh DataName and the state of the button; OnOK derives DataKey from
 * DataName, or shows the fault and selects the text for correction.
 */
#include "storage/save_param_dlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_138_ids.h"
#include "storage/parameter_sets.h"

using namespace zelk::res::dlg138;

CSaveParamDlg::CSaveParamDlg(QWidget* owner)
    : zelk::TemplateDialog(zelk::res::IDD_SAVE_PARAM, owner),
      NameEdit(ControlAs<QLineEdit>(kNameEdit)) {
    connect(NameEdit, &QLineEdit::textChanged, this, [this] {
        // Text that an exchange itself puts into the field must not start a second exchange from
        // within the first.
        if (!InExchange())
            UpdateOkButton();
    });
}

void CSaveParamDlg::DoDataExchange(zelk::DataExchange& dx) {
    dx.Text(kNameEdit, DataName);
}

bool CSaveParamDlg::OnInitDialog() {
    zelk::TemplateDialog::OnInitDialog();
    NameEdit->setFocus(Qt::OtherFocusReason);
    UpdateOkButton();
    return false;
}

void CSaveParamDlg::UpdateOkButton() {
    UpdateData(true);
    ControlAs<QPushButton>(kOkButton)->setEnabled(!zelk::IsBlankSetName(DataName));
}

void CSaveParamDlg::OnOK() {
    if (!UpdateData(true))
        return;
    const zelk::SetKey key = zelk::SetKeyOfName(DataName);
    if (key.Fault) {
        zelk::ShowMessage(this, QString::fromStdString(key.Fault.Message));
        activateWindow();
        NameEdit->setFocus(Qt::OtherFocusReason);
        NameEdit->selectAll();
        return;
    }
    DataKey = key.Key;
    EndDialog(zelk::kIdOk);
}
