/*
 * Checks that the HTML made from an RTF page lays out like a fully written-out reference, and that
 * the explanation dialogs and the help viewer show the right content from the main dialog's
 * buttons. For the first, one parsed page is turned into HTML in two ways and the layouts are
 * compared as lists of text lines. For the second, files are put in a scratch system directory and
 * then a button is clicked. An explanation dialog is modal, so its callback is set up before the
 * click, copies what it sees into locals and closes the dialog; most checks follow afterwards.
 */
#include "explain/explain_dlg.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "explain/explain_pane.h"
#include "explain/help_viewer.h"
#include "explain/rtf_html.h"
#include "explain/rtf_reader.h"
#include "explain/shuo_ming_view.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_141_ids.h"
#include "storage/suite_resources.h"
#include "tests/support/accessibility.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_watch.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ScratchInstall;
using storage_test::WriteFile;
using zelk::test::ById;
using zelk::test::MessageBoxAnswerer;
using zelk::test::NextAnswers;
using zelk::test::WhenModal;

// RTF carries picture data as hex digits, two for each byte, so the PNG can stand inside the
// page's plain text.
std::string Hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

std::string PngBytes() {
    // The image is 8 by 4 pixels, while the page asks for it to be shown at 600 by 300 twips. A
    // test that finds 8 by 4 has therefore seen the decoded picture and not its display size.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A page as a Chinese word processor writes it: GBK text, a bordered table, a picture.
std::string PageRtf() {
    // Later tests rely on this content: the first line reads 负荷计算 Ps=Pe, the first cell cosφ, and
    // the only picture has index 0. \cellx gives a cell's right edge, so 1500 and 3000 make two
    // cells of 1500 twips each.
    return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
           "\\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs21 \\'b8\\'ba\\'ba\\'c9\\'bc\\'c6\\'cb\\'e3 Ps=Pe\\par "
           "\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx3000\\pard\\intbl cos\\'a6\\'d5\\cell "
           "0.5\\cell\\row\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx3000\\pard\\intbl "
           "p\\cell 1.0\\cell\\row\\pard{\\pict\\pngblip\\picwgoal600\\pichgoal300 " +
           Hex(QByteArray::fromStdString(PngBytes())) + "}\\par}";
}

// The HTML of a page with every property written out on every paragraph and run: the form whose
// rendering the program's leaner HTML must keep, block for block and character for character.
class FullyStyledHtml {
public:
    explicit FullyStyledHtml(const zelk::RtfDocument& document) : document_(document) {}

    // Appends the blocks in page order to out_, which is not cleared first, so one writer serves
    // one call.
    std::string Write() {
        // The qrichtext tag is the one Qt puts in its own HTML output. Its importer recognises it
        // and reads the text as Qt rich text.
        out_ += "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body style=\"";
        if (!document_.DefaultFontName.empty())
            out_ += "font-family:'" + Family(document_.DefaultFontName) + "'; ";
        // 12pt is RTF's default size of 24 half-points. Runs state their own size, so this matters
        // only where there is no run, as in an empty paragraph.
        out_ += "font-size:12pt;\">\n";
        for (const zelk::RtfBlock& block : document_.Blocks) {
            // A block that is not a paragraph has to be a table: std::get throws for anything
            // else, which fails the test instead of losing the block.
            if (const auto* paragraph = std::get_if<zelk::RtfParagraph>(&block))
                Paragraph(*paragraph);
            else
                Table(std::get<zelk::RtfTable>(block));
        }
        return out_ + "</body></html>\n";
    }

private:
    static std::string Px(int twips) { return std::to_string(zelk::TwipsToPixels(twips)) + "px"; }
    static std::string Family(const std::string& name) {
        std::string family;
        for (char c : name) {
            // The name goes inside single quotes in a double-quoted style attribute, so characters
            // that would end either one or start markup are dropped. A name such as A'B;C comes
            // out as ABC.
            if (std::string_view("'\"<>&;").find(c) == std::string_view::npos)
                family += c;
        }
        return family;
    }
    static std::string Color(const zelk::RtfColor& color) {
        // Seven characters and the terminating zero fill the buffer exactly, provided each
        // component is at most 255. Red 255 with no green or blue gives #ff0000.
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", color.Red, color.Green, color.Blue);
        return text;
    }
    static const char* Align(zelk::RtfAlignment alignment) {
        switch (alignment) {
            case zelk::RtfAlignment::Center:
                return "center";
            case zelk::RtfAlignment::Right:
                return "right";
            case zelk::RtfAlignment::Justify:
                return "justify";
            // Left leaves the switch for the return below it, which also covers a value outside
            // the enumeration.
            case zelk::RtfAlignment::Left:
                break;
        }
        return "left";
    }

    void Paragraph(const zelk::RtfParagraph& paragraph) {
        // A paragraph without runs needs both the empty-paragraph mark and a line break below.
        // This is how Qt itself writes an empty block, and its importer reads the pair back as one
        // block without text.
        const bool empty = paragraph.Runs.empty();
        out_ += std::string("<p align=\"") + Align(paragraph.Alignment) + "\" style=\"";
        if (empty)
            out_ += "-qt-paragraph-type:empty; ";
        // pre-wrap keeps repeated spaces, such as the two in "plain  text" of the VariedFormatting
        // page, which HTML would otherwise fold into one. A negative FirstIndent is passed through
        // as it is and gives a hanging indent.
        out_ += "margin-top:" + Px(paragraph.SpaceBefore) +
                "; margin-bottom:" + Px(paragraph.SpaceAfter) +
                "; margin-left:" + Px(paragraph.LeftIndent) +
                "; margin-right:" + Px(paragraph.RightIndent) +
                "; text-indent:" + Px(paragraph.FirstIndent) + "; white-space:pre-wrap;\">";
        if (empty)
            out_ += "<br />";
        for (const zelk::RtfRun& run : paragraph.Runs)
            Run(run);
        out_ += "</p>\n";
    }

    void Run(const zelk::RtfRun& run) {
        // A picture run holds an index into the document's pictures, and at() throws if it is out
        // of range. The run's text and character format are not written, because the function
        // returns after the image tag.
        if (run.Picture) {
            const zelk::RtfPicture& picture = document_.Pictures.at(*run.Picture);
            // The source is the scheme followed by the index, for example rtfpicture:0. Rendering
            // registers the images under the same names, so the two must change together.
            out_ += "<img src=\"" + std::string(zelk::kRtfPictureScheme) +
                    std::to_string(*run.Picture) + "\"";
            // A width or height of zero or less is left out, so that the picture's own size
            // applies instead of an image shown with no extent.
            if (picture.Width > 0)
                out_ += " width=\"" + std::to_string(zelk::TwipsToPixels(picture.Width)) + "\"";
            if (picture.Height > 0)
                out_ += " height=\"" + std::to_string(zelk::TwipsToPixels(picture.Height)) + "\"";
            out_ += " />";
            return;
        }
        const zelk::RtfCharFormat& format = run.Format;
        out_ += "<span style=\"";
        if (!format.FontName.empty())
            out_ += "font-family:'" + Family(format.FontName) + "'; ";
        // Sizes are in half-points, and integer division drops the odd half, which is put back as
        // text: 21 gives 10 and then ".5", so 10.5pt, while 18 gives 9pt.
        out_ += "font-size:" + std::to_string(format.HalfPoints / 2) +
                (format.HalfPoints % 2 != 0 ? ".5" : "") + "pt; ";
        out_ += format.Bold ? "font-weight:700; " : "font-weight:400; ";
        out_ += format.Italic ? "font-style:italic; " : "font-style:normal; ";
        // Both lines go into a single declaration. With two, the later text-decoration would
        // replace the earlier one, and text both underlined and struck through would lose a line.
        if (format.Underline || format.Strike) {
            out_ += std::string("text-decoration:") + (format.Underline ? " underline" : "") +
                    (format.Strike ? " line-through" : "") + "; ";
        }
        if (format.Color)
            out_ += "color:" + Color(*format.Color) + "; ";
        if (format.Background)
            out_ += "background-color:" + Color(*format.Background) + "; ";
        if (format.Vertical == zelk::RtfVertical::Superscript)
            out_ += "vertical-align:super; ";
        else if (format.Vertical == zelk::RtfVertical::Subscript)
            out_ += "vertical-align:sub; ";
        out_ += "\">";
        // Going byte by byte does not disturb UTF-8 text, because the bytes of a multi-byte
        // character are all 0x80 or above and cannot match the ASCII characters handled here. A
        // line feed becomes a break inside the same paragraph.
        for (char c : run.Text) {
            switch (c) {
                case '&':
                    out_ += "&amp;";
                    break;
                case '<':
                    out_ += "&lt;";
                    break;
                case '>':
                    out_ += "&gt;";
                    break;
                case '"':
                    out_ += "&quot;";
                    break;
                case '\n':
                    out_ += "<br />";
                    break;
                default:
                    out_ += c;
            }
        }
        out_ += "</span>";
    }

    void Table(const zelk::RtfTable& table) {
        // The align attribute of an HTML table knows left, center and right but not justify, so a
        // justified table is written as left.
        const zelk::RtfAlignment alignment = table.Alignment == zelk::RtfAlignment::Justify
                                                 ? zelk::RtfAlignment::Left
                                                 : table.Alignment;
        out_ += std::string("<table border=\"") + (table.Borders ? "1" : "0") +
                "\" cellspacing=\"0\" cellpadding=\"3\" align=\"" + Align(alignment) +
                "\" style=\"border-collapse:collapse; border-color:#000000; border-style:solid;";
        // The test uses the table's own alignment, not the adjusted one above, so the indent is
        // written for a left-aligned table alone. A zero or negative indent is left out as well.
        if (table.LeftIndent > 0 && table.Alignment == zelk::RtfAlignment::Left)
            out_ += " margin-left:" + Px(table.LeftIndent) + ";";
        out_ += "\">\n";
        for (const zelk::RtfRow& row : table.Rows) {
            out_ += "<tr>";
            for (const zelk::RtfCell& cell : row.Cells) {
                out_ += "<td";
                // Without a positive width the attribute is omitted, which leaves the column's
                // width to Qt's table layout.
                if (cell.Width > 0)
                    out_ += " width=\"" + std::to_string(zelk::TwipsToPixels(cell.Width)) + "\"";
                out_ += " valign=\"middle\">";
                for (const zelk::RtfParagraph& paragraph : cell.Paragraphs)
                    Paragraph(paragraph);
                out_ += "</td>";
            }
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
    }

    // Held by reference, so the document must outlive the writer.
    const zelk::RtfDocument& document_;
    std::string out_;
};

// What a character format shows, with what it leaves unset taken from the document's font.
QString Shown(const QTextDocument& document, const QTextCharFormat& format) {
    // resolve keeps what the format sets and fills the rest from the default font. Text that
    // inherits its font and text that names the same font therefore give the same string, which
    // lets the leaner HTML match.
    const QFont font = format.font().resolve(document.defaultFont());
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in marker order.
    // An unset brush is shown as auto or none, which keeps text without a colour distinct from
    // text set to black.
    QString shown =
        QStringLiteral("%1 %2pt w%3%4%5%6 fg %7 bg %8 v%9")
            .arg(font.families().join(QLatin1Char('/')))
            .arg(font.pointSizeF())
            .arg(font.weight())
            .arg(font.italic() ? " italic" : "")
            .arg(font.underline() ? " underline" : "")
            .arg(font.strikeOut() ? " strike" : "")
            .arg(format.foreground().style() == Qt::NoBrush ? QStringLiteral("auto")
                                                            : format.foreground().color().name())
            .arg(format.background().style() == Qt::NoBrush ? QStringLiteral("none")
                                                            : format.background().color().name())
            .arg(format.verticalAlignment());
    // These are the name and size the HTML asked for, not the size of the decoded image, so a lost
    // width or height attribute shows up here.
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        shown += QStringLiteral(" image %1 %2x%3")
                     .arg(image.name())
                     .arg(image.width())
                     .arg(image.height());
    }
    return shown;
}

// A page as a QTextDocument lays it out 600 pixels wide, one line per fact: each table's form,
// each block's place, format and laid-out rectangle, and its text in runs of one shown format.
QStringList Rendering(const zelk::RtfDocument& page, const std::string& html) {
    QTextDocument document;
    // The image tags name pictures by scheme and index. Each picture is registered under that name
    // so the document can resolve it without going to a file.
    for (std::size_t i = 0; i < page.Pictures.size(); ++i) {
        const std::string& bytes = page.Pictures[i].Bytes;
        document.addResource(
            QTextDocument::ImageResource,
            QUrl(QString::fromStdString(std::string(zelk::kRtfPictureScheme) + std::to_string(i))),
            QImage::fromData(QByteArray::fromStdString(bytes)));
    }
    document.setTextWidth(600);
    document.setHtml(QString::fromStdString(html));
    // QTextDocument lays out lazily. Asking for its size finishes the layout before the block
    // rectangles are read.
    QStringList lines{
        QStringLiteral("size %1x%2").arg(document.size().width()).arg(document.size().height())};
    QTextTable* lastTable = nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString place;
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            // A table's blocks follow one another, so comparing with the last table seen writes
            // its line once, at its first block. The 2 by 2 table of PageRtf thus gives one table
            // line and a block line for each of its four cells.
            if (table != lastTable) {
                const QTextTableFormat format = table->format();
                QStringList widths;
                // rawValue is the bare number of the length. It does not tell a fixed width from a
                // percentage.
                for (const QTextLength& width : format.columnWidthConstraints())
                    widths.append(QString::number(width.rawValue()));
                lines.append(QStringLiteral("table %1x%2 border %3 spacing %4 padding %5 align %6 "
                                            "left %7 widths %8")
                                 .arg(table->rows())
                                 .arg(table->columns())
                                 .arg(format.border())
                                 .arg(format.cellSpacing())
                                 .arg(format.cellPadding())
                                 .arg(format.alignment())
                                 .arg(format.leftMargin())
                                 .arg(widths.join(QLatin1Char(','))));
                lastTable = table;
            }
            const QTextTableCell cell = table->cellAt(block.position());
            place = QStringLiteral(" in cell %1,%2").arg(cell.row()).arg(cell.column());
        }
        const QTextBlockFormat format = block.blockFormat();
        const QRectF rect = document.documentLayout()->blockBoundingRect(block);
        // QString::arg accepts markers of one or two digits, so %10 to %13 are markers of their
        // own and not %1 followed by a digit. The line count catches text that wraps differently
        // inside a rectangle of the same size.
        lines.append(QStringLiteral("block%1 align %2 margins %3 %4 %5 %6 indent %7 nobreak %8 "
                                    "at %9,%10 %11x%12 lines %13")
                         .arg(place)
                         .arg(format.alignment())
                         .arg(format.topMargin())
                         .arg(format.bottomMargin())
                         .arg(format.leftMargin())
                         .arg(format.rightMargin())
                         .arg(format.textIndent())
                         .arg(format.nonBreakableLines())
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height())
                         .arg(block.layout()->lineCount()));
        // The block's own font shows only where it has no text.
        if (block.length() == 1)
            lines.append(QStringLiteral("  empty in ") + Shown(document, block.charFormat()));
        QString runFormat;
        QString runText;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString shown = Shown(document, it.fragment().charFormat());
            // Neighbouring fragments that look the same are joined before they are written. The
            // reference opens a span for each run, and a writer that merges runs must not differ
            // for that alone: "ab" and "cd" in one format give a single line "abcd". At the first
            // fragment runText is empty, so nothing is written yet.
            if (shown != runFormat && !runText.isEmpty()) {
                // The two-argument form of arg replaces both markers in one pass, so a percent
                // sign and digit in the page's text are not taken for a marker.
                lines.append(QStringLiteral("  \"%1\" in %2").arg(runText, runFormat));
                runText.clear();
            }
            runFormat = shown;
            runText += it.fragment().text();
        }
        if (!runText.isEmpty())
            lines.append(QStringLiteral("  \"%1\" in %2").arg(runText, runFormat));
    }
    // Taken again after the walk, so a size that shifts while the blocks are read becomes part of
    // the comparison.
    lines.append(
        QStringLiteral("size %1x%2").arg(document.size().width()).arg(document.size().height()));
    return lines;
}

