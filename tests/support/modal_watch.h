// Acting on a modal window of the window tests while the code that opened it waits in its run.
#pragma once

#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zelk::test {

// Calls `look` every few milliseconds while alive, for a watch over the modal windows that come
// up. A window left open after ten seconds would hang the run: it is closed, and the test fails.
class ModalPoll {
public:
    explicit ModalPoll(std::function<void()> look) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, std::move(look));
        timer_.start();
        watchdog_.setSingleShot(true);
        watchdog_.setInterval(10000);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal window was left open";
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        watchdog_.start();
    }
    ModalPoll(const ModalPoll&) = delete;
    ModalPoll& operator=(const ModalPoll&) = delete;

private:
    QTimer timer_;
    QTimer watchdog_;
};

// Watches while alive for a modal window of type W; the first one seen is handed to `act` once,
// from the event loop, so that the watch goes on over the windows `act` opens.
template <class W>
class WhenModal {
public:
    explicit WhenModal(std::function<void(W*)> act)
        : act_(std::move(act)), poll_([this] { Look(); }) {}

    bool Seen() const { return seen_; }

private:
    void Look() {
        if (seen_)
            return;
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        seen_ = true;
        QPointer<W> guarded(window);
        QTimer::singleShot(0, window, [this, guarded] {
            if (guarded)
                act_(guarded);
        });
    }

    std::function<void(W*)> act_;
    bool seen_ = false;
    ModalPoll poll_;
};

}  // namespace zelk::test
