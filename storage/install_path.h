// The suite's two directories, looked up in the registry the suite shares: below
// HKEY_LOCAL_MACHINE on Windows, elsewhere in an INI file that mirrors it (a section per key path,
// an entry per value), found as $OXLINIX_REGISTRY, else $XDG_CONFIG_HOME/Quorvane/Oxlinix.ini
// (~/.config when unset), else /etc/xdg/Quorvane/Oxlinix.ini. The program only reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zelk {

inline constexpr const char* kSuiteKey = "OlxMain";
inline constexpr const char* kSystemDirectoryValue = "OlxSys";
inline constexpr const char* kUserDirectoryValue = "OlxUse";
inline constexpr const char* kDefaultSuiteDirectory = "C:\\Olx30";
// What the suite's callers pass: the longest path of the platform.
inline constexpr std::size_t kInstallPathBufferSize = 260;

// The file that stands in for the registry, by the rules above (it need not exist).
std::string RegistryFilePath();

// The directory in the value valueName of the suite's key, or the default "C:\Olx30": what every
// caller builds its file paths on ("C:\Olx30" + "\ZELK.Oxd").
std::string SuiteDirectory(const char* valueName);

}  // namespace zelk

// Looks up the value valueName of the key "SOFTWARE\Quorvane\Oxlinix\" + keyName and writes it,
// or the default text, into output, which holds outputSize bytes; nothing is written beyond them.
// Key and value names are compared without regard to the case of ASCII letters.
// -1: the key cannot be opened; -2: the key exists but the value cannot be read, is empty (it
//     would make every path start at the root), or does not fit
//     in output with its terminating zero (a cut directory would name another one);
// otherwise the length of the value plus 1.
// In both failures output holds the default text (cut to fit, if ever it does not).
int32_t ReadInstallPath(const char* keyName, const char* valueName, const char* defaultText,
                        char* output, std::size_t outputSize);

// The same for a character array: its size is the capacity.
template <std::size_t N>
int32_t ReadInstallPath(const char* keyName, const char* valueName, const char* defaultText,
                        char (&output)[N]) {
    return ReadInstallPath(keyName, valueName, defaultText, output, N);
}
