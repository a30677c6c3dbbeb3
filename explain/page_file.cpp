/*
 * Reads explanation pages and the help book's bytes from disk and turns failures into messages
 * that name the file. ReadPageFile maps the faults of the file reader to page faults, and
 * ReadExplanationPage adds the paragraph limit and the RTF parsing on top of it. Errors travel as
 * PageFileError values; the text is made only when PageFileMessage is called with the path to
 * show.
 */
#include "explain/page_file.h"

#include <cerrno>

#include "explain/rtf_reader.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "storage/host_path.h"
#include "storage/install_path.h"
#include "storage/regular_file.h"

namespace zelk {
namespace {

constexpr const char* kTooLarge = "%1 太大，不是可以显示的文件。";
constexpr const char* kNotRtf = "%1 不是 RTF 格式的文件，无法显示。";
constexpr const char* kNotGbk = "%1 中有不是 GBK 编码的字节，无法显示。";
constexpr const char* kNotAFile = "%1 已损坏，或不是可以显示的文件。";
constexpr const char* kTooManyParagraphs = "%1 中的段落太多，无法显示。";

// Only the first "%1" is replaced, so a path that itself contains "%1" is shown as it is.
std::string WithPath(std::string_view text, std::string_view path) {
    std::string message(text);
    const std::size_t at = message.find("%1");
    if (at != std::string::npos)
        message.replace(at, 2, path);
    return message;
}

const char* OpenFailureText(int errorCode) {
    switch (errorCode) {
        case ENOENT:
        case ENOTDIR:
            return res::LoadResourceString(res::IDP_FILE_NOT_FOUND);
        case EACCES:
        case EPERM:
            return res::LoadResourceString(res::IDP_FILE_ACCESS_DENIED);
        case ENAMETOOLONG:
        case EINVAL:
            return res::LoadResourceString(res::IDP_FILE_BAD_PATH);
        default:
            return res::LoadResourceString(res::IDP_FILE_GENERIC);
    }
}

}  // namespace

std::string PageFileMessage(const PageFileError& error, std::string_view path) {
    switch (error.What) {
        case PageFileFaultKind::None:
            return {};
        case PageFileFaultKind::Unreadable:
            // The error number selects the text only when opening failed; a failure at a later
            // step gets the generic message.
            if (error.Step == FileStep::Open)
                return WithPath(OpenFailureText(error.Errno), path);
            return WithPath(res::LoadResourceString(res::IDP_FILE_GENERIC), path);
        case PageFileFaultKind::TooLarge:
            return WithPath(kTooLarge, path);
        case PageFileFaultKind::NotRtf:
            return WithPath(kNotRtf, path);
        case PageFileFaultKind::NotText:
            return WithPath(kNotGbk, path);
        case PageFileFaultKind::NotAFile:
            return WithPath(kNotAFile, path);
        case PageFileFaultKind::TooManyParagraphs:
            return WithPath(kTooManyParagraphs, path);
    }
    return {};
}

PageFile ReadPageFile(const std::filesystem::path& path, std::size_t maxBytes) {
    PageFile page;
    // Nothing waits on a pipe or a device of the page's name.
    const RegularFileBytes file = ReadRegularFile(path, maxBytes);
    switch (file.Fault.What) {
        case RegularFileFaultKind::None:
            page.Bytes.assign(file.Text());
            break;
        case RegularFileFaultKind::Folder:
            // The read step makes a folder end in the generic message, since PageFileMessage looks
            // at the error number for the open step only.
            page.Error = PageFileError::Of(PageFileFaultKind::Unreadable, FileStep::Read, EISDIR);
            break;
        case RegularFileFaultKind::NotRegular:
            page.Error = PageFileError::Of(PageFileFaultKind::NotAFile, FileStep::Open);
            break;
        case RegularFileFaultKind::TooLong:
            page.Error = PageFileError::Of(PageFileFaultKind::TooLarge);
            break;
        default:
            page.Error =
                PageFileError::Of(PageFileFaultKind::Unreadable, file.Fault.Step, file.Fault.Errno);
            break;
    }
    return page;
}

// A page of 51200 bytes may hold 4096 + 100 = 4196 marks, and one of 32 MB 4096 + 65536 = 69632.
std::size_t MaxParagraphMarks(std::size_t pageBytes) {
    // At the largest page (32 MB) some 70000 paragraphs: a few hundred megabytes and about a
    // second to lay out; a small page may hold 4096 whatever its size.
    return 4096 + pageBytes / 512;
}

// Counts the control words that end a paragraph, line, cell or row by scanning for backslashes,
// without parsing the RTF. The whole run of letters is compared, so "\pard" is not taken for
// "\par".
std::size_t ParagraphMarks(std::string_view rtf) {
    std::size_t marks = 0;
    for (std::size_t at = rtf.find('\\'); at != std::string_view::npos;
         at = rtf.find('\\', at + 1)) {
        // In "\par\par" the first word ends at 4, and the search goes on from there to find the
        // second. In "\\par" the word after the first backslash is empty, so both backslashes are
        // skipped and nothing is counted.
        std::size_t end = at + 1;
        while (end < rtf.size() && rtf[end] >= 'a' && rtf[end] <= 'z')
            ++end;
        const std::string_view word = rtf.substr(at + 1, end - at - 1);
        if (word == "par" || word == "line" || word == "cell" || word == "row")
            ++marks;
        // An escaped backslash starts no control word.
        at = end > at + 1 ? end - 1 : at + 1;
    }
    return marks;
}

ExplanationPage ReadExplanationPage(const std::filesystem::path& path) {
    ExplanationPage page;
    PageFile file = ReadPageFile(path);
    if (file.Error) {
        page.Error = file.Error;
        return page;
    }
    // The count comes before ReadRtf, so a page over the limit is refused without the cost of
    // parsing it.
    if (ParagraphMarks(file.Bytes) > MaxParagraphMarks(file.Bytes.size())) {
        page.Error = PageFileError::Of(PageFileFaultKind::TooManyParagraphs);
        return page;
    }
    RtfReadResult rtf = ReadRtf(file.Bytes);
    if (rtf.Fault) {
        page.Error = PageFileError::Of(PageFileFaultKind::NotRtf);
        return page;
    }
    page.Document = std::move(rtf.Document);
    // Damage does not stop the page: the document is returned with it, and only a fault leaves the
    // page without one.
    page.Damage = rtf.Damage;
    return page;
}

// The result is already a host path; the name is appended as it is, without a separator.
std::string SystemFilePath(std::string_view name) {
    return HostPath(SuiteDirectory(kSystemDirectoryValue) + std::string(name));
}

}  // namespace zelk
