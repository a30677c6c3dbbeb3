// Reading the font configuration takes the first window several milliseconds (every
// configuration file, then every font folder's cache). The program starts it on a thread of its
// own while Qt starts up, so that it is done, or nearly, when the first window needs a font.
#pragma once

#include <thread>

namespace zelk {

class FontConfigWarmUp {
public:
    // Starts reading the configuration that every later font lookup of the process uses.
    FontConfigWarmUp();
    // Waits for it.
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Until the configuration has been read; call before the first window is made. (Qt would
    // otherwise read it a second time beside this thread rather than wait for it.)
    void Wait();

private:
    std::thread reader_;
};

}  // namespace zelk
