/*
 * Both commands run a modal dialog and leave the form alone unless it is confirmed. They then read
 * the form's fields before the takeover, so that older field text cannot overwrite the new values,
 * and show the fields again.
 */
#include "aids/aid_commands.h"

#include <optional>

#include "aids/capacity_calc_dlg.h"
#include "aids/factor_select_dlg.h"
#include "calc/load_calc_form.h"
#include "platform/message_box.h"

namespace zelk {

void RunCapacityCalc(LoadCalcForm& form) {
    CCapacityCalcDlg dialog(form.Window(), form.Calculation().CosPhi);
    if (dialog.DoModal() != kIdOk)
        return;
    form.ReadFields();
    // PowerFactor holds a number in long-term duty too, so the mode decides whether it is passed
    // on.
    const std::optional<double> cosPhi =
        dialog.HandsBackPowerFactor() ? std::optional(dialog.PowerFactor) : std::nullopt;
    form.Calculation().TakeOverCapacity(dialog.ResultCapacity, cosPhi);
    form.ShowFields();
}

void RunFactorLibrary(LoadCalcForm& form) {
    CFactorSelectDlg dialog(form.Window());
    if (dialog.DoModal() != kIdOk)
        return;
    form.ReadFields();
    form.Calculation().TakeOverFactors(dialog.ResultKx, dialog.EditCosPhi);
    form.ShowFields();
}

}  // namespace zelk
