#include "calc/load_calc_dlg.h"

#include <utility>

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "calc/calculation_fault_text.h"
#include "platform/command_actions.h"
#include "platform/field_exchange.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/up_down.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_102_ids.h"

using namespace zelk::res::dlg102;

CLoadCalcDlg::CLoadCalcDlg(QWidget* parent)
    : zelk::TemplateDialog(zelk::res::IDD_LOADCALC, parent),
      Voltage_(ControlAs<QComboBox>(kVoltageCombo)),
      ParametersBox_(ControlAs<QGroupBox>(kParametersBox)),
      PreviousButton_(ControlAs<QPushButton>(kPreviousButton)),
      NextButton_(ControlAs<QPushButton>(kNextButton)),
      ResultsBox_(ControlAs<QGroupBox>(kResultsBox)) {
    ConnectHandlers();
    BindKeys();
    InitialiseOnce();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
}

CLoadCalcDlg::~CLoadCalcDlg() = default;

void CLoadCalcDlg::ConnectHandlers() {
    OnClicked(kPrintDetailsButton, &CLoadCalcDlg::OnPrintDetails);
    OnKillFocus(kGroupCountEdit, &CLoadCalcDlg::OnKillFocusGroupCount);
    OnDeltaPos(kGroupCountSpin, &CLoadCalcDlg::OnDeltaPosGroupCount);
    OnKillFocus(kVoltageCombo, &CLoadCalcDlg::OnKillFocusVoltage);
    OnKillFocus(kKtEdit, &CLoadCalcDlg::OnKillFocusKt);
    OnDeltaPos(kKtSpin, &CLoadCalcDlg::OnDeltaPosKt);
    OnClicked(kPreviousButton, &CLoadCalcDlg::OnPreviousGroup);
    OnClicked(kNextButton, &CLoadCalcDlg::OnNextGroup);
    OnKillFocus(kPsEdit, &CLoadCalcDlg::OnKillFocusPs);
    OnKillFocus(kKxEdit, &CLoadCalcDlg::OnKillFocusKx);
    OnDeltaPos(kKxSpin, &CLoadCalcDlg::OnDeltaPosKx);
    OnKillFocus(kCosPhiEdit, &CLoadCalcDlg::OnKillFocusCosPhi);
    OnDeltaPos(kCosPhiSpin, &CLoadCalcDlg::OnDeltaPosCosPhi);
    OnClicked(kCapacityCalcButton, &CLoadCalcDlg::OnCapacityCalc);
    OnClicked(kCapacityExplainButton, &CLoadCalcDlg::OnCapacityExplain);
    OnClicked(kFactorLibraryButton, &CLoadCalcDlg::OnFactorLibrary);
    OnClicked(kSinglePhaseExplainButton, &CLoadCalcDlg::OnSinglePhaseExplain);
    OnClicked(kCalculateButton, &CLoadCalcDlg::OnCalculate);
    OnClicked(kClearButton, &CLoadCalcDlg::OnClearCalculation);
    OnClicked(kReadParametersButton, &CLoadCalcDlg::OnReadParameters);
    OnClicked(kSaveParametersButton, &CLoadCalcDlg::OnSaveParameters);
    OnClicked(kHelpButton, &CLoadCalcDlg::OnHelp);
    OnSelChange(kVoltageCombo, &CLoadCalcDlg::OnSelChangeVoltage);
    OnClicked(kOutputFileButton, &CLoadCalcDlg::OnOutputCalcFile);
}

void CLoadCalcDlg::BindKeys() {
    auto* keys = new zelk::CommandActions(this);
    keys->BindKeys(zelk::res::IDR_LOADCALC_KEYS);
    keys->SetHandler(zelk::res::ID_VIEW_LOAD_SCHEDULE, [this] { OnLoadSchedule(); });
}

void CLoadCalcDlg::DoDataExchange(zelk::DataExchange& dx) {
    // Each input is read by its rule, whichever handler reads it: an arrow or the wheel takes no
    // focus, so a value typed and not yet left is read by other fields' handlers too.
    dx.Integer(kGroupCountEdit, GroupCount, &IsValidGroupCount);
    dx.ComboText(kVoltageCombo, Ue);
    dx.Double(kKtEdit, Kt, &IsValidKt);
    dx.Double(kPsEdit, Ps, &IsValidPs);
    dx.Double(kKxEdit, Kx, &IsValidKx);
    dx.Double(kCosPhiEdit, CosPhi, &IsValidCosPhi);
    dx.Radio(kThreePhaseRadio, PhaseMode);
    dx.ShownDouble(kPjsEdit, Pjs);
    dx.ShownDouble(kQjsEdit, Qjs);
    dx.ShownDouble(kSjsEdit, Sjs);
    dx.ShownDouble(kIjsEdit, Ijs);
}

