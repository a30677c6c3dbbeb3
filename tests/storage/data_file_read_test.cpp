#include "storage/data_file_read.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "platform/gbk_codec.h"
#include "storage/data_file_lock.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using ReadKind = zelk::DataFileReadFaultKind;
using SetKind = zelk::ParameterSetFaultKind;

// A data file of one set "车间" of one group, as a save writes it.
void WriteOneSet(const fs::path& file) {
    LoadCalculation calc;
    calc.AddGroup(std::make_unique<EquipmentGroup>(10, 0.8, 0.85, 0, 8, 4.96, 9.41, 14.3));
    calc.GroupCount = 1;
    COxlinDpData tree;
    ASSERT_FALSE(zelk::StoreParameterSet(calc, tree, zelk::Utf8ToGbk("车间").Text));
    ASSERT_FALSE(zelk::WriteParameterFile(file.string(), tree));
}

void FlipBit(const fs::path& file, std::size_t offset, unsigned char bit) {
    std::string bytes = ReadFile(file);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ bit);
    WriteFile(file, bytes);
}

// The leading bytes of a file and its size: enough to see that a file of any size stayed as it
// was.
std::pair<std::string, std::uintmax_t> Outline(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return {head, fs::file_size(file)};
}

// A data file of one set, damaged in a way that its records do not show: the bytes that no
// record accounts for are where the tree's writer never puts any.
struct DamageCase {
    const char* Name;
    std::function<void(const fs::path&)> Spoil;
    int SetsListed;  // what the file still lists
};

const DamageCase kDamages[] = {
    // Offset 25 holds the root's child count: 1 becomes 0.
    {"OneFlippedBitInTheRootsChildCount", [](const fs::path& f) { FlipBit(f, 25, 0x01); }, 0},
    {"OneByteAfterTheRoot", [](const fs::path& f) { WriteFile(f, ReadFile(f) + "x"); }, 1},
    {"TwoHundredMegabytesAfterTheRoot",
     [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) + 200u * 1024 * 1024); }, 1},
};

class DamagedDataFile : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        WriteOneSet(File);
        GetParam().Spoil(File);
    }
    ScratchDir Dir;
    const fs::path File = Dir / "ZELK.Oxd";
};

TEST_P(DamagedDataFile, ListsWhatItHoldsAndSaysItIsDamaged) {
    COxlinDpData tree;
    EXPECT_EQ(zelk::ReadDataFile(File, tree).What, ReadKind::LeftOver);
    EXPECT_EQ(tree.SubKeyCount, GetParam().SetsListed);
    const zelk::ParameterSetFault fault = zelk::ReadParameterFile(File.string(), tree);
    EXPECT_EQ(fault.What, SetKind::ReadFile);
    EXPECT_NE(fault.Message.find("已损坏"), std::string::npos) << fault.Message;
    EXPECT_NE(fault.Message.find(File.string()), std::string::npos) << fault.Message;
    EXPECT_EQ(tree.SubKeyCount, GetParam().SetsListed);
}

