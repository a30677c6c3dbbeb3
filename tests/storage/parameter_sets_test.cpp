/*
 * Checks how a LoadCalculation becomes a named set of nodes in a COxlinDpData tree, how such a
 * tree goes to a file, and how both come back. Fill makes the calculation, StoreParameterSet puts
 * it under a GBK key, and ReadParameterSet and ApplyStoredSet lead back to a calculation.
 * ReadParameterFile, WriteParameterFile and UpdateParameterFile carry the tree to and from disk. A
 * ParameterSetFault tests true when something failed, so success is written as EXPECT_FALSE.
 * Further parts spoil names, values, files or the converter and check the fault together with what
 * stayed unchanged.
 */
#include "storage/parameter_sets.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#if !defined(_WIN32)
#include <unistd.h>
#endif
#include <vector>

#include "platform/gbk_codec.h"
#include "platform/number_text.h"
#include "storage/oxlin_dp_data.h"
#include "tests/support/decimal_comma_locale.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::ParameterSetFault;
using Kind = zelk::ParameterSetFaultKind;

// Paths and keys in the tree are GBK while the literals here are UTF-8, so Chinese text goes
// through this first. Pure ASCII such as "s" has the same bytes in both and can be passed
// directly.
std::string Gbk(const std::string& utf8) {
    return zelk::Utf8ToGbk(utf8).Text;
}

// The value bytes at a path written in UTF-8; "<none>" when the node or its value is missing.
std::string ValueAt(COxlinDpData& root, const std::string& utf8Path) {
    const COxlinDpData* node = root.GetSubValueFromPath(0, Gbk(utf8Path).c_str());
    if (node == nullptr || node->MainValueLength == 0)
        return "<none>";
    return std::string(reinterpret_cast<const char*>(node->MainValue.get()),
                       static_cast<std::size_t>(node->MainValueLength));
}

std::vector<std::string> KeysAt(COxlinDpData& root, const std::string& utf8Path) {
    std::vector<std::string> keys;
    for (const std::string& key : root.GetSubValueFromPath(0, Gbk(utf8Path).c_str())->SubKeys)
        keys.push_back(zelk::GbkToUtf8(key).Text);
    return keys;
}

// A calculation of n groups whose values tell the groups apart: group i has Ps = i.
void Fill(LoadCalculation& calc, int n) {
    // Former groups go first, so one calculation can be filled again with fewer groups, or with 0
    // for none.
    calc.Groups.clear();
    for (int i = 1; i <= n; ++i) {
        // Group 2 gets Ps 2, Kx 0.8, CosPhi 0.85, Phase 0, Pjs 1.6, Qjs 1, Sjs 1.88 and Ijs 2.86.
        // For whole i these have at most two decimals, so storing them rounds nothing away.
        calc.AddGroup(std::make_unique<EquipmentGroup>(i, 0.8, 0.85, i % 2, i * 0.8, i * 0.5,
                                                       i * 0.94, i * 1.43));
    }
    calc.GroupCount = n;
    calc.Ue = "0.22";
    calc.Kt = 0.9;
}

void Store(const LoadCalculation& calc, COxlinDpData& root, const std::string& utf8Name) {
    ASSERT_FALSE(zelk::StoreParameterSet(calc, root, Gbk(utf8Name))) << utf8Name;
}

zelk::StoredSet Load(const COxlinDpData& root, const std::string& utf8Name) {
    zelk::StoredSetRead read = zelk::ReadParameterSet(root, Gbk(utf8Name));
    // EXPECT, since ASSERT returns no value and cannot stand in a function with a result. After a
    // fault the set is returned as it is.
    EXPECT_FALSE(read.Fault) << read.Fault.Message;
    // A member is not moved by a plain return; std::move hands the groups over instead of copying
    // the set.
    return std::move(read.Set);
}

