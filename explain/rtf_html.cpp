#include "explain/rtf_html.h"

#include <cstdio>
#include <map>
#include <variant>

namespace zelk {

int TwipsToPixels(int twips) {
    // 1440 twips to the inch, 96 pixels to the inch; rounded half away from zero.
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "<br />";
                break;
            default:
                out += c;
                break;
        }
    }
}

std::string Pixels(int twips) {
    return std::to_string(TwipsToPixels(twips)) + "px";
}

std::string ColorText(const RtfColor& color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.Red, color.Green, color.Blue);
    return text;
}

// A font name inside a quoted CSS value: quotes and markup characters would end it.
std::string FontFamily(std::string_view name) {
    std::string family;
    for (char c : name) {
        if (c != '\'' && c != '"' && c != '<' && c != '>' && c != '&' && c != ';')
            family += c;
    }
    return family;
}

std::string PointSize(int halfPoints) {
    std::string size = std::to_string(halfPoints / 2);
    if (halfPoints % 2 != 0)
        size += ".5";
    return size + "pt";
}

const char* AlignmentName(RtfAlignment alignment) {
    switch (alignment) {
        case RtfAlignment::Center:
            return "center";
        case RtfAlignment::Right:
            return "right";
        case RtfAlignment::Justify:
            return "justify";
        case RtfAlignment::Left:
            break;
    }
    return "left";
}

// The font properties that text inherits from the body: what most of a page's text is set in.
struct BodyFont {
    std::string Family;  // empty: the text document's own default font
    int HalfPoints = 24;
    bool Bold = false;
    bool Italic = false;
    auto operator<=>(const BodyFont&) const = default;
};

// The font of the page's body before any run: the default font at RTF's 12 pt. Empty paragraphs
// and pictures are set in it.
BodyFont PageFont(const RtfDocument& document) {
    return {FontFamily(document.DefaultFontName), 24, false, false};
}

BodyFont RunFont(const RtfDocument& document, const RtfCharFormat& format) {
    return {FontFamily(format.FontName.empty() ? document.DefaultFontName : format.FontName),
            format.HalfPoints, format.Bold, format.Italic};
}

// The font of the most text on the page, which the body then carries, so that most runs need no
// style of their own. Where the page names no default font, text in the document's own default
// font cannot return to it from another family, so the body keeps that default family.
BodyFont CommonFont(const RtfDocument& document) {
    std::map<BodyFont, std::size_t> textBytes;
    const auto count = [&](const RtfParagraph& paragraph) {
        for (const RtfRun& run : paragraph.Runs) {
            if (!run.Picture)
                textBytes[RunFont(document, run.Format)] += run.Text.size();
        }
    };
    for (const RtfBlock& block : document.Blocks) {
        if (const auto* paragraph = std::get_if<RtfParagraph>(&block)) {
            count(*paragraph);
            continue;
        }
        for (const RtfRow& row : std::get<RtfTable>(block).Rows) {
            for (const RtfCell& cell : row.Cells) {
                for (const RtfParagraph& paragraph : cell.Paragraphs)
                    count(paragraph);
            }
        }
    }
    BodyFont common = PageFont(document);
    std::size_t most = 0;
    for (const auto& [font, bytes] : textBytes) {
        if (bytes > most) {
            common = font;
            most = bytes;
        }
    }
    if (document.DefaultFontName.empty())
        common.Family.clear();
    return common;
}

// The CSS that sets `font` in text that inherits `from`; empty when they are the same.
std::string FontStyle(const BodyFont& font, const BodyFont& from) {
    std::string style;
    if (font.Family != from.Family && !font.Family.empty())
        style += "font-family:'" + font.Family + "'; ";
    if (font.HalfPoints != from.HalfPoints)
        style += "font-size:" + PointSize(font.HalfPoints) + "; ";
    if (font.Bold != from.Bold)
        style += font.Bold ? "font-weight:700; " : "font-weight:400; ";
    if (font.Italic != from.Italic)
        style += font.Italic ? "font-style:italic; " : "font-style:normal; ";
    return style;
}

// A run's style where its text inherits `inherited`: only the font's properties that differ from
// it, and the lines, colours and raising that nothing inherits.
std::string RunStyle(const BodyFont& font, const BodyFont& inherited, const RtfCharFormat& format) {
    std::string style = FontStyle(font, inherited);
    if (format.Underline || format.Strike) {
        style += "text-decoration:";
        style += format.Underline ? " underline" : "";
        style += format.Strike ? " line-through" : "";
        style += "; ";
    }
    if (format.Color)
        style += "color:" + ColorText(*format.Color) + "; ";
    if (format.Background)
        style += "background-color:" + ColorText(*format.Background) + "; ";
    if (format.Vertical == RtfVertical::Superscript)
        style += "vertical-align:super; ";
    else if (format.Vertical == RtfVertical::Subscript)
        style += "vertical-align:sub; ";
    return style;
}

// A paragraph whose block shows the font of the paragraph itself, not only its runs': one without
// text, whose height is the font's, and one that ends in a line break, whose last line is empty.
bool ShowsItsOwnFont(const RtfParagraph& paragraph) {
    for (auto run = paragraph.Runs.rbegin(); run != paragraph.Runs.rend(); ++run) {
        if (run->Picture)
            return false;
        if (!run->Text.empty())
            return run->Text.back() == '\n';
    }
    return true;
}

