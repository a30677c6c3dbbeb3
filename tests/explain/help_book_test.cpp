/*
 * Checks how help markup is split into numbered topics and how files on disk become a help book or
 * an explanation page, or are refused. The string tests hand markup straight to ParseHelpBook; the
 * file tests first write into a ScratchDir and then go through ReadHelpBook, ReadPageFile or
 * ReadExplanationPage. Those readers report a refusal in an Error that carries a kind, the step
 * that failed and an errno, and PageFileMessage turns that with the path into the sentence a user
 * sees. Two tests share kBook, so a heading added there changes the counts and indexes they
 * expect.
 */
#include "explain/help_book.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "explain/page_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ScratchDir;
using storage_test::WriteFile;

// The headings vary on purpose: upper and lower case tags, ids in double quotes, single quotes and
// none, markup and a line end inside a title, a heading without an id, a tag that only begins like
// h1, and a number used twice.
const char* const kBook =
    "<!DOCTYPE html>\n<HTML><head><meta charset=\"utf-8\"><title>负荷计算 &amp; 帮助</title>\n"
    "<style>h1 { color: navy; }</style><style>p { margin: 0; }</style></head>\n"
    "<body class=\"book\">\n"
    "<h1 id=\"900\">概述</h1><p>总览</p>\n"
    "<H1 ID=906 class=\"t\">如何<b>使用</b>\n程序</H1><p>先输入</p>\n"
    "<h1>没有编号的标题</h1><p>仍属 906</p><h1x>不是标题</h1x>\n"
    "<h1 id='907'>公式</h1><p>Pjs = Kx·Ps</p>\n"
    "<h1 id=\"906\">重复的编号</h1>\n"
    "</body></html>\n";

TEST(HelpBook, TopicsRunFromTheirNumberedHeadingToTheNext) {
    const zelk::HelpBook book = zelk::ParseHelpBook(kBook);
    EXPECT_EQ(book.Title, "负荷计算 & 帮助");
    // Both style elements are kept in their order, and a line end follows each.
    EXPECT_EQ(book.Style, "h1 { color: navy; }\np { margin: 0; }\n");
    // Six tags look like headings but four start a topic: 900, 906, 907 and the second 906. The h1
    // without an id and the h1x stay inside the first 906.
    ASSERT_EQ(book.Topics.size(), 4u);
    EXPECT_EQ(book.Topics[0].Number, 900);
    EXPECT_EQ(book.Topics[0].Title, "概述");
    EXPECT_EQ(book.Topics[1].Title, "如何使用 程序") << "markup dropped, white space collapsed";
    const zelk::HelpTopic* use = book.Find(906);
    ASSERT_NE(use, nullptr);
    // Addresses are compared because the last topic has the number 906 too, so comparing numbers
    // could not tell which one was found. The pointer leads into book.Topics and is good only as
    // long as book is.
    EXPECT_EQ(use, &book.Topics[1]) << "a number that comes twice names its first topic";
    EXPECT_NE(use->Html.find("仍属 906"), std::string::npos) << "an unnumbered heading stays";
    EXPECT_NE(use->Html.find("不是标题"), std::string::npos);
    EXPECT_EQ(use->Html.find("公式"), std::string::npos);
    // A topic's Html includes its own heading as written, and it runs up to the next numbered
    // heading, line end included.
    EXPECT_EQ(book.Find(907)->Html, "<h1 id='907'>公式</h1><p>Pjs = Kx·Ps</p>\n");
    EXPECT_EQ(book.Find(1), nullptr);
}

TEST(HelpBook, PagesCarryTheBookStyleAndTheContentsLinkEveryTopic) {
    const zelk::HelpBook book = zelk::ParseHelpBook(kBook);
    const std::string page = book.TopicPage(*book.Find(907));
    EXPECT_NE(page.find("<style>h1 { color: navy; }"), std::string::npos);
    EXPECT_NE(page.find("Pjs = Kx·Ps"), std::string::npos);
    const std::string contents = book.ContentsPage();
    EXPECT_NE(contents.find("<a href=\"#900\">概述</a>"), std::string::npos) << contents;
    EXPECT_NE(contents.find("<a href=\"#907\">公式</a>"), std::string::npos);
    EXPECT_NE(contents.find("负荷计算 &amp; 帮助"), std::string::npos) << "the title escaped again";
}

TEST(HelpBook, NoBodyNoHeadingsNoTopics) {
    EXPECT_TRUE(zelk::ParseHelpBook("").Topics.empty());
    // 12345678901 is more than a 32-bit int can hold. The heading then counts as unnumbered and
    // starts no topic, instead of getting a wrapped number.
    EXPECT_TRUE(zelk::ParseHelpBook("<h1 id=\"12345678901\">too long</h1>").Topics.empty());
    EXPECT_TRUE(zelk::ParseHelpBook("<h1 id=\"906\"").Topics.empty()) << "a cut-off tag";
    // Neither html nor body tags are needed, and the last topic runs to the end of the text.
    const zelk::HelpBook bare = zelk::ParseHelpBook("<h1 id=906>A</h1>text");
    ASSERT_EQ(bare.Topics.size(), 1u);
    EXPECT_EQ(bare.Topics[0].Html, "<h1 id=906>A</h1>text");
}

