#include "lists/list_menu.h"

#include <QPointer>

#include "calc/load_calc_dlg.h"
#include "lists/list_commands.h"
#include "output/main_frame.h"
#include "res/resource_ids.h"

namespace zelk {

void AddListCommands(CMainFrame& frame, CLoadCalcDlg& dialog) {
    // The dialog may end before the frame does; then the commands do nothing.
    const QPointer<CLoadCalcDlg> calc(&dialog);
    frame.SetCommandHandler(res::ID_FILE_IMPORT_LIST, [&frame, calc] {
        if (calc && ImportEquipmentList(*calc, &frame))
            frame.OnAppExit();
    });
    frame.SetCommandHandler(res::ID_FILE_EXPORT_XLSX, [&frame, calc] {
        if (calc)
            ExportLoadTable(*calc, &frame);
    });
}

}  // namespace zelk
