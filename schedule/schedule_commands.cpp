#include "schedule/schedule_commands.h"

#include <QWidget>

#include "calc/load_calc_form.h"
#include "output/main_frame.h"
#include "res/resource_ids.h"
#include "schedule/load_schedule_wnd.h"

namespace zelk {

void OpenLoadSchedule(LoadCalcForm& form) {
    QWidget* dialog = form.Window();
    auto* window = dialog->findChild<CLoadScheduleWnd*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr)
        window = new CLoadScheduleWnd(form, dialog);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void AddScheduleCommand(CMainFrame& frame, LoadCalcForm& form) {
    frame.SetCommandHandler(res::ID_VIEW_LOAD_SCHEDULE, [&form] { OpenLoadSchedule(form); });
}

}  // namespace zelk
