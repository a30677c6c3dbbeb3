#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using zelk::ReadDoubleText;
using zelk::ReadIntegerText;

TEST(ReadIntegerText, Cases) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"007", 7},  {" \t12\t ", 12}, {"-3", -3},          {"+4", 4},   {"0", 0},   {"  0 ", 0},
        {"7.0", {}}, {"", {}},         {"   ", {}},         {"-0", {}},  {"+0", {}}, {"12a", {}},
        {"1 2", {}}, {"a1", {}},       {"99999999999", {}}, {"\n5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadIntegerText(c.text), c.value) << '"' << c.text << '"';
}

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

TEST(ReadFieldText, LooksAtTheFirst31CharactersOnly) {
    const std::string digits31(31, '1');
    EXPECT_TRUE(ReadDoubleText(digits31 + "x").has_value()) << "the 32nd is cut off";
    EXPECT_EQ(ReadDoubleText("0.5" + std::string(28, ' ') + "x"), 0.5);
    EXPECT_EQ(ReadDoubleText("0.5" + std::string(27, ' ') + "x"), std::nullopt);
    EXPECT_EQ(ReadIntegerText(std::string(30, ' ') + "12"), 1) << "only the 1 is read";
}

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
    EXPECT_EQ(zelk::RoundTo2(59.999999999999986), 60);
    EXPECT_EQ(zelk::RoundTo2(-1.005), -1.0);  // -1.00499999… in binary
}

TEST(RangeMessage, WritesItsBounds) {
    EXPECT_EQ(zelk::RangeMessage(0, 1), "“请填入一个在0和1之间的数字。”");
    EXPECT_EQ(zelk::RangeMessage(0.1, 100.5), "“请填入一个在0.1和100.5之间的数字。”");
}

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

// Qt sets the C locale from the environment; a decimal comma must change no number text.
TEST(NumberTexts, IndependentOfADecimalCommaLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no decimal-comma locale on this machine";
    }
    char check[32];
    std::snprintf(check, sizeof check, "%.2f", 0.5);
    EXPECT_STREQ(check, "0,50") << "the locale really writes a decimal comma";
    EXPECT_EQ(zelk::FormatFixed2(151.934281), "151.93");
    EXPECT_EQ(zelk::ShowDouble(0.38), "0.38");
    EXPECT_EQ(zelk::RoundTo2(54.6963), 54.7);
    EXPECT_EQ(ReadDoubleText("0.5"), 0.5);
    EXPECT_EQ(ReadDoubleText("0,5"), std::nullopt);
    EXPECT_EQ(zelk::LeadingNumber("0.22"), 0.22);
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
