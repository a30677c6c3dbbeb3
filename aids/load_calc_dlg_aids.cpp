// The main dialog's two engineering aids: <-容量计算 sets Ps (and cos φ in repeated duty) of the
// group shown, <- beside cos φ sets its Kx and cos φ from the demand-factor library. The values
// taken over are not checked by the input rules.
#include "aids/capacity_calc_dlg.h"
#include "aids/factor_select_dlg.h"
#include "calc/load_calc_dlg.h"
#include "platform/message_box.h"

void CLoadCalcDlg::OnCapacityCalc() {
    CCapacityCalcDlg dialog(this, CosPhi);
    if (dialog.DoModal() != zelk::kIdOk)
        return;
    UpdateData(true);
    Ps = dialog.ResultCapacity;
    const bool withPowerFactor = dialog.HandsBackPowerFactor();
    if (withPowerFactor)
        CosPhi = dialog.PowerFactor;
    UpdateData(false);
    Current().Ps = Ps;
    if (withPowerFactor)
        Current().CosPhi = CosPhi;
}

void CLoadCalcDlg::OnFactorLibrary() {
    CFactorSelectDlg dialog(this);
    if (dialog.DoModal() != zelk::kIdOk)
        return;
    UpdateData(true);
    Kx = dialog.ResultKx;
    CosPhi = dialog.EditCosPhi;
    UpdateData(false);
    Current().Kx = Kx;
    Current().CosPhi = CosPhi;
}