TEST(ParameterSetSchema, OneGroupGivesExactlyTheseNodes) {
    LoadCalculation calc;
    calc.AddGroup(std::make_unique<EquipmentGroup>(12.5, 0.333, 0.8, 1, 4.16, 3.12, 5.2, 7.9));
    calc.Ue = "0.38";
    calc.Kt = 0.95;
    COxlinDpData root;
    Store(calc, root, "车间");
    EXPECT_EQ(KeysAt(root, ""), std::vector<std::string>{"车间"});
    // A digit sorts before the GBK lead bytes, so group 1 comes first; the others follow their
    // bytes, not the order of the table below.
    EXPECT_EQ(KeysAt(root, "车间"),
              (std::vector<std::string>{"1", "额定电压", "设备组数", "同时系数"}));
    EXPECT_EQ(KeysAt(root, "车间\\1"),
              (std::vector<std::string>{"功率因数", "计算电流", "容量", "视在负荷", "无功负荷",
                                        "需用系数", "用电设备", "有功负荷"}));
    // Each value is text with its zero byte counted in: "12.50" takes 6 bytes. The explicit length
    // is needed, as a std::string made from the literal alone would end before the zero.
    const struct {
        const char* Path;
        std::string Bytes;
    } values[] = {
        {"车间\\设备组数", std::string("1\0", 2)},
        {"车间\\额定电压", std::string("0.38\0", 5)},
        {"车间\\同时系数", std::string("0.95\0", 5)},
        {"车间\\1\\容量", std::string("12.50\0", 6)},
        {"车间\\1\\需用系数", std::string("0.33\0", 5)},
        {"车间\\1\\功率因数", std::string("0.80\0", 5)},
        {"车间\\1\\用电设备", std::string("1\0", 2)},
        {"车间\\1\\有功负荷", std::string("4.16\0", 5)},
        {"车间\\1\\无功负荷", std::string("3.12\0", 5)},
        {"车间\\1\\视在负荷", std::string("5.20\0", 5)},
        {"车间\\1\\计算电流", std::string("7.90\0", 5)},
    };
    for (const auto& v : values)
        EXPECT_EQ(ValueAt(root, v.Path), v.Bytes) << v.Path;
    EXPECT_EQ(root.GetSubValueFromPath(0, Gbk("车间\\1").c_str())->SubKeyCount, 8);
    EXPECT_EQ(root.MainValueLength, 0);
    EXPECT_EQ(root.GetSubValueFromPath(0, Gbk("车间").c_str())->MainValueLength, 0);
    EXPECT_EQ(root.GetSubValueFromPath(0, Gbk("车间\\1").c_str())->MainValueLength, 0);
}

TEST(ParameterSetSchema, TwelveGroupsStandInKeyOrderAndLoadInGroupOrder) {
    LoadCalculation calc;
    Fill(calc, 12);
    COxlinDpData root;
    Store(calc, root, "A");
    // Keys compare as text, so 10, 11 and 12 stand between 1 and 2.
    EXPECT_EQ(KeysAt(root, "A"),
              (std::vector<std::string>{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8",
                                        "9", "额定电压", "设备组数", "同时系数"}));
    const zelk::StoredSet set = Load(root, "A");
    ASSERT_EQ(set.Groups.size(), 12u);
    // The groups come back by number. Taken in key order, the second would be group 10 and have Ps
    // 10.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(set.Groups[i - 1]->Ps, i) << "group " << i;
    EXPECT_EQ(set.GroupCount, 12);
}

TEST(ParameterSetSchema, NumbersAreStoredWithTwoDecimalsAndTheirZeroByte) {
    LoadCalculation calc;
    Fill(calc, 5);
    calc.Groups[0]->Kx = 0.333;
    calc.Kt = 1.005;
    COxlinDpData root;
    Store(calc, root, "s");
    EXPECT_EQ(ValueAt(root, "s\\1\\需用系数"), std::string("0.33\0", 5));
    EXPECT_EQ(ValueAt(root, "s\\设备组数"), std::string("5\0", 2));
    const zelk::StoredSet set = Load(root, "s");
    // The stored text "0.33" is what comes back; the third decimal of 0.333 is lost. Ue is text
    // already and comes back unchanged.
    EXPECT_DOUBLE_EQ(set.Groups[0]->Kx, 0.33);
    EXPECT_EQ(set.Ue, "0.22");
}

TEST(ParameterSetSchema, NumberTextsDoNotFollowTheLocale) {
    // Copied into a string at once, because a later setlocale call may overwrite the buffer that
    // this pointer leads to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, zelk::test::kDecimalCommaLocale) == nullptr)
        GTEST_SKIP() << "no decimal-comma locale";
    LoadCalculation calc;
    Fill(calc, 1);
    calc.Groups[0]->Ps = 1234.5;
    COxlinDpData root;
    zelk::StoreParameterSet(calc, root, "s");
    const std::string stored = ValueAt(root, "s\\1\\容量");
    const zelk::StoredSetRead read = zelk::ReadParameterSet(root, "s");
    // The locale is put back before the first check, since ASSERT_FALSE could leave the test and
    // the locale belongs to the whole process.
    std::setlocale(LC_ALL, previous.c_str());
    // A store and a read that both followed the locale would agree on "1234,50", so the bytes are
    // checked as well as the value read back.
    EXPECT_EQ(stored, std::string("1234.50\0", 8));
    ASSERT_FALSE(read.Fault);
    EXPECT_DOUBLE_EQ(read.Set.Groups[0]->Ps, 1234.5);
}

TEST(ParameterSetSchema, FewerGroupsSavedOverASetLoadAsThatMany) {
    LoadCalculation calc;
    Fill(calc, 3);
    COxlinDpData root;
    Store(calc, root, "s");
    // The nodes of group 3 are not removed by this store; the stored count of 2 is what bounds the
    // load.
    Fill(calc, 2);
    calc.Groups[1]->Ps = 77;
    Store(calc, root, "s");
    const zelk::StoredSet set = Load(root, "s");
    ASSERT_EQ(set.Groups.size(), 2u);
    EXPECT_EQ(set.GroupCount, 2);
    EXPECT_EQ(set.Groups[1]->Ps, 77);
}

