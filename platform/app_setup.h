// What every window of the program needs before it is made: the Chinese font substitutes, Qt's own
// Chinese translations (standard dialogs), the application title; and the reading of the icon's
// images begins, on a thread of its own.
#pragma once

class QApplication;
class QWidget;

namespace zelk {

void SetUpApplication(QApplication& app);

// The program's icon (16 to 256 pixels, for every window) once `first` has been drawn on the
// screen, so that the first window does not wait for the icon.
void SetWindowIconOnceShown(QWidget& first);

}  // namespace zelk
