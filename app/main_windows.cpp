/*
 * Connects the main dialog with the rest of the program: one function hands it the functions
 * behind its commands, the other adds commands to the print window and ties the visibility of both
 * windows together.
 */
#include "app/main_windows.h"

#include "aids/aid_commands.h"
#include "calc/load_calc_dlg.h"
#include "explain/explain_commands.h"
#include "lists/list_menu.h"
#include "output/main_frame.h"
#include "output/report_commands.h"
#include "schedule/schedule_commands.h"
#include "storage/parameter_set_commands.h"

namespace zelk {

LoadCalcCommands MainDialogCommands() {
    LoadCalcCommands commands;
    commands.CapacityCalc = RunCapacityCalc;
    commands.CapacityExplain = ShowCapacityExplanation;
    commands.FactorLibrary = RunFactorLibrary;
    commands.SinglePhaseExplain = ShowSinglePhaseExplanation;
    commands.ReadParameters = ReadScheduleParameters;
    commands.SaveParameters = SaveScheduleParameters;
    commands.Help = ShowProgramHelp;
    commands.OutputCalcFile = OutputCalcFile;
    commands.LoadSchedule = OpenLoadSchedule;
    commands.MayLeave = MayLeaveLoadSchedule;
    return commands;
}

void JoinPrintWindow(CMainFrame& frame, CLoadCalcDlg& dialog) {
    AddListCommands(frame, dialog);
    AddScheduleCommand(frame, dialog);
    // The dialog is the receiver of both connections, so Qt drops them when it is destroyed.
    QObject::connect(&frame, &CMainFrame::ReportShown, &dialog, &QWidget::hide);
    // Showing alone may leave the dialog behind other windows, so it is also raised and activated.
    QObject::connect(&frame, &CMainFrame::Closed, &dialog, [&dialog] {
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
}

}  // namespace zelk