TEST(HelpBook, FileInGbkIsDecodedByItsMeta) {
    ScratchDir dir;
    // "<meta charset=gbk><h1 id=906>帮助</h1>" with 帮助 in GBK.
    WriteFile(dir / "gbk.Hlp", "<meta charset=gbk><h1 id=906>\xB0\xEF\xD6\xFA</h1>");
    const zelk::HelpBookFile gbk = zelk::ReadHelpBook(dir / "gbk.Hlp");
    ASSERT_FALSE(gbk.Error);
    ASSERT_NE(gbk.Book.Find(906), nullptr);
    EXPECT_EQ(gbk.Book.Find(906)->Title, "帮助");

    // This file names no charset but starts with the UTF-8 byte order mark. The exact title shows
    // that the text was read as UTF-8.
    WriteFile(dir / "utf8.Hlp", "\xEF\xBB\xBF<h1 id=906>帮助</h1>");
    EXPECT_EQ(zelk::ReadHelpBook(dir / "utf8.Hlp").Book.Find(906)->Title, "帮助");

    // 0x81 is followed by '<' (0x3C), but a GBK trail byte starts at 0x40, so the pair decodes to
    // nothing and the whole file is refused.
    WriteFile(dir / "bad.Hlp", "<meta charset=\"GB2312\"><h1 id=906>\x81</h1>");
    EXPECT_EQ(zelk::ReadHelpBook(dir / "bad.Hlp").Error.What, zelk::PageFileFaultKind::NotText);
}

// Name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct MessageCase {
    const char* Name;
    zelk::PageFileError Error;
    const char* Message;
};

class PageFileMessages : public testing::TestWithParam<MessageCase> {};

// The message is made from the error and the path alone, so the file need not exist.
TEST_P(PageFileMessages, NameTheFile) {
    EXPECT_EQ(zelk::PageFileMessage(GetParam().Error, "/s/Image/Rljs.RTF"), GetParam().Message);
}

using Kind = zelk::PageFileFaultKind;
using zelk::FileStep;
// For Unreadable the errno picks the wording: ENOENT and ENOTDIR both say the file was not found,
// EACCES says access was refused, and EIO gets the general sentence. The other kinds have wordings
// of their own and need no errno.
INSTANTIATE_TEST_SUITE_P(
    Errors, PageFileMessages,
    testing::Values(
        MessageCase{"Missing", zelk::PageFileError::Of(Kind::Unreadable, FileStep::Open, ENOENT),
                    "没有找到 /s/Image/Rljs.RTF。"},
        MessageCase{"MissingFolder",
                    zelk::PageFileError::Of(Kind::Unreadable, FileStep::Open, ENOTDIR),
                    "没有找到 /s/Image/Rljs.RTF。"},
        MessageCase{"Refused", zelk::PageFileError::Of(Kind::Unreadable, FileStep::Open, EACCES),
                    "拒绝访问 /s/Image/Rljs.RTF。"},
        MessageCase{"ReadFailed", zelk::PageFileError::Of(Kind::Unreadable, FileStep::Read, EIO),
                    "访问 /s/Image/Rljs.RTF 时出现意外错误。"},
        MessageCase{"TooLarge", zelk::PageFileError::Of(Kind::TooLarge),
                    "/s/Image/Rljs.RTF 太大，不是可以显示的文件。"},
        MessageCase{"NotRtf", zelk::PageFileError::Of(Kind::NotRtf),
                    "/s/Image/Rljs.RTF 不是 RTF 格式的文件，无法显示。"},
        MessageCase{"NotAFile", zelk::PageFileError::Of(Kind::NotAFile, FileStep::Open),
                    "/s/Image/Rljs.RTF 已损坏，或不是可以显示的文件。"},
        MessageCase{"TooManyParagraphs", zelk::PageFileError::Of(Kind::TooManyParagraphs),
                    "/s/Image/Rljs.RTF 中的段落太多，无法显示。"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.Name); });

TEST(PageFile, ReadsWholeFilesUpToTheirLimit) {
    ScratchDir dir;
    WriteFile(dir / "page.RTF", std::string(100000, 'x'));
    EXPECT_EQ(zelk::ReadPageFile(dir / "page.RTF").Bytes.size(), 100000u);
    // The limit is one byte below the file's 100000. The file is refused as a whole and no bytes
    // come back, so a caller cannot take a cut page for a complete one.
    const zelk::PageFile tooLarge = zelk::ReadPageFile(dir / "page.RTF", 99999);
    EXPECT_EQ(tooLarge.Error.What, Kind::TooLarge);
    EXPECT_TRUE(tooLarge.Bytes.empty());
    const zelk::PageFile missing = zelk::ReadPageFile(dir / "none.RTF");
    EXPECT_EQ(missing.Error.What, Kind::Unreadable);
    EXPECT_EQ(missing.Error.Step, FileStep::Open);
    // The errno must survive the read, because the message for a missing file depends on it.
    EXPECT_EQ(missing.Error.Errno, ENOENT);
}

