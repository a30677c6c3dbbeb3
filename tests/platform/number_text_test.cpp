/*
 * Compares the number reading and writing functions with fixed results and, where the C library
 * defines the same thing, with printf, strtod, atof and atoi. The field readers take a text whole
 * or refuse it, while the leading-number readers take what they can from the front. Rounding to
 * two decimals gets the closest look: it must equal the double read back from the two-decimal
 * text, bit for bit, so the tests gather values around half cents and around the limits of the
 * fast method. The last test repeats a few calls under a decimal-comma locale.
 */
#include "platform/number_text.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/decimal_comma_locale.h"

namespace {

using zelk::ReadDoubleText;
using zelk::ReadIntegerText;

// Blanks and tabs around the number are skipped, but a line feed is not. Zero is accepted without
// a sign only: "0" reads as 0, while "-0" and "+0" are refused. An empty optional means refused,
// which is different from a value of 0.
TEST(ReadIntegerText, Cases) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"007", 7},  {" \t12\t ", 12}, {"-3", -3},  {"+4", 4},   {"0", 0},
        {"  0 ", 0}, {"7.0", {}},      {"", {}},    {"   ", {}}, {"-0", {}},
        {"+0", {}},  {"12a", {}},      {"1 2", {}}, {"a1", {}},  {"\n5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIntegerText(c.text), c.value) << '"' << c.text << '"';
}

// In these cases a zero value counts only when its text begins with the digit 0: "0.0" and "0e7"
// are read, "-0" and ".0" are not, though ".5" is. Values outside the range of a double are
// refused at both ends, as 1e999 and 1e-999 show, and so are the words and hexadecimal forms that
// strtod would take.
TEST(ReadDoubleText, Cases) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {" 0.5 ", 0.5}, {"0.5", 0.5},  {"\t1e3", 1000}, {"-2.5E-1", -0.25}, {"5.", 5},
        {".5", 0.5},    {"+0.8", 0.8}, {"0", 0},        {"0.0", 0},         {"0e7", 0},
        {"", {}},       {"-0", {}},    {".0", {}},      {"0.5kW", {}},      {"abc", {}},
        {".", {}},      {"-", {}},     {"1e", {}},      {"1e+", {}},        {"inf", {}},
        {"nan", {}},    {"0x10", {}},  {"1e999", {}},   {"1e-999", {}},     {"1,5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadDoubleText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadIntegerText, BeyondTheRangeOfIntReadsAsTheNearestInt) {
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    EXPECT_EQ(ReadIntegerText("2147483647"), max);
    EXPECT_EQ(ReadIntegerText("2147483648"), max);
    EXPECT_EQ(ReadIntegerText(" 99999999999999999999999 "), max);
    EXPECT_EQ(ReadIntegerText("-2147483649"), min);
    EXPECT_EQ(ReadIntegerText("+2147483648"), max);
    // The whole text must be an integer before its size matters; a trailing letter is refused even
    // where the digits alone would be held at the bound.
    EXPECT_EQ(ReadIntegerText("2147483648x"), std::nullopt) << "still no integer";
}

TEST(ReadFieldText, ReadsTheWholeText) {
    // 33 digits, so a reader that stopped after 31 or 32 characters would return a value ten or a
    // hundred times too small.
    const std::string digits33 = "123456789012345678901234567890123";
    EXPECT_EQ(ReadDoubleText(digits33), 123456789012345678901234567890123.0);
    EXPECT_EQ(ReadDoubleText(std::string(31, '1') + "x"), std::nullopt) << "the 32nd counts";
    EXPECT_EQ(ReadDoubleText("0.5" + std::string(40, ' ')), 0.5);
    // Three characters and 28 spaces make 31, which puts the x at the 32nd place: text after a
    // long run of blanks still spoils the number.
    EXPECT_EQ(ReadDoubleText("0.5" + std::string(28, ' ') + "x"), std::nullopt);
    EXPECT_EQ(ReadDoubleText("0." + std::string(10000, '5')), 0.5555555555555556);
    EXPECT_EQ(ReadDoubleText(std::string(10000, '9')), std::nullopt) << "too large for a double";
    // The exponent is applied to all the digits: 300 digits less 290 places leave ten before the
    // point.
    EXPECT_EQ(ReadDoubleText(std::string(300, '1') + "e-290"), 1111111111.11111111111);
    EXPECT_EQ(ReadIntegerText(std::string(30, ' ') + "12"), 12);
}

