// The program's command line, handled before any window exists: `zelk calc …`, `zelk --help`
// and `zelk --version` run without a display and end the program.
#pragma once

#include <optional>

namespace zelk {

// nullopt when the windows are to start; else the program ends with the returned status. Call it
// before the application object is made.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace zelk