// Reads a page from the resources built into the program. If it cannot be opened the result is
// empty, which the test rejects before it compares anything.
std::string ShippedPage(const char* name) {
    QFile file(QStringLiteral(":/suite/Image/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The page is given as a function, so it is built when its test runs and not when the cases are
// registered. Lambdas without captures convert to this pointer.
struct RenderingCase {
    const char* Name;
    std::string (*Rtf)();
};

class PageRenderings : public testing::TestWithParam<RenderingCase> {};

// The HTML the view is given shows a page exactly as the same page with every property written
// out on every paragraph and run: same blocks, margins, indents, alignment, fonts, colours,
// tables and pictures, laid out at the same places.
TEST_P(PageRenderings, ShowThePageAsWithEveryPropertyWrittenOut) {
    const std::string rtf = GetParam().Rtf();
    // Without this, a page that could not be loaded would give two equal renderings of nothing,
    // and the test would pass.
    ASSERT_FALSE(rtf.empty());
    // Both sides start from this one parsed document, so the test judges the HTML writers alone. A
    // mistake in ReadRtf would appear on both sides and stay unnoticed here.
    const zelk::RtfDocument page = zelk::ReadRtf(rtf).Document;
    const QStringList expected = Rendering(page, FullyStyledHtml(page).Write());
    const QStringList shown = Rendering(page, zelk::RtfToHtml(page));
    ASSERT_GT(expected.size(), 2);
    // The lines are joined into one string because gtest prints a line-by-line difference for
    // unequal multi-line strings, which points to the block that moved.
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

// Each Name becomes part of a test's name, so it must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    ExplanationPages, PageRenderings,
    testing::Values(
        RenderingCase{"GbkTableAndPicture", PageRtf},
        // Fonts, sizes, weights, slants, lines, colours, raised and lowered text; alignments,
        // indents and spacing; empty paragraphs and line breaks at a paragraph's end; a table
        // with an empty cell, indented.
        RenderingCase{"VariedFormatting",
                      [] {
                          // The colour table starts with an empty entry 0, so \cf1 is red and
                          // \highlight2 is blue. \pard resets the paragraph's properties, which
                          // keeps one alignment or indent from running into the next paragraph.
                          return std::string(
                              "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
                              "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\froman Times New Roman;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                              "\\f0\\fs21 plain  text\\tab tabbed {\\b bold} {\\i italic} "
                              "{\\ul under} {\\strike struck} {\\cf1 red} {\\highlight2 marked} "
                              "x{\\super 2} y{\\sub i} {\\f1\\fs28 Times 14}\\par "
                              "\\pard\\qc centred\\par\\pard\\qr right\\par\\pard\\qj justified "
                              "text that runs on and on and on across the line until it wraps "
                              "round to a second line of the page\\par "
                              "\\pard\\li720\\ri360\\fi-360\\sb120\\sa240 hanging indent and "
                              "spacing\\par\\pard\\par\\par "
                              "ends with a break\\line\\par {\\fs36 big}\\par\\pard "
                              "\\trowd\\trleft500\\clbrdrt\\brdrs\\cellx1500\\cellx4000"
                              "\\pard\\intbl {\\b head}\\cell \\cell\\row"
                              "\\trowd\\trqc\\cellx1500\\cellx4000\\pard\\intbl\\qr 1\\cell "
                              "{\\i 2}\\cell\\row\\pard after}");
                      }},
        // Most of the text is bold and slanted in a font other than the page's, around empty
        // paragraphs and a picture.
        RenderingCase{"MostTextInAnotherFont",
                      [] {
                          // \deff0 makes SimSun the page's font, but \f1\fs18\b\i stays in force
                          // to the end: \pard does not reset character formatting, and the group
                          // with \b0\i0 restores it when it closes. Most text is thus 9pt bold
                          // italic Arial.
                          return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}{\\f1 Arial;}}"
                                 "\\f1\\fs18\\b\\i most of the page is written in this font\\par"
                                 "\\par{\\f0\\b0\\i0\\fs24 the page's own}\\par{\\pict\\pngblip"
                                 "\\picwgoal600\\pichgoal300 " +
                                 Hex(QByteArray::fromStdString(PngBytes())) +
                                 "}\\par\\trowd\\cellx2000\\pard\\intbl\\cell\\row\\pard"
                                 " more of it in the same font\\par}";
                      }},
        RenderingCase{
            "NoFontTable",
            [] { return std::string("{\\rtf1\\ansi\\fs18 small\\par\\par\\b bold\\par}"); }},
        RenderingCase{"ShippedRljs", [] { return ShippedPage("Rljs.RTF"); }},
        RenderingCase{"ShippedDxfhqd", [] { return ShippedPage("dxfhqd.RTF"); }}),
    [](const testing::TestParamInfo<RenderingCase>& info) { return info.param.Name; });

// The suite's system directory in a scratch folder, named by the registry the program reads.
class Explanations : public zelk::test::MainDialogTest<> {
protected:
    // Makes the folders for pages and help book but puts nothing in them, so a test that writes no
    // file meets a missing one.
    void BeforeDialog() override {
        dir_.NameDirectories(System(), dir_ / "use");
        fs::create_directories(System() / "Image");
        fs::create_directories(System() / "Hlp");
    }

    fs::path System() const { return dir_.Path / "sys"; }
    // Each WhenModal callback here ends with this. The click that opened the dialog is still
    // waiting for it to end, so without the return button the test could not go on.
    static void Return(CExplainDlg* dialog) {
        QTest::mouseClick(ById<QPushButton>(dialog, zelk::res::dlg141::kReturnButton),
                          Qt::LeftButton);
    }
    static CShuoMingView* View(CExplainDlg* dialog) { return dialog->Pane()->View(); }

    ScratchInstall dir_;
};

struct PageCase {
    const char* Name;
    int Button;
    const char* Caption;
    const char* File;
};

// Explanations already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class ExplanationPages : public Explanations, public testing::WithParamInterface<PageCase> {};

TEST_P(ExplanationPages, ShowTheirFileUnderTheirCaptionReadOnly) {
    // The dialog is not created until its button is clicked, so the page can still be written
    // after the fixture is set up.
    WriteFile(System() / "Image" / GetParam().File, PageRtf());
    QString caption;
    QString text;
    // The three flags start at the opposite of what is expected, so a callback that does not run
    // cannot let the checks pass.
    bool readOnly = false;
    bool wraps = true;
    bool fills = false;
    // Must exist before the click, which does not return until the dialog has ended. The dialog's
    // state is copied out here because it is not to be relied on afterwards.
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        caption = dialog->windowTitle();
        CShuoMingView* view = View(dialog);
        text = view->toPlainText();
        readOnly = view->isReadOnly();
        wraps = view->lineWrapMode() != QTextEdit::NoWrap;
        fills = view->size() == dialog->Control(zelk::res::dlg141::kPane)->size();
        // Named by the page's title, not by the template's caption "Dialog".
        for (QWidget* named : {dialog->Control(zelk::res::dlg141::kPane),
                               static_cast<QWidget*>(dialog->Pane()), static_cast<QWidget*>(view)})
            EXPECT_EQ(zelk::test::AccessibleName(named), QString::fromUtf8(GetParam().Caption));
        EXPECT_EQ(zelk::test::UnnamedControls(dialog), QStringList());
        Return(dialog);
    });
    Click(GetParam().Button);
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(caption, QString::fromUtf8(GetParam().Caption));
    EXPECT_TRUE(text.startsWith(QStringLiteral("负荷计算 Ps=Pe"))) << text.toStdString();
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(wraps);
    EXPECT_TRUE(fills) << "the view fills the frame 1065";
    // Checked after the click has returned: no modal window may be left to block the main dialog.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "返回 ended the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ExplanationPages,
    testing::Values(PageCase{"Capacity", zelk::res::dlg102::kCapacityExplainButton, "容量计算说明",
                             "Rljs.RTF"},
                    PageCase{"SinglePhase", zelk::res::dlg102::kSinglePhaseExplainButton,
                             "单相设备负荷确定说明", "dxfhqd.RTF"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.Name); });

