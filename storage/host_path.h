// Where a suite path lies on this machine. The suite names its files the Windows way
// ("C:\Olx30\ZELK.Oxd"); every file the program opens goes through HostPath first.
#pragma once

#include <string>
#include <string_view>

namespace zelk {

// Backslashes become slashes; a drive "X:" becomes the folder oxlinix/drive_x (the letter in
// small) below $XDG_DATA_HOME, or ~/.local/share when that is unset or relative; a POSIX path
// stays as it is. A mapped path maps to itself again. On Windows the path is kept unchanged.
std::string HostPath(std::string_view suitePath);

}  // namespace zelk
