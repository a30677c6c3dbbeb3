#include "platform/lock_keys.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#ifdef ZELK_HAVE_X11
#include <QGuiApplication>
// Xlib's macros (None, Bool, Status, …) clash with Qt's names: included last.
#include <X11/XKBlib.h>
#undef KeyPress
#undef KeyRelease
#endif

namespace zelk {
namespace {

class UnknownLockKeys : public LockKeys {
public:
    LockKeyState Read() const override { return {}; }
};

#ifdef ZELK_HAVE_X11
// The indicators by their XKB names, on the display Qt opened. An indicator the keymap does not
// have reads as off.
class X11LockKeys : public LockKeys {
public:
    LockKeyState Read() const override {
        Display* display = OpenDisplay();
        if (display == nullptr)
            return {};
        return {IsOn(display, "Caps Lock"), IsOn(display, "Num Lock"),
                IsOn(display, "Scroll Lock")};
    }

private:
    static Display* OpenDisplay() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 != nullptr ? x11->display() : nullptr;
    }
    static bool IsOn(Display* display, const char* name) {
        const Atom atom = XInternAtom(display, name, True);
        if (atom == 0)
            return false;
        Bool on = False;
        if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
            return false;
        return on == True;
    }
};
#endif

void ShowLock(QLabel* pane, bool on) {
    if (pane != nullptr)
        pane->setEnabled(on);
}

// A lock changes on the press of its key and, when it goes off, on the release.
bool IsKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

}  // namespace

const LockKeys& PlatformLockKeys() {
#ifdef ZELK_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        static const X11LockKeys x11;
        return x11;
    }
#endif
    static const UnknownLockKeys unknown;
    return unknown;
}

LockKeyIndicators::LockKeyIndicators(QWidget* window, QLabel* caps, QLabel* num, QLabel* scroll)
    : QObject(window),
      window_(window),
      caps_(caps),
      num_(num),
      scroll_(scroll),
      keys_(&PlatformLockKeys()) {
    // Key events go to the focused widget, not to the window: they are watched application-wide
    // and taken when they are meant for a widget of this window.
    qApp->installEventFilter(this);
    Refresh();
}

void LockKeyIndicators::SetLockKeys(const LockKeys* keys) {
    keys_ = keys != nullptr ? keys : &PlatformLockKeys();
    Refresh();
}

void LockKeyIndicators::Refresh() {
    const LockKeyState state = keys_->Read();
    ShowLock(caps_, state.caps);
    ShowLock(num_, state.num);
    ShowLock(scroll_, state.scroll);
}

bool LockKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowActivate) {
        Refresh();
    } else if (IsKeyEvent(event)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == window_)
            Refresh();
    }
    return false;
}

}  // namespace zelk
