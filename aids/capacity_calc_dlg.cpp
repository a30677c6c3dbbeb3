#include "aids/capacity_calc_dlg.h"

#include <QLineEdit>

#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_134_ids.h"

using namespace zelk::res::dlg134;

namespace {

constexpr const char* kResultOutOfRange = "换算设备容量超出数值范围，无法计算。";

}  // namespace

CCapacityCalcDlg::CCapacityCalcDlg(QWidget* owner, double ownerPowerFactor)
    : zelk::TemplateDialog(zelk::res::IDD_CAPACITY_CALC, owner),
      CapacityConversion(ownerPowerFactor) {
    ConnectHandlers();
}

void CCapacityCalcDlg::ConnectHandlers() {
    OnClicked(kLongTermRadio, &CCapacityCalcDlg::OnDutyMode);
    OnClicked(kRepeatedRadio, &CCapacityCalcDlg::OnDutyMode);
    OnSelChange(kGroupCombo, &CCapacityCalcDlg::OnSelChangeGroup);
    OnKillFocus(kKnownEpsilonEdit, &CCapacityCalcDlg::OnKillFocusKnownEpsilon);
    OnDeltaPos(kKnownEpsilonSpin, &CCapacityCalcDlg::OnDeltaPosKnownEpsilon);
    OnKillFocus(kTargetEpsilonEdit, &CCapacityCalcDlg::OnKillFocusTargetEpsilon);
    OnKillFocus(kPowerFactorEdit, &CCapacityCalcDlg::OnKillFocusPowerFactor);
    OnDeltaPos(kPowerFactorSpin, &CCapacityCalcDlg::OnDeltaPosPowerFactor);
    OnClicked(kCalculateButton, &CCapacityCalcDlg::OnCalculate);
}

void CCapacityCalcDlg::DoDataExchange(zelk::DataExchange& dx) {
    dx.Radio(kLongTermRadio, DutyMode);
    dx.Double(kRatedPeEdit, RatedPe);
    dx.ComboText(kGroupCombo, GroupName);
    dx.Double(kKnownEpsilonEdit, KnownEpsilon);
    dx.Double(kTargetEpsilonEdit, TargetEpsilon);
    dx.Double(kKnownRatingEdit, KnownRating);
    dx.Double(kPowerFactorEdit, PowerFactor);
    dx.Double(kConvertedPsEdit, ConvertedPs);
}

bool CCapacityCalcDlg::OnInitDialog() {
    zelk::TemplateDialog::OnInitDialog();
    ApplyEnabling();
    return true;
}

void CCapacityCalcDlg::EnableRange(int firstId, int lastId, bool enabled) {
    for (int id = firstId; id <= lastId; ++id) {
        if (QWidget* control = Control(id))
            control->setEnabled(enabled);
    }
}

// A failed read is not acted on: the fields from the failing one on keep their values.
void CCapacityCalcDlg::ApplyEnabling() {
    UpdateData(true);
    const bool repeated = DutyMode == kRepeatedDuty;
    EnableRange(kRatedPeLabel, kRatedPeUnit, !repeated);
    EnableRange(kGroupLabel, kCalculateButton, repeated);
    if (repeated && !IsWeldingGroup())
        EnableRange(kPowerFactorLabel, kPowerFactorSpin, false);
    ControlAs<QLineEdit>(kConvertedPsEdit)->setReadOnly(true);
}

void CCapacityCalcDlg::OnDutyMode() {
    ApplyEnabling();
}

void CCapacityCalcDlg::OnSelChangeGroup() {
    const std::string previous = GroupName;
    UpdateData(true);
    if (!ChangeGroup(previous))
        return;
    UpdateData(false);
    ApplyEnabling();
}

void CCapacityCalcDlg::FieldLeft(double CapacityConversion::*member,
                                 bool (CapacityConversion::*accept)(double)) {
    const double previous = this->*member;
    UpdateData(true);
    if (!(this->*accept)(previous))
        UpdateData(false);
}

void CCapacityCalcDlg::OnKillFocusKnownEpsilon() {
    FieldLeft(&CapacityConversion::KnownEpsilon, &CapacityConversion::AcceptKnownEpsilon);
}

void CCapacityCalcDlg::OnKillFocusTargetEpsilon() {
    FieldLeft(&CapacityConversion::TargetEpsilon, &CapacityConversion::AcceptTargetEpsilon);
}

void CCapacityCalcDlg::OnKillFocusPowerFactor() {
    FieldLeft(&CapacityConversion::PowerFactor, &CapacityConversion::AcceptPowerFactor);
}

// Each step reads the value back from its text first, so no floating-point drift builds up.
void CCapacityCalcDlg::ValueStepped(void (CapacityConversion::*step)(int), int delta) {
    UpdateData(true);
    (this->*step)(delta);
    UpdateData(false);
}

void CCapacityCalcDlg::OnDeltaPosKnownEpsilon(int delta) {
    ValueStepped(&CapacityConversion::StepKnownEpsilon, delta);
}

void CCapacityCalcDlg::OnDeltaPosPowerFactor(int delta) {
    ValueStepped(&CapacityConversion::StepPowerFactor, delta);
}

void CCapacityCalcDlg::OnCalculate() {
    if (!UpdateData(true))
        return;
    if (!Convert()) {
        zelk::ShowMessage(this, QString::fromUtf8(kResultOutOfRange), zelk::MessageButtons::Ok,
                          zelk::MessageIcon::Warning);
    }
    UpdateData(false);
}

// The capacity handed back is the one last converted: 确认 does not convert again.
void CCapacityCalcDlg::OnOK() {
    if (!UpdateData(true))
        return;
    Confirm();
    zelk::TemplateDialog::OnOK();
}
