/*
 * Converts text between UTF-8, UTF-16 and the Windows ANSI code page, and turns UTF-8 names into
 * paths. On Windows a code page conversion passes through UTF-16, and each system conversion runs
 * twice: once to measure, once to fill a string of that size. On other systems the bytes pass
 * unchanged.
 */
#include "platform/code_page.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zelk {

#if defined(_WIN32)
namespace {

std::wstring ToWide(unsigned codePage, std::string_view text) {
    // The system call rejects a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The explicit length means that the view needs no terminating null and none is counted: the
    // three UTF-8 bytes of "无" give a length of 1.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    return ToWide(CP_UTF8, utf8);
}

std::string WideToUtf8(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string CodePageToUtf8(std::string_view text) {
    return WideToUtf8(ToWide(CP_ACP, text));
}

std::string Utf8ToCodePage(std::string_view utf8) {
    const std::wstring wide = Utf8ToWide(utf8);
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // Without this flag Windows may substitute a similar-looking character for one the code page
    // lacks. Both calls need the same flags, or the measured length might not fit.
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                           0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), length,
                        nullptr, nullptr);
    return text;
}

std::filesystem::path FilePath(std::string_view utf8) {
    // A char8_t view makes the path decode the bytes as UTF-8, whatever the locale.
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

void UseUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}
#else
std::string CodePageToUtf8(std::string_view text) {
    return std::string(text);
}

std::string Utf8ToCodePage(std::string_view utf8) {
    return std::string(utf8);
}

std::filesystem::path FilePath(std::string_view utf8) {
    return std::filesystem::path(std::string(utf8));
}

void UseUtf8Console() {}
#endif

}  // namespace zelk