bool CLoadCalcDlg::OnInitDialog() {
    zelk::TemplateDialog::OnInitDialog();
    AddGroup(NewGroup());
    ShowGroup();
    UpdateGroupButtons();
    return true;
}

void CLoadCalcDlg::OnCancel() {
    // Nothing of the dialog's own is asked on leaving: a field left half-typed is not validated
    // any more. A window of another subsystem may hold what would be lost.
    if (Commands_.MayLeave && !Commands_.MayLeave(*this))
        return;
    StopNotifications();
    hide();
    emit Left();
    deleteLater();
}

void CLoadCalcDlg::ShowGroup() {
    UpdateData(true);
    TakeCurrentGroup(zelk::ControlText(Voltage_).toStdString());
    ParametersBox_->setTitle(QString::fromStdString(GroupParametersCaption()));
    ResultsBox_->setTitle(QString::fromStdString(GroupResultsCaption()));
    DescribeGroupFields();
    UpdateData(false);
}

// A screen reader tells with each of the group's fields which group it is: the frames' captions
// that say so are not read with a field.
void CLoadCalcDlg::DescribeGroupFields() {
    const QString group = QString::fromStdString(CurrentGroupText());
    for (int id : {kPsEdit, kCapacityCalcButton, kKxEdit, kCosPhiEdit, kFactorLibraryButton,
                   kPjsEdit, kQjsEdit, kSjsEdit, kIjsEdit})
        Control(id)->setAccessibleDescription(group);
    for (int id : {kKxSpin, kCosPhiSpin}) {
        auto* spin = ControlAs<zelk::UpDownControl>(id);
        spin->UpArrow()->setAccessibleDescription(group);
        spin->DownArrow()->setAccessibleDescription(group);
    }
    // The phase buttons' row label names the first only; the group line says it for both.
    const QString phase = QStringLiteral("用电设备 ") + group;
    for (int id : {kThreePhaseRadio, kSinglePhaseRadio})
        Control(id)->setAccessibleDescription(phase);
}

void CLoadCalcDlg::UpdateGroupButtons() {
    NextButton_->setEnabled(HasNextGroup());
    PreviousButton_->setEnabled(HasPreviousGroup());
}

bool CLoadCalcDlg::CalculateAndShow() {
    UpdateData(true);
    const CalculationFault fault = Calculate();
    UpdateData(false);
    if (fault)
        ShowCalculationFault(fault);
    else
        emit CalculationChanged();
    return !fault;
}

