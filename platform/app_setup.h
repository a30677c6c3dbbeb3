// What every window of the program needs before it is made: the Chinese font substitutes, Qt's own
// Chinese translations (standard dialogs), the application title.
#pragma once

class QApplication;

namespace zelk {

void SetUpApplication(QApplication& app);

}  // namespace zelk