// A pipe at a page's or the help book's place would keep the open waiting for a writer for ever
// (the window frozen), and a device may read on for ever: only regular files are read. Each read
// runs in a child that a time limit ends.
TEST(PageFile, OnlyRegularFilesAreRead) {
    ScratchDir dir;
    // The lambdas hold dir by reference and run only in the loop below, while it still exists.
    std::vector<std::pair<const char*, std::function<zelk::PageFileError()>>> readers = {
        {"device", [&] { return zelk::ReadPageFile(storage_test::kNullDevice).Error; }},
    };
#if !defined(_WIN32)  // FIFOs
    ASSERT_EQ(mkfifo((dir / "Rljs.RTF").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir / "Olx30.Hlp").c_str(), 0644), 0);
    readers.emplace_back("page", [&] { return zelk::ReadExplanationPage(dir / "Rljs.RTF").Error; });
    readers.emplace_back("help book", [&] { return zelk::ReadHelpBook(dir / "Olx30.Hlp").Error; });
#endif
    for (const auto& [name, read] : readers) {
        // A failed expectation inside the child would not count in this process, so the child
        // hands back a number: 0 for the right refusal, 1 for any other outcome. A child that was
        // still waiting after the limit of 5 gives kChildDidNotEnd.
        const int result = zelk::test::RunInChild(
            [&] {
                const zelk::PageFileError error = read();
                return error.What == Kind::NotAFile && error.Step == FileStep::Open ? 0 : 1;
            },
            zelk::test::ChildUser::Same, 5);
        EXPECT_NE(result, zelk::test::kChildDidNotEnd) << name << ": the read waits";
        EXPECT_EQ(result, 0) << name;
    }
}

// A page of many empty or tiny paragraphs would take a thousand times its size in the view's text
// document: it is refused before anything of it is built, while a page of ordinary text, however
// long, is read.
struct ParagraphsCase {
    const char* Name;
    std::string Unit;  // repeated until the page holds about 200 kB
    // True when the page must be read, false when it must be refused for its paragraphs.
    bool Shown;
};

// At 200 kB, "\par " repeats 40000 times, while 150 letters and a mark repeat about 1290 times,
// below the 4096 marks that even an empty page may have. In the last case the doubled backslash is
// a character and "par" is plain text, so nothing there ends a paragraph.
const ParagraphsCase kParagraphsCases[] = {
    {"EmptyParagraphs", "\\par ", false},
    {"TinyParagraphs", "x\\par\r\n", false},
    {"LineBreaks", "\\line ", false},
    {"EmptyCells", "\\cell\\row ", false},
    {"OrdinaryText", std::string(150, 'x') + "\\par ", true},
    {"EscapedBackslashes", "\\\\par ", true},
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ParagraphsCase& page, std::ostream* os) {
    *os << page.Name;
}

class PageParagraphs : public testing::TestWithParam<ParagraphsCase> {};

TEST_P(PageParagraphs, AreBoundedByThePagesSize) {
    ScratchDir dir;
    std::string rtf = "{\\rtf1\\ansi ";
    while (rtf.size() < 200000)
        rtf += GetParam().Unit;
    WriteFile(dir / "page.RTF", rtf + "}");
    const zelk::ExplanationPage page = zelk::ReadExplanationPage(dir / "page.RTF");
    if (GetParam().Shown) {
        EXPECT_FALSE(page.Error);
        EXPECT_FALSE(page.Document.Blocks.empty());
    } else {
        EXPECT_EQ(page.Error.What, Kind::TooManyParagraphs);
        EXPECT_TRUE(page.Document.Blocks.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageParagraphs, testing::ValuesIn(kParagraphsCases),
                         [](const testing::TestParamInfo<ParagraphsCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(PageFile, ParagraphMarksAreCountedAsTheReaderEndsParagraphs) {
    // The four are \par, \line, \cell and \row. \pard and \parx are different control words, and
    // \\par is an escaped backslash followed by text.
    EXPECT_EQ(zelk::ParagraphMarks("{\\rtf1 a\\par b\\pard\\line\\cell\\row\\\\par\\parx}"), 4u);
    // Small pages get this floor, so a short page of brief lines is not refused.
    EXPECT_EQ(zelk::MaxParagraphMarks(0), 4096u);
    EXPECT_GT(zelk::MaxParagraphMarks(zelk::kMaxPageFileBytes), 60000u);
}

TEST(PageFile, DamagedPageIsShownAsFarAsItReads) {
    ScratchDir dir;
    // The outer group is never closed. That sets Damage but not Error, and the unended "cut" still
    // makes a second paragraph.
    WriteFile(dir / "cut.RTF", "{\\rtf1 shown\\par cut");
    const zelk::ExplanationPage page = zelk::ReadExplanationPage(dir / "cut.RTF");
    EXPECT_FALSE(page.Error);
    EXPECT_EQ(page.Document.Blocks.size(), 2u);
    EXPECT_NE(page.Damage, 0u);
}

}  // namespace
