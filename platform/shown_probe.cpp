#include "platform/shown_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zelk {
namespace {

// Ends the event loop once the window has been exposed and painted.
void QuitSoon() {
    // Queued: the expose is handled (the window painted) before the loop ends.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

class ExposeWatcher : public QObject {
public:
    explicit ExposeWatcher(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QuitSoon();
        }
        return false;
    }
};

}  // namespace

void ExitWhenShownIfAsked(QWidget& window) {
    if (qEnvironmentVariableIsEmpty(kExitWhenShownVariable))
        return;
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        window.winId();  // makes the native window, so that its exposure can be watched
        handle = window.windowHandle();
    }
    if (handle->isExposed())
        QuitSoon();
    else
        new ExposeWatcher(handle);
}

}  // namespace zelk