TEST_F(Explanations, TypingEnterEscAndCtrlKeysChangeNothing) {
    WriteFile(System() / "Image" / "Rljs.RTF", PageRtf());
    QString before;
    QString after;
    // Starts as true because false is expected, so the callback has to run and read the real
    // selection.
    bool selected = true;
    bool stillOpen = false;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        CShuoMingView* view = View(dialog);
        before = view->toPlainText();
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(view, QStringLiteral("xyz"));
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::keyClick(view, Qt::Key_Backspace);
        // Enter and Esc are keys a QDialog acts on when a child lets them through: Enter presses
        // the default button and Esc rejects the dialog. The view has to hold back both.
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        // Read right after Ctrl+A, since one of the later keys might clear a selection and hide
        // that it had been made.
        selected = view->textCursor().hasSelection();
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Escape);
        after = view->toPlainText();
        stillOpen = dialog->isVisible();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kCapacityExplainButton);
    // Guards the comparison below: two empty strings would be equal even if the page had not
    // loaded.
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(selected) << "Ctrl+A is dropped";
    EXPECT_TRUE(stillOpen) << "neither Enter nor Esc in the view ends the dialog";
}

TEST_F(Explanations, CaretKeysStillMoveAndSelect) {
    WriteFile(System() / "Image" / "Rljs.RTF", PageRtf());
    bool selected = false;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        CShuoMingView* view = View(dialog);
        view->setFocus(Qt::TabFocusReason);
        // The caret of a freshly opened page is at its start, so Shift+Right takes in exactly the
        // first character. This shows that the view drops editing keys without dropping caret
        // keys.
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        selected = view->textCursor().selectedText() == QStringLiteral("负");
        Return(dialog);
    });
    Click(zelk::res::dlg102::kCapacityExplainButton);
    EXPECT_TRUE(selected);
}

