// The rich text of an explanation page as the RTF reader gives it: paragraphs and simple tables of
// formatted runs, with the pictures they show. Lengths are in twips (1/1440 inch), as in RTF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zelk {

struct RtfColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const RtfColor&) const = default;
};

enum class RtfVertical { Baseline, Superscript, Subscript };

struct RtfCharFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    RtfVertical Vertical = RtfVertical::Baseline;
    int HalfPoints = 24;                 // font size in half points (\fs); RTF's default is 12 pt
    std::string FontName;                // UTF-8; empty: the document's default font
    std::optional<RtfColor> Color;       // empty: automatic (the view's text colour)
    std::optional<RtfColor> Background;  // empty: none
    bool operator==(const RtfCharFormat&) const = default;
};

// A stretch of text in one format. Text is UTF-8 and may hold '\t' (a tab) and '\n' (a line break
// inside the paragraph). A run that shows a picture has no text and the picture's index.
struct RtfRun {
    std::string Text;
    RtfCharFormat Format;
    std::optional<std::size_t> Picture;  // index into RtfDocument::Pictures
};

enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfParagraph {
    RtfAlignment Alignment = RtfAlignment::Left;
    int LeftIndent = 0;   // twips
    int RightIndent = 0;  // twips
    int FirstIndent = 0;  // twips, relative to the left indent; negative for a hanging indent
    int SpaceBefore = 0;  // twips
    int SpaceAfter = 0;   // twips
    std::vector<RtfRun> Runs;

    // The text of all runs, without formatting: what a reader of the page sees.
    std::string Text() const;
};

struct RtfCell {
    int Width = 0;  // twips; 0 when the row gave no cell boundary for it
    std::vector<RtfParagraph> Paragraphs;

    std::string Text() const;  // the paragraphs' texts, joined by '\n'
};

struct RtfRow {
    std::vector<RtfCell> Cells;
};

struct RtfTable {
    std::vector<RtfRow> Rows;
    bool Borders = false;  // some cell of the table has a border
    RtfAlignment Alignment = RtfAlignment::Left;
    int LeftIndent = 0;  // twips (\trleft)
};

enum class RtfPictureFormat { Png, Jpeg };

struct RtfPicture {
    RtfPictureFormat Format = RtfPictureFormat::Png;
    std::string Bytes;  // the picture file's bytes
    int Width = 0;      // shown size in twips; 0 when the RTF gives none (the picture's own size)
    int Height = 0;
};

using RtfBlock = std::variant<RtfParagraph, RtfTable>;

struct RtfDocument {
    std::vector<RtfBlock> Blocks;
    std::vector<RtfPicture> Pictures;
    std::string DefaultFontName;  // the font of \deff, UTF-8
};

}  // namespace zelk
