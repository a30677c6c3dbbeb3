/*
 * Feeds short RTF strings to ReadRtf and checks the text, formats, tables, pictures and damage
 * flags that come back, then checks the markup RtfToHtml makes of such documents. The result has
 * two separate verdicts: a Fault means the input was refused and the document is empty, while
 * Damage is a set of bits saying what was lost from a document that can still be shown. Inputs
 * built on kHead start inside an open outer group, so they must bring the closing brace themselves
 * unless its absence is what they test. PageText flattens a document for comparison, and
 * FirstParagraph reaches the runs of one that starts with text.
 */
#include "explain/rtf_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "explain/rtf_html.h"

namespace {

using zelk::ReadRtf;
using zelk::RtfDocument;
using zelk::RtfParagraph;
using zelk::RtfReadResult;
using zelk::RtfTable;

// What a reader of the page sees: one line per paragraph, a table row as its cells joined by "|".
std::string PageText(const RtfDocument& document) {
    std::string text;
    for (const zelk::RtfBlock& block : document.Blocks) {
        // The line end goes in front of a block and only once there is text, so empty paragraphs
        // at the very start leave no trace in the result.
        if (!text.empty())
            text += '\n';
        if (const auto* paragraph = std::get_if<RtfParagraph>(&block)) {
            text += paragraph->Text();
            continue;
        }
        // std::get throws if the block is not a table, so a further kind of block would need its
        // own branch before this line.
        const RtfTable& table = std::get<RtfTable>(block);
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            if (r > 0)
                text += '\n';
            for (std::size_t c = 0; c < table.Rows[r].Cells.size(); ++c) {
                if (c > 0)
                    text += '|';
                // A cell of several paragraphs gives them with line ends between them, so one
                // table row can span more than one line here.
                text += table.Rows[r].Cells[c].Text();
            }
        }
    }
    return text;
}

// The result is a reference into the document, so the RtfReadResult passed in must be a named
// object that outlives it. When there is no leading paragraph, the static empty one is returned,
// which keeps the reference valid and lets the caller's check of the run count fail cleanly.
const RtfParagraph& FirstParagraph(const RtfReadResult& result) {
    static const RtfParagraph none;
    if (result.Document.Blocks.empty())
        return none;
    // get_if gives null when the page starts with a table.
    const auto* paragraph = std::get_if<RtfParagraph>(&result.Document.Blocks.front());
    return paragraph != nullptr ? *paragraph : none;
}

// The head a Chinese word processor writes: GBK code page, 宋体 with the GB2312 character set.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
    "{\\f1\\froman\\fcharset0 Times New Roman;}}";

struct TextCase {
    const char* Name;
    std::string Rtf;
    // Expected text in the form PageText gives, in UTF-8.
    std::string Text;
};