TEST_F(Explanations, DoubleClickSelectsNothing) {
    WriteFile(System() / "Image" / "Rljs.RTF", PageRtf());
    bool selected = true;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        CShuoMingView* view = View(dialog);
        QTextCursor word(view->document());
        // Position 1 lies between the first two characters, 负 and 荷, and so inside text where a
        // plain QTextEdit would select a word on a double click.
        word.setPosition(1);
        const QPoint onWord = view->cursorRect(word).center();
        // cursorRect is in viewport coordinates and the viewport is the widget that receives the
        // mouse, so the click is sent there and not to the view itself.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onWord);
        selected = view->textCursor().hasSelection();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kCapacityExplainButton);
    EXPECT_FALSE(selected);
}

TEST_F(Explanations, TablesAndPicturesOfThePageAreShown) {
    WriteFile(System() / "Image" / "dxfhqd.RTF", PageRtf());
    int rows = 0;
    int columns = 0;
    QString cell;
    QSize picture;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        QTextDocument* document = View(dialog)->document();
        // Qt keeps tables as child frames of the root frame, and the cast skips frames of other
        // kinds. The page has one table, so the values left after the loop are that table's.
        for (QTextFrame* frame : document->rootFrame()->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                rows = table->rows();
                columns = table->columns();
                // Moving to the end of the block with the anchor kept selects the first paragraph
                // of the cell, which here is all of its text.
                QTextCursor inCell = table->cellAt(0, 0).firstCursorPosition();
                inCell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                cell = inCell.selectedText();
            }
        }
        // Asks for the picture by the name used in the HTML. If nothing is stored under it, the
        // value is a null image of size 0 by 0 and the check against 8 by 4 fails.
        picture =
            document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfpicture:0")))
                .value<QImage>()
                .size();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kSinglePhaseExplainButton);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(cell, QStringLiteral("cosφ"));
    EXPECT_EQ(picture, QSize(8, 4));
}

