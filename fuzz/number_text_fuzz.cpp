// The number texts of the field exchange against any text and any double: reading never crashes
// and agrees with the C library in the "C" locale on what it accepts; writing gives the digits
// of printf's "%.15g" and "%.2f", and a shown number reads back as the number shown.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void CheckReading(std::string_view text) {
    const std::optional<int> integer = zelk::ReadIntegerText(text);
    const std::optional<double> number = zelk::ReadDoubleText(text);
    const double leading = zelk::LeadingNumber(text);
    const std::string field(text.substr(0, zelk::kFieldReadLength));
    if (integer) {
        Check(number && *number == *integer);  // an integer text is a number text too
        Check(std::strtol(field.c_str(), nullptr, 10) == *integer);
    }
    if (number) {
        Check(std::isfinite(*number));
        Check(*number == std::strtod(field.c_str(), nullptr));
    }
    if (OnlyDecimalCharacters(text)) {
        const std::string whole(text);
        Check(SameDouble(leading, std::strtod(whole.c_str(), nullptr)));
    }
}

void CheckWriting(double value) {
    if (std::isnan(value))
        value =
            std::fabs(value);  // fields show every NaN as "nan", printf a negative one as "-nan"
    Check(zelk::ShowDouble(value) == Printf("%.15g", value));
    Check(zelk::FormatFixed2(value) == Printf("%.2f", value));
    Check(SameDouble(zelk::RoundTo2(value), std::strtod(Printf("%.2f", value).c_str(), nullptr)));
    if (!std::isfinite(value) || value == 0)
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
