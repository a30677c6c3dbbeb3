// Where the load schedule window 负荷计算表 opens: the main dialog's key Ctrl+T and the print
// window's menu item 负荷计算表(&L)....
#pragma once

class CMainFrame;
class LoadCalcForm;

namespace zelk {

// Shows the window on the dialog's calculation, made at the first call and kept with the dialog
// afterwards, and brings it to the front.
void OpenLoadSchedule(LoadCalcForm& form);
// 读入计算参数 and 保存计算参数 of the main dialog: once the load schedule window is made, its
// commands, which read and save the whole tree of boards; before, the dialog's own.
void ReadScheduleParameters(LoadCalcForm& form);
void SaveScheduleParameters(LoadCalcForm& form);
// Before the dialog is left: true unless the window holds boards or settings not yet saved and
// the user, asked, keeps the dialog open.
bool MayLeaveLoadSchedule(LoadCalcForm& form);
// Gives the print window's item its command on the dialog (`form` outlives the frame).
void AddScheduleCommand(CMainFrame& frame, LoadCalcForm& form);

}  // namespace zelk