TEST_P(DamagedDataFile, IsNeitherOfferedForChangeNorWrittenOver) {
    const auto before = Outline(File);
    bool offered = false;
    const zelk::ParameterSetFault fault =
        zelk::UpdateParameterFile(File.string(), [&](COxlinDpData& tree) {
            offered = true;
            tree.DeleteSubKey(zelk::Utf8ToGbk("车间").Text.c_str());
            tree.SetSubValue("new", 2, "1");
            return true;
        });
    EXPECT_EQ(fault.What, SetKind::ReadFile);
    EXPECT_NE(fault.Message.find("已损坏"), std::string::npos) << fault.Message;
    EXPECT_FALSE(offered);
    EXPECT_EQ(Outline(File), before);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDataFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(DataFileRead, AFileAsTheTreeWritesItIsWhole) {
    ScratchDir dir;
    WriteOneSet(dir / "ZELK.Oxd");
    COxlinDpData tree;
    EXPECT_FALSE(zelk::ReadDataFile(dir / "ZELK.Oxd", tree));
    ASSERT_EQ(tree.SubKeyCount, 1);
    EXPECT_EQ(tree.SubKeys[0], zelk::Utf8ToGbk("车间").Text);
    EXPECT_FALSE(zelk::ReadDataFile(dir / "missing", tree)) << "a missing file holds no sets";
    EXPECT_EQ(tree.SubKeyCount, 0);
}

// A child whose record leaves bytes of its span unused: the tree's reader passes over them, and a
// save would drop them.
TEST(DataFileRead, BytesLeftInAChildsSpanAreDamage) {
    ScratchDir dir;
    COxlinDpData tree;
    tree.SetSubValue("s\\a", 2, "1");
    ASSERT_EQ(tree.WriteDataToOxdFile((dir / "ZELK.Oxd").string().c_str()), 1);
    // Header 23 bytes; the root: value length, count, the entry of "s" (1 + 1 + 4); then the
    // record of "s": its value length, and at 23 + 12 its child count, 1 becoming 0.
    FlipBit(dir / "ZELK.Oxd", 35, 0x01);
    COxlinDpData read;
    ASSERT_EQ(read.ReadDataFromOxdFile((dir / "ZELK.Oxd").string().c_str()), 1)
        << "the tree takes it";
    EXPECT_EQ(zelk::ReadDataFile(dir / "ZELK.Oxd", read).What, ReadKind::LeftOver);
    EXPECT_EQ(read.SubKeyCount, 1);
}

// Each cause of a refused file is named in the message.
struct CauseCase {
    const char* Name;
    std::function<void(const fs::path&)> Make;
    ReadKind Kind;
    const char* Words;
};

const CauseCase kCauses[] = {
    {"Damaged",
     [](const fs::path& f) { fs::copy_file(fs::path(ZELK_STORAGE_FIXTURES) / "key_twice.Oxd", f); },
     ReadKind::Damaged, "无法读取：它已损坏。"},
    {"Truncated",
     [](const fs::path& f) { fs::copy_file(fs::path(ZELK_STORAGE_FIXTURES) / "truncated.Oxd", f); },
     ReadKind::Damaged, "无法读取：它已损坏。"},
    {"ForeignSignature",
     [](const fs::path& f) {
         fs::copy_file(fs::path(ZELK_STORAGE_FIXTURES) / "wrong_signature.Oxd", f);
     },
     ReadKind::NotDataFile, "无法读取：它不是本程序的数据文件。"},
    {"ShorterThanTheHeader", [](const fs::path& f) { WriteFile(f, "Oxlin"); },
     ReadKind::NotDataFile, "无法读取：它不是本程序的数据文件。"},
    {"Folder", [](const fs::path& f) { fs::create_directory(f); }, ReadKind::Folder,
     "无法读取：这是一个文件夹，不是数据文件。"},
#if !defined(_WIN32)  // FIFOs, and file modes that bind a reader
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
     ReadKind::NotDataFile, "无法读取：它不是本程序的数据文件。"},
    {"NoPermission",
     [](const fs::path& f) {
         WriteOneSet(f);
         fs::permissions(f, fs::perms::owner_write);
     },
     ReadKind::NoPermission, "无法读取：没有读取它的权限。"},
#endif
};

class RefusedDataFile : public ::testing::TestWithParam<CauseCase> {};

TEST_P(RefusedDataFile, IsNamedWithItsCauseAndHoldsNoSets) {
    ScratchDir dir;
    const fs::path file = dir / "ZELK.Oxd";
    GetParam().Make(file);
    // As another user under root, which reads every file.
#if defined(_WIN32)
    const zelk::test::ChildUser user = zelk::test::ChildUser::Same;
#else
    const zelk::test::ChildUser user = zelk::test::ChildUser::Unprivileged;
    if (zelk::test::RunsAsRoot())
        fs::permissions(dir.Path, fs::perms::all);
#endif
    const int result = zelk::test::RunInChild(
        [&] {
            COxlinDpData tree;
            const zelk::DataFileReadFault read = zelk::ReadDataFile(file, tree);
            const zelk::ParameterSetFault fault = zelk::ReadParameterFile(file.string(), tree);
            if (read.What != GetParam().Kind)
                return 1;
            if (fault.What != SetKind::ReadFile ||
                fault.Message != "参数文件“" + file.string() + "”" + GetParam().Words)
                return 2;
            return tree.SubKeyCount == 0 ? 0 : 3;
        },
        user, 10);
    EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedDataFile, ::testing::ValuesIn(kCauses),
                         [](const ::testing::TestParamInfo<CauseCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
