// The capacity conversion 容量计算 (template 134): the design capacity Ps of one equipment group,
// run modally from the main dialog's <-容量计算. The rules are CapacityConversion's; the dialog
// wraps each with the exchange of its fields.
#pragma once

#include "aids/capacity_conversion.h"
#include "platform/template_dialog.h"

class CCapacityCalcDlg : public zelk::TemplateDialog, public CapacityConversion {
    Q_OBJECT
public:
    // ownerPowerFactor: the cos φ of the group the owner shows.
    CCapacityCalcDlg(QWidget* owner, double ownerPowerFactor);

protected:
    void DoDataExchange(zelk::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ConnectHandlers();
    // Which controls the duty mode and the group leave enabled.
    void ApplyEnabling();
    void EnableRange(int firstId, int lastId, bool enabled);

    void OnDutyMode();
    void OnSelChangeGroup();
    void OnKillFocusRatedPe();
    void OnKillFocusKnownRating();
    void OnKillFocusKnownEpsilon();
    void OnKillFocusTargetEpsilon();
    void OnKillFocusPowerFactor();
    void OnDeltaPosKnownEpsilon(int delta);
    void OnDeltaPosPowerFactor(int delta);
    void OnCalculate();
    void RefuseConfirm(ConfirmFault fault);

    void FieldLeft(double CapacityConversion::*member, bool (CapacityConversion::*accept)(double));
    void RatingLeft(int field, double CapacityConversion::*member,
                    bool (CapacityConversion::*accept)(double));
    void ValueStepped(void (CapacityConversion::*step)(int), int delta);
};
