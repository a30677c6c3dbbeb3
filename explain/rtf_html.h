// An RtfDocument as the HTML that a Qt text document shows: paragraphs with their indents and
// spacing, runs with their fonts and colours, tables with their cell widths. White space is kept
// as written, tabs included. Pictures are <img> elements whose source is pictureScheme followed by
// the picture's index ("rtfpicture:0"); the view supplies their images under those names.
#pragma once

#include <string>
#include <string_view>

#include "explain/rtf_document.h"

namespace zelk {

inline constexpr std::string_view kRtfPictureScheme = "rtfpicture:";

std::string RtfToHtml(const RtfDocument& document,
                      std::string_view pictureScheme = kRtfPictureScheme);

// Twips to the pixels of a 96-dpi screen, which Qt's text documents lay out in.
int TwipsToPixels(int twips);

}  // namespace zelk