TEST(ParameterSetSchema, NamesDifferingInCaseAreTwoSets) {
    LoadCalculation calc;
    Fill(calc, 1);
    COxlinDpData root;
    Store(calc, root, "AB");
    calc.Groups[0]->Ps = 9;
    Store(calc, root, "ab");
    EXPECT_EQ(KeysAt(root, ""), (std::vector<std::string>{"AB", "ab"}));
    EXPECT_TRUE(zelk::HasParameterSet(root, "AB"));
    EXPECT_FALSE(zelk::HasParameterSet(root, "Ab"));
    EXPECT_EQ(Load(root, "AB").Groups[0]->Ps, 1);
    EXPECT_EQ(Load(root, "ab").Groups[0]->Ps, 9);
}

TEST(ParameterSetSchema, LoadingGivesBackEveryStoredValue) {
    LoadCalculation calc;
    Fill(calc, 2);
    COxlinDpData root;
    Store(calc, root, "s");
    zelk::StoredSet set = Load(root, "s");
    LoadCalculation into;
    // The target starts with one group, to show that loading replaces the groups and does not add
    // to them: 2 remain, not 3.
    into.AddGroup(LoadCalculation::NewGroup());
    into.CurrentGroup = 1;
    zelk::ApplyStoredSet(std::move(set), into);
    EXPECT_EQ(into.GroupCount, 2);
    EXPECT_EQ(into.Ue, "0.22");
    EXPECT_DOUBLE_EQ(into.Kt, 0.9);
    EXPECT_EQ(into.CurrentGroup, 1);
    ASSERT_EQ(into.Groups.size(), 2u);
    const EquipmentGroup& g = *into.Groups[1];
    EXPECT_EQ(g.Ps, 2);
    EXPECT_DOUBLE_EQ(g.Kx, 0.8);
    EXPECT_DOUBLE_EQ(g.CosPhi, 0.85);
    EXPECT_EQ(g.Phase, 0);
    EXPECT_DOUBLE_EQ(g.Pjs, 1.6);
    EXPECT_DOUBLE_EQ(g.Qjs, 1.0);
    EXPECT_DOUBLE_EQ(g.Sjs, 1.88);
    EXPECT_DOUBLE_EQ(g.Ijs, 2.86);
    EXPECT_EQ(into.Groups[0]->Phase, 1);
}

// ---- Names ----

struct NameCase {
    const char* Name;
    std::string Typed;
    bool Stored;
    std::string MessagePart;  // a part of the message when refused
};

class SetNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SetNames, AreKeysOrRefusedWithTheirReason) {
    const NameCase& c = GetParam();
    // Key and fault exclude each other: a stored name gives its GBK bytes and no fault, a refused
    // one a fault of kind Name and an empty key.
    const zelk::SetKey key = zelk::SetKeyOfName(c.Typed);
    if (c.Stored) {
        EXPECT_FALSE(key.Fault) << key.Fault.Message;
        EXPECT_EQ(key.Key, Gbk(c.Typed));
    } else {
        EXPECT_EQ(key.Fault.What, Kind::Name);
        EXPECT_NE(key.Fault.Message.find(c.MessagePart), std::string::npos) << key.Fault.Message;
        EXPECT_TRUE(key.Key.empty());
    }
}

std::string Repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The limit counts GBK bytes: 127 times 设 with 2 bytes each and one x make 255, and 128 times make
// 256. 乗 holds 0x5C as its second byte, so it would split a path although no backslash shows; the
// message names the character. The case names become parts of test names and so use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetNames,
    ::testing::Values(NameCase{"plain", "车间A", true, ""},
                      NameCase{"leading_blanks_kept", "  车间", true, ""},
                      NameCase{"255_bytes", Repeated("设", 127) + "x", true, ""},
                      NameCase{"256_bytes", Repeated("设", 128), false, "256个字节"},
                      NameCase{"empty", "", false, "名称"},
                      NameCase{"blank", " \t ", false, "名称"},
                      NameCase{"backslash", "a\\b", false, "“\\”"},
                      NameCase{"gbk_trail_byte_5C", "乗务", false, "“乗”"},
                      NameCase{"not_gbk", "车间😀", false, "“😀”"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.Name); });

TEST(SetNames, BlankMeansNothingBeforeTheEnd) {
    EXPECT_TRUE(zelk::IsBlankSetName(""));
    EXPECT_TRUE(zelk::IsBlankSetName("  \t"));
    EXPECT_FALSE(zelk::IsBlankSetName("  a"));
    EXPECT_FALSE(zelk::IsBlankSetName("　"));  // an ideographic space is a character of the name
}

TEST(SetNames, KeysAreShownAsTheirText) {
    EXPECT_EQ(zelk::SetNameOfKey(Gbk("车间 1")), "车间 1");
    // 0xFF begins no GBK character and is shown as the four characters \xFF. The literal is split
    // because b is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(zelk::SetNameOfKey("a\xFF"
                                 "b"),
              "a\\xFFb");
}

