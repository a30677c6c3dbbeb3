#include "explain/page_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "explain/rtf_reader.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "storage/host_path.h"
#include "storage/install_path.h"

namespace zelk {
namespace {

// Closes the file it holds at the end of its scope.
struct OpenFile {
    ~OpenFile() { close(Fd); }
    int Fd;
};

constexpr const char* kTooLarge = "%1 太大，不是可以显示的文件。";
constexpr const char* kNotRtf = "%1 不是 RTF 格式的文件，无法显示。";
constexpr const char* kNotGbk = "%1 中有不是 GBK 编码的字节，无法显示。";
constexpr const char* kNotAFile = "%1 已损坏，或不是可以显示的文件。";
constexpr const char* kTooManyParagraphs = "%1 中的段落太多，无法显示。";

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
    // Opened without waiting: a pipe's open would wait for a writer for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        page.Error = PageFileError::Of(PageFileFaultKind::Unreadable, FileStep::Open, errno);
        return page;
    }
    const OpenFile file{fd};
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        page.Error = PageFileError::Of(PageFileFaultKind::Unreadable, FileStep::Open, errno);
        return page;
    }
    if (S_ISDIR(status.st_mode)) {
        page.Error = PageFileError::Of(PageFileFaultKind::Unreadable, FileStep::Read, EISDIR);
        return page;
    }
    if (!S_ISREG(status.st_mode)) {
        page.Error = PageFileError::Of(PageFileFaultKind::NotAFile, FileStep::Open);
        return page;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return page;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            page.Bytes.clear();
            page.Error = PageFileError::Of(PageFileFaultKind::Unreadable, FileStep::Read, errno);
            return page;
        }
        if (page.Bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            page.Bytes.clear();
            page.Error = PageFileError::Of(PageFileFaultKind::TooLarge);
            return page;
        }
        page.Bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::size_t MaxParagraphMarks(std::size_t pageBytes) {
    // At the largest page (32 MB) some 70000 paragraphs: a few hundred megabytes and about a
    // second to lay out; a small page may hold 4096 whatever its size.
    return 4096 + pageBytes / 512;
}

std::size_t ParagraphMarks(std::string_view rtf) {
    std::size_t marks = 0;
    for (std::size_t at = rtf.find('\\'); at != std::string_view::npos;
         at = rtf.find('\\', at + 1)) {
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
    page.Damage = rtf.Damage;
    return page;
}

std::string SystemFilePath(std::string_view name) {
    return HostPath(SuiteDirectory(kSystemDirectoryValue) + std::string(name));
}

}  // namespace zelk