void CLoadCalcDlg::ShowCalculationFault(const CalculationFault& fault) {
    const QString text = QString::fromStdString(zelk::CalculationFaultText(*this, fault));
    zelk::ShowMessage(this, text, zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
}

void CLoadCalcDlg::AfterGroupCountChange(GroupCountChange change) {
    if (change == GroupCountChange::Restored) {
        UpdateData(false);
        return;
    }
    if (change == GroupCountChange::CurrentReset)
        ShowGroup();
    UpdateGroupButtons();
    emit CalculationChanged();
}

void CLoadCalcDlg::OnKillFocusGroupCount() {
    const int previous = GroupCount;
    UpdateData(true);
    AfterGroupCountChange(ApplyGroupCount(previous));
}

void CLoadCalcDlg::OnDeltaPosGroupCount(int delta) {
    UpdateData(true);
    const GroupCountChange change = StepGroupCount(delta);
    UpdateData(false);
    AfterGroupCountChange(change);
}

void CLoadCalcDlg::OnSelChangeVoltage() {
    UpdateData(true);
    ChooseVoltage(Voltage_->itemText(Voltage_->currentIndex()).toStdString());
    UpdateData(false);
    emit CalculationChanged();
}

void CLoadCalcDlg::OnKillFocusVoltage() {
    const std::string previous = Ue;
    UpdateData(true);
    NormaliseVoltage(previous);
    UpdateData(false);
    emit CalculationChanged();
}

// A field left: its value becomes the group's. An out-of-range value never becomes the member's:
// the field's rule in DoDataExchange refuses it as the field is read, and the read shows the
// member's value in the field again. An accepted value keeps its text as typed.
void CLoadCalcDlg::TypedValueLeft(double LoadCalculation::*member,
                                  bool (LoadCalculation::*accept)(double)) {
    const double previous = this->*member;
    UpdateData(true);
    (this->*accept)(previous);
    emit CalculationChanged();
}

void CLoadCalcDlg::ValueStepped(void (LoadCalculation::*step)(int), int delta) {
    UpdateData(true);
    (this->*step)(delta);
    UpdateData(false);
    emit CalculationChanged();
}

void CLoadCalcDlg::OnKillFocusKt() {
    TypedValueLeft(&LoadCalculation::Kt, &LoadCalculation::AcceptKt);
}

void CLoadCalcDlg::OnKillFocusPs() {
    TypedValueLeft(&LoadCalculation::Ps, &LoadCalculation::AcceptPs);
}

void CLoadCalcDlg::OnKillFocusKx() {
    TypedValueLeft(&LoadCalculation::Kx, &LoadCalculation::AcceptKx);
}

void CLoadCalcDlg::OnKillFocusCosPhi() {
    TypedValueLeft(&LoadCalculation::CosPhi, &LoadCalculation::AcceptCosPhi);
}

void CLoadCalcDlg::OnDeltaPosKt(int delta) {
    ValueStepped(&LoadCalculation::StepKt, delta);
}

void CLoadCalcDlg::OnDeltaPosKx(int delta) {
    ValueStepped(&LoadCalculation::StepKx, delta);
}

void CLoadCalcDlg::OnDeltaPosCosPhi(int delta) {
    ValueStepped(&LoadCalculation::StepCosPhi, delta);
}

void CLoadCalcDlg::OnPreviousGroup() {
    PreviousGroup();
    ShowGroup();
    UpdateGroupButtons();
}

void CLoadCalcDlg::OnNextGroup() {
    NextGroup();
    ShowGroup();
    UpdateGroupButtons();
}

void CLoadCalcDlg::OnCalculate() {
    CalculateAndShow();
}

void CLoadCalcDlg::OnClearCalculation() {
    Reset();
    UpdateData(false);
    ShowGroup();
    UpdateGroupButtons();
    emit CalculationChanged();
}

void CLoadCalcDlg::SetCommands(LoadCalcCommands commands) {
    Commands_ = std::move(commands);
}

void CLoadCalcDlg::ShowFirstGroup() {
    CurrentGroup = 1;
    ShowGroup();
    UpdateGroupButtons();
    emit CalculationChanged();
}

// The fields are not read first: they show the groups as they were before the other window
// changed them, and the group count read back would undo its change.
void CLoadCalcDlg::ShowCurrentGroup() {
    if (CurrentGroup < 1 || CurrentGroup > static_cast<int>(Groups.size()))
        CurrentGroup = 1;
    TakeCurrentGroup(Ue);
    ParametersBox_->setTitle(QString::fromStdString(GroupParametersCaption()));
    ResultsBox_->setTitle(QString::fromStdString(GroupResultsCaption()));
    UpdateData(false);
    UpdateGroupButtons();
}

void CLoadCalcDlg::WatchChanges(QObject* receiver, std::function<void()> changed) {
    connect(this, &CLoadCalcDlg::CalculationChanged, receiver, std::move(changed));
}

void CLoadCalcDlg::Run(const LoadCalcCommands::Command& command) {
    if (command) {
        command(*this);
        emit CalculationChanged();
    }
}

void CLoadCalcDlg::OnCapacityCalc() {
    Run(Commands_.CapacityCalc);
}

void CLoadCalcDlg::OnCapacityExplain() {
    Run(Commands_.CapacityExplain);
}

void CLoadCalcDlg::OnFactorLibrary() {
    Run(Commands_.FactorLibrary);
}

void CLoadCalcDlg::OnSinglePhaseExplain() {
    Run(Commands_.SinglePhaseExplain);
}

void CLoadCalcDlg::OnReadParameters() {
    Run(Commands_.ReadParameters);
}

void CLoadCalcDlg::OnSaveParameters() {
    Run(Commands_.SaveParameters);
}

void CLoadCalcDlg::OnHelp() {
    Run(Commands_.Help);
}

void CLoadCalcDlg::OnOutputCalcFile() {
    Run(Commands_.OutputCalcFile);
}

// A value typed and not yet left becomes the group's as the field loses the focus to the
// window, which then shows it.
void CLoadCalcDlg::OnLoadSchedule() {
    Run(Commands_.LoadSchedule);
}

void CLoadCalcDlg::OnPrintDetails() {
    // Results that cannot be calculated have been named in a message; the print window would
    // show those of an earlier calculation as if they were these.
    if (CalculateAndShow())
        emit PrintDetailsRequested();
}