TEST(SetNames, NoSetBeyondTheLastTheFileHolds) {
    COxlinDpData root;
    char key[8];
    for (int i = 0; i < zelk::kMaxParameterSets; ++i) {
        std::snprintf(key, sizeof key, "%05d", i);
        // Empty nodes are enough, as the limit is the number of children of the root.
        ASSERT_NE(root.GetSubValueFromKey(1, key), nullptr);
    }
    LoadCalculation calc;
    Fill(calc, 1);
    const ParameterSetFault full = zelk::StoreParameterSet(calc, root, "new");
    EXPECT_EQ(full.What, Kind::FileFull);
    EXPECT_NE(full.Message.find("32767"), std::string::npos);
    EXPECT_EQ(root.GetSubValueFromKey(0, "new"), nullptr);
    // The key exists already from the loop, so no new child is needed and the full root is no
    // obstacle.
    EXPECT_FALSE(zelk::StoreParameterSet(calc, root, "00007")) << "a stored name is written over";
}

TEST(SetNames, KeysNoPathReachesAreNotStored) {
    LoadCalculation calc;
    Fill(calc, 1);
    COxlinDpData root;
    // These keys go to StoreParameterSet directly, past SetKeyOfName, so the store has to refuse
    // them itself and leave the root empty.
    for (const char* key : {"", "a\\b", "\\"})
        EXPECT_EQ(zelk::StoreParameterSet(calc, root, key).What, Kind::Name) << key;
    EXPECT_EQ(root.SubKeyCount, 0);
}

// ---- Sets that cannot be loaded ----

struct LoadCase {
    const char* Name;
    const char* Spoil;  // path below the set whose node loses its value ("-" deletes the node)
    const char* Text;   // the text put there instead, or nullptr to remove the value
    Kind Fault;
    const char* MessagePart;
};

class SetLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SetLoading, RefusesIncompleteSetsNamingWhatIsMissing) {
    const LoadCase& c = GetParam();
    LoadCalculation calc;
    Fill(calc, 3);
    COxlinDpData root;
    Store(calc, root, "车间");
    const std::string path = Gbk(std::string("车间\\") + c.Spoil);
    // The case decides how the node is spoiled. A Text replaces the value, one byte longer for its
    // zero; without a Text, a Name containing "node" has the node deleted, and other names leave
    // the node with an empty value. A new case must therefore be named to fit.
    if (c.Text != nullptr) {
        root.SetSubValue(path.c_str(), static_cast<int16_t>(std::strlen(c.Text) + 1), c.Text);
    } else if (std::string(c.Name).find("node") != std::string::npos) {
        ASSERT_EQ(root.DeleteSubKey(path.c_str()), 1);
    } else {
        root.SetSubValue(path.c_str(), 0, nullptr);
    }
    const zelk::StoredSetRead read = zelk::ReadParameterSet(root, Gbk("车间"));
    EXPECT_EQ(read.Fault.What, c.Fault) << read.Fault.Message;
    EXPECT_NE(read.Fault.Message.find("车间"), std::string::npos) << read.Fault.Message;
    EXPECT_NE(read.Fault.Message.find(c.MessagePart), std::string::npos) << read.Fault.Message;
    // Groups read before the missing value was met are not handed out: no_value_node_in_group_3
    // fails in the third group and still gives none.
    EXPECT_TRUE(read.Set.Groups.empty());
}

// The message names the first value that cannot be read: without node 2 that is 2\容量, and a count
// of 4 over three groups ends at 4\容量. "abc" reads as the number 0, hence 为0 in the message. The
// count's bound of 32764 is the 32767 children of a node less the three values beside the groups.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetLoading,
    ::testing::Values(
        LoadCase{"no_group_count_node", "设备组数", nullptr, Kind::ReadValue, "设备组数"},
        LoadCase{"group_count_without_value", "设备组数", nullptr, Kind::ReadValue, "设备组数"},
        LoadCase{"no_voltage_node", "额定电压", nullptr, Kind::ReadValue, "额定电压"},
        LoadCase{"no_kt_node", "同时系数", nullptr, Kind::ReadValue, "同时系数"},
        LoadCase{"no_group_node", "2", nullptr, Kind::ReadValue, "2\\容量"},
        LoadCase{"no_value_node_in_group_3", "3\\计算电流", nullptr, Kind::ReadValue,
                 "3\\计算电流"},
        LoadCase{"power_factor_without_value", "2\\功率因数", nullptr, Kind::ReadValue,
                 "2\\功率因数"},
        LoadCase{"group_count_0", "设备组数", "0", Kind::GroupCount, "0"},
        LoadCase{"group_count_no_number", "设备组数", "abc", Kind::GroupCount, "为0"},
        LoadCase{"group_count_negative", "设备组数", "-2", Kind::GroupCount, "-2"},
        LoadCase{"group_count_above_the_bound", "设备组数", "32765", Kind::GroupCount, "32764"},
        LoadCase{"more_groups_than_stored", "设备组数", "4", Kind::ReadValue, "4\\容量"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.Name); });