// Fifteen significant digits hide the binary remainder, so 0.7000000000000001 shows as 0.7. Two
// fixed decimals follow the exact binary value: 2.675 is stored slightly below the half and gives
// 2.67, -0.005 slightly beyond it and gives -0.01.
TEST(ShowNumbers, AsPrintfGivesThem) {
    struct Case {
        double value;
        const char *g15, *f2;
    };
    const Case cases[] = {
        {0, "0", "0.00"},
        {1, "1", "1.00"},
        {0.1, "0.1", "0.10"},
        {0.7000000000000001, "0.7", "0.70"},
        {151.934281, "151.934281", "151.93"},
        {54.696, "54.696", "54.70"},
        {1e20, "1e+20", "100000000000000000000.00"},
        {1e-5, "1e-05", "0.00"},
        {-0.005, "-0.005", "-0.01"},
        {123456789012345678.0, "1.23456789012346e+17", "123456789012345680.00"},
        {2.675, "2.675", "2.67"},
    };
    char buffer[512];
    for (const Case& c : cases) {
        EXPECT_EQ(zelk::ShowDouble(c.value), c.g15);
        EXPECT_EQ(zelk::FormatFixed2(c.value), c.f2);
        std::snprintf(buffer, sizeof buffer, "%.15g", c.value);
        // The fixed texts above pin the expected result; the comparison with snprintf shows that
        // it is also what the C library gives.
        EXPECT_EQ(zelk::ShowDouble(c.value), buffer);
        std::snprintf(buffer, sizeof buffer, "%.2f", c.value);
        EXPECT_EQ(zelk::FormatFixed2(c.value), buffer);
    }
    EXPECT_EQ(zelk::ShowInteger(-12), "-12");
}

TEST(RoundTo2, ThroughTheTwoDecimalText) {
    EXPECT_EQ(zelk::RoundTo2(80), 80);
    EXPECT_EQ(zelk::RoundTo2(151.934281), 151.93);
    EXPECT_EQ(zelk::RoundTo2(54.6963), 54.7);
    // Nearly sixty becomes exactly 60, since the text is 60.00 and the double is read back from
    // it.
    EXPECT_EQ(zelk::RoundTo2(59.999999999999986), 60);
    EXPECT_EQ(zelk::RoundTo2(-1.005), -1.0);  // -1.00499999… in binary
}

// The rounding as the number texts define it: "%.2f" written and read back by the C library.
double ThroughPrintf(double value) {
    // Large enough for any double: the greatest has 309 digits before the point, to which a sign,
    // the point, two decimals and the terminator are added.
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::strtod(text, nullptr);
}

// Comparing with == would take 0.0 and -0.0 as equal; the bit patterns differ.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

std::string PrintfFixed2(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// RoundTo2 must give the very double of the text rounding, the sign of a zero included, and
// FormatFixed2 the very text of printf.
void ExpectSameAsText(double value) {
    // NaN is left out of the text comparison and, below, tested with isnan: it equals nothing,
    // itself included, and its bit pattern is not fixed by the round trip through text.
    if (!std::isnan(value)) {
        EXPECT_EQ(zelk::FormatFixed2(value), PrintfFixed2(value)) << std::hexfloat << value;
    }
    const double want = ThroughPrintf(value);
    const double got = zelk::RoundTo2(value);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << std::hexfloat << value;
        return;
    }
    EXPECT_EQ(Bits(got), Bits(want))
        << std::hexfloat << "input " << value << ": got " << got << ", text gives " << want;
    // The text-based version is held to the same result, so both ways of rounding can replace each
    // other for the values tried here.
    EXPECT_EQ(Bits(zelk::RoundTo2ByText(value)), Bits(want)) << std::hexfloat << value;
}

struct RoundingCase {
    const char* name;
    double value;
};

