#include "storage/host_path.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

#include "platform/code_page.h"

namespace zelk {
namespace {

#if !defined(_WIN32)
bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char SmallLetter(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    // Started without HOME (a service, a sanitised environment): the password entry knows it.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// A relative XDG_DATA_HOME is invalid and ignored, as the XDG base-directory rules say.
std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    return HomeDirectory() + "/.local/share";
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

bool IsGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

bool IsGbkTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Backslashes become slashes. In UTF-8 no character holds the byte 0x5C; a path that is not UTF-8
// is taken as GBK, as the suite writes its paths, whose double-byte characters may end in 0x5C
// (for example 乗, 81 5C) without being a separator.
std::string WithSlashes(std::string_view path) {
    std::string out(path);
    const bool gbk = !IsUtf8(path);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (gbk && IsGbkLeadByte(c) && i + 1 < out.size() &&
            IsGbkTrailByte(static_cast<unsigned char>(out[i + 1])))
            ++i;
        else if (c == '\\')
            out[i] = '/';
    }
    return out;
}

// The folders below a drive's root, with "." and ".." resolved as Windows resolves them: ".." at
// the root stays at the root, so no path leaves its drive. Doubled separators count once; a
// trailing one is kept.
std::string BelowDriveRoot(std::string_view rest) {
    std::vector<std::string_view> folders;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view folder = rest.substr(start, end - start);
        if (folder == "..") {
            if (!folders.empty())
                folders.pop_back();
        } else if (!folder.empty() && folder != ".") {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    std::string path;
    for (std::string_view folder : folders) {
        path += '/';
        path += folder;
    }
    if (!rest.empty() && (rest.back() == '/' || path.empty()))
        path += '/';
    return path;
}
#endif

}  // namespace

std::string HostPath(std::string_view suitePath) {
#if defined(_WIN32)
    // The path is a Windows path already; the program's file names are UTF-8.
    return CodePageToUtf8(suitePath);
#else
    const std::string path = WithSlashes(suitePath);
    if (path.size() < 2 || path[1] != ':' || !IsDriveLetter(path[0]))
        return path;
    // "C:Olx30" is relative to the drive's current folder, which here is always its root.
    return DataHome() + "/oxlinix/drive_" + SmallLetter(path[0]) +
           BelowDriveRoot(std::string_view(path).substr(2));
#endif
}

std::filesystem::path HostFilePath(std::string_view suitePath) {
    return FilePath(HostPath(suitePath));
}

}  // namespace zelk