TEST(SetLoading, AMissingSetIsNamed) {
    COxlinDpData root;
    const zelk::StoredSetRead read = zelk::ReadParameterSet(root, Gbk("车间"));
    EXPECT_EQ(read.Fault.What, Kind::FindSet);
    EXPECT_NE(read.Fault.Message.find("车间"), std::string::npos);
}

// Texts are read as the C library reads them; what Calculate cannot use loads all the same.
TEST(SetLoading, TextsReadAsNumbersAsFarAsTheyGo) {
    LoadCalculation calc;
    Fill(calc, 1);
    COxlinDpData root;
    Store(calc, root, "s");
    // Reading skips leading blanks and stops at the first character that no longer fits: " 0.5kW"
    // gives 0.5, " 1 组" gives 1, "-1e1x" gives -10, and "abc" gives 0. The voltage is kept as
    // text, so "0.40" keeps its last zero.
    const struct {
        const char* Path;
        const char* Text;
    } texts[] = {{"s\\1\\容量", "abc"},    {"s\\1\\需用系数", " 0.5kW"}, {"s\\1\\功率因数", "0"},
                 {"s\\设备组数", " 1 组"}, {"s\\额定电压", "0.40"},      {"s\\同时系数", "-1e1x"}};
    for (const auto& t : texts)
        root.SetSubValue(Gbk(t.Path).c_str(), static_cast<int16_t>(std::strlen(t.Text) + 1),
                         t.Text);
    const zelk::StoredSet set = Load(root, "s");
    ASSERT_EQ(set.Groups.size(), 1u);
    EXPECT_EQ(set.Groups[0]->Ps, 0);
    EXPECT_EQ(set.Groups[0]->Kx, 0.5);
    EXPECT_EQ(set.Groups[0]->CosPhi, 0);
    EXPECT_EQ(set.Ue, "0.40");
    EXPECT_EQ(set.Kt, -10);
}

// ---- The data file ----

class ParameterFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (Dir / name).string(); }
    // A new fixture object is made for each test, so each has a folder to itself.
    ScratchDir Dir;
};

TEST_F(ParameterFile, AMissingFileIsAnEmptyTree) {
    COxlinDpData tree;
    // The tree holds a node beforehand, so the empty result shows that reading drops what was
    // there.
    tree.SetSubValue("old", 1, "x");
    EXPECT_FALSE(zelk::ReadParameterFile(Path("ZELK.Oxd"), tree));
    EXPECT_EQ(tree.SubKeyCount, 0);
}

class RefusedParameterFile : public ::testing::TestWithParam<const char*> {};

