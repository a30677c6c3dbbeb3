// Helpers of the window tests: a user's input into a dialog's controls, found by id, and the
// modal runs that a click opens.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/up_down.h"
#include "tests/support/message_boxes.h"

namespace zelk::test {

// Types into a field as a user does: focus it, replace its text.
inline void Type(QWidget* dialog, int id, const QString& text) {
    auto* edit = ById<QLineEdit>(dialog, id);
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // QTest knows keys for Latin-1 only; other characters come as text, as from an input
        // method.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Leaves the focused control with Tab.
inline void Tab() {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no control has the focus";
    QTest::keyClick(focused, Qt::Key_Tab);
}

inline void TypeAndLeave(QWidget* dialog, int id, const QString& text) {
    Type(dialog, id, text);
    Tab();
}

inline QString TextOf(QWidget* dialog, int id) {
    return ById<QLineEdit>(dialog, id)->text();
}

inline void Click(QWidget* dialog, int id) {
    QTest::mouseClick(ById<QAbstractButton>(dialog, id), Qt::LeftButton);
}

// An up-down arrow, clicked: it takes no focus.
inline void Step(QWidget* dialog, int upDownId, bool up) {
    auto* upDown = ById<UpDownControl>(dialog, upDownId);
    QTest::mouseClick(up ? upDown->UpArrow() : upDown->DownArrow(), Qt::LeftButton);
}

// Chooses an item of a drop-down list with the keyboard, as a user does.
inline void Choose(QWidget* dialog, int comboId, int index) {
    auto* combo = ById<QComboBox>(dialog, comboId);
    combo->setFocus(Qt::MouseFocusReason);
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Once the modal dialog of class D is up (message boxes that come before it may be answered by a
// MessageBoxAnswerer meanwhile), `act` is done to it. A dialog that `act` leaves open is closed,
// and one that never comes up fails the test, so that a failing test cannot hang the run. Call
// before what opens the dialog.
template <class D>
void WhenModalOpens(std::function<void(D&)> act, int timeoutMs = 10000) {
    auto* poll = new QTimer();
    poll->setInterval(5);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, waited, timeoutMs] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            if ((*waited += poll->interval()) < timeoutMs)
                return;
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal dialog of the expected class came up";
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        poll->stop();
        poll->deleteLater();
        dialog->activateWindow();
        // Offscreen, the window shown last need not be the active one yet.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            << "the dialog did not become the active window";
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->close();
        }
    });
    poll->start();
}

}  // namespace zelk::test