struct BadPageCase {
    const char* Name;
    const char* Content;     // nullptr: no file at all
    const char* Message;     // %1: the file's path
    bool Directory = false;  // a folder stands where the file should be
};

class BadPages : public Explanations, public testing::WithParamInterface<BadPageCase> {};

TEST_P(BadPages, GiveAMessageNamingTheFileThenAnEmptyPage) {
    const fs::path file = System() / "Image" / "dxfhqd.RTF";
    // The missing-file case passes both conditions without creating anything, while its folder
    // exists, so the file's absence is the only thing wrong.
    if (GetParam().Content != nullptr)
        WriteFile(file, GetParam().Content);
    if (GetParam().Directory)
        fs::create_directories(file);
    // Has to be in place before the click, because the message box comes up during it and would
    // otherwise wait for an answer.
    MessageBoxAnswerer answerer;
    // An empty page is expected, so the text starts as something else. An unread value would
    // otherwise look like success.
    QString text = QStringLiteral("?");
    QStringList messagesBefore;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        // Taken inside the callback to prove the order: the message has been given by the time the
        // dialog is up.
        messagesBefore = answerer.Texts();
        text = View(dialog)->toPlainText();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kSinglePhaseExplainButton);
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(
        messagesBefore,
        QStringList{
            QString::fromUtf8(GetParam().Message).arg(QString::fromStdString(file.string()))});
    // Read after the dialog has closed, so a second box raised while it was open or closing would
    // make the list too long.
    EXPECT_EQ(answerer.Captions(), QStringList{QStringLiteral("负荷计算")});
    EXPECT_EQ(text, QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "返回 works on the empty page";
}

