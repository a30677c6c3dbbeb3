// First start: the suite's files go into its system directory when that directory does not exist
// yet, as the suite's installer would have put them there. An existing directory is never touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

struct SuiteFile {
    std::string Name;   // below the system directory, beginning with a backslash: "\Hlp\Olx30.Hlp"
    std::string Bytes;  // the file's content
};

enum class SuiteInstall {
    Present,    // the directory existed: nothing was done
    Installed,  // the directory was created with every file in it
    Failed,     // nothing was installed: the directory still does not exist (or is no directory)
    NothingCarried,  // the program carries no suite files: nothing was looked at or created
};

// Creates the directory (a suite path such as "C:\Olx30", or a host path) with the files in it.
// The files are written into a new folder beside it, which becomes the directory only when every
// file is complete, so an interrupted first start is simply repeated at the next one.
SuiteInstall InstallSuiteIfMissing(std::string_view systemDirectory,
                                   const std::vector<SuiteFile>& files);

// What stands at the directory's place already: Present (a directory) or Failed (something else,
// which no installation replaces); nothing when the place is free and an installation would run.
std::optional<SuiteInstall> FoundSuiteDirectory(std::string_view systemDirectory);

}  // namespace zelk
