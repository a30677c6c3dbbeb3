#include "platform/gbk_codec.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkCodec, RoundTripsChineseText) {
    const std::string text = "需用系数法负荷计算 Ps=10kW cosφ ε=25% ┌─┬┐";
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(text);
    ASSERT_TRUE(gbk.Ok);
    EXPECT_EQ(zelk::Utf8ToGbk("负荷").Text, "\xB8\xBA\xBA\xC9");
    const zelk::GbkResult back = zelk::GbkToUtf8(gbk.Text);
    ASSERT_TRUE(back.Ok);
    EXPECT_EQ(back.Text, text);
    EXPECT_TRUE(zelk::Utf8ToGbk("").Ok);
}

TEST(GbkCodec, RefusesWhatGbkCannotHold) {
    const std::string text = "负荷😀计算";
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(text);
    EXPECT_FALSE(gbk.Ok);
    EXPECT_TRUE(gbk.Text.empty()) << "nothing half-converted, no question marks";
    EXPECT_EQ(gbk.Offset, 6u);
    EXPECT_EQ(zelk::GbkFailureMessage(text, gbk.Offset), "字符“😀”无法以 GBK 编码保存。");
    EXPECT_FALSE(zelk::Utf8ToGbk("\xFF").Ok) << "invalid UTF-8";
    EXPECT_FALSE(zelk::GbkToUtf8("\x81").Ok) << "a lead byte without its trail";
}

TEST(GbkCodec, LongTextGrowsTheBuffer) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "负荷计算";
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(text);
    ASSERT_TRUE(gbk.Ok);
    EXPECT_EQ(gbk.Text.size(), 5000u * 8);
    EXPECT_EQ(zelk::GbkToUtf8(gbk.Text).Text, text);
}

}  // namespace
