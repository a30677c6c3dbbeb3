#include <cstring>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <vector>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "platform/code_page.h"
#include "storage/oxlin_dp_data.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::FileNamesIn;
using storage_test::ReadFile;
using storage_test::ScopedEnv;
using storage_test::ScratchDir;
using storage_test::WriteFile;

const std::string kSignature = "Oxlin Designer Studio";

void SetBytes(COxlinDpData& root, const char* path, const std::string& bytes) {
    root.SetSubValue(path, static_cast<int16_t>(bytes.size()), bytes.data());
}

std::string Record(const COxlinDpData& node) {
    unsigned char* block = nullptr;
    const int32_t size = node.WriteDataToBuffer(block);
    std::string record(reinterpret_cast<const char*>(block), static_cast<std::size_t>(size));
    delete[] block;
    return record;
}

void ExpectSameTree(const COxlinDpData& a, const COxlinDpData& b, const std::string& where = "") {
    ASSERT_EQ(a.MainValueLength, b.MainValueLength) << where;
    if (a.MainValueLength > 0) {
        EXPECT_EQ(std::memcmp(a.MainValue.get(), b.MainValue.get(), a.MainValueLength), 0) << where;
    }
    ASSERT_EQ(a.SubKeyCount, b.SubKeyCount) << where;
    ASSERT_EQ(a.SubKeys, b.SubKeys) << where;
    ASSERT_EQ(a.SubValues.size(), b.SubValues.size()) << where;
    for (std::size_t i = 0; i < a.SubValues.size(); ++i)
        ExpectSameTree(*a.SubValues[i], *b.SubValues[i], where + "\\" + a.SubKeys[i]);
}

void ExpectEmpty(const COxlinDpData& tree) {
    EXPECT_EQ(tree.MainValueLength, 0);
    EXPECT_EQ(tree.SubKeyCount, 0);
    EXPECT_TRUE(tree.SubKeys.empty());
    EXPECT_TRUE(tree.SubValues.empty());
}

// The worked example: the root holds the text "2" under the key "1", as parameter sets store texts.
void FillExample(COxlinDpData& root) {
    root.SetSubValue("1", 2, "2");
}
const std::string kExampleRecord("\x00\x00\x01\x00\x01\x31\x06\x00\x00\x00\x02\x00\x32\x00\x00\x00",
                                 16);

// Values with zero and high bytes, an empty value, GBK keys, the longest key and the longest
// value, three levels.
void FillSample(COxlinDpData& root) {
    SetBytes(root, "", "root value");
    SetBytes(root, "\xB6\xEE\xB6\xA8\xB5\xE7\xD1\xB9", std::string("0.38\0", 5));
    SetBytes(root, "1\\Ps", std::string("\x00\xFF\x80\x7F", 4));
    SetBytes(root, "1\\Kx", "0.8");
    root.GetSubValueFromPath(1, "10\\empty\\deeper");
    SetBytes(root, (std::string(255, 'k') + "\\v").c_str(), "long key");
    SetBytes(root, "2\\big", std::string(32767, '\xA5'));
}

// A key byte chosen by the writer: whatever XOR turns the first file byte into the signature's.
unsigned char ScrambleKey() {
    ScratchDir dir;
    COxlinDpData empty;
    EXPECT_EQ(empty.WriteDataToOxdFile((dir / "key.Oxd").string().c_str()), 1);
    return static_cast<unsigned char>(ReadFile(dir / "key.Oxd").at(0) ^ kSignature[0]);
}

std::string Scrambled(std::string bytes) {
    const unsigned char key = ScrambleKey();
    for (char& c : bytes)
        c = static_cast<char>(c ^ key);
    return bytes;
}

// A data file with the given plain body and, unless told otherwise, the right signature and
// version.
std::string DataFile(const std::string& body, const std::string& signature = kSignature,
                     const std::string& version = std::string("\x01\x00", 2)) {
    return Scrambled(signature) + version + Scrambled(body);
}