class RtfText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ShowsWhatAWordProcessorShows) {
    const RtfReadResult result = ReadRtf(GetParam().Rtf);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(PageText(result.Document), GetParam().Text);
    // Sound input must raise no flag at all, so a reader that gets the text right but reports
    // damage fails too.
    EXPECT_EQ(result.Damage, zelk::kRtfIntact);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    testing::Values(
        TextCase{"GbkBytesInPairs", kHead + "\\f0 \\'b8\\'ba\\'ba\\'c9\\'bc\\'c6\\'cb\\'e3\\par}",
                 "负荷计算"},
        TextCase{"GbkTrailByteWrittenAsItsLetter", kHead + "\\f0 \\'81@\\'81\\\\\\'81\\{\\par}",
                 "丂乗亄"},
        TextCase{"GbkFromTheDocumentCodePageWithoutFontTable",
                 "{\\rtf1\\ansi\\ansicpg936 \\'b8\\'ba\\'ba\\'c9\\par}", "负荷"},
        TextCase{"WesternBytesInALatinFont",
                 "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 "
                 "caf\\'e9 \\'93q\\'94 \\'80\\par}",
                 "café “q” €"},
        TextCase{"UnicodeSkipsOneFallbackCharacter", kHead + "\\uc1\\u36127?\\u33655?\\par}",
                 "负荷"},
        TextCase{"UnicodeSkipsAGbkFallbackOfTwoBytes",
                 kHead + "\\f0\\uc2\\u36127\\'b8\\'ba\\u33655\\'ba\\'c9\\par}", "负荷"},
        TextCase{"UnicodeAboveHalfComesNegative", kHead + "\\u-29791?\\par}", "计"},
        TextCase{"UnicodeWithoutFallback", kHead + "\\uc0\\u949 =25%\\par}", "ε=25%"},
        TextCase{"UnicodeFallbackCountBelongsToItsGroup", kHead + "{\\uc2\\u949 xx}\\u966 ?\\par}",
                 "εφ"},
        TextCase{"UnicodeSurrogatePair", kHead + "\\u-10179?\\u-8704?\\par}", "😀"},
        TextCase{"FallbackEndsWithItsGroup", kHead + "{\\uc3\\u949 x}yz\\par}", "εyz"},
        TextCase{"EscapedCharacters", kHead + "a\\\\b\\{c\\}d\\~e\\-f\\_g\\par}",
                 "a\\b{c}d\xC2\xA0"
                 "ef\xE2\x80\x91g"},
        TextCase{"NamedCharacters",
                 kHead + "\\ldblquote x\\rdblquote\\lquote y\\rquote\\emdash\\endash\\bullet\\par}",
                 "“x”‘y’—–•"},
        TextCase{"TabsAndLineBreaks", kHead + "a\\tab b\\line c\tz\\par}", "a\tb\nc\tz"},
        TextCase{"ParagraphsAndTheLastOneUnended", kHead + "one\\par two\\par three}",
                 "one\ntwo\nthree"},
        TextCase{"LineEndsInTheFileAreNoText", kHead + "lo\r\nng\\\npar\\par}", "long\npar"},
        TextCase{"UnknownStarredDestinationSkipped",
                 kHead + "{\\*\\generator Writer 1.0;}{\\*\\xmlnstbl{\\xmlns1 x}}shown\\par}",
                 "shown"},
        TextCase{"UnknownWordIsPassedOver", kHead + "a\\zzqq5 b\\par}", "ab"},
        TextCase{"NonTextDestinationsSkipped",
                 kHead + "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                         "{\\header head}{\\footnote note}body\\par}",
                 "body"},
        TextCase{"FieldShowsItsResult",
                 kHead + "see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt page}}.\\par}",
                 "see page."},
        TextCase{"ListNumberTextShown",
                 kHead + "{\\listtext 1.\\tab}{\\*\\pn\\pnlvlbody{\\pntxta .}}item\\par}",
                 "1.\titem"},
        TextCase{"UnknownWordWithNegativeNumber", kHead + "a\\qqq-12b\\par}", "ab"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.Name); });

TEST(RtfFormat, GroupsRestoreTheCharacterFormat) {
    const RtfReadResult result =
        ReadRtf(kHead +
                "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                "\\f0\\fs21 a{\\b b{\\i\\ul\\cf1 c}d}{\\f1\\fs18\\super x}\\plain e\\par}");
    const RtfParagraph& p = FirstParagraph(result);
    // A new run starts wherever the format changes: a, b, c, d, x and e.
    ASSERT_EQ(p.Runs.size(), 6u);
    EXPECT_EQ(p.Runs[0].Text, "a");
    EXPECT_EQ(p.Runs[0].Format.FontName, "宋体");
    // \fs counts half points, so 21 is 10.5 points.
    EXPECT_EQ(p.Runs[0].Format.HalfPoints, 21);
    EXPECT_FALSE(p.Runs[0].Format.Bold);
    EXPECT_TRUE(p.Runs[1].Format.Bold);
    EXPECT_EQ(p.Runs[2].Text, "c");
    EXPECT_TRUE(p.Runs[2].Format.Bold && p.Runs[2].Format.Italic && p.Runs[2].Format.Underline);
    // \cf1 is red because the table's first entry, before the first semicolon, is empty and has
    // index 0.
    EXPECT_EQ(p.Runs[2].Format.Color, (zelk::RtfColor{255, 0, 0}));
    // Closing the inner group takes back italic, underline and colour, but bold was set in the
    // group around it and stays.
    EXPECT_EQ(p.Runs[3].Text, "d");
    EXPECT_TRUE(p.Runs[3].Format.Bold);
    EXPECT_FALSE(p.Runs[3].Format.Italic);
    // Color is unset here, which differs from a colour that happens to be black.
    EXPECT_FALSE(p.Runs[3].Format.Color);
    EXPECT_EQ(p.Runs[4].Format.FontName, "Times New Roman");
    EXPECT_EQ(p.Runs[4].Format.Vertical, zelk::RtfVertical::Superscript);
    EXPECT_EQ(p.Runs[5].Text, "e");
    EXPECT_EQ(p.Runs[5].Format.HalfPoints, 24) << "\\plain restores the default size";
    EXPECT_EQ(p.Runs[5].Format.FontName, "宋体") << "\\plain restores the default font";
    EXPECT_EQ(result.Document.DefaultFontName, "宋体");
}

