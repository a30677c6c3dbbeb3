// Number texts of the dialogs: how a field shows a number and how it reads one back.
// Everything here is independent of the C locale, so a decimal-comma locale changes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "res/strings.h"

namespace zelk {

// The field messages are the string table's (res/strings.h).
using res::kNotAnInteger;
using res::kNotANumber;
using res::kOutOfRange;

// Integer field text, read whole: blanks and tabs, optional sign, digits, then only blanks and
// tabs. A result of 0 counts only when the first non-blank character is "0". An integer beyond
// the range of int reads as the nearest int: it is a number, and out of every field's range.
std::optional<int> ReadIntegerText(std::string_view text);

// Double field text, read whole: as the integer, with an optional point and exponent. "", "-0"
// and ".0" fail; so does a number too large for a double.
std::optional<double> ReadDoubleText(std::string_view text);

// "%d".
std::string ShowInteger(long long value);
// "%.15g": what a field shows.
std::string ShowDouble(double value);
// "%.2f": what reports and stored results use.
std::string FormatFixed2(double value);
// The longest "%.2f" text of a double: 309 digits, a sign, a point and two decimals.
inline constexpr std::size_t kFixed2MaxLength = 313;
// "%*.2f" and "%*lld": right-aligned in at least width characters, a longer text kept whole.
// The Write forms write at out, which has room for max(width, kFixed2MaxLength) bytes, and
// return the end of the text; the bytes of that room after the end may be overwritten.
char* WriteFixed2(char* out, double value, std::size_t width);
char* WriteInteger(char* out, long long value, std::size_t width);
void AppendFixed2(std::string& out, double value, std::size_t width);
void AppendInteger(std::string& out, long long value, std::size_t width);

// The value written as "%.2f" and read back: two-decimal rounding of stored results. Bit for bit
// the result of RoundTo2ByText, without writing a text for any value below 2^45 in magnitude.
double RoundTo2(double value);
// The same by writing the text and reading it back: for the magnitudes RoundTo2 leaves to it.
double RoundTo2ByText(double value);

// The C library's atof: leading white space skipped, the longest leading decimal number taken,
// 0 when there is none.
double LeadingNumber(std::string_view text);

// The C library's atoi: leading white space skipped, an optional sign and the decimal digits that
// follow, 0 when there are none; a number beyond int is held at its bound.
int LeadingInteger(std::string_view text);

// kOutOfRange with its bounds written as fields show them.
std::string RangeMessage(double low, double high);

}  // namespace zelk
