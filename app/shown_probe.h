// For measuring start-up from outside: when the environment holds ZELK_EXIT_WHEN_SHOWN, the
// program ends as soon as its window is on the screen and painted, so that the time from
// starting the process to its end bounds the time until the window was shown. When the
// environment also names a file descriptor in ZELK_SHOWN_TIMES_FD, the program writes two
// moments there on the monotonic clock, in nanoseconds: when the window was shown (exposed; on
// X11 that is once it is mapped) and when its first paint was done. Without the variables
// nothing changes.
#pragma once

#include <ctime>

class QWidget;

namespace zelk {

inline constexpr const char* kExitWhenShownVariable = "ZELK_EXIT_WHEN_SHOWN";
inline constexpr const char* kShownTimesFdVariable = "ZELK_SHOWN_TIMES_FD";

// The clock of both moments, as the measurement reads it too.
inline long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Call once the window has been shown (or asked to be).
void ExitWhenShownIfAsked(QWidget& window);

}  // namespace zelk