// The record of a chain of nodes depth levels deep below the root.
std::string ChainRecord(int depth) {
    std::string record("\x00\x00\x00\x00", 4);
    for (int i = 0; i < depth; ++i) {
        std::string size(4, '\0');
        for (std::size_t byte = 0; byte < 4; ++byte)
            size[byte] = static_cast<char>((record.size() >> (8 * byte)) & 0xFF);
        record = std::string("\x00\x00\x01\x00\x01k", 6) + size + record;
    }
    return record;
}

class OxlinDpFile : public ::testing::Test {
protected:
    // Reads the bytes as a data file into a tree that held data before.
    int16_t ReadBytes(const std::string& bytes, COxlinDpData& tree) {
        FillExample(tree);
        WriteFile(Dir / "in.Oxd", bytes);
        return tree.ReadDataFromOxdFile((Dir / "in.Oxd").string().c_str());
    }

    ScratchDir Dir;
};

TEST(OxlinDpRecord, WorkedExample) {
    COxlinDpData root;
    FillExample(root);
    EXPECT_EQ(Record(root), kExampleRecord);
    COxlinDpData empty;
    EXPECT_EQ(Record(empty), std::string(4, '\0'));
}

TEST(OxlinDpRecord, RoundTripGivesEqualTreeAndBytes) {
    COxlinDpData sample;
    FillSample(sample);
    const std::string record = Record(sample);
    COxlinDpData copy;
    FillExample(copy);  // replaced completely
    EXPECT_EQ(copy.ReadDataFromBuffer(record.data()), 0);
    ExpectSameTree(copy, sample);
    EXPECT_EQ(Record(copy), record);
}

TEST(OxlinDpRecord, EmptyValueAndLongestKey) {
    COxlinDpData root;
    root.GetSubValueFromKey(1, std::string(255, 'k').c_str());
    const std::string record = Record(root);
    // 00 00 no value, 01 00 one child, key length FF, 255 key bytes, child size 4, empty child.
    ASSERT_EQ(record.size(), 4u + 1 + 255 + 4 + 4);
    EXPECT_EQ(record.substr(0, 5), std::string("\x00\x00\x01\x00\xFF", 5));
    EXPECT_EQ(record.substr(260), std::string("\x04\x00\x00\x00\x00\x00\x00\x00", 8));
    COxlinDpData copy;
    copy.ReadDataFromBuffer(record.data());
    ExpectSameTree(copy, root);
}

// The members are public; a node whose members contradict each other is not written at all.
TEST(OxlinDpRecord, ContradictoryMembersAreNotWritten) {
    auto check = [](const char* what, auto spoil) {
        COxlinDpData root;
        FillExample(root);
        spoil(root);
        unsigned char* block = reinterpret_cast<unsigned char*>(&root);
        EXPECT_EQ(root.WriteDataToBuffer(block), 0) << what;
        EXPECT_EQ(block, nullptr) << what;
    };
    check("count too high", [](COxlinDpData& n) { n.SubKeyCount = 2; });
    check("key missing", [](COxlinDpData& n) { n.SubKeys.clear(); });
    check("key too long", [](COxlinDpData& n) { n.SubKeys[0].assign(256, 'k'); });
    check("child missing", [](COxlinDpData& n) { n.SubValues[0].reset(); });
    check("value missing", [](COxlinDpData& n) { n.MainValueLength = 3; });
    check("negative length", [](COxlinDpData& n) { n.SubValues[0]->MainValueLength = -2; });
}

