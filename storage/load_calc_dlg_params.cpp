// 读入计算参数 and 保存计算参数 of the main dialog: the two parameter-set dialogs and the transfer
// between the calculation and the data file.
#include <QString>

#include "calc/load_calc_dlg.h"
#include "platform/message_box.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "storage/read_param_dlg.h"
#include "storage/save_param_dlg.h"

namespace {

constexpr const char* kOverwriteQuestion = "此名称已存在,是否覆盖?";

void ShowFault(QWidget* owner, const zelk::ParameterSetFault& fault, const char* outcome) {
    zelk::ShowMessage(owner, QString::fromStdString(fault.Message) + QString::fromUtf8(outcome));
}

}  // namespace

void CLoadCalcDlg::OnSaveParameters() {
    CSaveParamDlg dlg(this);
    if (dlg.DoModal() == zelk::kIdOk)
        SaveParameterSet(dlg.DataKey);
}

void CLoadCalcDlg::OnReadParameters() {
    CReadParamDlg dlg(this);
    if (dlg.DoModal() == zelk::kIdOk && !dlg.DataKey.empty())
        LoadParameterSet(dlg.DataKey);
}

void CLoadCalcDlg::SaveParameterSet(const std::string& key) {
    // The groups are kept up to date as fields are left; what the fields hold now is taken as
    // the input that lives in the fields, whatever its validation says.
    UpdateData(true);
    const std::string path = zelk::ParameterFilePath();
    zelk::ParameterSetFault stored;
    const zelk::ParameterSetFault fault = zelk::UpdateParameterFile(path, [&](COxlinDpData& tree) {
        if (zelk::HasParameterSet(tree, key) &&
            zelk::ShowMessage(this, QString::fromUtf8(kOverwriteQuestion),
                              zelk::MessageButtons::YesNo,
                              zelk::MessageIcon::Question) != zelk::kIdYes)
            return false;
        stored = zelk::StoreParameterSet(*this, tree, key);
        return !stored;
    });
    if (fault.What == zelk::ParameterSetFault::Step::ReadFile)
        ShowFault(this, fault, "\n为免覆盖其中已存的参数，本次没有保存。");
    else if (fault)
        ShowFault(this, fault, "\n参数没有保存。");
    else if (stored)
        ShowFault(this, stored, "");
}

void CLoadCalcDlg::LoadParameterSet(const std::string& key) {
    COxlinDpData tree;
    if (const zelk::ParameterSetFault fault =
            zelk::ReadParameterFile(zelk::ParameterFilePath(), tree)) {
        ShowFault(this, fault, "\n没有读入参数，当前的计算保持不变。");
        return;
    }
    zelk::StoredSetRead read = zelk::ReadParameterSet(tree, key);
    if (read.Fault) {
        ShowFault(this, read.Fault, "\n当前的计算保持不变。");
        return;
    }
    zelk::ApplyStoredSet(std::move(read.Set), *this);
    UpdateData(false);
    CurrentGroup = 1;
    ShowGroup();
    UpdateGroupButtons();
}
