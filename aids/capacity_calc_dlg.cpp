#include "aids/capacity_calc_dlg.h"

#include <optional>

#include <QLineEdit>

#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_134_ids.h"

using namespace zelk::res::dlg134;

namespace {

constexpr const char* kResultOutOfRange = "换算设备容量超出数值范围，无法计算。";

struct ConfirmRefusal {
    int Field;
    const char* Message;
};

// The field to correct and what to tell, for a value 确认 cannot take.
ConfirmRefusal RefusalOf(CapacityConversion::ConfirmFault fault) {
    using Fault = CapacityConversion::ConfirmFault;
    switch (fault) {
        case Fault::RatedPe:
            return {kRatedPeEdit, "额定容量Pe不能为负数。"};
        case Fault::KnownEpsilon:
            return {kKnownEpsilonEdit, "已知暂载率εe应在0和1之间。"};
        case Fault::TargetEpsilon:
            return {kTargetEpsilonEdit, "换算暂载率ε应大于0，且不大于1。"};
        case Fault::KnownRating:
            return {kKnownRatingEdit, "已知额定容量Pe或Se不能为负数。"};
        case Fault::PowerFactor:
            return {kPowerFactorEdit, "功率因数Cosφ应在0和1之间。"};
        case Fault::ResultOutOfRange:
        case Fault::None:
            break;
    }
    return {kKnownRatingEdit, kResultOutOfRange};
}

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
    OnKillFocus(kRatedPeEdit, &CCapacityCalcDlg::OnKillFocusRatedPe);
    OnKillFocus(kKnownRatingEdit, &CCapacityCalcDlg::OnKillFocusKnownRating);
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

// A negative rating is put back as the other fields' values out of range are. Only this field is
// read: a text that is no number elsewhere, or here, is told by 计算 and 确认, not at every
// change of the focus.
void CCapacityCalcDlg::RatingLeft(int field, double CapacityConversion::*member,
                                  bool (CapacityConversion::*accept)(double)) {
    auto* edit = ControlAs<QLineEdit>(field);
    const std::optional<double> typed = zelk::ReadDoubleText(edit->text().toStdString());
    if (!typed)
        return;
    const double previous = this->*member;
    this->*member = *typed;
    if (!(this->*accept)(previous))
        edit->setText(QString::fromStdString(zelk::ShowDouble(this->*member)));
}

void CCapacityCalcDlg::OnKillFocusRatedPe() {
    RatingLeft(kRatedPeEdit, &CapacityConversion::RatedPe, &CapacityConversion::AcceptRatedPe);
}

void CCapacityCalcDlg::OnKillFocusKnownRating() {
    RatingLeft(kKnownRatingEdit, &CapacityConversion::KnownRating,
               &CapacityConversion::AcceptKnownRating);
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

// The capacity handed back is that of the inputs shown: in repeated duty 确认 converts them, as
// 计算 does, and the dialog shows the result it hands back.
void CCapacityCalcDlg::OnOK() {
    if (!UpdateData(true))
        return;
    if (const ConfirmFault fault = Confirm(); fault != ConfirmFault::None) {
        RefuseConfirm(fault);
        return;
    }
    UpdateData(false);
    zelk::TemplateDialog::OnOK();
}

// The value stays as typed, for the user to correct; the field gets the focus.
void CCapacityCalcDlg::RefuseConfirm(ConfirmFault fault) {
    const ConfirmRefusal refusal = RefusalOf(fault);
    zelk::ShowMessage(this, QString::fromUtf8(refusal.Message), zelk::MessageButtons::Ok,
                      zelk::MessageIcon::Warning);
    Control(refusal.Field)->setFocus(Qt::OtherFocusReason);
}