TEST_F(OxlinDpFile, WorkedExampleFile) {
    COxlinDpData root;
    FillExample(root);
    ASSERT_EQ(root.WriteDataToOxdFile((Dir / "ZELK.Oxd").string().c_str()), 1);
    const std::string file = ReadFile(Dir / "ZELK.Oxd");
    ASSERT_EQ(file.size(), 39u);
    const unsigned char key = ScrambleKey();
    EXPECT_NE(key, 0) << "the signature is stored scrambled";
    std::string plain = file;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i != 21 && i != 22)
            plain[i] = static_cast<char>(plain[i] ^ key);
    }
    EXPECT_EQ(plain.substr(0, 21), kSignature);
    EXPECT_EQ(plain.substr(21, 2), std::string("\x01\x00", 2)) << "the version is not scrambled";
    EXPECT_EQ(plain.substr(23), kExampleRecord);

    COxlinDpData empty;
    ASSERT_EQ(empty.WriteDataToOxdFile((Dir / "empty.Oxd").string().c_str()), 1);
    EXPECT_EQ(ReadFile(Dir / "empty.Oxd").size(), 27u);
}

TEST_F(OxlinDpFile, RoundTrip) {
    COxlinDpData sample;
    FillSample(sample);
    ASSERT_EQ(sample.WriteDataToOxdFile((Dir / "ZELK.Oxd").string().c_str()), 1);
    COxlinDpData read;
    FillExample(read);
    ASSERT_EQ(read.ReadDataFromOxdFile((Dir / "ZELK.Oxd").string().c_str()), 1);
    ExpectSameTree(read, sample);
    EXPECT_EQ(FileNamesIn(Dir.Path), std::vector<std::string>{"ZELK.Oxd"}) << "no temporary left";
}

TEST_F(OxlinDpFile, BodyAfterTheRootRecordIsIgnored) {
    COxlinDpData read;
    ASSERT_EQ(ReadBytes(DataFile(kExampleRecord + "trailing"), read), 1);
    COxlinDpData example;
    FillExample(example);
    ExpectSameTree(read, example);
}

TEST_F(OxlinDpFile, ForeignOrIncompleteFilesAreRefused) {
    std::string oneByteOff = kSignature;
    oneByteOff[20] = 'O';
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"22 bytes", DataFile("").substr(0, 22)},
        {"header only, 23 bytes", DataFile("")},
        {"24 bytes", DataFile(std::string(1, '\0'))},
        {"26 bytes", DataFile(std::string(3, '\0'))},
        {"signature one byte off", DataFile(kExampleRecord, oneByteOff)},
        {"signature not scrambled",
         kSignature + std::string("\x01\x00", 2) + Scrambled(kExampleRecord)},
        {"version 2", DataFile(kExampleRecord, kSignature, std::string("\x02\x00", 2))},
        {"version 256", DataFile(kExampleRecord, kSignature, std::string("\x00\x01", 2))},
        {"version scrambled", Scrambled(kSignature + std::string("\x01\x00", 2) + kExampleRecord)},
    };
    for (const auto& c : cases) {
        COxlinDpData tree;
        EXPECT_EQ(ReadBytes(c.Bytes, tree), 0) << c.Name;
        ExpectEmpty(tree);
    }
    COxlinDpData tree;
    FillExample(tree);
    EXPECT_EQ(tree.ReadDataFromOxdFile((Dir / "missing.Oxd").string().c_str()), 0);
    ExpectEmpty(tree);
    FillExample(tree);
    EXPECT_EQ(tree.ReadDataFromOxdFile(Dir.Path.string().c_str()), 0) << "a directory";
    ExpectEmpty(tree);
}

// Root "r" with the children a ("xy", with an empty child b) and c (empty), plain:
//  0 value length 1 | 2 "r" | 3 count 2 | 5 key 1 "a" size 16 | 11 key 1 "c" size 4 |
// 17 record of a: value length 2, "xy", count 1, key 1 "b" size 4, record of b | 33 record of c
const std::string kBody(
    "\x01\x00r\x02\x00\x01"
    "a\x10\x00\x00\x00\x01"
    "c\x04\x00\x00\x00"
    "\x02\x00xy\x01\x00\x01"
    "b\x04\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00",
    37);

TEST_F(OxlinDpFile, TheDamagedFileFixtureIsSound) {
    COxlinDpData tree;
    ASSERT_EQ(ReadBytes(DataFile(kBody), tree), 1);
    EXPECT_EQ(Record(tree), kBody);
}