TEST(RtfFormat, NumbersAreClamped) {
    const RtfReadResult result =
        ReadRtf(kHead + "\\fs99999999999999999999\\li-99999999999999\\sb-5 x\\par}");
    const RtfParagraph& p = FirstParagraph(result);
    ASSERT_EQ(p.Runs.size(), 1u);
    // A number of twenty digits must end at the limit and not wrap to a small or negative size.
    EXPECT_EQ(p.Runs[0].Format.HalfPoints, 3276);
    // Indents may be negative and are limited on that side too: -31680 twips are 22 inches to the
    // left. Space before a paragraph may not be negative, so -5 becomes 0.
    EXPECT_EQ(p.LeftIndent, -31680);
    EXPECT_EQ(p.SpaceBefore, 0);
}

TEST(RtfFormat, ParagraphPropertiesHoldUntilPard) {
    const RtfReadResult result =
        ReadRtf(kHead +
                "\\qc\\sb120\\sa60 title\\par\\pard\\li420\\fi-210\\ri100\\qj body\\par "
                "more\\par\\pard\\qr end\\par}");
    ASSERT_EQ(result.Document.Blocks.size(), 4u);
    const auto& title = std::get<RtfParagraph>(result.Document.Blocks[0]);
    EXPECT_EQ(title.Alignment, zelk::RtfAlignment::Center);
    EXPECT_EQ(title.SpaceBefore, 120);
    EXPECT_EQ(title.SpaceAfter, 60);
    // "more" comes after a \par but no \pard, so it has the same properties as "body" without
    // stating them.
    for (std::size_t i : {1u, 2u}) {
        const auto& body = std::get<RtfParagraph>(result.Document.Blocks[i]);
        EXPECT_EQ(body.Alignment, zelk::RtfAlignment::Justify);
        EXPECT_EQ(body.LeftIndent, 420);
        EXPECT_EQ(body.FirstIndent, -210);
        EXPECT_EQ(body.RightIndent, 100);
        EXPECT_EQ(body.SpaceBefore, 0) << "\\pard reset the spacing";
    }
    EXPECT_EQ(std::get<RtfParagraph>(result.Document.Blocks[3]).Alignment,
              zelk::RtfAlignment::Right);
    EXPECT_EQ(std::get<RtfParagraph>(result.Document.Blocks[3]).LeftIndent, 0);
}

