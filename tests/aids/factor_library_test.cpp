/*
 * Checks a text library of entries made of a name, a demand factor and a power factor: how one
 * line splits into three texts, how a factor text becomes a number, and how whole files are read
 * and written as GBK bytes. The first tests work on strings in memory, while those that touch the
 * disk mostly make their own scratch directory. Failures are checked twice, first as kind, step
 * and errno, then as the worded message. Messages are mostly built for a fixed path such as
 * /x/Xyglsj.dat, so the expected wording doesn't depend on where the scratch directory lies.
 */
#include "aids/factor_library.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/gbk_codec.h"
#include "tests/support/child_process.h"
#if !defined(_WIN32)
#include "tests/support/file_size_limit.h"
#endif
#include "tests/support/scratch_files.h"

namespace zelk {
// Failure messages name the texts.
void PrintTo(const FactorEntry& e, std::ostream* os) {
    *os << '{' << e.Name << " | " << e.KxText << " | " << e.CosPhiText << '}';
}
}  // namespace zelk

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::FactorEntry;
using zelk::LibraryFileError;

// Turns a UTF-8 literal of this source into the GBK bytes a library file holds. A character GBK
// lacks fails the test without stopping it, so deliberately bad bytes have to be appended after
// the call, not passed through it.
std::string Gbk(const std::string& utf8) {
    const zelk::GbkResult gbk = zelk::Utf8ToGbk(utf8);
    EXPECT_FALSE(gbk.Fault);
    return gbk.Text;
}

struct SplitCase {
    // Becomes the last part of the test's name, so it must be unique within its table and made of
    // ASCII letters, digits and underscores, as GoogleTest demands. The same holds for the other
    // case tables below.
    const char* name;
    const char* line;
    FactorEntry entry;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class LineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, GivesTheThreeTexts) {
    EXPECT_EQ(zelk::SplitFactorLine(GetParam().line), GetParam().entry);
}

