/*
 * Checks both directions of the UTF-8 and GBK conversion, with fixed byte values where a round
 * trip alone would prove too little. A failed conversion must give an empty text and a fault that
 * tells apart characters GBK lacks, bytes that are no GBK text, and a converter that cannot be
 * opened. The last kind is provoked through a counter of failures shared by both directions, which
 * the fixture clears after its test.
 */
#include "platform/gbk_codec.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(GbkCodec, RoundTripsChineseText) {
    const std::string text = "需用系数法负荷计算 Ps=10kW cosφ ε=25% ┌─┬┐";
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(text);
    ASSERT_FALSE(gbk.Fault);
    // Two codecs with the same mistake would still round-trip, so the actual bytes are fixed here.
    EXPECT_EQ(zelk::Utf8ToGbk("负荷").Text, "\xB8\xBA\xBA\xC9");
    const zelk::GbkResult back = zelk::GbkToUtf8(gbk.Text);
    ASSERT_FALSE(back.Fault);
    EXPECT_EQ(back.Text, text);
    EXPECT_FALSE(zelk::Utf8ToGbk("").Fault);
}

TEST(GbkCodec, RefusesWhatGbkCannotHold) {
    const std::string text = "负荷😀计算";
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(text);
    EXPECT_EQ(gbk.Fault.What, zelk::GbkFaultKind::NotGbk);
    EXPECT_TRUE(gbk.Text.empty()) << "nothing half-converted, no question marks";
    // Offsets count bytes of the input: two Chinese characters of three UTF-8 bytes each precede
    // the emoji. In the cut GBK text below, two characters of two bytes put the lone lead byte at
    // 4.
    EXPECT_EQ(gbk.Fault.Offset, 6u);
    EXPECT_EQ(gbk.Fault.Message, "字符“😀”无法以 GBK 编码保存。");
    EXPECT_EQ(zelk::GbkFailureMessage(text, gbk.Fault.Offset), gbk.Fault.Message);
    EXPECT_EQ(gbk.Fault.Step, zelk::FileStep::None) << "no file is involved";
    EXPECT_EQ(zelk::Utf8ToGbk("\xFF").Fault.What, zelk::GbkFaultKind::NotGbk) << "invalid UTF-8";
    const zelk::GbkResult cut = zelk::GbkToUtf8("\xB8\xBA\xBA\xC9\x81");
    EXPECT_EQ(cut.Fault.What, zelk::GbkFaultKind::NotText) << "a lead byte without its trail";
    EXPECT_EQ(cut.Fault.Offset, 4u);
}

TEST(GbkCodec, LongTextGrowsTheBuffer) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "负荷计算";
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(text);
    ASSERT_FALSE(gbk.Fault);
    // 5000 × 4 characters at two bytes each give 40000 bytes. On the way back the output is half
    // as long again as the input, so a buffer of the input's size would not do.
    EXPECT_EQ(gbk.Text.size(), 5000u * 8);
    EXPECT_EQ(zelk::GbkToUtf8(gbk.Text).Text, text);
}

// The system's GBK module failing to load: the conversion says so with the cause, never as a
// character of the text, and the next conversion tries anew.
class UnavailableConverter : public ::testing::TestWithParam<int> {
protected:
    // Runs even when a check in the test fails, so failures not yet used up cannot reach another
    // test.
    void TearDown() override { zelk::FailNextGbkConverters(0, 0); }
};

TEST_P(UnavailableConverter, IsAFaultWithItsCauseAndPassesOver) {
    const int error = GetParam();
    // Two failures for two conversions, one in each direction; the third call must then succeed,
    // which shows that a failure is not remembered.
    zelk::FailNextGbkConverters(2, error);
    const zelk::GbkResult gbk = zelk::Utf8ToGbk("负荷");
    EXPECT_EQ(gbk.Fault.What, zelk::GbkFaultKind::Unavailable);
    EXPECT_EQ(gbk.Fault.Step, zelk::FileStep::Open);
    EXPECT_EQ(gbk.Fault.Errno, error);
    EXPECT_TRUE(gbk.Text.empty());
    // The cause is built with strerror because its wording depends on the platform.
    EXPECT_EQ(gbk.Fault.Message, "GBK 转换不可用（" + std::string(std::strerror(error)) +
                                     "，errno " + std::to_string(error) + "）。");
    EXPECT_EQ(zelk::GbkToUtf8("\xB8\xBA").Fault.What, zelk::GbkFaultKind::Unavailable);
    EXPECT_EQ(zelk::Utf8ToGbk("负荷").Text, "\xB8\xBA\xBA\xC9") << "the next one converts";
}

INSTANTIATE_TEST_SUITE_P(Causes, UnavailableConverter, ::testing::Values(EMFILE, EIO, EACCES),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                                 case EMFILE:
                                     return std::string("TooManyOpenFiles");
                                 case EIO:
                                     return std::string("InputOutputError");
                                 // Test names in a suite must be unique, so a further errno in the
                                 // list needs its own case here; the default already serves
                                 // EACCES.
                                 default:
                                     return std::string("NoPermission");
                             }
                         });

}  // namespace
