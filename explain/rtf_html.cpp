#include "explain/rtf_html.h"

#include <cstdio>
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

std::string RunStyle(const RtfCharFormat& format) {
    std::string style;
    if (!format.FontName.empty())
        style += "font-family:'" + FontFamily(format.FontName) + "'; ";
    style += "font-size:" + PointSize(format.HalfPoints) + "; ";
    style += format.Bold ? "font-weight:700; " : "font-weight:400; ";
    style += format.Italic ? "font-style:italic; " : "font-style:normal; ";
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

class HtmlWriter {
public:
    HtmlWriter(const RtfDocument& document, std::string_view pictureScheme)
        : document_(document), scheme_(pictureScheme) {}

    std::string Write() {
        out_ += "<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body style=\"";
        if (!document_.DefaultFontName.empty())
            out_ += "font-family:'" + FontFamily(document_.DefaultFontName) + "'; ";
        out_ += "font-size:12pt;\">\n";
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
    void Paragraph(const RtfParagraph& paragraph) {
        const bool empty = paragraph.Runs.empty();
        out_ += "<p align=\"";
        out_ += AlignmentName(paragraph.Alignment);
        out_ += "\" style=\"";
        if (empty)
            out_ += "-qt-paragraph-type:empty; ";
        out_ += "margin-top:" + Pixels(paragraph.SpaceBefore) +
                "; margin-bottom:" + Pixels(paragraph.SpaceAfter) +
                "; margin-left:" + Pixels(paragraph.LeftIndent) +
                "; margin-right:" + Pixels(paragraph.RightIndent) +
                "; text-indent:" + Pixels(paragraph.FirstIndent) + "; white-space:pre-wrap;\">";
        if (empty)
            out_ += "<br />";
        for (const RtfRun& run : paragraph.Runs)
            Run(run);
        out_ += "</p>\n";
    }

    void Run(const RtfRun& run) {
        if (run.Picture) {
            Picture(*run.Picture);
            return;
        }
        out_ += "<span style=\"" + RunStyle(run.Format) + "\">";
        AppendEscaped(out_, run.Text);
        out_ += "</span>";
    }

    void Picture(std::size_t index) {
        if (index >= document_.Pictures.size())
            return;
        const RtfPicture& picture = document_.Pictures[index];
        out_ += "<img src=\"" + std::string(scheme_) + std::to_string(index) + "\"";
        if (picture.Width > 0)
            out_ += " width=\"" + std::to_string(TwipsToPixels(picture.Width)) + "\"";
        if (picture.Height > 0)
            out_ += " height=\"" + std::to_string(TwipsToPixels(picture.Height)) + "\"";
        out_ += " />";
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
        out_ += "\">\n";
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
    }

    const RtfDocument& document_;
    std::string_view scheme_;
    std::string out_;
};

}  // namespace

std::string RtfToHtml(const RtfDocument& document, std::string_view pictureScheme) {
    return HtmlWriter(document, pictureScheme).Write();
}

}  // namespace zelk