TEST(RtfTables, RowsCellsAndWidths) {
    // \cellx gives a cell's right edge, not its width, and \trleft the row's left edge. The \trqc
    // and the border words stand in this row only.
    const std::string row1 =
        "\\trowd\\trqc\\trleft100\\clbrdrt\\brdrs\\cellx1540\\cellx2980\\cellx4420"
        "\\pard\\intbl cos\\'a6\\'d5\\cell 0.5\\cell 0.8\\cell\\row";
    // The \par inside the second cell starts another paragraph of that cell and does not end the
    // row. The third cell is empty but still counts.
    const std::string row2 =
        "\\trowd\\trleft100\\cellx1540\\cellx2980\\cellx4420"
        "\\pard\\intbl p\\cell 1.0\\par x\\cell\\cell\\row";
    const RtfReadResult result =
        ReadRtf(kHead + "\\f0 before\\par " + row1 + row2 + "\\pard after\\par}");
    // Two rows that follow each other join into one table, so the blocks are text, table, text.
    ASSERT_EQ(result.Document.Blocks.size(), 3u);
    EXPECT_EQ(PageText(result.Document), "before\ncosφ|0.5|0.8\np|1.0\nx|\nafter");
    const auto& table = std::get<RtfTable>(result.Document.Blocks[1]);
    EXPECT_TRUE(table.Borders);
    EXPECT_EQ(table.Alignment, zelk::RtfAlignment::Center);
    ASSERT_EQ(table.Rows.size(), 2u);
    ASSERT_EQ(table.Rows[0].Cells.size(), 3u);
    // 1540 - 100 = 1440 for the first cell, and 2980 - 1540 = 1440 for the second.
    EXPECT_EQ(table.Rows[0].Cells[0].Width, 1440);
    EXPECT_EQ(table.Rows[0].Cells[1].Width, 1440);
    EXPECT_EQ(table.Rows[1].Cells[1].Paragraphs.size(), 2u);
}

TEST(RtfTables, TwoTablesApartStayApart) {
    const std::string row = "\\trowd\\cellx1000\\pard\\intbl a\\cell\\row";
    // \pard ends the \intbl state, so "between" is a paragraph of its own and keeps the two rows
    // from joining.
    const RtfReadResult result = ReadRtf(kHead + row + "\\pard between\\par" + row + "}");
    ASSERT_EQ(result.Document.Blocks.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<RtfTable>(result.Document.Blocks[0]));
    EXPECT_TRUE(std::holds_alternative<RtfTable>(result.Document.Blocks[2]));
    EXPECT_FALSE(std::get<RtfTable>(result.Document.Blocks[0]).Borders);
}

// A PNG of 1 × 1 pixel.
const std::string kPngHex =
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000\n"
    "1f15c4890000000d49444154789c63f8cfc0f01f0005000201a0e0e3c50000000049454e44ae426082";

// Turns pairs of hex digits into bytes and passes over other characters, such as the line end in
// kPngHex. A single digit left at the end is dropped.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Holds the first digit of a pair, or -1 when none is waiting; 0 is a valid digit and could
    // not serve as the mark.
    int high = -1;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            continue;
        // Setting bit 0x20 makes a letter lower case, so 'F' and 'f' both give 15.
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return bytes;
}

TEST(RtfPictures, PngInTheShapePictureNotItsMetafileCopy) {
    const RtfReadResult result = ReadRtf(
        kHead +
        "x{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv b}}}\\picscalex50\\picscaley200"
        "\\picw26\\pich26\\picwgoal300\\pichgoal150\\pngblip\n" +
        kPngHex + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}y\\par}");
    // The same image comes twice, as a PNG and as a metafile for older readers. Taking both would
    // show it double.
    ASSERT_EQ(result.Document.Pictures.size(), 1u);
    const zelk::RtfPicture& picture = result.Document.Pictures[0];
    EXPECT_EQ(picture.Format, zelk::RtfPictureFormat::Png);
    EXPECT_EQ(picture.Bytes, FromHex(kPngHex));
    // The goal size is scaled in percent: 300 at 50 gives 150, and 150 at 200 gives 300. \picw and
    // \pich do not enter into it.
    EXPECT_EQ(picture.Width, 150);
    EXPECT_EQ(picture.Height, 300);
    const RtfParagraph& p = FirstParagraph(result);
    ASSERT_EQ(p.Runs.size(), 3u);
    EXPECT_EQ(p.Runs[0].Text, "x");
    // A picture takes a run of its own at its place in the text, and Picture is the index into
    // Document.Pictures.
    EXPECT_EQ(p.Runs[1].Picture, 0u);
    EXPECT_EQ(p.Runs[2].Text, "y");
}

