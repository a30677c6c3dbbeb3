// A locale that writes numbers with a decimal comma, by its name on this system (the tests make a
// de_DE.UTF-8 of their own where localedef is, see LOCPATH; Windows has German_Germany).
#pragma once

namespace zelk::test {

#if defined(_WIN32)
inline constexpr const char* kDecimalCommaLocale = "German_Germany.1252";
#else
inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";
#endif

}  // namespace zelk::test
