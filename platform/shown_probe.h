// For measuring start-up from outside: when the environment holds ZELK_EXIT_WHEN_SHOWN, the
// program ends as soon as its window is on the screen (exposed; on X11 that is once it is mapped),
// so that the time from starting the process to its end is the time until the window was shown.
// Without the variable nothing changes.
#pragma once

class QWidget;

namespace zelk {

inline constexpr const char* kExitWhenShownVariable = "ZELK_EXIT_WHEN_SHOWN";

// Call once the window has been shown (or asked to be).
void ExitWhenShownIfAsked(QWidget& window);

}  // namespace zelk