// Two of the cases have no content and differ only in the Directory flag: one finds nothing at the
// path, the other a folder that cannot be read as a file.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPages,
    testing::Values(BadPageCase{"Missing", nullptr, "没有找到 %1。"},
                    BadPageCase{"NotRtf", "plain text", "%1 不是 RTF 格式的文件，无法显示。"},
                    BadPageCase{"FolderInItsPlace", nullptr, "访问 %1 时出现意外错误。", true}),
    [](const testing::TestParamInfo<BadPageCase>& info) { return std::string(info.param.Name); });

// An HTML text in which each h1 with an id starts a topic and links refer to those ids. The word
// Pjs stands in topic 907 alone, so a test can tell whether more than topic 906 is being shown.
const char* const kBook =
    "<html><head><meta charset=\"utf-8\"><title>负荷计算 帮助</title>"
    "<style>h1 { color: #003366; }</style></head><body>"
    "<h1 id=\"900\">概述</h1><p>总览。<a href=\"#906\">使用</a></p>"
    "<h1 id=\"906\">如何使用负荷计算程序</h1><p>先输入设备组数。</p>"
    "<p>见<a href=\"#907\">公式</a>。</p>"
    "<h1 id=\"907\">计算公式</h1><p>Pjs = Kx·Ps</p>"
    "</body></html>";