TEST_F(OxlinDpFile, EveryTruncationIsRefused) {
    const std::string file = DataFile(kBody);
    for (std::size_t length = 0; length < file.size(); ++length) {
        COxlinDpData tree;
        EXPECT_EQ(ReadBytes(file.substr(0, length), tree), 0) << length << " bytes";
        ExpectEmpty(tree);
    }
}

TEST_F(OxlinDpFile, DamagedCountsAndSizesAreRefused) {
    const struct {
        const char* Name;
        std::size_t Offset;
        std::string Bytes;
    } cases[] = {
        {"negative value length", 0, "\xFF\xFF"},
        {"value longer than the body", 0, "\xFF\x7F"},
        {"negative child count", 3, "\xFF\xFF"},
        {"child count far too high", 3, "\xFF\x7F"},
        {"one child more than entries", 3, std::string("\x03\x00", 2)},
        {"key longer than the body", 5, "\xFF"},
        {"negative child size", 7, "\xFF\xFF\xFF\xFF"},
        {"child size below an empty record", 7, std::string("\x03\x00\x00\x00", 4)},
        {"first child one byte too big", 7, std::string("\x11\x00\x00\x00", 4)},
        {"last child runs past the body", 13, std::string("\x05\x00\x00\x00", 4)},
        {"grandchild runs past its parent", 25, std::string("\x05\x00\x00\x00", 4)},
        {"value runs past its record", 17, std::string("\x10\x00", 2)},
        {"negative count below", 21, "\xFF\xFF"},
    };
    for (const auto& c : cases) {
        std::string body = kBody;
        body.replace(c.Offset, c.Bytes.size(), c.Bytes);
        COxlinDpData tree;
        EXPECT_EQ(ReadBytes(DataFile(body), tree), 0) << c.Name;
        ExpectEmpty(tree);
    }
}

// Whatever a single damaged byte does, the reader stays inside the file and leaves a tree it
// can write again, or an empty one.
TEST_F(OxlinDpFile, AnySingleDamagedByteIsSurvived) {
    const std::string file = DataFile(kBody);
    for (std::size_t at = 0; at < file.size(); ++at) {
        for (const unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF}) {
            std::string damaged = file;
            damaged[at] = static_cast<char>(value);
            COxlinDpData tree;
            if (ReadBytes(damaged, tree) == 1) {
                unsigned char* block = nullptr;
                EXPECT_GT(tree.WriteDataToBuffer(block), 0) << at;
                delete[] block;
            } else {
                ExpectEmpty(tree);
            }
        }
    }
}

TEST_F(OxlinDpFile, NestingIsLimited) {
    COxlinDpData tree;
    EXPECT_EQ(ReadBytes(DataFile(ChainRecord(64)), tree), 1);
    EXPECT_EQ(Record(tree), ChainRecord(64));
    EXPECT_EQ(ReadBytes(DataFile(ChainRecord(65)), tree), 0);
    ExpectEmpty(tree);

    // What the reader refuses is not written either, and the old file stays.
    std::string path = "k";
    for (int i = 1; i < 64; ++i)
        path += "\\k";
    COxlinDpData deep;
    deep.GetSubValueFromPath(1, path.c_str());
    const std::string target = (Dir / "deep.Oxd").string();
    ASSERT_EQ(deep.WriteDataToOxdFile(target.c_str()), 1);
    const std::string written = ReadFile(target);
    // The tree builds no deeper level; one hung on by hand through the public members is not
    // written.
    COxlinDpData* deepest = deep.GetSubValueFromPath(0, path.c_str());
    ASSERT_EQ(deep.GetSubValueFromPath(1, (path + "\\k").c_str()), nullptr);
    deepest->SubKeys.push_back("k");
    deepest->SubValues.push_back(std::make_unique<COxlinDpData>());
    deepest->SubKeyCount = 1;
    EXPECT_EQ(deep.WriteDataToOxdFile(target.c_str()), 0);
    EXPECT_EQ(ReadFile(target), written);
}

