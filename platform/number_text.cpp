#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

static_assert(std::numeric_limits<double>::is_iec559, "two-decimal rounding needs IEEE doubles");

// Below this magnitude, value × 100 lies below 2^52, where neighbouring doubles are at most 0.5
// apart: the rounded product then tells the hundredths' integer, except exactly at a half.
constexpr double kHundredthsExactBelow = 0x1p45;
// From here on every double is an integer.
constexpr double kIntegersFrom = 0x1p52;

// The integer nearest to x, halves to even, for |x| < 2^52; the sign of a zero result is x's.
// Adding 2^52 leaves no fraction bits, so the addition itself rounds as wanted.
double NearestInteger(double x) {
    const double whole = (std::fabs(x) + kIntegersFrom) - kIntegersFrom;
    return std::copysign(whole, x);
}

// "%.2f" prints N/100, with N the integer nearest to the exact value × 100 (halves to even).
// For |value| < kHundredthsExactBelow this finds N without a text: the product
// scaled = value × 100 is rounded, but within half a step of the exact one, so its nearest
// integer is N unless scaled is exactly halfway; there the product's rounding error (exact through
// fma) says on which side of the half the exact product lay. The sign of a zero N is value's.
double NearestHundredths(double value) {
    const double scaled = value * 100;
    double whole = NearestInteger(scaled);
    const double off = scaled - whole;  // exact: whole lies within 0.5 of scaled
    if (off == 0.5 || off == -0.5) {
        const double error = std::fma(value, 100.0, -scaled);  // value × 100 − scaled, exactly
        if (off == 0.5 && error > 0)
            whole += 1;
        else if (off == -0.5 && error < 0)
            whole -= 1;
        // error == 0: a true half, and NearestInteger already chose the even neighbour.
    }
    return whole;
}

// Reading "%.2f" back gives the double nearest to N/100; N / 100 is one correctly rounded
// division of the same exact quotient, so it is the same double.
double RoundToHundredths(double value) {
    return NearestHundredths(value) / 100;
}

// "%.2f" of a value below kHundredthsExactBelow into digits, written backwards from its end: N's
// digits with a point before the last two, and a minus sign for every negative value, as printf
// writes "-0.00". Returns the start of the text.
char* WriteSmallFixed2Backwards(double value, char* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = end;
    auto n = static_cast<std::uint64_t>(std::fabs(NearestHundredths(value)));
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
    n /= 100;
    *--p = '.';
    while (n >= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * n, 2);
    } else {
        *--p = static_cast<char>('0' + n);
    }
    if (std::signbit(value))
        *--p = '-';
    return p;
}

// "%.2f" of any value into out (kFixed2MaxLength bytes at least); returns the end.
char* WriteFixed2Text(double value, char* out) {
    if (std::fabs(value) < kHundredthsExactBelow) {
        char digits[24];
        const char* start = WriteSmallFixed2Backwards(value, digits + sizeof digits);
        while (start != digits + sizeof digits)
            *out++ = *start++;
        return out;
    }
    if (std::isfinite(value)) {
        const auto [end, ec] =
            std::to_chars(out, out + kFixed2MaxLength, value, std::chars_format::fixed, 2);
        return ec == std::errc() ? end : out;
    }
    const std::string_view text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A field of at most this many characters is written with copies of this fixed size.
constexpr std::size_t kShortField = 16;

// text of length bytes at out, right-aligned in width: spaces first when it is shorter.
char* PutPadded(char* out, const char* text, std::size_t length, std::size_t width) {
    for (std::size_t pad = length < width ? width - length : 0; pad > 0; --pad)
        *out++ = ' ';
    std::memcpy(out, text, length);
    return out + length;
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
    text = SkipBlanks(text);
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
    if (ec == std::errc::result_out_of_range) {
        value = first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    if (value == 0 && first != '0')
        return std::nullopt;
    return value;
}

std::optional<double> ReadDoubleText(std::string_view text) {
    text = SkipBlanks(text);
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
    char text[kFixed2MaxLength];
    return std::string(text, WriteFixed2Text(value, text));
}

char* WriteFixed2(char* out, double value, std::size_t width) {
    if (std::fabs(value) < kHundredthsExactBelow && width <= kShortField) {
        // The common case, a short field: digits written backwards behind spaces, then one copy
        // of fixed size, of which only the field counts.
        char buffer[3 * kShortField];
        std::memset(buffer, ' ', sizeof buffer);
        char* const end = buffer + 2 * kShortField;
        const char* start = WriteSmallFixed2Backwards(value, end);
        const auto shown = std::max(static_cast<std::size_t>(end - start), width);
        if (shown <= kShortField) {
            std::memcpy(out, end - shown, kShortField);
            return out + shown;
        }
        return PutPadded(out, start, static_cast<std::size_t>(end - start), width);
    }
    char text[kFixed2MaxLength];
    const char* end = WriteFixed2Text(value, text);
    return PutPadded(out, text, static_cast<std::size_t>(end - text), width);
}

char* WriteInteger(char* out, long long value, std::size_t width) {
    char text[24];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return PutPadded(out, text, ec == std::errc() ? static_cast<std::size_t>(end - text) : 0,
                     width);
}

void AppendFixed2(std::string& out, double value, std::size_t width) {
    const std::size_t at = out.size();
    out.resize(at + std::max(width, kFixed2MaxLength));
    out.resize(static_cast<std::size_t>(WriteFixed2(out.data() + at, value, width) - out.data()));
}

void AppendInteger(std::string& out, long long value, std::size_t width) {
    const std::size_t at = out.size();
    out.resize(at + std::max<std::size_t>(width, 24));
    out.resize(static_cast<std::size_t>(WriteInteger(out.data() + at, value, width) - out.data()));
}

double RoundTo2ByText(double value) {
    if (!std::isfinite(value))
        return value;
    return LeadingNumber(ToChars(value, std::chars_format::fixed, 2));
}

double RoundTo2(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude < kHundredthsExactBelow)
        return RoundToHundredths(value);
    // An integer's text, or an infinity's, reads back as the value itself; so does NaN here.
    if (magnitude >= kIntegersFrom || std::isnan(value))
        return value;
    return RoundTo2ByText(value);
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

int LeadingInteger(std::string_view text) {
    while (!text.empty() && IsCSpace(text.front()))
        text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 32);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::string RangeMessage(double low, double high) {
    std::string message = kOutOfRange;
    message.replace(message.find("%1"), 2, ShowDouble(low));
    message.replace(message.find("%2"), 2, ShowDouble(high));
    return message;
}

}  // namespace zelk
