// The main calculation dialog 需用系数法负荷计算: the program's working window. It holds the
// calculation state (LoadCalculation) and wraps every rule with the exchange of its fields. The
// buttons that open another subsystem's windows run the commands the application object sets.
#pragma once

#include "calc/load_calc_form.h"
#include "calc/load_calculation.h"
#include "platform/template_dialog.h"

class QComboBox;
class QGroupBox;
class QPushButton;

class CLoadCalcDlg : public zelk::TemplateDialog, public LoadCalculation, public LoadCalcForm {
    Q_OBJECT
public:
    // Creates the modeless dialog, centred on the screen, and shows it.
    explicit CLoadCalcDlg(QWidget* parent = nullptr);
    ~CLoadCalcDlg() override;

    // Loads the current group into the fields, with its captions.
    void ShowGroup();
    // "+" is enabled while there is a group after the current one, "-" while there is one before.
    void UpdateGroupButtons();
    // Reads all fields, calculates, shows all fields. A group or voltage that cannot be
    // calculated is named in a message and nothing changes; returns false then.
    bool CalculateAndShow() override;

    // The commands of the buttons that belong to other subsystems.
    void SetCommands(LoadCalcCommands commands);

    // LoadCalcForm
    LoadCalculation& Calculation() override { return *this; }
    const LoadCalculation& Calculation() const override { return *this; }
    bool ReadFields() override { return UpdateData(true); }
    void ShowFields() override { UpdateData(false); }
    void ShowFirstGroup() override;
    void ShowCurrentGroup() override;
    void WatchChanges(QObject* receiver, std::function<void()> changed) override;
    QWidget* Window() override { return this; }

signals:
    // The dialog is gone: the program ends with it.
    void Left();
    // 打印详细结果: the results are calculated; the print window takes over.
    void PrintDetailsRequested();
    // The dialog changed the calculation (see LoadCalcForm::WatchChanges).
    void CalculationChanged();

protected:
    void DoDataExchange(zelk::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void DescribeGroupFields();
    void ConnectHandlers();
    void BindKeys();
    void ShowCalculationFault(const CalculationFault& fault);

    // Handlers, one per notification of the dialog's controls.
    void OnPrintDetails();
    void OnKillFocusGroupCount();
    void OnDeltaPosGroupCount(int delta);
    void OnKillFocusVoltage();
    void OnSelChangeVoltage();
    void OnKillFocusKt();
    void OnDeltaPosKt(int delta);
    void OnPreviousGroup();
    void OnNextGroup();
    void OnKillFocusPs();
    void OnKillFocusKx();
    void OnDeltaPosKx(int delta);
    void OnKillFocusCosPhi();
    void OnDeltaPosCosPhi(int delta);
    void OnCalculate();
    void OnClearCalculation();
    // Handlers that run the command of another subsystem.
    void OnCapacityCalc();
    void OnCapacityExplain();
    void OnFactorLibrary();
    void OnSinglePhaseExplain();
    void OnReadParameters();
    void OnSaveParameters();
    void OnHelp();
    void OnOutputCalcFile();
    void OnLoadSchedule();

    void AfterGroupCountChange(GroupCountChange change);
    void TypedValueLeft(double LoadCalculation::*member, bool (LoadCalculation::*accept)(double));
    void ValueStepped(void (LoadCalculation::*step)(int), int delta);
    void Run(const LoadCalcCommands::Command& command);

    LoadCalcCommands Commands_;

    QComboBox* Voltage_;
    QGroupBox* ParametersBox_;
    QPushButton* PreviousButton_;
    QPushButton* NextButton_;
    QGroupBox* ResultsBox_;
};
