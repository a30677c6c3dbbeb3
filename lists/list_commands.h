// The print window's commands for equipment lists: 导入设备表(&I)... reads a list into the main
// dialog's groups, 导出Excel表格(&E)... writes the load table of the calculation as a spreadsheet.
#pragma once

#include <QString>

class LoadCalcForm;
class LoadCalculation;
class QWidget;

namespace zelk {

// Asks for a list file, then imports it as ImportEquipmentListFile does. True when the groups
// were replaced.
bool ImportEquipmentList(LoadCalcForm& form, QWidget* owner);
// Reads the list at `path`. A list that cannot be read is named in a message and nothing
// changes; else, after the question whether to replace the groups (which begins with what the
// list's notice has to tell), and only on Yes, the list's
// rows become the dialog's groups (with zero results until the next 计算) and group 1 is shown.
bool ImportEquipmentListFile(LoadCalcForm& form, const QString& path, QWidget* owner);

// Asks for a file name, then writes the table as ExportLoadTableFile does.
void ExportLoadTable(const LoadCalculation& calc, QWidget* owner);
// Writes the load table of the calculation's stored results; a failure is named in a message.
bool ExportLoadTableFile(const LoadCalculation& calc, const QString& path, QWidget* owner);

}  // namespace zelk
