// Where a suite path lies on this machine. The suite names its files the Windows way
// ("C:\Olx30\ZELK.Oxd"); every file the program opens goes through HostPath first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelk {

// Backslashes become slashes; a drive "X:" becomes the folder oxlinix/drive_x (the letter in
// small) below $XDG_DATA_HOME, or ~/.local/share when that is unset or relative; a POSIX path
// stays as it is. A mapped path maps to itself again. On Windows the path stays the Windows path
// it is, taken from the user's code page (in which the suite's names come, from the registry and
// through the data tree's interface) into the program's UTF-8.
std::string HostPath(std::string_view suitePath);

// The same as the file to open.
std::filesystem::path HostFilePath(std::string_view suitePath);

}  // namespace zelk