// Fields end at a space, and a tab counts as blank only at the start of a field or the end of the
// line. So "冷冻机\t 0.85-0.9 \t0.8" keeps the tab in the name but drops the one before 0.8. With too
// few words the last one is the power factor: "交流电梯 0.5" gives an empty demand factor, and "0.8"
// alone leaves the name empty too. Past the second field the rest of the line is kept whole, inner
// spaces included.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineSplitting,
    ::testing::Values(
        SplitCase{
            "AsTheDialogWritesIt", "电焊机组    0.3-0.4    0.50", {"电焊机组", "0.3-0.4", "0.50"}},
        SplitCase{"SingleSpaces", "电焊机组 0.3-0.4 0.50", {"电焊机组", "0.3-0.4", "0.50"}},
        SplitCase{"BlanksAroundTheLine",
                  "  \t电焊机组  0.3-0.4     0.50 \t ",
                  {"电焊机组", "0.3-0.4", "0.50"}},
        SplitCase{"TabBeforeTheFirstSpaceStaysInTheName",
                  "冷冻机\t 0.85-0.9 \t0.8",
                  {"冷冻机\t", "0.85-0.9", "0.8"}},
        SplitCase{"PowerFactorKeepsItsSpaces", "a 0.5 0.8 und mehr", {"a", "0.5", "0.8 und mehr"}},
        SplitCase{"EmptyDemandFactorWrittenWithEightSpaces",
                  "交流电梯        0.5",
                  {"交流电梯", "", "0.5"}},
        SplitCase{"TwoWordsGiveNoDemandFactor", "交流电梯 0.5", {"交流电梯", "", "0.5"}},
        SplitCase{"OneWordIsThePowerFactor", "0.8", {"", "", "0.8"}},
        SplitCase{"EmptyLine", "", {"", "", ""}}, SplitCase{"BlankLine", " \t ", {"", "", ""}},
        SplitCase{"TabAloneDoesNotSplit", "a\tb", {"", "", "a\tb"}},
        SplitCase{
            "FullWidthSpaceIsPartOfTheName", "分体　空调 0.6 0.8", {"分体　空调", "0.6", "0.8"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FactorCase {
    const char* name;
    const char* text;
    std::optional<double> kx;  // none: the text stands for no demand factor
};

class DemandFactorText : public ::testing::TestWithParam<FactorCase> {};

// A range stands for its mean, in either order: "0.3-0.4" and "0.4-0.3" both give (0.3 + 0.4) / 2
// = 0.35. The limit of one applies to the ends and not to the mean, so "0.5-1.2" is refused
// although its mean would be 0.85. Zero and one themselves are accepted.
TEST_P(DemandFactorText, StandsForItsValueOrForNone) {
    const std::optional<double> kx = zelk::DemandFactorOf(GetParam().text);
    // Has to be an ASSERT: if one side had a value and the other had none, the comparison below
    // would dereference an empty optional.
    ASSERT_EQ(kx.has_value(), GetParam().kx.has_value()) << GetParam().text;
    if (kx) {
        EXPECT_DOUBLE_EQ(*kx, *GetParam().kx);
    }
}

// Handbooks print ranges with a tilde or a dash as often as with a hyphen.
INSTANTIATE_TEST_SUITE_P(
    Texts, DemandFactorText,
    ::testing::Values(FactorCase{"RangeGivesItsMean", "0.3-0.4", 0.35},
                      FactorCase{"AnotherRange", "0.6-0.7", 0.65},
                      FactorCase{"RangeWithTilde", "0.3~0.4", 0.35},
                      FactorCase{"RangeWithFullWidthTilde", "0.3～0.4", 0.35},
                      FactorCase{"RangeWithEnDash", "0.3–0.4", 0.35},
                      FactorCase{"RangeWithEmDash", "0.3—0.4", 0.35},
                      FactorCase{"RangeWithFullWidthHyphen", "0.3－0.4", 0.35},
                      FactorCase{"RangeHighToLow", "0.4-0.3", 0.35},
                      FactorCase{"BlanksBeforeEachNumber", " 0.5- 0.7", 0.6},
                      FactorCase{"Number", "0.75", 0.75}, FactorCase{"One", "1", 1},
                      FactorCase{"Zero", "0", 0}, FactorCase{"Exponent", "3e-1", 0.3},
                      FactorCase{"PercentIsRefused", "35%", std::nullopt},
                      FactorCase{"DecimalCommaIsRefused", "0,35", std::nullopt},
                      FactorCase{"FullWidthDigitsAreRefused", "０.３５", std::nullopt},
                      FactorCase{"OpenRangeIsRefused", "0.3-", std::nullopt},
                      FactorCase{"LeadingHyphenIsRefused", "-0.5", std::nullopt},
                      FactorCase{"LeadingTildeIsRefused", "~0.4", std::nullopt},
                      FactorCase{"EmptyIsRefused", "", std::nullopt},
                      FactorCase{"WordsBeforeAreRefused", "约0.5", std::nullopt},
                      FactorCase{"WordsAfterAreRefused", "0.8左右", std::nullopt},
                      FactorCase{"ThreeNumbersAreRefused", "0.2-0.4-0.9", std::nullopt},
                      FactorCase{"AboveOneIsRefused", "1.5", std::nullopt},
                      FactorCase{"RangeEndAboveOneIsRefused", "0.5-1.2", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DemandFactorMessage, NamesTheTextAndWhatIsTaken) {
    const std::string message = zelk::DemandFactorMessage("35%");
    EXPECT_NE(message.find("“35%”"), std::string::npos) << message;
    EXPECT_NE(message.find("0.3-0.4"), std::string::npos) << message;
    // rfind with position 0 can match at the start alone, so this means "begins with". An empty
    // text gets a request to fill in the factor instead of a quotation of nothing.
    EXPECT_EQ(zelk::DemandFactorMessage("").rfind("请填入需用系数", 0), 0u);
}

// One input mixes both line endings and leaves the last line without one. The blank line in the
// middle still yields an entry of three empty texts, so entry positions keep matching line
// positions.
TEST(FactorLibraryFile, LinesEndWithCrLfOrLfAlone) {
    const zelk::FactorLibrary library = zelk::ParseFactorLibrary(
        Gbk("电焊机组    0.3-0.4    0.50\r\n冷冻机 0.85-0.9 0.8\n\r\n卷扬机 0.3 0.7"));
    ASSERT_FALSE(library.Error);
    EXPECT_EQ(library.Entries, (std::vector<FactorEntry>{{"电焊机组", "0.3-0.4", "0.50"},
                                                         {"冷冻机", "0.85-0.9", "0.8"},
                                                         {"", "", ""},
                                                         {"卷扬机", "0.3", "0.7"}}));
}

// A line ending closes a line and doesn't open another. Hence no bytes give no entries, while a
// lone CR LF gives one empty entry and not two.
TEST(FactorLibraryFile, EmptyFileHasNoEntries) {
    const zelk::FactorLibrary library = zelk::ParseFactorLibrary("");
    EXPECT_FALSE(library.Error);
    EXPECT_TRUE(library.Entries.empty());
    EXPECT_EQ(zelk::ParseFactorLibrary("\r\n").Entries.size(), 1u) << "one empty line";
}

// 0xFF can't begin a GBK character, so the third line is undecodable. The two good lines before it
// are dropped as well: a fault leaves the entry list empty rather than partly filled. Lines are
// counted from one.
TEST(FactorLibraryFile, BytesThatAreNoGbkNameTheirLine) {
    const zelk::FactorLibrary library = zelk::ParseFactorLibrary(
        Gbk("冷冻机 0.85-0.9 0.8\r\n卷扬机 0.3 0.7\r\n") + "\xFF\xFF 1 1\r\n");
    EXPECT_TRUE(library.Entries.empty());
    EXPECT_EQ(library.Error.What, zelk::LibraryFileFaultKind::NotText);
    EXPECT_EQ(library.Error.Line, 3u);
    EXPECT_EQ(zelk::LibraryFileMessage(library.Error, "/x/Xyglsj.dat"),
              "无法读取 /x/Xyglsj.dat：第3行含有不是 GBK 编码的字节。");
}

TEST(FactorLibraryFile, WritesFourSpacesBetweenFieldsAndCrLf) {
    const zelk::LibraryBytes bytes =
        zelk::FormatFactorLibrary({{"电焊机组", "0.3-0.4", "0.50"}, {"交流电梯", "", "0.80"}});
    ASSERT_FALSE(bytes.Error);
    // The empty demand factor still gets both of its separators, so eight spaces stand between
    // name and power factor. SplitFactorLine reads such a line back with an empty middle field.
    EXPECT_EQ(bytes.Bytes, Gbk("电焊机组    0.3-0.4    0.50\r\n交流电梯        0.80\r\n"));
    EXPECT_EQ(zelk::FormatFactorLibrary({}).Bytes, "");
}

// Covers the entries most likely to shift on the way through the file. One with a power factor
// alone comes back right because a single word is read as the power factor, and an empty entry
// comes back from a blank line. Spaces in "0.8 und mehr" survive because the last field takes the
// rest of the line; in a name they would split it.
TEST(FactorLibraryFile, WhatIsWrittenReadsBackAlike) {
    const std::vector<FactorEntry> entries = {{"电焊机组", "0.3-0.4", "0.50"},
                                              {"交流电梯", "", "0.80"},
                                              {"", "", "0.8"},
                                              {"", "", ""},
                                              {"a", "0.5", "0.8 und mehr"}};
    const zelk::FactorLibrary back =
        zelk::ParseFactorLibrary(zelk::FormatFactorLibrary(entries).Bytes);
    EXPECT_EQ(back.Entries, entries);
}

TEST(FactorLibraryFile, CharacterThatGbkCannotHoldIsNotWritten) {
    ScratchDir dir;
    // The old content is there to show that the refused write leaves the existing file untouched,
    // not emptied or half replaced.
    WriteFile(dir / "Xyglsj.dat", "old\r\n");
    const LibraryFileError error =
        zelk::WriteFactorLibrary(dir / "Xyglsj.dat", {{"泵😀", "0.5", "0.80"}});
    EXPECT_EQ(error.What, zelk::LibraryFileFaultKind::NotGbk);
    // The message names the single character that can't be stored, not the whole name 泵😀, of which
    // the first character does fit in GBK.
    EXPECT_EQ(zelk::LibraryFileMessage(error, "/x/Xyglsj.dat"),
              "无法写入 /x/Xyglsj.dat：字符“😀”无法以 GBK 编码保存。");
    EXPECT_EQ(ReadFile(dir / "Xyglsj.dat"), "old\r\n");
}

struct SpaceCase {
    const char* name;
    const char* text;
    bool survives;
};

class EnteredText : public ::testing::TestWithParam<SpaceCase> {};

// SurvivesLibraryFile tells whether a text would come back from the file unchanged. "分体 空调" as a
// name would be split, with 空调 read as the demand factor, and blanks at the ends would be trimmed
// away. The full-width space is an ordinary character to the splitter, so it passes.
TEST_P(EnteredText, SurvivesTheFileOnlyWithoutAsciiWhiteSpace) {
    EXPECT_EQ(zelk::SurvivesLibraryFile(GetParam().text), GetParam().survives);
}

INSTANTIATE_TEST_SUITE_P(Texts, EnteredText,
                         ::testing::Values(SpaceCase{"PlainName", "分体空调(4至10台)", true},
                                           SpaceCase{"Empty", "", true},
                                           SpaceCase{"FullWidthSpace", "分体　空调", true},
                                           SpaceCase{"SpaceInside", "分体 空调", false},
                                           SpaceCase{"LeadingSpace", " 0.5", false},
                                           SpaceCase{"TrailingTab", "0.5\t", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FactorLibraryFile, ReadsAndReplacesTheFile) {
    ScratchDir dir;
    const fs::path path = dir / "Xyglsj.dat";
    WriteFile(path, Gbk("电焊机组    0.3-0.4    0.50\r\n"));
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(path);
    ASSERT_FALSE(library.Error);
    EXPECT_EQ(library.Entries, (std::vector<FactorEntry>{{"电焊机组", "0.3-0.4", "0.50"}}));

    EXPECT_FALSE(
        zelk::WriteFactorLibrary(path, {{"冷冻机", "0.85-0.9", "0.80"}, {"卷扬机", "0.3", "0.7"}}));
    // Exact bytes are compared, which also proves that nothing of the earlier content is left
    // over.
    EXPECT_EQ(ReadFile(path), Gbk("冷冻机    0.85-0.9    0.80\r\n卷扬机    0.3    0.7\r\n"));
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{"Xyglsj.dat"})
        << "no temporary file left";
}

TEST(FactorLibraryFile, MissingFileIsNamedInTheMessage) {
    ScratchDir dir;
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(dir / "Xyglsj.dat");
    EXPECT_EQ(library.Error.What, zelk::LibraryFileFaultKind::Unreadable);
    // Step and errno are kept apart from the kind because the wording depends on the cause: ENOENT
    // gives "not found" where another errno gives a different sentence.
    EXPECT_EQ(library.Error.Step, zelk::FileStep::Open);
    EXPECT_EQ(library.Error.Errno, ENOENT);
    EXPECT_EQ(zelk::LibraryFileMessage(library.Error, "/x/Xyglsj.dat"), "没有找到 /x/Xyglsj.dat。");
}

// Systems differ in whether opening a directory fails or the first read from it does, so the test
// holds the worded message and leaves step and errno open.
TEST(FactorLibraryFile, DirectoryInPlaceOfTheFileCannotBeRead) {
    ScratchDir dir;
    fs::create_directory(dir / "Xyglsj.dat");
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(dir / "Xyglsj.dat");
    EXPECT_TRUE(library.Error);
    EXPECT_EQ(zelk::LibraryFileMessage(library.Error, "/x/Xyglsj.dat"), "拒绝访问 /x/Xyglsj.dat。");
}

#if !defined(_WIN32)  // file-size limits of a process
TEST(FactorLibraryFile, FailedWriteKeepsTheOldFile) {
    ScratchDir dir;
    const fs::path path = dir / "Xyglsj.dat";
    const std::string old = Gbk("电焊机组    0.3-0.4    0.50\r\n");
    WriteFile(path, old);
    // Declared outside the block so that the result outlives the limit, which must be gone before
    // the checks below.
    LibraryFileError error;
    {
        // The two new lines come to 28 + 22 = 50 bytes in GBK, so a limit of 16 breaks the write
        // after the open has succeeded. That is why the step expected below is Write and not Open.
        zelk::test::FileSizeLimit limit(16);
        error = zelk::WriteFactorLibrary(
            path, {{"冷冻机", "0.85-0.9", "0.80"}, {"卷扬机", "0.3", "0.7"}});
    }
    EXPECT_EQ(error.What, zelk::LibraryFileFaultKind::Unwritable);
    EXPECT_EQ(error.Step, zelk::FileStep::Write);
    EXPECT_EQ(error.Errno, EFBIG);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(storage_test::FileNamesIn(dir.Path), std::vector<std::string>{"Xyglsj.dat"});
}
#endif

TEST(FactorLibraryFile, WriteIntoAMissingFolderSaysSo) {
    ScratchDir dir;
    const LibraryFileError error =
        zelk::WriteFactorLibrary(dir / "Zaruza/Xyglsj.dat", {{"a", "1", "1"}});
    EXPECT_EQ(error.What, zelk::LibraryFileFaultKind::Unwritable);
    EXPECT_EQ(error.Step, zelk::FileStep::Open) << "no file could be made beside it";
    // The same sentence as for a missing library: a missing folder also ends in ENOENT, and the
    // message doesn't tell the two apart.
    EXPECT_EQ(zelk::LibraryFileMessage(error, "/x/Xyglsj.dat"), "没有找到 /x/Xyglsj.dat。");
}

#if !defined(_WIN32)  // file modes that bind the user
// Whether the library is replaced follows the user's own rights on the file and on its folder
// (the test runs as an unprivileged user, also under root): a file the user may not write stays
// and the write says so, though a rename would ignore its mode; a writable file in a folder that
// takes no new files from the user (a shared installation) is written in place.
struct RightsCase {
    const char* Name;
    fs::perms Folder;
    fs::perms File;
    bool Written;  // else refused with EACCES at the open
};

constexpr fs::perms kAll = fs::perms::all;
constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadWrite =
    kReadOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
// Read and search without write: a file inside can still be reached and opened, but no entry can
// be added, renamed or removed.
constexpr fs::perms kNoNewFiles =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// The outcome follows the file's mode in all four combinations. The folder's mode decides just the
// way of writing, by replacement or in place.
const RightsCase kRightsCases[] = {
    {"WritableFileInAWritableFolderIsReplaced", kAll, kReadWrite, true},
    {"ReadOnlyFileInAWritableFolderStays", kAll, kReadOnly, false},
    {"WritableFileInAReadOnlyFolderIsWrittenInPlace", kNoNewFiles, kReadWrite, true},
    {"ReadOnlyFileInAReadOnlyFolderStays", kNoNewFiles, kReadOnly, false},
};

void PrintTo(const RightsCase& rights, std::ostream* os) {
    *os << rights.Name;
}

class LibraryRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(LibraryRights, DecideWhetherTheLibraryIsWritten) {
    ScratchDir dir;
    fs::permissions(dir.Path, kNoNewFiles);
    const fs::path folder = dir / "Zaruza";
    fs::create_directory(folder);
    const fs::path path = folder / "Xyglsj.dat";
    const std::string old = Gbk("电焊机组    0.3-0.4    0.50\r\n");
    const std::vector<FactorEntry> entries = {{"冷冻机", "0.85-0.9", "0.80"}};
    WriteFile(path, old);
    // The modes are narrowed after the old content is in place, since a read-only file would turn
    // away an ordinary user's write.
    fs::permissions(path, GetParam().File);
    fs::permissions(folder, GetParam().Folder);
    // The child answers with a number that the parent then checks: 0 for written, 1 for refused in
    // the expected way, and 2 for another error or another wording. This keeps a wrong refusal
    // from passing as the right one.
    const int result = zelk::test::RunInChild(
        [&] {
            const LibraryFileError error = zelk::WriteFactorLibrary(path, entries);
            if (!error)
                return 0;
            const bool refused = error.What == zelk::LibraryFileFaultKind::Unwritable &&
                                 error.Step == zelk::FileStep::Open && error.Errno == EACCES;
            return refused && zelk::LibraryFileMessage(error, "/x/Xyglsj.dat") ==
                                  "拒绝访问 /x/Xyglsj.dat。"
                       ? 1
                       : 2;
        },
        zelk::test::ChildUser::Unprivileged);
    // Rights are widened again before the ASSERT below, which leaves the test at once on failure.
    // Otherwise a folder could stay behind from which an ordinary user can't remove the file.
    fs::permissions(folder, kAll);
    fs::permissions(path, kReadWrite);
    ASSERT_NE(result, zelk::test::kCouldNotChangeUser) << "cannot run as an unprivileged user";
    if (GetParam().Written) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(zelk::ReadFactorLibrary(path).Entries, entries);
    } else {
        EXPECT_EQ(result, 1) << "not refused with the file-error message";
        EXPECT_EQ(ReadFile(path), old);
    }
    // Holds for both outcomes: neither a refusal nor a write in place may leave a temporary file
    // beside the library.
    EXPECT_EQ(storage_test::FileNamesIn(folder), std::vector<std::string>{"Xyglsj.dat"});
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryRights, ::testing::ValuesIn(kRightsCases),
                         [](const ::testing::TestParamInfo<RightsCase>& info) {
                             return std::string(info.param.Name);
                         });
#endif

#if !defined(_WIN32)  // FIFOs
// A pipe at the library's place would keep the open waiting for a writer for ever (the window
// frozen); it is refused at once as no library. The read runs in a child that a time limit ends.
TEST(FactorLibraryFile, APipeIsRefusedWithoutWaiting) {
    ScratchDir dir;
    const fs::path path = dir / "Xyglsj.dat";
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const int result = zelk::test::RunInChild(
        [&] {
            const zelk::FactorLibrary library = zelk::ReadFactorLibrary(path);
            // Three things must hold at once: the kind is NotAFile, no entries came back, and the
            // message calls the file damaged or no library. The child returns 1 if one of them
            // fails.
            return library.Error.What == zelk::LibraryFileFaultKind::NotAFile &&
                           library.Entries.empty() &&
                           zelk::LibraryFileMessage(library.Error, "/x/Xyglsj.dat") ==
                               "无法读取 /x/Xyglsj.dat：它已损坏，或不是需用系数库文件。"
                       ? 0
                       : 1;
        },
        zelk::test::ChildUser::Same, 5);
    // Checked apart from the result below so that a read stuck on the pipe is reported as such and
    // not as a wrong error.
    EXPECT_NE(result, zelk::test::kChildDidNotEnd) << "the read waits on the pipe";
    EXPECT_EQ(result, 0);
}
#endif

// A device is no library either, even one that reads as empty.
TEST(FactorLibraryFile, ADeviceIsRefused) {
    // The null device opens and reads as zero bytes, which as content would be a valid library
    // without entries. The refusal therefore has to come from the kind of file, not from what it
    // holds.
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(storage_test::kNullDevice);
    EXPECT_EQ(library.Error.What, zelk::LibraryFileFaultKind::NotAFile);
    EXPECT_NE(library.Error.Reason(), "");
}

struct CauseCase {
    const char* name;
    int error;
    const char* message;
};

class FileErrorCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FileErrorCause, IsWordedAsTheFileErrorMessages) {
    // The error is built by hand, so causes that are hard to bring about, such as a full disk, are
    // covered without touching one. Kind and step stay fixed, which leaves errno as the sole
    // source of the differences in wording.
    const LibraryFileError error = LibraryFileError::OfFile(
        zelk::LibraryFileFaultKind::Unwritable, zelk::FileStep::Write, GetParam().error);
    EXPECT_EQ(zelk::LibraryFileMessage(error, "C:\\Olx30\\Zaruza\\Xyglsj.dat"), GetParam().message);
}

// EACCES and EROFS share one sentence, ENOTDIR has its own apart from ENOENT, and EIO stands for
// causes without a sentence of their own.
INSTANTIATE_TEST_SUITE_P(
    Causes, FileErrorCause,
    ::testing::Values(
        CauseCase{"NotFound", ENOENT, "没有找到 C:\\Olx30\\Zaruza\\Xyglsj.dat。"},
        CauseCase{"NoDirectory", ENOTDIR, "C:\\Olx30\\Zaruza\\Xyglsj.dat 的路径无效。"},
        CauseCase{"AccessDenied", EACCES, "拒绝访问 C:\\Olx30\\Zaruza\\Xyglsj.dat。"},
        CauseCase{"ReadOnlyDisk", EROFS, "拒绝访问 C:\\Olx30\\Zaruza\\Xyglsj.dat。"},
        CauseCase{"DiskFull", ENOSPC, "写入 C:\\Olx30\\Zaruza\\Xyglsj.dat 时磁盘已满。"},
        CauseCase{"Other", EIO, "访问 C:\\Olx30\\Zaruza\\Xyglsj.dat 时出现意外错误。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FactorLibraryFile, LivesInTheSystemDirectory) {
    storage_test::ScratchInstall dir;
    dir.NameDirectories(dir / "Olx30");
    // Paths are compared as strings, so separators matter: make_preferred turns the slashes into
    // backslashes on Windows and changes nothing elsewhere.
    EXPECT_EQ(zelk::FactorLibraryPath(),
              (dir / "Olx30/Zaruza/Xyglsj.dat").make_preferred().string());
}

}  // namespace
