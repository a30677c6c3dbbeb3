/*
 * Finds a directory that the suite keeps in its registry and hands it to the caller as text. On
 * Windows the value comes from the registry itself, elsewhere from an INI file read line by line
 * on each call. Both forms of ReadInstallPath end in the same two helpers, so results and default
 * text follow one rule on either platform. SuiteDirectory sits on top and drops the result code.
 */
#include "storage/install_path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

constexpr const char* kKeyPrefix = "SOFTWARE\\Quorvane\\Oxlinix\\";

// Copies as much of text as fits, always terminated, and gives the number of bytes copied.
std::size_t CopyCut(std::string_view text, char* output, std::size_t outputSize) {
    // Must come first: with a size of 0 the subtraction below would wrap to a huge length.
    if (outputSize == 0)
        return 0;
    const std::size_t length = std::min(text.size(), outputSize - 1);
    std::memcpy(output, text.data(), length);
    output[length] = '\0';
    return length;
}

// Passes result through so that a failing caller can fill output and return in one statement. A
// null default leaves an empty string.
int32_t Fallback(int32_t result, const char* defaultText, char* output, std::size_t outputSize) {
    CopyCut(defaultText != nullptr ? defaultText : "", output, outputSize);
    return result;
}

// The value as the registry hands it over: up to its first zero byte. An empty value names no
// directory (paths built on it would start at the root), so it counts as missing.
int32_t Deliver(std::string_view value, const char* defaultText, char* output,
                std::size_t outputSize) {
    value = value.substr(0, value.find('\0'));
    // The size must stay below outputSize to leave room for the zero byte: a buffer of 260 takes
    // at most 259 bytes. "C:\Olx30" has 8 and returns 9.
    if (value.empty() || value.size() >= outputSize)
        return Fallback(-2, defaultText, output, outputSize);
    CopyCut(value, output, outputSize);
    return static_cast<int32_t>(value.size()) + 1;
}

#if !defined(_WIN32)

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    auto small = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return small(x) == small(y); });
}

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A value may be quoted so that it can begin or end with a blank.
std::string_view Unquoted(std::string_view s) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

struct Lookup {
    // Tells a missing section (-1) from a section without the entry (-2).
    bool KeyFound = false;
    std::optional<std::string> Value;  // the last entry of that name counts
};

// Reads to the end of the file, so a section that appears twice acts as one and a later entry
// replaces an earlier one.
Lookup LookUp(std::istream& in, std::string_view section, std::string_view entry) {
    Lookup found;
    bool inSection = false;
    std::string line;
    for (bool first = true; std::getline(in, line); first = false) {
        std::string_view text = line;
        // A UTF-8 byte order mark would otherwise hide the bracket of a section header on the
        // first line.
        if (first && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        text = Trimmed(text);
        if (text.empty() || text.front() == ';' || text.front() == '#')
            continue;
        // The two brackets differ, so the text has at least two characters and size() - 2 cannot
        // wrap.
        if (text.front() == '[' && text.back() == ']') {
            inSection = SameIgnoringCase(Trimmed(text.substr(1, text.size() - 2)), section);
            found.KeyFound = found.KeyFound || inSection;
            continue;
        }
        // Splits at the first equals sign, so the value may contain more of them.
        const std::size_t equals = text.find('=');
        if (inSection && equals != std::string_view::npos &&
            SameIgnoringCase(Trimmed(text.substr(0, equals)), entry))
            found.Value = std::string(Unquoted(Trimmed(text.substr(equals + 1))));
    }
    return found;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

#endif

}  // namespace

namespace zelk {

#if !defined(_WIN32)
std::string RegistryFilePath() {
    // Taken even if no such file exists; the lookup then gives -1 and does not try the other
    // places.
    if (std::string chosen = EnvironmentValue("OXLINIX_REGISTRY"); !chosen.empty())
        return chosen;
    std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
        configHome = EnvironmentValue("HOME") + "/.config";
    const std::string user = configHome + "/Quorvane/Oxlinix.ini";
    // Tested by opening, so a user file that cannot be read also gives way to the system-wide one.
    // The two are never merged: an entry missing from the user file is not sought in the other.
    if (std::ifstream(user).is_open())
        return user;
    return "/etc/xdg/Quorvane/Oxlinix.ini";
}
#else
std::string RegistryFilePath() {
    return "HKEY_LOCAL_MACHINE";
}
#endif

std::string SuiteDirectory(const char* valueName) {
    char directory[kInstallPathBufferSize];
    // The result can be ignored because output holds the default text after a failure.
    ReadInstallPath(kSuiteKey, valueName, kDefaultSuiteDirectory, directory);
    return directory;
}

}  // namespace zelk

#if !defined(_WIN32)

int32_t ReadInstallPath(const char* keyName, const char* valueName, const char* defaultText,
                        char* output, std::size_t outputSize) {
    const std::string key = std::string(kKeyPrefix) + (keyName != nullptr ? keyName : "");
    std::ifstream file(zelk::RegistryFilePath(), std::ios::binary);
    if (!file.is_open())
        return Fallback(-1, defaultText, output, outputSize);
    const Lookup found = LookUp(file, key, valueName != nullptr ? valueName : "");
    if (!found.KeyFound)
        return Fallback(-1, defaultText, output, outputSize);
    if (!found.Value)
        return Fallback(-2, defaultText, output, outputSize);
    return Deliver(*found.Value, defaultText, output, outputSize);
}

#else

namespace {

// The key below HKEY_LOCAL_MACHINE for reading, or null. The suite's 32-bit programs see the
// registry's 32-bit view, where their installer wrote the key: that view is read when the native
// one lacks the key.
HKEY OpenSuiteKey(const std::string& key) {
    // The first view that has the key decides. If the value is missing there, the result is -2 and
    // the other view is not asked.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &handle) ==
            ERROR_SUCCESS)
            return handle;
    }
    return nullptr;
}

}  // namespace

int32_t ReadInstallPath(const char* keyName, const char* valueName, const char* defaultText,
                        char* output, std::size_t outputSize) {
    const std::string key = std::string(kKeyPrefix) + (keyName != nullptr ? keyName : "");
    const HKEY handle = OpenSuiteKey(key);
    if (handle == nullptr)
        return Fallback(-1, defaultText, output, outputSize);
    DWORD size = 0;
    LONG status = RegQueryValueExA(handle, valueName, nullptr, nullptr, nullptr, &size);
    // One byte more than reported, so the buffer is never empty, even for a value of size 0.
    std::vector<char> value(static_cast<std::size_t>(size) + 1, '\0');
    // If the value has grown since its size was asked, this call fails and the default is used.
    if (status == ERROR_SUCCESS)
        status = RegQueryValueExA(handle, valueName, nullptr, nullptr,
                                  reinterpret_cast<LPBYTE>(value.data()), &size);
    // Closed before the status is checked, so that both outcomes release the handle.
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return Fallback(-2, defaultText, output, outputSize);
    // A stored string need not end with its zero byte.
    return Deliver(std::string_view(value.data(), std::min<std::size_t>(size, value.size())),
                   defaultText, output, outputSize);
}

#endif
