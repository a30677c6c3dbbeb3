// Message boxes of the program: caption "负荷计算", buttons in Chinese, Windows-style end codes.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace zelk {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };

// End codes, as the dialogs' own.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a modal message box over owner (the active window when null) and returns the end code
// of the button pressed; Esc and the close box give Cancel, or No where there is no Cancel.
int ShowMessage(QWidget* owner, const QString& text, MessageButtons buttons = MessageButtons::Ok,
                MessageIcon icon = MessageIcon::Warning);

// A message box answered in place of the user: what it asked, and the end code it returned.
struct AnsweredMessage {
    QString Text;
    MessageButtons Buttons;
    MessageIcon Icon;
    int Answer;
};

// Answers given in place of the user, for the window tests. From SetNextMessageAnswers until
// StopAnsweringMessages, ShowMessage shows no box and returns at once: each box takes the next
// of the end codes set, in order, and is recorded. A box for which no code is left, or whose
// buttons do not include the code, gets the answer of its close box (as Esc gives), so that an
// unexpected box can never wait for a user who is not there. A later call adds its codes after
// those not yet taken. Only the thread of the windows may use these.
void SetNextMessageAnswers(const QList<int>& codes);
// The boxes answered since answering began, oldest first.
QList<AnsweredMessage> AnsweredMessages();
// The end codes set and not yet taken.
qsizetype PendingMessageAnswers();
// Boxes are shown again; the codes not taken and the record are forgotten.
void StopAnsweringMessages();

}  // namespace zelk
