// The lock keys' state (Caps Lock, Num Lock, Scroll Lock) for the status bar's indicator panes,
// and the panes that follow it. The state is read through LockKeys so that tests can give their
// own; where the platform cannot tell (offscreen, Wayland) every lock reads as off.
#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

namespace zelk {

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

class LockKeys {
public:
    virtual ~LockKeys() = default;
    virtual LockKeyState Read() const = 0;
};

// The keyboard's indicators on an X server; all off elsewhere or when the server does not say.
const LockKeys& PlatformLockKeys();

// Shows each pane enabled while its lock is on and dimmed while it is off. The state is read
// again whenever a key is pressed or released in the window and whenever the window becomes
// active (a lock may have changed while another window had the keyboard).
class LockKeyIndicators : public QObject {
    Q_OBJECT
public:
    LockKeyIndicators(QWidget* window, QLabel* caps, QLabel* num, QLabel* scroll);

    // Not owned; it must outlive the window or be replaced before it goes.
    void SetLockKeys(const LockKeys* keys);
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPointer<QLabel> caps_;
    QPointer<QLabel> num_;
    QPointer<QLabel> scroll_;
    const LockKeys* keys_;
};

}  // namespace zelk
