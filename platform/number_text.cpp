#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zelk {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The white space that atof and strtol skip.
bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

bool OnlyBlanks(std::string_view s) {
    return SkipBlanks(s).empty();
}

std::size_t CountDigits(std::string_view s, std::size_t pos) {
    std::size_t n = 0;
    while (pos + n < s.size() && IsDigit(s[pos + n]))
        ++n;
    return n;
}

// Length of the decimal number at the start of s (sign, digits, point, digits, exponent), 0 when
// there is none. An exponent counts only when it has digits, as with strtod.
std::size_t DecimalNumberLength(std::string_view s) {
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        ++pos;
    std::size_t intDigits = CountDigits(s, pos);
    pos += intDigits;
    std::size_t fracDigits = 0;
    if (pos < s.size() && s[pos] == '.') {
        fracDigits = CountDigits(s, pos + 1);
        if (intDigits + fracDigits > 0)
            pos += 1 + fracDigits;
    }
    if (intDigits + fracDigits == 0)
        return 0;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t e = pos + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        std::size_t expDigits = CountDigits(s, e);
        if (expDigits > 0)
            pos = e + expDigits;
    }
    return pos;
}

// Decimal exponent of the first significant digit of a decimal number text: 2 for "123.4",
// -3 for "0.00123", 7 for "1e7". Saturates far outside the range of a double.
long long LeadingExponent(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 100000LL);
        if (negative)
            exponent = -exponent;
        number = number.substr(0, e);
    }
    const std::size_t point = std::min(number.find('.'), number.size());
    const std::size_t first = number.find_first_of("123456789");
    if (first == std::string_view::npos)
        return 0;
    const long long position = first < point ? static_cast<long long>(point - first) - 1
                                             : -static_cast<long long>(first - point);
    return position + exponent;
}

// Parses a decimal number text (as found by DecimalNumberLength); nullopt when it is too large
// for a double. A number too small for one reads as zero, as strtod gives it.
std::optional<double> ParseDecimal(std::string_view number) {
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (LeadingExponent(number) >= 0)
            return std::nullopt;
        return number.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

template <typename... Args>
std::string ToChars(Args... args) {
    char buffer[512];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, args...);
    if (ec != std::errc())
        return {};
    return std::string(buffer, end);
}

}  // namespace

std::optional<int> ReadIntegerText(std::string_view text) {
    text = SkipBlanks(text.substr(0, kFieldReadLength));
    if (text.empty())
        return std::nullopt;
    const char first = text.front();
    std::size_t pos = (first == '+' || first == '-') ? 1 : 0;
    const std::size_t digits = CountDigits(text, pos);
    if (digits == 0 || !OnlyBlanks(text.substr(pos + digits)))
        return std::nullopt;
    std::string_view number = text.substr(first == '+' ? 1 : 0, pos + digits - (first == '+'));
    int value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    if (value == 0 && first != '0')
        return std::nullopt;
    return value;
}

std::optional<double> ReadDoubleText(std::string_view text) {
    text = SkipBlanks(text.substr(0, kFieldReadLength));
    const std::size_t length = DecimalNumberLength(text);
    if (length == 0 || !OnlyBlanks(text.substr(length)))
        return std::nullopt;
    std::optional<double> value = ParseDecimal(text.substr(0, length));
    if (!value)
        return std::nullopt;
    if (*value == 0 && text.front() != '0')
        return std::nullopt;
    return value;
}

std::string ShowInteger(long long value) {
    return ToChars(value);
}

std::string ShowDouble(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return ToChars(value, std::chars_format::general, 15);
}

std::string FormatFixed2(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    return ToChars(value, std::chars_format::fixed, 2);
}

double RoundTo2(double value) {
    if (!std::isfinite(value))
        return value;
    return LeadingNumber(FormatFixed2(value));
}

double LeadingNumber(std::string_view text) {
    while (!text.empty() && IsCSpace(text.front()))
        text.remove_prefix(1);
    const std::size_t length = DecimalNumberLength(text);
    if (length == 0)
        return 0;
    std::optional<double> value = ParseDecimal(text.substr(0, length));
    if (!value) {
        return text.front() == '-' ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
    }
    return *value;
}

std::string RangeMessage(double low, double high) {
    std::string message = kOutOfRange;
    message.replace(message.find("%1"), 2, ShowDouble(low));
    message.replace(message.find("%2"), 2, ShowDouble(high));
    return message;
}

}  // namespace zelk
