// What every window of the program needs before it is made: the Chinese font substitutes, Qt's own
// Chinese translations (standard dialogs), the application title; and the program's icon.
#pragma once

#include <future>
#include <vector>

#include <QImage>

class QApplication;
class QWidget;

namespace zelk {

void SetUpApplication(QApplication& app);

// The program's icon (16 to 256 pixels, for every window) once `first` has been drawn on the
// screen, so that the first window does not wait for the icon.
void SetWindowIconOnceShown(QWidget& first);

// Reads the icon's images (the image plugins looked up, four PNG files decoded) on a thread of
// its own while the first window is made; SetWindowIconOnceShown takes them from it. Made after
// the QApplication and ended before it: it waits for its thread. Without one the icon's images
// are read when the icon is set.
class IconImageReader {
public:
    IconImageReader();
    ~IconImageReader();
    IconImageReader(const IconImageReader&) = delete;
    IconImageReader& operator=(const IconImageReader&) = delete;

    // The images, once; empty after that.
    std::vector<QImage> Take();

private:
    std::future<std::vector<QImage>> reading_;
};

}  // namespace zelk
