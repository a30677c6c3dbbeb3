// The print window's menu items for equipment lists: 导入设备表(&I)... and 导出Excel表格(&E)....
#pragma once

class CMainFrame;
class LoadCalcForm;

namespace zelk {

// Gives the two items their commands on the main dialog's calculation (`form` outlives the
// frame). An imported list hides the print window and shows the dialog with its new groups; the
// table is written from the results the window shows.
void AddListCommands(CMainFrame& frame, LoadCalcForm& form);

}  // namespace zelk
