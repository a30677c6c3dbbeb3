// What the main dialog's commands of other subsystems see of it: the calculation, the exchange of
// its fields, and the window that owns their dialogs and messages. A command unit (the parameter
// sets, the aids, the explanations, the text report) works on this, never on the dialog's
// controls, and the application object hands the dialog its commands.
#pragma once

#include <functional>

#include "calc/load_calculation.h"

class QObject;
class QWidget;

class LoadCalcForm {
public:
    virtual LoadCalculation& Calculation() = 0;
    virtual const LoadCalculation& Calculation() const = 0;
    // Reads all fields into the calculation (a value outside its field's range is kept out);
    // false after a text that is no number has been named in a message.
    virtual bool ReadFields() = 0;
    // Shows the calculation's members in the fields.
    virtual void ShowFields() = 0;
    // After the groups were replaced: group 1 shown with its captions, "+" and "-" set.
    virtual void ShowFirstGroup() = 0;
    // After another window changed the groups (GroupCount kept equal to their number): the
    // current group (group 1 if it is gone) shown with its captions, "+" and "-" set. A value
    // typed into a field and not yet left gives way to the group's.
    virtual void ShowCurrentGroup() = 0;
    // From now on, until `receiver` is destroyed, `changed` runs after every change the dialog
    // makes to the calculation (a value left or stepped, groups added or removed, the voltage,
    // 计算, 清除计算, a set read, a command's values taken over).
    virtual void WatchChanges(QObject* receiver, std::function<void()> changed) = 0;
    // Reads all fields, calculates, shows all fields; false after a group or voltage that cannot
    // be calculated has been named in a message (nothing changed then).
    virtual bool CalculateAndShow() = 0;
    // The owner of the command's dialogs and messages.
    virtual QWidget* Window() = 0;

protected:
    ~LoadCalcForm() = default;
};

// The main dialog's buttons whose work belongs to another subsystem. A button without a command
// does nothing.
struct LoadCalcCommands {
    using Command = std::function<void(LoadCalcForm&)>;
    Command CapacityCalc;        // <-容量计算
    Command CapacityExplain;     // ?容量计算说明
    Command FactorLibrary;       // <- beside cos φ
    Command SinglePhaseExplain;  // ?单相设备负荷确定说明
    Command ReadParameters;      // 读入计算参数
    Command SaveParameters;      // 保存计算参数
    Command Help;                // 帮助
    Command OutputCalcFile;      // 输出计算文件
    Command LoadSchedule;        // the key Ctrl+T: the load schedule window 负荷计算表
    // Asked before the dialog is left (退出, Esc, the close box): false keeps it open. Empty:
    // it is left at once.
    std::function<bool(LoadCalcForm&)> MayLeave;
};
