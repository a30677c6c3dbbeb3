#include "schedule/schedule_commands.h"

#include <QApplication>
#include <QWidget>

#include "calc/load_calc_form.h"
#include "output/main_frame.h"
#include "output/zelk_view.h"
#include "res/resource_ids.h"
#include "schedule/load_schedule_wnd.h"

namespace zelk {

namespace {

// The print window that shows the report of this calculation follows every change of the table.
void FollowInPrintWindows(CLoadScheduleWnd& window, const LoadCalculation& calc) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<CMainFrame*>(top);
        if (frame != nullptr && &frame->View()->Calculation() == &calc)
            QObject::connect(&window, &CLoadScheduleWnd::ResultsChanged, frame,
                             &CMainFrame::RefreshReport);
    }
}

}  // namespace

void OpenLoadSchedule(LoadCalcForm& form) {
    QWidget* dialog = form.Window();
    auto* window = dialog->findChild<CLoadScheduleWnd*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new CLoadScheduleWnd(form, dialog);
        FollowInPrintWindows(*window, form.Calculation());
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

bool MayLeaveLoadSchedule(LoadCalcForm& form) {
    auto* window =
        form.Window()->findChild<CLoadScheduleWnd*>(QString(), Qt::FindDirectChildrenOnly);
    return window == nullptr || window->MayDiscard();
}

void AddScheduleCommand(CMainFrame& frame, LoadCalcForm& form) {
    frame.SetCommandHandler(res::ID_VIEW_LOAD_SCHEDULE, [&form] { OpenLoadSchedule(form); });
}

}  // namespace zelk
