#include "app/shown_probe.h"

#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zelk {
namespace {

// Writes both moments to the descriptor the measurement named, if it named one.
void ReportMoments(long long shown, long long painted) {
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue(kShownTimesFdVariable, &ok);
    if (!ok || fd < 0)
        return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%lld %lld\n", shown, painted);
    if (length > 0 && ::write(fd, line, static_cast<size_t>(length)) < 0)
        std::perror("ZELK_SHOWN_TIMES_FD");
}

// Ends the event loop once the window has been exposed and painted.
void QuitSoon() {
    const long long shown = MonotonicNanoseconds();
    // Queued: the expose is handled (the window painted) before the loop ends.
    QTimer::singleShot(0, QCoreApplication::instance(), [shown] {
        ReportMoments(shown, MonotonicNanoseconds());
        QCoreApplication::quit();
    });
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
