// How the program's two windows are joined: the main dialog's commands of the other subsystems,
// and the print window handed the dialog's calculation. The application object does both once;
// tests that build the windows themselves do the same through these.
#pragma once

#include "calc/load_calc_form.h"

class CLoadCalcDlg;
class CMainFrame;

namespace zelk {

LoadCalcCommands MainDialogCommands();

// The print window's commands on the dialog's calculation (equipment lists in and out), and the
// hand-over between the two: the dialog is hidden while the report shows, and shown again when
// the print window closes. The dialog must outlive the frame.
void JoinPrintWindow(CMainFrame& frame, CLoadCalcDlg& dialog);

}  // namespace zelk