TEST_F(Explanations, HelpOpensTopic906WithBackForwardAndContents) {
    WriteFile(System() / "Hlp" / "Olx30.Hlp", kBook);
    Click(zelk::res::dlg102::kHelpButton);
    // The viewer is a child of the main dialog and not modal. The click returns with the window
    // open, and no callback is needed.
    auto* viewer = dlg_->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("负荷计算 帮助"));
    QTextBrowser* browser = viewer->Browser();
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("如何使用负荷计算程序")));
    EXPECT_FALSE(browser->toPlainText().contains(QStringLiteral("Pjs"))) << "one topic at a time";
    // The first topic must not leave an earlier entry in the history, or Back would lead to a page
    // the user has not seen.
    EXPECT_FALSE(viewer->BackButton()->isEnabled());

    // A link of the topic, as a click on it follows it.
    browser->setSource(browser->source().resolved(QUrl(QStringLiteral("#907"))));
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("计算公式")));
    // Asserted before the click because a disabled button ignores the mouse, and the next check
    // would then fail with a less telling message.
    ASSERT_TRUE(viewer->BackButton()->isEnabled());
    QTest::mouseClick(viewer->BackButton(), Qt::LeftButton);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("如何使用")));
    ASSERT_TRUE(viewer->ForwardButton()->isEnabled());
    QTest::mouseClick(viewer->ForwardButton(), Qt::LeftButton);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("计算公式")));

    // The viewer is on topic 907 at this point, which does not contain the other two titles.
    // Finding all three afterwards proves that the contents page has replaced it.
    QTest::mouseClick(viewer->ContentsButton(), Qt::LeftButton);
    const QString contents = browser->toPlainText();
    EXPECT_TRUE(contents.contains(QStringLiteral("概述")));
    EXPECT_TRUE(contents.contains(QStringLiteral("如何使用负荷计算程序")));
    EXPECT_TRUE(contents.contains(QStringLiteral("计算公式")));

    // 帮助 again brings the same window back to topic 906.
    Click(zelk::res::dlg102::kHelpButton);
    // A single viewer among the dialog's children means the second click reused the window, and
    // the browser pointer taken earlier is still valid for the next check.
    EXPECT_EQ(dlg_->findChildren<CHelpViewer*>().size(), 1);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("如何使用")));
}

