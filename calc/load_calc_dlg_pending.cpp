// Buttons of the main dialog whose functions have not landed yet: each does nothing until its
// subsystem brings the handler (and takes its line out of this file).
#include "calc/load_calc_dlg.h"

void CLoadCalcDlg::OnReadParameters() {}
void CLoadCalcDlg::OnSaveParameters() {}