void PrintTo(const RoundingCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTo2Boundary : public ::testing::TestWithParam<RoundingCase> {};

// The cases list positive values and NaN; negating them here covers the mirrored half, -0.0 and
// minus infinity included.
TEST_P(RoundTo2Boundary, GivesTheDoubleOfTheText) {
    ExpectSameAsText(GetParam().value);
    ExpectSameAsText(-GetParam().value);
}

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Where value × 100 rounds to exactly k + 0.5, the product's rounding error decides the side:
// 0.005 × 100 is a little above 0.5 (text 0.01), 0.015 × 100 a little below 1.5 (text 0.01),
// 0.125 × 100 is 12.5 exactly (text 0.12, the even neighbour).
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTo2Boundary,
    ::testing::Values(
        RoundingCase{"Zero", 0.0}, RoundingCase{"HalfCentJustAboveHalfAfterScaling", 0.005},
        RoundingCase{"TwoAndAHalfCentsAboveHalf", 0.025},
        RoundingCase{"HalfCentJustBelowHalfAfterScaling", 0.015},
        RoundingCase{"FourAndAHalfCentsBelowHalf", 0.045},
        RoundingCase{"BelowTwoAndAHalfCents", 0.024999999999999998},
        RoundingCase{"ExactEighthRoundsToEvenDown", 0.125},
        RoundingCase{"ExactThreeEighthsRoundsToEvenUp", 0.375},
        RoundingCase{"ExactEighthOfALargeNumber", 17179869184.625},
        RoundingCase{"ExactEighthBelowTheFastLimit", 0x1p45 - 0.125},
        RoundingCase{"OnePointZeroZeroFive", 1.005}, RoundingCase{"TwoPointSixSevenFive", 2.675},
        RoundingCase{"AlmostSixty", 59.999999999999986},
        RoundingCase{"ManyDigitsHalfCent", 1234567.895},
        RoundingCase{"TenBillionAndAHalfCent", 1e10 + 0.005},
        RoundingCase{"AtTheFastLimit", 0x1p45},
        RoundingCase{"JustAboveTheFastLimit", 0x1.0000000000001p45},
        RoundingCase{"BetweenFastLimitAndIntegers", 0x1.8p50 + 0.375},
        RoundingCase{"HalfBelowTheIntegers", 0x1p52 - 0.5},
        RoundingCase{"FirstIntegerOnly", 0x1p52}, RoundingCase{"HugeInteger", 1e300},
        RoundingCase{"Largest", kMax},
        RoundingCase{"Smallest", std::numeric_limits<double>::denorm_min()},
        RoundingCase{"SmallestNormal", std::numeric_limits<double>::min()},
        RoundingCase{"TinyGivesZero", 0.004999999999999999}, RoundingCase{"Infinity", kInf},
        RoundingCase{"NotANumber", std::numeric_limits<double>::quiet_NaN()}),
    [](const ::testing::TestParamInfo<RoundingCase>& info) {
        return std::string(info.param.name);
    });

TEST(RoundTo2, KeepsTheSignOfANegativeZero) {
    EXPECT_TRUE(std::signbit(zelk::RoundTo2(-0.0)));
    // A plain comparison with zero could not see this: -0.001 rounds to zero but must keep its
    // minus sign, as the text does.
    EXPECT_TRUE(std::signbit(zelk::RoundTo2(-0.001))) << "the text is -0.00";
    EXPECT_FALSE(std::signbit(zelk::RoundTo2(0.001)));
    EXPECT_EQ(zelk::RoundTo2(-0.005), -0.01) << "-0.005 is a little beyond the half";
}

// Every half cent up to 200 and at every power of two up to the fast limit, with the two doubles
// either side of each: the values where rounding by the product could go wrong.
TEST(RoundTo2, AgreesWithTheTextAroundEveryHalfCent) {
    std::vector<double> centres;
    // The centres are 0.005, 0.015, 0.025 and so on in steps of one cent; the last, for m = 39999,
    // is 399.995.
    for (int m = 0; m < 40000; ++m)
        centres.push_back((2.0 * m + 1) / 200.0);
    for (int e = 0; e <= 45; ++e) {
        const double base = std::ldexp(1.0, e);
        // Seven half cents around each power of two. For e = 0, k = 0 gives 200 / 200 + 0.005 =
        // 1.005, and k = ±1 gives 1.015 and 0.995. The spacing of doubles changes at a power of
        // two, so the neighbours on either side lie at different distances.
        for (int k = -3; k <= 3; ++k)
            centres.push_back(std::round(base * 200 + 2 * k) / 200.0 + 0.005);
    }
    for (double centre : centres) {
        double below = centre;
        double above = centre;
        ExpectSameAsText(centre);
        for (int step = 0; step < 2; ++step) {
            // Steps towards zero and towards infinity by one representable double at a time. The
            // smallest centre is 0.005, so two steps never reach zero.
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, kInf);
            ExpectSameAsText(below);
            ExpectSameAsText(above);
            ExpectSameAsText(-below);
            ExpectSameAsText(-above);
        }
        // Stops at the first centre that fails; a broken rounding would otherwise print messages
        // for thousands of values.
        if (HasFailure())
            return;
    }
}

