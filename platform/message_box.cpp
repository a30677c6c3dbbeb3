/*
 * Asks the user a question in a modal box and returns the code of the chosen button, or gives a
 * prepared answer without showing anything. ShowMessage looks at Given() first: once
 * SetNextMessageAnswers has been called, GiveAnswer replies and records each message until
 * StopAnsweringMessages. Both ways take their buttons from ButtonsOf, so a prepared answer is held
 * to the choices a real box would offer.
 */
#include "platform/message_box.h"

#include <optional>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "res/resource_ids.h"
#include "res/strings.h"

namespace zelk {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    int code;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The order carries meaning: the first button is the default one, and the last is the answer when
// the box is dismissed or no prepared answer fits.
QList<ButtonChoice> ButtonsOf(MessageButtons buttons) {
    const ButtonChoice ok{kIdOk, "确定", QMessageBox::AcceptRole};
    const ButtonChoice cancel{kIdCancel, "取消", QMessageBox::RejectRole};
    const ButtonChoice yes{kIdYes, "是(&Y)", QMessageBox::YesRole};
    const ButtonChoice no{kIdNo, "否(&N)", QMessageBox::NoRole};
    switch (buttons) {
        case MessageButtons::Ok:
            return {ok};
        case MessageButtons::OkCancel:
            return {ok, cancel};
        case MessageButtons::YesNo:
            return {yes, no};
        case MessageButtons::YesNoCancel:
            return {yes, no, cancel};
    }
    return {ok};
}

// The answers of SetNextMessageAnswers; absent while boxes are shown to the user.
struct GivenAnswers {
    QList<int> Next;
    QList<AnsweredMessage> Answered;
};

// Holds the one state for the whole process. Its presence alone switches the boxes off, even when
// no answers are queued.
std::optional<GivenAnswers>& Given() {
    static std::optional<GivenAnswers> given;
    return given;
}

int GiveAnswer(GivenAnswers& given, const QString& text, MessageButtons buttons, MessageIcon icon) {
    const QList<ButtonChoice> choices = ButtonsOf(buttons);
    // The last choice stands when the queue is empty or its next code is not among the buttons.
    // With kIdYes queued and an OkCancel box, kIdYes is used up and kIdCancel is returned.
    int code = choices.back().code;
    if (!given.Next.isEmpty()) {
        const int next = given.Next.takeFirst();
        for (const ButtonChoice& choice : choices) {
            if (choice.code == next)
                code = next;
        }
    }
    given.Answered.append(AnsweredMessage{text, buttons, icon, code});
    return code;
}

}  // namespace

void SetNextMessageAnswers(const QList<int>& codes) {
    // Created only when absent, so that a further call adds to the queue and keeps the messages
    // recorded so far.
    if (!Given())
        Given().emplace();
    Given()->Next.append(codes);
}

QList<AnsweredMessage> AnsweredMessages() {
    return Given() ? Given()->Answered : QList<AnsweredMessage>{};
}

qsizetype PendingMessageAnswers() {
    return Given() ? Given()->Next.size() : 0;
}

void StopAnsweringMessages() {
    // Drops the record together with any unused answers, so AnsweredMessages and
    // PendingMessageAnswers must be read before this.
    Given().reset();
}

int ShowMessage(QWidget* owner, const QString& text, MessageButtons buttons, MessageIcon icon) {
    if (Given())
        return GiveAnswer(*Given(), text, buttons, icon);
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    QMessageBox box(ToQtIcon(icon), QString::fromUtf8(res::LoadResourceString(res::IDS_APP_TITLE)),
                    text, QMessageBox::NoButton, owner);
    const QList<ButtonChoice> choices = ButtonsOf(buttons);
    // Kept parallel to choices, so a button's position here finds its code there.
    QList<QPushButton*> pushButtons;
    for (const ButtonChoice& choice : choices) {
        pushButtons.append(box.addButton(QString::fromUtf8(choice.text), choice.role));
    }
    box.setDefaultButton(pushButtons.front());
    // Esc answers like the close box: Cancel where there is one, else the last button.
    box.setEscapeButton(pushButtons.back());
    box.exec();
    // indexOf gives -1 when the box closed without one of these buttons, and the last choice's
    // code is returned, as for Esc. In a box with only OK that is kIdOk.
    const int pressed = static_cast<int>(pushButtons.indexOf(box.clickedButton()));
    const int code = pressed >= 0 ? choices[pressed].code : choices.back().code;
    // A box that closes leaves no active window offscreen; give the focus back to the owner.
    if (owner != nullptr)
        owner->activateWindow();
    return code;
}

}  // namespace zelk
