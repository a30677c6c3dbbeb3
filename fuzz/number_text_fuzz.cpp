// The number texts of the field exchange against any text and any double: reading never crashes
// and agrees with the C library in the "C" locale on what it accepts; writing gives the digits
// of printf's "%.15g" and "%.2f", and a shown number reads back as the number shown.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/number_text.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::string Printf(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A text holds only what a decimal number is made of, so that the C library reads it as a
// decimal number too (and not as "inf", "nan" or a hexadecimal number).
bool OnlyDecimalCharacters(std::string_view text) {
    for (char c : text) {
        if (std::strchr("0123456789+-.eE \t", c) == nullptr || c == '\0')
            return false;
    }
    return true;
}

// strtol's result held at the bounds of int, as the fields read integers.
long ClampedToInt(long value) {
    return std::clamp<long>(value, std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max());
}

void CheckReading(std::string_view text) {
    const std::optional<int> integer = zelk::ReadIntegerText(text);
    const std::optional<double> number = zelk::ReadDoubleText(text);
    const double leading = zelk::LeadingNumber(text);
    const int leadingInteger = zelk::LeadingInteger(text);
    const std::string whole(text.substr(0, text.find('\0')));
    if (integer) {
        Check(ClampedToInt(std::strtol(whole.c_str(), nullptr, 10)) == *integer);
    }
    if (number) {
        Check(std::isfinite(*number));
        Check(*number == std::strtod(whole.c_str(), nullptr));
    }
    Check(ClampedToInt(std::strtol(whole.c_str(), nullptr, 10)) == leadingInteger);
    if (OnlyDecimalCharacters(text))
        Check(SameDouble(leading, std::strtod(whole.c_str(), nullptr)));
}

void CheckWriting(double value) {
    if (std::isnan(value))
        value =
            std::fabs(value);  // fields show every NaN as "nan", printf a negative one as "-nan"
    Check(zelk::ShowDouble(value) == Printf("%.15g", value));
    Check(zelk::FormatFixed2(value) == Printf("%.2f", value));
    const double rounded = zelk::RoundTo2(value);
    Check(SameDouble(rounded, std::strtod(Printf("%.2f", value).c_str(), nullptr)));
    const double byText = zelk::RoundTo2ByText(value);
    Check(std::isnan(value) || std::memcmp(&rounded, &byText, sizeof rounded) == 0);
    std::string padded = "|";
    zelk::AppendFixed2(padded, value, 8);
    Check(padded == "|" + Printf("%8.2f", value));
    // At the very ends of the range the 15 digits shown round beyond the largest double and read
    // as too large, as they do with strtod; fields hold no such numbers.
    if (!std::isfinite(value) || value == 0 || std::fabs(value) > 1e308)
        return;
    // What a field shows reads back as the same 15 digits.
    const std::optional<double> shown = zelk::ReadDoubleText(zelk::ShowDouble(value));
    Check(shown && zelk::ShowDouble(*shown) == zelk::ShowDouble(value));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckReading(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        CheckWriting(value);
    }
    return 0;
}