// The width is a minimum: shorter texts are filled with spaces on the left, longer ones are
// written whole. 123456789.125 needs twelve characters and ignores a width of 8, and its exact tie
// goes to the even .12.
TEST(AppendFixed2, RightAlignsAsAFieldWidthDoes) {
    struct Case {
        double value;
        std::size_t width;
        const char* text;
    };
    for (const Case& c :
         {Case{1.5, 8, "    1.50"}, Case{-0.001, 8, "   -0.00"},
          Case{123456789.125, 8, "123456789.12"}, Case{0.005, 0, "0.01"},
          Case{1e20, 8, "100000000000000000000.00"}, Case{-3.5e13, 8, "-35000000000000.00"},
          Case{1234567890.125, 20, "       1234567890.12"}, Case{-7.005, 16, "           -7.00"}}) {
        // The bar stands for text already in the string and shows that the number is added after
        // it, not written over it.
        std::string out = "|";
        zelk::AppendFixed2(out, c.value, c.width);
        EXPECT_EQ(out, std::string("|") + c.text);
    }
    std::string out;
    zelk::AppendInteger(out, 7, 4);
    zelk::AppendInteger(out, 123456, 4);
    // The first call pads 7 to four characters; the second has six digits for a width of 4, so it
    // follows with no space between.
    EXPECT_EQ(out, "   7123456");
}

TEST(RangeMessage, WritesItsBounds) {
    EXPECT_EQ(zelk::RangeMessage(0, 1), "“请填入一个在0和1之间的数字。”");
    EXPECT_EQ(zelk::RangeMessage(0.1, 100.5), "“请填入一个在0.1和100.5之间的数字。”");
}

// Unlike the field readers, this takes the longest number at the front and ignores the rest:
// "-1.5e1x" gives -15, and "1e" gives 1 because the exponent has no digits. A text without a
// number gives 0, so the result alone does not tell it from a real zero.
TEST(LeadingNumber, ReadsAsAtof) {
    struct Case {
        const char* text;
        double value;
    };
    for (Case c : {Case{"0.38", 0.38}, Case{" \n0.22kV", 0.22}, Case{"", 0}, Case{"kV", 0},
                   Case{"-1.5e1x", -15}, Case{"1e", 1}, Case{".", 0}, Case{"3.", 3}}) {
        EXPECT_EQ(zelk::LeadingNumber(c.text), c.value) << c.text;
        EXPECT_EQ(zelk::LeadingNumber(c.text), std::atof(c.text)) << c.text;
    }
}

// A sign must touch its digits, so "- 4" gives 0, and reading stops at the point in "1.9".
TEST(LeadingInteger, ReadsAsAtoi) {
    struct Case {
        const char* text;
        int value;
    };
    for (Case c : {Case{"5", 5}, Case{" \t12组", 12}, Case{"", 0}, Case{"abc", 0}, Case{"-3", -3},
                   Case{"+7x", 7}, Case{"1.9", 1}, Case{"- 4", 0}, Case{"007", 7}}) {
        EXPECT_EQ(zelk::LeadingInteger(c.text), c.value) << c.text;
        EXPECT_EQ(zelk::LeadingInteger(c.text), std::atoi(c.text)) << c.text;
    }
    // Beyond int the value is held at its bound, where atoi's result is undefined.
    EXPECT_EQ(zelk::LeadingInteger("99999999999999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal has its type.
    EXPECT_EQ(zelk::LeadingInteger("-99999999999999999999"), -2147483647 - 1);
}

// Qt sets the C locale from the environment; a decimal comma must change no number text.
TEST(NumberTexts, IndependentOfADecimalCommaLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, zelk::test::kDecimalCommaLocale) == nullptr) {
        GTEST_SKIP() << "no decimal-comma locale on this machine";
    }
    char check[32];
    std::snprintf(check, sizeof check, "%.2f", 0.5);
    // Confirms the precondition: under a locale that writes a point, the checks below would pass
    // without proving anything.
    EXPECT_STREQ(check, "0,50") << "the locale really writes a decimal comma";
    EXPECT_EQ(zelk::FormatFixed2(151.934281), "151.93");
    EXPECT_EQ(zelk::ShowDouble(0.38), "0.38");
    EXPECT_EQ(zelk::RoundTo2(54.6963), 54.7);
    EXPECT_EQ(ReadDoubleText("0.5"), 0.5);
    EXPECT_EQ(ReadDoubleText("0,5"), std::nullopt);
    EXPECT_EQ(zelk::LeadingNumber("0.22"), 0.22);
    // The checks above are non-fatal, so this line is reached even when one fails and later tests
    // get their locale back.
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
