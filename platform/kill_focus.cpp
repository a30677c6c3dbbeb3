/*
 * Emits KillFocus before the watched field itself handles the focus-out event, since an event
 * filter runs first, then lets the event through so the field still processes it.
 */
#include "platform/kill_focus.h"

#include <QFocusEvent>
#include <QWidget>

namespace zelk {

void KillFocusNotifier::Watch(QWidget* field) {
    field->installEventFilter(this);
}

bool KillFocusNotifier::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* focusEvent = static_cast<QFocusEvent*>(event);
        auto* field = static_cast<QWidget*>(watched);
        if (focusEvent->reason() != Qt::PopupFocusReason)
            emit KillFocus(field);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zelk