// Paragraphs carry only what differs from the head's rule for <p> (no margins, white space kept)
// and runs only what differs from the body's font: Qt's HTML parser takes long over the CSS of
// each element, and a page may hold tens of thousands of paragraphs. Where a block shows a font
// of its own (an empty paragraph, a table cell), that is the page's font, as in RTF.
class HtmlWriter {
public:
    HtmlWriter(const RtfDocument& document, std::string_view pictureScheme)
        : document_(document),
          scheme_(pictureScheme),
          body_(CommonFont(document)),
          page_(PageFont(document)),
          inherited_(body_) {}

    std::string Write() {
        out_ +=
            "<html><head><meta name=\"qrichtext\" content=\"1\" /><style>"
            "p { margin-top:0px; margin-bottom:0px; white-space:pre-wrap; }"
            "</style></head><body style=\"";
        if (!body_.Family.empty())
            out_ += "font-family:'" + body_.Family + "'; ";
        out_ += "font-size:" + PointSize(body_.HalfPoints) + ";";
        if (body_.Bold)
            out_ += " font-weight:700;";
        if (body_.Italic)
            out_ += " font-style:italic;";
        out_ += "\">\n";
        for (const RtfBlock& block : document_.Blocks) {
            if (const auto* paragraph = std::get_if<RtfParagraph>(&block))
                Paragraph(*paragraph);
            else
                Table(std::get<RtfTable>(block));
        }
        out_ += "</body></html>\n";
        return std::move(out_);
    }

private:
    void Length(const char* property, int twips) {
        if (TwipsToPixels(twips) == 0)
            return;
        out_ += property;
        out_ += Pixels(twips);
        out_ += "; ";
    }

    void Paragraph(const RtfParagraph& paragraph) {
        const bool empty = paragraph.Runs.empty();
        const BodyFont& font = ShowsItsOwnFont(paragraph) ? page_ : inherited_;
        out_ += "<p align=\"";
        out_ += AlignmentName(paragraph.Alignment);
        out_ += '"';
        const std::size_t styleStart = out_.size();
        out_ += " style=\"";
        const std::size_t propertiesStart = out_.size();
        if (empty)
            out_ += "-qt-paragraph-type:empty; ";
        Length("margin-top:", paragraph.SpaceBefore);
        Length("margin-bottom:", paragraph.SpaceAfter);
        Length("margin-left:", paragraph.LeftIndent);
        Length("margin-right:", paragraph.RightIndent);
        Length("text-indent:", paragraph.FirstIndent);
        out_ += FontStyle(font, inherited_);
        if (out_.size() == propertiesStart)
            out_.resize(styleStart);
        else
            out_ += '"';
        out_ += '>';
        if (empty)
            out_ += "<br />";
        for (const RtfRun& run : paragraph.Runs)
            Run(run, font);
        out_ += "</p>\n";
    }

    void Run(const RtfRun& run, const BodyFont& inherited) {
        if (run.Picture) {
            Picture(*run.Picture, inherited);
            return;
        }
        if (run.Text.empty())
            return;
        const std::string style = RunStyle(RunFont(document_, run.Format), inherited, run.Format);
        if (style.empty()) {
            AppendEscaped(out_, run.Text);
            return;
        }
        out_ += "<span style=\"" + style + "\">";
        AppendEscaped(out_, run.Text);
        out_ += "</span>";
    }

    void Picture(std::size_t index, const BodyFont& inherited) {
        if (index >= document_.Pictures.size())
            return;
        const RtfPicture& picture = document_.Pictures[index];
        // A picture stands on its line in the page's font.
        const std::string style = FontStyle(page_, inherited);
        if (!style.empty())
            out_ += "<span style=\"" + style + "\">";
        out_ += "<img src=\"" + std::string(scheme_) + std::to_string(index) + "\"";
        if (picture.Width > 0)
            out_ += " width=\"" + std::to_string(TwipsToPixels(picture.Width)) + "\"";
        if (picture.Height > 0)
            out_ += " height=\"" + std::to_string(TwipsToPixels(picture.Height)) + "\"";
        out_ += " />";
        if (!style.empty())
            out_ += "</span>";
    }

    void Table(const RtfTable& table) {
        out_ += "<table border=\"";
        out_ += table.Borders ? "1" : "0";
        out_ += "\" cellspacing=\"0\" cellpadding=\"3\" align=\"";
        out_ += AlignmentName(table.Alignment == RtfAlignment::Justify ? RtfAlignment::Left
                                                                       : table.Alignment);
        out_ += "\" style=\"border-collapse:collapse; border-color:#000000; border-style:solid;";
        if (table.LeftIndent > 0 && table.Alignment == RtfAlignment::Left)
            out_ += " margin-left:" + Pixels(table.LeftIndent) + ";";
        // A cell's own block shows the page's font.
        const std::string font = FontStyle(page_, body_);
        if (!font.empty())
            out_ += " " + font.substr(0, font.size() - 1);
        out_ += "\">\n";
        inherited_ = page_;
        for (const RtfRow& row : table.Rows) {
            out_ += "<tr>";
            for (const RtfCell& cell : row.Cells) {
                out_ += "<td";
                if (cell.Width > 0)
                    out_ += " width=\"" + std::to_string(TwipsToPixels(cell.Width)) + "\"";
                out_ += " valign=\"middle\">";
                for (const RtfParagraph& paragraph : cell.Paragraphs)
                    Paragraph(paragraph);
                out_ += "</td>";
            }
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
        inherited_ = body_;
    }

    const RtfDocument& document_;
    std::string_view scheme_;
    BodyFont body_;
    BodyFont page_;
    BodyFont inherited_;  // the font that a paragraph's text inherits where it stands
    std::string out_;
};

}  // namespace

std::string RtfToHtml(const RtfDocument& document, std::string_view pictureScheme) {
    return HtmlWriter(document, pictureScheme).Write();
}

}  // namespace zelk