// Files whose keys a lookup could not find, or would find twice, or that nest deeper than a tree
// may: one fixture per kind of damage, each a parameter set with a single fault.
class OxlinDpRefusedFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(OxlinDpRefusedFixture, IsRefusedAndLeavesAnEmptyTree) {
    const std::string path = std::string(ZELK_STORAGE_FIXTURES) + "/" + GetParam() + ".Oxd";
    ASSERT_TRUE(fs::exists(path)) << path;
    COxlinDpData tree;
    FillExample(tree);
    EXPECT_EQ(tree.ReadDataFromOxdFile(path.c_str()), 0);
    ExpectEmpty(tree);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OxlinDpRefusedFixture,
                         ::testing::Values("keys_out_of_order", "key_twice", "empty_key",
                                           "key_with_backslash", "key_with_zero_byte", "too_deep",
                                           "truncated", "wrong_signature", "wrong_version"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(OxlinDpSoundFixture, ReadsWhole) {
    const std::string path = std::string(ZELK_STORAGE_FIXTURES) + "/sound.Oxd";
    COxlinDpData tree;
    ASSERT_EQ(tree.ReadDataFromOxdFile(path.c_str()), 1);
    ASSERT_NE(tree.GetSubValueFromPath(0, "set\\1"), nullptr);
    EXPECT_EQ(tree.GetSubValueFromPath(0, "set")->SubKeyCount, 2);
}

// The key entries of a record are checked as they are read, in every node.
TEST_F(OxlinDpFile, KeysThatNoLookupCouldFindAreRefused) {
    // kBody with its keys at offsets 6 ("a"), 12 ("c") and 24 ("b", the grandchild).
    const struct {
        const char* Name;
        std::size_t Offset;
        std::string Bytes;
    } cases[] = {
        {"keys out of order", 6, "d"},
        {"the same key twice", 6, "c"},
        {"a key holding a zero byte", 6, std::string(1, '\0')},
        {"a key holding a backslash", 24, "\\"},
    };
    for (const auto& c : cases) {
        std::string body = kBody;
        body.replace(c.Offset, c.Bytes.size(), c.Bytes);
        COxlinDpData tree;
        EXPECT_EQ(ReadBytes(DataFile(body), tree), 0) << c.Name;
        ExpectEmpty(tree);
    }
}

#if !defined(_WIN32)  // drive folders below the data home
TEST_F(OxlinDpFile, SuitePathIsMappedToTheHost) {
    ScopedEnv dataHome("XDG_DATA_HOME", Dir.Path.string());
    fs::create_directories(Dir / "oxlinix/drive_c/Olx30");
    COxlinDpData example;
    FillExample(example);
    ASSERT_EQ(example.WriteDataToOxdFile("C:\\Olx30\\ZELK.Oxd"), 1);
    EXPECT_EQ(ReadFile(Dir / "oxlinix/drive_c/Olx30/ZELK.Oxd").size(), 39u);
    COxlinDpData read;
    EXPECT_EQ(read.ReadDataFromOxdFile("C:\\Olx30\\ZELK.Oxd"), 1);
    ExpectSameTree(read, example);
}
#endif

#if defined(_WIN32)
// The tree's file operations take the suite's names in the user's code page.
TEST_F(OxlinDpFile, SuitePathInTheUsersCodePageNamesTheFile) {
    fs::create_directories(Dir / "设计");
    const std::string suitePath = zelk::Utf8ToCodePage((Dir / "设计").string() + "\\ZELK.Oxd");
    ASSERT_NE(suitePath.find("\xC9\xE8\xBC\xC6"), std::string::npos) << "code page 936";
    COxlinDpData example;
    FillExample(example);
    ASSERT_EQ(example.WriteDataToOxdFile(suitePath.c_str()), 1);
    EXPECT_EQ(ReadFile(Dir / "设计" / "ZELK.Oxd").size(), 39u);
    COxlinDpData read;
    EXPECT_EQ(read.ReadDataFromOxdFile(suitePath.c_str()), 1);
    ExpectSameTree(read, example);
}
#endif

// The temporary file beside the target must itself have a name the file system can hold.
TEST_F(OxlinDpFile, FilesWithLongNamesAreReplaced) {
    for (const std::string& name :
         {std::string(244, 'n'), std::string(245, 'n'), std::string(255, 'n'),
          std::string(252, 'n') + "设", std::string(251, 'n') + ".Oxd"}) {
        const std::string target = zelk::Utf8ToCodePage((Dir / name).string());
        COxlinDpData example;
        FillExample(example);
        ASSERT_EQ(example.WriteDataToOxdFile(target.c_str()), 1) << name.size() << " bytes, new";
        SetBytes(example, "2", "second");
        ASSERT_EQ(example.WriteDataToOxdFile(target.c_str()), 1) << name.size() << " bytes, again";
        COxlinDpData read;
        ASSERT_EQ(read.ReadDataFromOxdFile(target.c_str()), 1);
        ExpectSameTree(read, example);
        EXPECT_EQ(FileNamesIn(Dir.Path), std::vector<std::string>{name}) << "no temporary left";
        fs::remove(Dir / name);
    }
}

#if !defined(_WIN32)  // file modes and symbolic links
TEST_F(OxlinDpFile, ReplacingKeepsModeAndLinks) {
    COxlinDpData example;
    FillExample(example);
    const fs::path real = Dir / "real.Oxd";
    WriteFile(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, Dir / "link.Oxd");
    ASSERT_EQ(example.WriteDataToOxdFile((Dir / "link.Oxd").string().c_str()), 1);
    EXPECT_TRUE(fs::is_symlink(Dir / "link.Oxd"));
    EXPECT_EQ(ReadFile(real).size(), 39u);
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// A write that cannot be completed leaves the previous file byte for byte and no temporary.
class OxlinDpFailedWrite : public OxlinDpFile {
protected:
    void SetUp() override {
        COxlinDpData old;
        FillExample(old);
        ASSERT_EQ(old.WriteDataToOxdFile(Target().c_str()), 1);
        OldBytes = ReadFile(Target());
        FillSample(Bigger);
    }

    void ExpectOldFileWhole() {
        EXPECT_EQ(ReadFile(Target()), OldBytes);
        EXPECT_EQ(FileNamesIn(Dir.Path), std::vector<std::string>{"ZELK.Oxd"});
    }

    std::string Target() const { return (Dir / "ZELK.Oxd").string(); }

    std::string OldBytes;
    COxlinDpData Bigger;
};

#if !defined(_WIN32)  // file-size limits of a process
// The file system is full as far as this process is concerned: a file-size limit makes every
// write beyond 100 bytes fail, also for root.
TEST_F(OxlinDpFailedWrite, FullFileSystem) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int16_t result = Bigger.WriteDataToOxdFile(Target().c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    ExpectOldFileWhole();
    EXPECT_EQ(Bigger.WriteDataToOxdFile(Target().c_str()), 1) << "the limit was the only obstacle";
}
#endif

TEST_F(OxlinDpFailedWrite, TargetCannotBeReplaced) {
    fs::create_directory(Dir / "ZELK.Oxd.dir");
    EXPECT_EQ(Bigger.WriteDataToOxdFile((Dir / "ZELK.Oxd.dir").string().c_str()), 0);
    EXPECT_TRUE(fs::is_directory(Dir / "ZELK.Oxd.dir"));
    fs::remove(Dir / "ZELK.Oxd.dir");
    ExpectOldFileWhole();
}

TEST_F(OxlinDpFailedWrite, FileCannotBeCreated) {
    EXPECT_EQ(Bigger.WriteDataToOxdFile((Dir / "missing/ZELK.Oxd").string().c_str()), 0);
    EXPECT_EQ(Bigger.WriteDataToOxdFile((Dir / "ZELK.Oxd/inside.Oxd").string().c_str()), 0);
    EXPECT_EQ(Bigger.WriteDataToOxdFile(nullptr), 0);
    ExpectOldFileWhole();
}

}  // namespace
