// The suite's files in its system directory. At the first start they go into a new directory, as
// the suite's installer would have put them there; at every later start a file that is missing is
// put back and the help and the explanation pages are brought up to what the program carries. The
// library, which the user edits, is never replaced once it exists; other files of the directory
// (the data file among them) are never touched.
#pragma once

#include <cstdint>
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
    Present,    // the directory existed with every file in place and up to date: nothing written
    Installed,  // the directory was created with every file in it
    Failed,     // nothing was installed: the directory still does not exist (or is no directory)
    NothingCarried,  // the program carries no suite files: nothing was looked at or created
    Repaired,        // the directory existed; missing or out-of-date files were written
    NotRepaired,     // the directory existed; some file could not be written (the log says why)
};

// The file beside the suite's files that records, per file the program keeps up to date, the
// hash of the bytes it last found or wrote there (one line "<16 hex digits> <name>").
inline constexpr const char* kSuiteStampName = "\\ZELK.Ver";

// Whether the file is the user's once installed (the demand-factor library "\Zaruza\Xyglsj.dat",
// which the user edits): put back when missing, never replaced. Every other carried file is the
// program's own and is kept equal to what the program carries.
bool SuiteFileIsTheUsers(std::string_view name);

// The hash that the stamp records for a file's bytes (64-bit FNV-1a).
std::uint64_t SuiteFileHash(std::string_view bytes);

// Creates the directory (a suite path such as "C:\Olx30", or a host path) with the files in it and
// the stamp. The files are written into a new folder beside it, which becomes the directory only
// when every file is complete, so an interrupted first start is simply repeated at the next one.
// An existing directory is left as it is (Present). A failure is logged with its step and errno.
SuiteInstall InstallSuiteIfMissing(std::string_view systemDirectory,
                                   const std::vector<SuiteFile>& files);

// At a start that finds the directory: every carried file that is missing is written (the library
// too). A present help file or page is rewritten when its bytes are not the carried ones; to keep
// start-up cheap it is not read when the stamp records the carried bytes' hash and its size is
// theirs. The library and every file that is not carried stay as they are. Each file is replaced
// atomically (a failed write leaves the old one whole) and every failure is logged with its step
// and errno. Present when nothing had to be written; Failed when there is no directory.
SuiteInstall RepairSuite(std::string_view systemDirectory, const std::vector<SuiteFile>& files);

// What stands at the directory's place already: Present (a directory) or Failed (something else,
// which no installation replaces); nothing when the place is free and an installation would run.
std::optional<SuiteInstall> FoundSuiteDirectory(std::string_view systemDirectory);

}  // namespace zelk
