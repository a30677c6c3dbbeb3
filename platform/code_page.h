// The text of the operating system's interfaces beside the program's UTF-8. On Windows the narrow
// interfaces (the registry's A calls, the data tree's exported file names, the arguments of a
// program) speak the user's code page, and the file calls take wide characters; on other systems
// names are bytes that pass unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelk {

// The file of a name in the program's UTF-8 (a POSIX name's bytes pass as they are). On Windows
// std::filesystem::path takes a narrow string in the C library's locale, byte by byte with MinGW,
// though it gives back UTF-8: every name the program holds as text becomes a path here.
std::filesystem::path FilePath(std::string_view utf8);

// Text in the user's code page (Windows: the ANSI code page, 936 on a Chinese system) as UTF-8;
// unchanged elsewhere. Bytes that are no character of the code page become U+FFFD.
std::string CodePageToUtf8(std::string_view text);

// UTF-8 in the user's code page (unchanged elsewhere); a character that it cannot hold becomes
// "?", as Windows' narrow calls would give it.
std::string Utf8ToCodePage(std::string_view utf8);

// Makes the console show the program's UTF-8 output as text (Windows); nothing elsewhere.
void UseUtf8Console();

#if defined(_WIN32)
// UTF-8 to UTF-16 and back, for the calls that take wide characters. Invalid bytes become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
#endif

}  // namespace zelk
