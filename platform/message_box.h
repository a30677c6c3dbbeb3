// Message boxes of the program: caption "负荷计算", buttons in Chinese, Windows-style end codes.
#pragma once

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

}  // namespace zelk