// Such a fault must differ from a missing file, which reads as an empty tree: taken for empty, a
// damaged file would be replaced by the next update.
TEST_P(RefusedParameterFile, IsAFaultNotAnEmptyTree) {
    const std::string path = std::string(ZELK_STORAGE_FIXTURES) + "/" + GetParam() + ".Oxd";
    COxlinDpData tree;
    const ParameterSetFault fault = zelk::ReadParameterFile(path, tree);
    EXPECT_EQ(fault.What, Kind::ReadFile);
    EXPECT_NE(fault.Message.find(GetParam()), std::string::npos) << "names the file";
    EXPECT_EQ(tree.SubKeyCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedParameterFile,
                         ::testing::Values("keys_out_of_order", "key_twice", "empty_key",
                                           "key_with_backslash", "key_with_zero_byte", "too_deep",
                                           "truncated", "wrong_signature", "wrong_version"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(ParameterFile, ADirectoryInItsPlaceIsRefused) {
    fs::create_directory(Dir / "ZELK.Oxd");
    COxlinDpData tree;
    EXPECT_EQ(zelk::ReadParameterFile(Path("ZELK.Oxd"), tree).What, Kind::ReadFile);
}

#if !defined(_WIN32)  // file modes that bind the user
TEST_F(ParameterFile, AnUnreadableFileIsRefused) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    LoadCalculation calc;
    Fill(calc, 1);
    COxlinDpData tree;
    Store(calc, tree, "s");
    ASSERT_FALSE(zelk::WriteParameterFile(Path("ZELK.Oxd"), tree));
    fs::permissions(Dir / "ZELK.Oxd", fs::perms::none);
    const ParameterSetFault fault = zelk::ReadParameterFile(Path("ZELK.Oxd"), tree);
    fs::permissions(Dir / "ZELK.Oxd", fs::perms::owner_all);
    EXPECT_EQ(fault.What, Kind::ReadFile);
    EXPECT_NE(fault.Errno, 0);
}
#endif

TEST_F(ParameterFile, AFailedWriteIsAFaultAndLeavesTheOldFile) {
    LoadCalculation calc;
    Fill(calc, 1);
    COxlinDpData tree;
    Store(calc, tree, "s");
    const ParameterSetFault missing = zelk::WriteParameterFile(Path("missing/ZELK.Oxd"), tree);
    EXPECT_EQ(missing.What, Kind::WriteFile);
    EXPECT_NE(missing.Message.find("missing"), std::string::npos);

    ASSERT_FALSE(zelk::WriteParameterFile(Path("ZELK.Oxd"), tree));
    const std::string before = ReadFile(Dir / "ZELK.Oxd");
    // A directory under the target name cannot be replaced by a file; the good file beside it must
    // keep its bytes.
    fs::create_directory(Dir / "ZELK.Oxd.d");
    EXPECT_EQ(zelk::WriteParameterFile(Path("ZELK.Oxd.d"), tree).What, Kind::WriteFile);
    EXPECT_EQ(ReadFile(Dir / "ZELK.Oxd"), before);
}

TEST_F(ParameterFile, AnUpdateChangesWhatIsInTheFileNow) {
    LoadCalculation calc;
    Fill(calc, 1);
    // The callback tells with its result whether the tree is to be written; the fault of the store
    // is turned round, so true means stored.
    auto store = [&](const char* key) {
        return zelk::UpdateParameterFile(Path("ZELK.Oxd"), [&](COxlinDpData& tree) {
            return !zelk::StoreParameterSet(calc, tree, key);
        });
    };
    EXPECT_FALSE(store("a")) << "no file yet";
    // The second update has to read the file first, or a tree with b alone would replace a.
    EXPECT_FALSE(store("b"));
    COxlinDpData read;
    ASSERT_FALSE(zelk::ReadParameterFile(Path("ZELK.Oxd"), read));
    EXPECT_EQ(read.SubKeys, (std::vector<std::string>{"a", "b"}));

    const std::string before = ReadFile(Dir / "ZELK.Oxd");
    EXPECT_FALSE(zelk::UpdateParameterFile(Path("ZELK.Oxd"), [](COxlinDpData& tree) {
        // The change is made in the tree in memory and then declined: nothing is written, and this
        // counts as no fault.
        tree.DeleteSubKey("a");
        return false;
    })) << "a change declined";
    EXPECT_EQ(ReadFile(Dir / "ZELK.Oxd"), before);
}

// A save whose data file's lock cannot be made: the fault that reaches the dialog keeps the step
// and the error code of the lock file's open for the log, beside the message the user always saw.
TEST_F(ParameterFile, AFailedSaveKeepsTheStepAndErrorCodeBehindTheUnchangedMessage) {
    LoadCalculation calc;
    Fill(calc, 1);
    const std::string file = Path("missing/ZELK.Oxd");
    const ParameterSetFault fault = zelk::UpdateParameterFile(
        file, [&](COxlinDpData& tree) { return !zelk::StoreParameterSet(calc, tree, "s"); });
    // The folder "missing" does not exist, so the open fails with ENOENT. Reason() joins step,
    // error text and number, while Message names the file and the cause in the user's words.
    EXPECT_EQ(fault.What, Kind::WriteFile);
    EXPECT_EQ(fault.Step, zelk::FileStep::Open);
    EXPECT_EQ(fault.Errno, ENOENT);
    EXPECT_EQ(fault.Reason(), "open: " + std::string(std::strerror(ENOENT)) + " (errno " +
                                  std::to_string(ENOENT) + ")");
    EXPECT_EQ(fault.Message,
              "参数文件“" + file + "”无法写入：用户数据目录不存在。原有文件保持不变。");
}

TEST_F(ParameterFile, AnUpdateLeavesARefusedFileAndReportsAFailedOne) {
    const fs::path fixture = fs::path(ZELK_STORAGE_FIXTURES) / "key_twice.Oxd";
    fs::copy_file(fixture, Dir / "ZELK.Oxd");
    bool changed = false;
    auto change = [&](COxlinDpData&) {
        changed = true;
        return true;
    };
    EXPECT_EQ(zelk::UpdateParameterFile(Path("ZELK.Oxd"), change).What, Kind::ReadFile);
    EXPECT_FALSE(changed) << "a refused file is not even offered for change";
    EXPECT_EQ(ReadFile(Dir / "ZELK.Oxd"), ReadFile(fixture));
    const ParameterSetFault missing = zelk::UpdateParameterFile(Path("missing/ZELK.Oxd"), change);
    EXPECT_EQ(missing.What, Kind::WriteFile);
    EXPECT_NE(missing.Errno, 0);
}

#if !defined(_WIN32)  // file modes that bind the user
TEST_F(ParameterFile, AnUpdateInAReadOnlyFolderFails) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into every folder";
    LoadCalculation calc;
    Fill(calc, 1);
    auto store = [&](COxlinDpData& tree) { return !zelk::StoreParameterSet(calc, tree, "s"); };
    ASSERT_FALSE(zelk::UpdateParameterFile(Path("ZELK.Oxd"), store));
    const std::string before = ReadFile(Dir / "ZELK.Oxd");
    // Without write permission no file can be made in the folder, while read and execute still let
    // the existing one be opened. The file therefore has to be written before this.
    fs::permissions(Dir.Path, fs::perms::owner_read | fs::perms::owner_exec);
    Fill(calc, 3);
    const ParameterSetFault fault = zelk::UpdateParameterFile(Path("ZELK.Oxd"), store);
    fs::permissions(Dir.Path, fs::perms::owner_all);
    EXPECT_EQ(fault.What, Kind::WriteFile);
    EXPECT_EQ(ReadFile(Dir / "ZELK.Oxd"), before);
}
#endif

TEST_F(ParameterFile, WrittenAndReadBack) {
    LoadCalculation calc;
    Fill(calc, 4);
    COxlinDpData tree;
    Store(calc, tree, "车间");
    ASSERT_FALSE(zelk::WriteParameterFile(Path("ZELK.Oxd"), tree));
    COxlinDpData read;
    ASSERT_FALSE(zelk::ReadParameterFile(Path("ZELK.Oxd"), read));
    EXPECT_EQ(Load(read, "车间").Groups.size(), 4u);
}

// The GBK converter unavailable during a save, even the session's first: the save fails with the
// cause and writes nothing, and once the converter works the next save writes a set that reads
// back whole.
TEST_F(ParameterFile, AnUnavailableConverterSavesNothingAndPassesOver) {
    LoadCalculation calc;
    Fill(calc, 2);
    // As a save does: the store's fault, else the file's.
    auto store = [&](const char* key) {
        // A failed store makes the callback return false, which UpdateParameterFile treats as a
        // declined change without a fault. The store's own fault is therefore carried out in this
        // variable and goes first.
        ParameterSetFault stored;
        const ParameterSetFault fault =
            zelk::UpdateParameterFile(Path("ZELK.Oxd"), [&](COxlinDpData& tree) {
                stored = zelk::StoreParameterSet(calc, tree, key);
                return !stored;
            });
        return stored ? stored : fault;
    };
    zelk::FailNextGbkConverters(1000, EMFILE);
    const ParameterSetFault failed = store("s");
    zelk::FailNextGbkConverters(0, 0);
    EXPECT_EQ(failed.What, Kind::Conversion);
    EXPECT_NE(failed.Message.find("GBK 转换不可用"), std::string::npos) << failed.Message;
    EXPECT_EQ(failed.Errno, EMFILE);
    EXPECT_FALSE(fs::exists(Dir / "ZELK.Oxd")) << "nothing written";

    ASSERT_FALSE(store("s"));
    const std::string before = ReadFile(Dir / "ZELK.Oxd");
    Fill(calc, 3);
    zelk::FailNextGbkConverters(1000, EIO);
    EXPECT_EQ(store("s").What, Kind::Conversion) << "overwriting a set";
    zelk::FailNextGbkConverters(0, 0);
    EXPECT_EQ(ReadFile(Dir / "ZELK.Oxd"), before) << "the old set, not one neither old nor new";
    COxlinDpData read;
    ASSERT_FALSE(zelk::ReadParameterFile(Path("ZELK.Oxd"), read));
    EXPECT_EQ(Load(read, "s").Groups.size(), 2u);
}

// ---- Sets of many groups ----

// A set built value by value, each through its path in the order of the schema: the tree that a
// store must give, whatever the order in which it makes the nodes.
void StoreValueByValue(const LoadCalculation& calc, COxlinDpData& root, const std::string& key) {
    auto put = [&](const std::string& utf8PathAfterKey, const std::string& text) {
        const std::string path = key + Gbk(utf8PathAfterKey);
        // size() + 1 takes in the zero byte that c_str() puts behind the text. The result is
        // dropped: a value that finds no room in a full node is left out, which the cases with few
        // free places rely on.
        root.SetSubValue(path.c_str(), static_cast<int16_t>(text.size() + 1), text.c_str());
    };
    put("\\设备组数", zelk::ShowInteger(static_cast<long long>(calc.Groups.size())));
    put("\\额定电压", Gbk(calc.Ue));
    put("\\同时系数", zelk::FormatFixed2(calc.Kt));
    for (std::size_t i = 0; i < calc.Groups.size(); ++i) {
        const EquipmentGroup& g = *calc.Groups[i];
        // Groups are numbered from 1 in the tree and from 0 in the vector.
        const std::string group = "\\" + zelk::ShowInteger(static_cast<long long>(i + 1));
        put(group + "\\容量", zelk::FormatFixed2(g.Ps));
        put(group + "\\需用系数", zelk::FormatFixed2(g.Kx));
        put(group + "\\功率因数", zelk::FormatFixed2(g.CosPhi));
        put(group + "\\用电设备", zelk::ShowInteger(g.Phase));
        put(group + "\\有功负荷", zelk::FormatFixed2(g.Pjs));
        put(group + "\\无功负荷", zelk::FormatFixed2(g.Qjs));
        put(group + "\\视在负荷", zelk::FormatFixed2(g.Sjs));
        put(group + "\\计算电流", zelk::FormatFixed2(g.Ijs));
    }
}

std::string RecordOf(const COxlinDpData& root) {
    unsigned char* record = nullptr;
    const int32_t size = root.WriteDataToBuffer(record);
    // The record can hold zero bytes, so its length is passed. The bytes are copied before the
    // buffer, which the caller owns, is released.
    std::string bytes(reinterpret_cast<const char*>(record), static_cast<std::size_t>(size));
    delete[] record;
    return bytes;
}

// What the root holds before the set is stored: a former set under the same key, nodes of its
// own below it, other sets beside it.
struct StoreCase {
    const char* Name;
    int FormerGroups;     // 0: no set under the key yet
    int ForeignChildren;  // children of the set's node that are no part of the schema
    int Groups;           // stored now
};

class SetStoring : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SetStoring, GivesTheTreeOfEveryValueSetThroughItsPath) {
    const StoreCase& c = GetParam();
    const std::string key = Gbk("车间");
    COxlinDpData stored;
    COxlinDpData expected;
    for (COxlinDpData* root : {&stored, &expected}) {
        LoadCalculation other;
        Fill(other, 3);
        StoreValueByValue(other, *root, Gbk("办公楼"));
        StoreValueByValue(other, *root, Gbk("仓库"));
        LoadCalculation former;
        Fill(former, c.FormerGroups);
        former.Ue = "0.38";
        if (c.FormerGroups > 0)
            StoreValueByValue(former, *root, key);
        for (int i = 0; i < c.ForeignChildren; ++i) {
            char foreign[16];
            // Backslash, x and five digits with the final zero take 8 of the 16 bytes. These keys
            // sort between the digits and the GBK keys.
            std::snprintf(foreign, sizeof foreign, "\\x%05d", i);
            root->SetSubValue((key + foreign).c_str(), 2, "x");
        }
        if (c.ForeignChildren > 0)
            root->SetSubValue((key + "\\2\\" + Gbk("备注")).c_str(), 2, "y");
    }
    LoadCalculation calc;
    Fill(calc, c.Groups);
    ASSERT_FALSE(zelk::StoreParameterSet(calc, stored, key));
    StoreValueByValue(calc, expected, key);
    EXPECT_EQ(RecordOf(stored), RecordOf(expected));
}

