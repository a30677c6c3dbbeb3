// Files that users have stored must stay readable: a data file written by the program as it is
// today is kept as a fixture, reads back as the tree it was written from, and that tree is
// written again as the same bytes. A changed key byte, signature, version or record layout fails
// here before it reaches a single user's file.
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/gbk_codec.h"
#include "storage/oxlin_dp_data.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;

const fs::path kFixture = fs::path(ZELK_TEST_FIXTURES) / "ZELK.Oxd";

std::string Gbk(const std::string& utf8) {
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(utf8);
    EXPECT_FALSE(gbk.Fault) << utf8;
    return gbk.Text;
}

// A value as parameter sets store it: GBK text with its zero byte.
void SetText(COxlinDpData& root, const std::string& utf8Path, const std::string& utf8Text) {
    const std::string text = Gbk(utf8Text);
    root.SetSubValue(Gbk(utf8Path).c_str(), static_cast<int16_t>(text.size() + 1), text.c_str());
}

void SetGroup(COxlinDpData& root, const std::string& set, int number,
              const std::array<const char*, 8>& values) {
    static const char* const kNames[] = {"容量",     "需用系数", "功率因数", "用电设备",
                                         "有功负荷", "无功负荷", "视在负荷", "计算电流"};
    for (std::size_t i = 0; i < values.size(); ++i)
        SetText(root, set + "\\" + std::to_string(number) + "\\" + kNames[i], values[i]);
}

// Two stored sets: a workshop of two three-phase groups and a single-phase board of one group,
// with a value of the raw node layout beside them (no zero byte, not text).
void FillStoredSets(COxlinDpData& root) {
    SetText(root, "车间\\设备组数", "2");
    SetText(root, "车间\\额定电压", "0.38");
    SetText(root, "车间\\同时系数", "0.90");
    SetGroup(root, "车间", 1, {"100.00", "0.35", "0.50", "0", "35.00", "60.62", "70.00", "106.36"});
    SetGroup(root, "车间", 2, {"22.50", "0.80", "0.80", "0", "18.00", "13.50", "22.50", "34.19"});
    SetText(root, "1号照明箱\\设备组数", "1");
    SetText(root, "1号照明箱\\额定电压", "0.22");
    SetText(root, "1号照明箱\\同时系数", "1.00");
    SetGroup(root, "1号照明箱", 1, {"4.40", "0.90", "1.00", "1", "3.96", "0.00", "3.96", "18.00"});
    const unsigned char raw[] = {0x00, 0x7F, 0x80, 0xA7, 0xFF};
    root.SetSubValue("raw", sizeof raw, raw);
}

std::string Record(const COxlinDpData& node) {
    unsigned char* block = nullptr;
    const int32_t size = node.WriteDataToBuffer(block);
    std::string record(reinterpret_cast<const char*>(block), static_cast<std::size_t>(size));
    delete[] block;
    return record;
}

TEST(DataFileCompatibility, TheStoredFileReadsAsTheTreeItWasWrittenFrom) {
    COxlinDpData expected;
    FillStoredSets(expected);
    COxlinDpData read;
    ASSERT_EQ(read.ReadDataFromOxdFile(kFixture.string().c_str()), 1) << kFixture;
    EXPECT_EQ(Record(read), Record(expected));
    ASSERT_EQ(read.SubKeyCount, 3);
    COxlinDpData* kx = read.GetSubValueFromPath(0, Gbk("车间\\2\\需用系数").c_str());
    ASSERT_NE(kx, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kx->MainValue.get()), kx->MainValueLength),
              std::string("0.80", 5));
}

TEST(DataFileCompatibility, TheSameTreeIsWrittenAsTheSameBytes) {
    COxlinDpData tree;
    FillStoredSets(tree);
    ScratchDir dir;
    ASSERT_EQ(tree.WriteDataToOxdFile((dir / "ZELK.Oxd").string().c_str()), 1);
    const std::string written = ReadFile(dir / "ZELK.Oxd");
    const std::string stored = ReadFile(kFixture);
    ASSERT_FALSE(stored.empty()) << kFixture;
    EXPECT_EQ(written.size(), stored.size());
    EXPECT_TRUE(written == stored) << "the data file's bytes have changed: stored files of users "
                                      "would no longer read";
}

}  // namespace