TEST_F(Explanations, MissingHelpBookGivesAClearMessageAndNoWindow) {
    // The fixture has made the Hlp folder but no book in it, so the program has to name the full
    // path of the file it looked for.
    NextAnswers answerer;
    Click(zelk::res::dlg102::kHelpButton);
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("没有找到 %1。")
                              .arg(QString::fromStdString((System() / "Hlp/Olx30.Hlp").string()))});
    EXPECT_EQ(dlg_->findChild<CHelpViewer*>(), nullptr);
}

TEST_F(Explanations, HelpBookWithoutTheTopicSaysSoAndShowsTheContents) {
    // The book is readable but holds only topic 900, so the lookup of 906 fails after the file has
    // been loaded. Unlike the case of a missing book, a viewer is still expected.
    WriteFile(System() / "Hlp" / "Olx30.Hlp",
              "<html><body><h1 id=\"900\">概述</h1><p>x</p></body></html>");
    NextAnswers answerer;
    Click(zelk::res::dlg102::kHelpButton);
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("帮助文件中没有编号为 906 的主题，现显示目录。")});
    auto* viewer = dlg_->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains(QStringLiteral("概述")));
}

// The program's own pages and help book, installed as at a first start, open from the main dialog
// with their contents: the files are carried under the names the program opens.
TEST_F(Explanations, ShippedPagesAndHelpOpenFromAFreshInstallation) {
    // The fixture has already created this folder. Removing it makes the call below meet a first
    // start, which is why Installed is the one accepted result.
    fs::remove_all(System());
    ASSERT_EQ(zelk::InstallOrRepairSuite(), zelk::SuiteInstall::Installed);
    NextAnswers answerer;
    QStringList titles;
    QStringList firstLines;
    for (int button : {zelk::res::dlg102::kCapacityExplainButton,
                       zelk::res::dlg102::kSinglePhaseExplainButton}) {
        // The watch lives for one pass of the loop, so each click gets its own and the titles are
        // added in button order.
        WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
            titles.append(dialog->windowTitle());
            // section with 0 and 0 takes the text before the first line break, which is the page's
            // heading.
            firstLines.append(View(dialog)->toPlainText().section(QLatin1Char('\n'), 0, 0));
            Return(dialog);
        });
        Click(button);
    }
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("容量计算说明"),
                                   QStringLiteral("单相设备负荷确定说明")}));
    EXPECT_EQ(firstLines, (QStringList{QStringLiteral("用电设备容量的确定"),
                                       QStringLiteral("单相用电设备负荷的确定")}));
    Click(zelk::res::dlg102::kHelpButton);
    auto* viewer = dlg_->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(
        viewer->Browser()->toPlainText().startsWith(QStringLiteral("如何使用负荷计算程序")));
    // Covers both pages and the help book: a file carried under a wrong name would have raised a
    // message, which is printed here on failure.
    EXPECT_TRUE(answerer.Texts().isEmpty())
        << answerer.Texts().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
