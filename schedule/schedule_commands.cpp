/*
 * Opens the load schedule window over the main dialog and routes the dialog's parameter commands
 * to it once it exists. The window is looked up among the dialog's children each time, so no
 * pointer to it is kept here; without one, reading and saving fall back to the dialog's single
 * calculation.
 */
#include "schedule/schedule_commands.h"

#include <QApplication>
#include <QWidget>

#include "calc/load_calc_form.h"
#include "output/main_frame.h"
#include "output/zelk_view.h"
#include "res/resource_ids.h"
#include "schedule/load_schedule_wnd.h"
#include "storage/parameter_set_commands.h"

namespace zelk {

namespace {

CLoadScheduleWnd* MadeWindow(LoadCalcForm& form) {
    // Finds a hidden window too, so a window need not be visible to take over the commands.
    return form.Window()->findChild<CLoadScheduleWnd*>(QString(), Qt::FindDirectChildrenOnly);
}

// The print window that shows the report of this calculation follows every change of the table.
void FollowInPrintWindows(CLoadScheduleWnd& window, const LoadCalculation& calc) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* frame = qobject_cast<CMainFrame*>(top);
        // Compared by address: a frame showing an equal copy of the calculation is not connected.
        if (frame != nullptr && &frame->View()->Calculation() == &calc)
            QObject::connect(&window, &CLoadScheduleWnd::ResultsChanged, frame,
                             &CMainFrame::RefreshReport);
    }
}

}  // namespace

void OpenLoadSchedule(LoadCalcForm& form) {
    QWidget* dialog = form.Window();
    CLoadScheduleWnd* window = MadeWindow(form);
    if (window == nullptr) {
        window = new CLoadScheduleWnd(form, dialog);
        // Done just once per window, since connecting again on reopening would refresh a frame
        // twice per change.
        FollowInPrintWindows(*window, form.Calculation());
    }
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void ReadScheduleParameters(LoadCalcForm& form) {
    if (CLoadScheduleWnd* window = MadeWindow(form))
        window->ReadParametersCommand();
    else
        ReadParameters(form);
}

void SaveScheduleParameters(LoadCalcForm& form) {
    if (CLoadScheduleWnd* window = MadeWindow(form))
        window->SaveParametersCommand();
    else
        SaveParameters(form);
}

bool MayLeaveLoadSchedule(LoadCalcForm& form) {
    CLoadScheduleWnd* window = MadeWindow(form);
    return window == nullptr || window->MayDiscard();
}

void AddScheduleCommand(CMainFrame& frame, LoadCalcForm& form) {
    // The handler holds a reference, so the form must outlive its use by the frame.
    frame.SetCommandHandler(res::ID_VIEW_LOAD_SCHEDULE, [&form] { OpenLoadSchedule(form); });
}

}  // namespace zelk
