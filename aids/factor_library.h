// The demand-factor library: typical equipment groups with their demand factor and power factor,
// kept in the suite's text file "\Zaruza\Xyglsj.dat" (GBK, one entry per line, CR LF). Entries
// exist only as their three texts; numbers are read from them where a value is needed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fault.h"

namespace zelk {

inline constexpr const char* kFactorLibraryName = "\\Zaruza\\Xyglsj.dat";

struct FactorEntry {
    std::string Name;        // 用电设备组名称, UTF-8
    std::string KxText;      // 需用系数: a number or a range "a-b"
    std::string CosPhiText;  // 功率因数, as written

    bool operator==(const FactorEntry&) const = default;
};

// Splits one line (without its line end): the line trimmed of white space; Name up to the first
// ASCII space (empty when there is none); the rest trimmed, KxText up to its first space (empty
// when there is none); CosPhiText the trimmed rest, spaces included.
FactorEntry SplitFactorLine(std::string_view line);

// One entry as the file holds it: Name, four spaces, KxText, four spaces, CosPhiText (no line end).
std::string JoinFactorLine(const FactorEntry& entry);

// The demand factor a text stands for, or none when it is neither a number nor a range: a decimal
// number read whole, as a field reads it ("0.75"), or two such numbers joined by a hyphen or by a
// dash as handbooks print ranges (0.3-0.4, 0.3~0.4, 0.3～0.4, 0.3–0.4, 0.3—0.4, 0.3－0.4), which
// stand for their mean. The factor, and each end of a range, must lie within 0 … 1, where the main
// dialog takes a Kx. "35%", "0,35", "０.３５", "0.3-", "-0.5" and "" stand for none.
std::optional<double> DemandFactorOf(std::string_view kxText);

// The message for a demand-factor text that stands for no factor, naming the text.
std::string DemandFactorMessage(std::string_view kxText);

// Whether a text keeps its exact form through the file: it holds no ASCII white space, which
// would split or trim it on reading.
bool SurvivesLibraryFile(std::string_view text);

// Why the library file could not be read or written.
enum class LibraryFileFaultKind {
    None,
    Unreadable,  // the file could not be opened or read (Step Open or Read, with Errno)
    NotText,     // bytes that are no GBK text (Offset, Line)
    NotGbk,      // a character that GBK cannot hold (Offset, Character)
    Unwritable,  // the file could not be replaced (the durable write's Step, with Errno)
    NotAFile,    // no regular file nor folder (a pipe, a device): damaged, or no library at all
};

// Message stays empty: the user's sentence names the path as the user knows it, which the reader
// and the writer are not given (LibraryFileMessage words it from the kind and the error code).
struct LibraryFileError : Fault<LibraryFileFaultKind> {
    std::size_t Offset = 0;  // NotText: byte offset in the file; NotGbk: in the UTF-8 text
    std::size_t Line = 0;    // NotText: the 1-based line that holds it
    std::string Character;   // NotGbk: the character GBK cannot hold

    // A failed file step with its errno.
    static LibraryFileError OfFile(Kind what, FileStep step, int errorCode) {
        LibraryFileError error;
        error.What = what;
        error.Step = step;
        error.Errno = errorCode;
        return error;
    }
};

// The message the user sees, in Chinese, naming the file's path as given.
std::string LibraryFileMessage(const LibraryFileError& error, std::string_view path);

struct FactorLibrary {
    std::vector<FactorEntry> Entries;  // in file order; empty on failure
    LibraryFileError Error;
};

// The entries of a library file's bytes: GBK lines ended by CR LF or LF alone; a last line without
// an end counts, an empty file has no entries. Bytes that are no GBK text fail (Decode).
FactorLibrary ParseFactorLibrary(std::string_view bytes);
// The file's bytes for the entries: GBK, each line ended by CR LF. A character that GBK cannot
// hold fails (Encode); nothing is returned then.
struct LibraryBytes {
    std::string Bytes;
    LibraryFileError Error;
};
LibraryBytes FormatFactorLibrary(const std::vector<FactorEntry>& entries);

// Reads the file at a host path. Only a regular file is read: anything else (a pipe, whose open
// would wait for a writer, a device) is refused as NotAFile without waiting; a folder cannot be
// read (Unreadable, EISDIR).
FactorLibrary ReadFactorLibrary(const std::filesystem::path& path);
// Makes the entries the file's whole content at a host path (ReplaceWritableFile): replaced
// atomically, so that after a failure it is as it was; a file the user may not write is refused
// (Unwritable, EACCES) and stays; in a folder that takes no new files from the user a writable
// file is written in place.
LibraryFileError WriteFactorLibrary(const std::filesystem::path& path,
                                    const std::vector<FactorEntry>& entries);

// The library file's place on this machine: the suite's system directory (registry value OlxSys,
// default "C:\Olx30") followed by "\Zaruza\Xyglsj.dat", as a host path.
std::string FactorLibraryPath();

}  // namespace zelk
