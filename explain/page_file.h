// The files of the explanations and the help, read whole from the suite's system directory: the
// two RTF pages "\Image\Rljs.RTF" and "\Image\dxfhqd.RTF" and the help book "\Hlp\Olx30.Hlp".
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "explain/rtf_document.h"
#include "platform/fault.h"

namespace zelk {

inline constexpr const char* kCapacityPageName = "\\Image\\Rljs.RTF";
inline constexpr const char* kSinglePhasePageName = "\\Image\\dxfhqd.RTF";
inline constexpr const char* kHelpBookName = "\\Hlp\\Olx30.Hlp";
// Pages and books are small; a file beyond this is no page and is refused rather than read.
inline constexpr std::size_t kMaxPageFileBytes = 32u << 20;

// Why a page or the help book could not be shown.
enum class PageFileFaultKind {
    None,
    Unreadable,         // the file could not be opened or read (Step Open or Read, with Errno)
    TooLarge,           // larger than any page or book
    NotRtf,             // a page whose bytes are no RTF
    NotText,            // a book whose bytes are no GBK text
    NotAFile,           // no regular file nor folder (a pipe, a device): damaged, or no page at all
    TooManyParagraphs,  // a page with more paragraphs, line breaks and cells than it can show
};

// Message stays empty: PageFileMessage words it with the path as the user knows it.
struct PageFileError : Fault<PageFileFaultKind> {
    static PageFileError Of(Kind what, FileStep step = FileStep::None, int errorCode = 0) {
        PageFileError error;
        error.What = what;
        error.Step = step;
        error.Errno = errorCode;
        return error;
    }
};

// The message the user sees, in Chinese, naming the file's path as given.
std::string PageFileMessage(const PageFileError& error, std::string_view path);

struct PageFile {
    std::string Bytes;  // empty on failure
    PageFileError Error;
};

// The whole file at a host path; more than maxBytes fails (TooLarge) without reading on. Only a
// regular file is read: anything else (a pipe, whose open would wait for a writer, a device) is
// refused as NotAFile without waiting; a folder cannot be read (Unreadable, EISDIR).
PageFile ReadPageFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxPageFileBytes);

// The view's text document costs some kilobytes for each paragraph, line break and table cell,
// however little they hold, so that a page of nothing but "\par" would take a thousand times its
// size. A page may hold this many of them for its size in bytes (a page of ordinary text has one
// per few hundred bytes); with more it is refused before anything of it is built.
std::size_t MaxParagraphMarks(std::size_t pageBytes);
// How many paragraph ends, line breaks, cell and row ends (\par, \line, \cell, \row) the RTF
// text holds: a close upper bound of the view's paragraphs.
std::size_t ParagraphMarks(std::string_view rtf);

struct ExplanationPage {
    RtfDocument Document;  // empty on failure
    unsigned Damage = 0;   // RtfDamage bits: what of a damaged page could not be read
    PageFileError Error;
};

// An explanation page's RTF file at a host path. Damaged RTF is shown as far as it can be read;
// bytes that are no RTF at all fail (NotRtf), and a page with more than MaxParagraphMarks
// paragraphs fails (TooManyParagraphs) before it is read.
ExplanationPage ReadExplanationPage(const std::filesystem::path& path);

// A file of the system directory (registry value OlxSys, default "C:\Olx30"), given by its name
// beginning with a backslash, as a host path.
std::string SystemFilePath(std::string_view name);

}  // namespace zelk