TEST(RtfPictures, JpegInBinaryAndMetafilesDropped) {
    // Seven bytes, as \bin7 announces. The last three are characters that RTF gives a meaning, so
    // a reader that kept parsing here would lose track of the groups.
    const std::string jpeg = "\xFF\xD8\xFF\xE0}{\\";
    const RtfReadResult result =
        ReadRtf(kHead + "{\\pict\\jpegblip\\bin7 " + jpeg + "}{\\pict\\emfblip 0102}z\\par}");
    ASSERT_EQ(result.Document.Pictures.size(), 1u);
    EXPECT_EQ(result.Document.Pictures[0].Format, zelk::RtfPictureFormat::Jpeg);
    EXPECT_EQ(result.Document.Pictures[0].Bytes, jpeg) << "binary data may hold braces";
    // The picture's run adds nothing to Text(), and the metafile leaves no run with text behind.
    EXPECT_EQ(FirstParagraph(result).Text(), "z");
}

struct DamageCase {
    const char* Name;
    std::string Rtf;
    std::string Text;
    // The exact set of kRtf bits, joined with |. A missing bit and an extra one both fail.
    unsigned Damage;
};

class RtfDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(RtfDamaged, ReadsWhatCanBeReadAndSaysWhatWasNot) {
    const RtfReadResult result = ReadRtf(GetParam().Rtf);
    // Damage alone does not make a result fail; only a refused input does.
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(PageText(result.Document), GetParam().Text);
    EXPECT_EQ(result.Damage, GetParam().Damage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfDamaged,
    testing::Values(
        DamageCase{"UnclosedGroups", kHead + "abc{\\b def", "abcdef", zelk::kRtfUnclosedGroups},
        DamageCase{"ExtraClosingBrace", kHead + "abc}}xyz", "abc", zelk::kRtfTrailingText},
        DamageCase{"HexCutOffByTheEnd", kHead + "ab\\'4", "ab",
                   zelk::kRtfCutOffHex | zelk::kRtfUnclosedGroups},
        DamageCase{"HexWithoutDigits", kHead + "a\\'zzb}", "azzb", zelk::kRtfCutOffHex},
        DamageCase{"LoneGbkLeadByte", kHead + "\\f0 a\\'b8}", "a\xEF\xBF\xBD", zelk::kRtfBadBytes},
        DamageCase{"BackslashAtTheEnd", kHead + "abc\\", "abc", zelk::kRtfUnclosedGroups},
        DamageCase{"BinaryCountBeyondTheEnd", kHead + "a{\\pict\\pngblip\\bin999999 xy", "a",
                   zelk::kRtfCutOffPicture | zelk::kRtfUnclosedGroups},
        DamageCase{"PictureOfOddLength", kHead + "{\\pict\\pngblip 89504}b}", "b",
                   zelk::kRtfCutOffPicture},
        DamageCase{"HugeNumbers",
                   kHead + "\\fs99999999999999999999999\\li-99999999999999999\\cf99999999999 "
                           "{\\uc99999999999\\u99999999999 abc}\\par\\pard "
                           "\\u-99999999999999 d\\u65535 e\\par}",
                   "\xEF\xBF\xBD\n\xEF\xBF\xBD\xEF\xBF\xBF", zelk::kRtfIntact},
        DamageCase{"ControlWordOfManyLetters", kHead + "\\" + std::string(5000, 'q') + "123 x}",
                   "x", zelk::kRtfIntact},
        DamageCase{"NegativeAndZeroSizes", kHead + "\\fs-5 a\\fs0 b\\cellx-99 \\bin-5 c}", "abc",
                   zelk::kRtfIntact}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

TEST(RtfDamaged, NotRtfIsRefused) {
    // The input must start with a brace, a backslash and the whole word rtf; each of these lacks
    // one part of that.
    for (const char* bytes : {"", "   ", "plain text", "{\\rt", "\\rtf1 {x}", "{rtf1}"}) {
        const RtfReadResult result = ReadRtf(bytes);
        EXPECT_EQ(result.Fault.What, zelk::RtfFaultKind::NotRtf) << bytes;
        EXPECT_TRUE(result.Document.Blocks.empty()) << bytes;
    }
}

TEST(RtfDamaged, DeepNestingIsSkippedNotRecursed) {
    // The braces of the skipped groups must still be counted, or the reader could not tell that
    // "kept" is back in the outer group.
    const std::string deep =
        kHead + std::string(100000, '{') + "lost" + std::string(100000, '}') + "kept\\par}";
    const RtfReadResult result = ReadRtf(deep);
    EXPECT_EQ(PageText(result.Document), "kept");
    EXPECT_EQ(result.Damage, zelk::kRtfTooDeep);
    // Together with the group kHead opens, this is kRtfMaxDepth - 1 groups deep, and the text must
    // still appear.
    const std::string justDeepEnough = kHead + std::string(zelk::kRtfMaxDepth - 2, '{') + "shown" +
                                       std::string(zelk::kRtfMaxDepth - 2, '}') + "\\par}";
    EXPECT_EQ(PageText(ReadRtf(justDeepEnough).Document), "shown");
}

// A page cut off at any byte, as by a failed copy, still reads without a crash or a hang and
// shows no more than the whole page.
TEST(RtfDamaged, CutOffAtEveryByte) {
    const std::string page =
        kHead +
        "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs21 {\\b \\'b8\\'ba\\'ba\\'c9}\\u949?"
        "\\par\\trowd\\clbrdrt\\brdrs\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
        "{\\pict\\pngblip\\picwgoal100 " +
        kPngHex + "}\\pard end\\par}";
    const std::string whole = PageText(ReadRtf(page).Document);
    // Both ends are included: length 0 is refused as no RTF and shows nothing, and the full length
    // is the page itself.
    for (std::size_t length = 0; length <= page.size(); ++length) {
        const RtfReadResult result = ReadRtf(std::string_view(page).substr(0, length));
        // Only sizes are compared, since a cut can change a character: half of 负 becomes U+FFFD,
        // which also takes three bytes in UTF-8.
        EXPECT_LE(PageText(result.Document).size(), whole.size()) << "cut at " << length;
    }
}

TEST(RtfHtml, TextIsEscapedAndWhiteSpaceKept) {
    const std::string html =
        zelk::RtfToHtml(ReadRtf(kHead + "a<b>&\"c  d\\tab e\\line f}").Document);
    // The two spaces and the tab go into the markup as they are, and only the pre-wrap style
    // checked next keeps a browser or text view from collapsing them. A \line cannot rely on that
    // and becomes a br element.
    EXPECT_NE(html.find("a&lt;b&gt;&amp;&quot;c  d\te<br />f"), std::string::npos) << html;
    EXPECT_NE(html.find("white-space:pre-wrap"), std::string::npos);
    EXPECT_NE(html.find("font-family:'宋体'"), std::string::npos);
}

TEST(RtfHtml, TableWidthsAndPicturesInPixels) {
    const RtfReadResult result =
        ReadRtf(kHead +
                "\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx4500\\pard\\intbl a\\cell b\\cell\\row"
                "\\pard{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " +
                kPngHex + "}\\par}");
    // The second argument is put before each picture's index to form its address, here "pic:0".
    const std::string html = zelk::RtfToHtml(result.Document, "pic:");
    EXPECT_NE(html.find("<table border=\"1\""), std::string::npos) << html;
    // At 96 pixels and 1440 twips to the inch, 15 twips make a pixel: 1500 / 15 = 100, and the
    // second cell is (4500 - 1500) / 15 = 200.
    EXPECT_NE(html.find("<td width=\"100\""), std::string::npos) << html;
    EXPECT_NE(html.find("<td width=\"200\""), std::string::npos) << html;
    // 1440 / 15 = 96 and 720 / 15 = 48.
    EXPECT_NE(html.find("<img src=\"pic:0\" width=\"96\" height=\"48\" />"), std::string::npos)
        << html;
}

TEST(RtfHtml, MarkupInFontNamesCannotEscapeTheStyle) {
    const std::string html =
        zelk::RtfToHtml(ReadRtf("{\\rtf1{\\fonttbl{\\f0 Evil'\"><b>;}}\\f0 x\\par}").Document);
    // The name stands in single quotes inside a quoted attribute, so a quote or angle bracket from
    // the file would end the style early. Those characters are dropped and the letters stay, which
    // leaves "Evilb".
    EXPECT_NE(html.find("font-family:'Evilb'"), std::string::npos) << html;
}

}  // namespace