// With 32747 foreign children and group 2 already made for its 备注, 19 places are left. The three
// values take 3, and 16 go to groups 1 and 3 to 17, so groups 18 to 150 find no room. In the last
// case 32687 foreign nodes and the 43 of the former set leave 37 places, for groups 41 to 77.
INSTANTIATE_TEST_SUITE_P(
    Roots, SetStoring,
    ::testing::Values(StoreCase{"ANewSet", 0, 0, 150}, StoreCase{"OverAShorterSet", 30, 0, 150},
                      StoreCase{"OverALongerSet", 150, 0, 30},
                      StoreCase{"OverASetWithNodesOfItsOwn", 30, 4, 150},
                      StoreCase{"OverASetWithRoomForSomeGroupsOnly", 0, 32767 - 20, 150},
                      StoreCase{"OverAShorterSetWithoutRoomForAllGroups", 40, 32767 - 80, 150}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.Name); });

// FNV-1a, 64 bits: a digest of a file too large to keep as a fixture.
uint64_t DigestOf(const std::string& bytes) {
    uint64_t digest = 14695981039346656037ULL;
    for (const char c : bytes) {
        // Through unsigned char, since a negative char would be widened with ones in its upper
        // bits and change the digest. The product wraps at 64 bits, as unsigned arithmetic does.
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ULL;
    }
    return digest;
}

