// A script for the modal windows that one user action opens: each new modal window that comes up
// is handed to the next step, which acts on it as a user would (types, clicks, answers). A step
// made with Again() waits instead for a window seen before to come to the front again (a dialog
// once its message box is gone). Message boxes that come up are recorded with what they showed.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "tests/support/modal_watch.h"

namespace zelk::test {

class ModalScript {
public:
    using Action = std::function<void(QWidget* modal)>;
    struct Step {
        // Implicit: steps are written as lambdas.
        template <class F>
        Step(F action) : Act(std::move(action)) {}
        Action Act;
        bool Again = false;
    };

    static Step Again(Action action) {
        Step step(std::move(action));
        step.Again = true;
        return step;
    }

    explicit ModalScript(std::vector<Step> steps)
        : steps_(std::move(steps)), poll_([this] { Look(); }) {}
    ~ModalScript() { EXPECT_EQ(next_, steps_.size()) << "windows that did not come up"; }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The texts and buttons of the message boxes, in the order they came up.
    const QStringList& BoxTexts() const { return boxTexts_; }
    const QStringList& BoxButtons() const { return boxButtons_; }

    // A step that answers a message box with its button at `index` (0: the first, e.g. 是).
    static Step Answer(int index = 0) {
        return Action([index](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr)
                << "a message box was expected, not " << modal->windowTitle().toStdString();
            const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
            ASSERT_LT(index, buttons.size());
            buttons[index]->click();
        });
    }

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == current_)
            return;
        current_ = modal;
        const bool again = seen_.contains(modal);
        if (!again)
            seen_.append(modal);
        // A window back at the front is acted on only when the script waits for it.
        if (again && (next_ >= steps_.size() || !steps_[next_].Again))
            return;
        if (!again && next_ < steps_.size() && steps_[next_].Again) {
            ADD_FAILURE() << "a new window came up where one was to come back: "
                          << modal->windowTitle().toStdString();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxTexts_.append(box->text());
            QStringList names;
            for (QPushButton* b : box->findChildren<QPushButton*>())
                names.append(b->text());
            boxButtons_.append(names.join(QLatin1Char('|')));
        }
        if (next_ >= steps_.size()) {
            ADD_FAILURE() << "an unexpected window: " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        // Acted on later, so that this watch goes on over the windows the step opens.
        Action act = steps_[next_++].Act;
        QTimer::singleShot(0, modal, [act, modal] { act(modal); });
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QPointer<QWidget> current_;
    QList<QPointer<QWidget>> seen_;
    QStringList boxTexts_;
    QStringList boxButtons_;
    ModalPoll poll_;
};

}  // namespace zelk::test
