/*
 * Binds the two list menu items to handlers that hold frame and form by reference; OnAppExit runs
 * only when ImportEquipmentList returns true, so a cancelled import changes no window.
 */
#include "lists/list_menu.h"

#include "calc/load_calc_form.h"
#include "lists/list_commands.h"
#include "output/main_frame.h"
#include "res/resource_ids.h"

namespace zelk {

void AddListCommands(CMainFrame& frame, LoadCalcForm& form) {
    frame.SetCommandHandler(res::ID_FILE_IMPORT_LIST, [&frame, &form] {
        if (ImportEquipmentList(form, &frame))
            frame.OnAppExit();
    });
    frame.SetCommandHandler(res::ID_FILE_EXPORT_XLSX,
                            [&frame, &form] { ExportLoadTable(form.Calculation(), &frame); });
}

}  // namespace zelk