// The data file with two sets of the most groups, one new and one saved over a shorter set with a
// node of its own: length and digest of the file that the program wrote when each value was set
// through its path.
TEST_F(ParameterFile, SetsOfTheMostGroupsAreWrittenByteForByteAsBefore) {
    COxlinDpData tree;
    LoadCalculation calc;
    Fill(calc, 12);
    Store(calc, tree, "车间");
    Fill(calc, 40);
    Store(calc, tree, "全厂");
    tree.SetSubValue(Gbk("全厂\\备注").c_str(), 3, "ab");
    Fill(calc, zelk::kMaxGroupCount);
    calc.Ue = "0.38";
    calc.Kt = 0.85;
    Store(calc, tree, "全厂");
    Store(calc, tree, "总配电室");
    ASSERT_FALSE(zelk::WriteParameterFile(Path("ZELK.Oxd"), tree));
    const std::string bytes = ReadFile(Dir / "ZELK.Oxd");
    // The numbers depend on Fill, the schema, the number texts and the record layout, so a change
    // to one of these needs new ones. The size checked first tells whether bytes are missing or
    // merely differ.
    EXPECT_EQ(bytes.size(), 13148635u);
    EXPECT_EQ(DigestOf(bytes), 14691996058762556512ULL);
}

}  // namespace
