// Reads the RTF that word processors write for Chinese text into an RtfDocument: groups, control
// words and symbols; \'hh bytes decoded in the code page of the current font (\fcharset134 and
// \ansicpg936 are GBK, a character may come as two \'hh); \uN with its \ucN fallback skipped; the
// font and colour tables; character and paragraph formatting; simple tables; PNG and JPEG
// pictures. Destinations that do not show text (\*, style sheet, document information, fields'
// instructions, headers, footnotes) are skipped.
//
// Damaged input is read as far as it makes sense and never crashes or loops: missing closing
// braces end the document, text after its last brace is ignored, groups nested deeper than
// kRtfMaxDepth are skipped, numbers are clamped, a cut-off \'h or picture is dropped. Time and
// memory grow linearly with the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "explain/rtf_document.h"
#include "platform/fault.h"

namespace zelk {

inline constexpr int kRtfMaxDepth = 200;

enum class RtfFaultKind {
    None,
    NotRtf,  // the bytes do not begin with "{\rtf": nothing was read
};
// No file is involved; the file's reader words the message with its path.
using RtfFault = Fault<RtfFaultKind>;

// What the reader passed over in damaged input; the document holds what could be read.
enum RtfDamage : unsigned {
    kRtfIntact = 0,
    kRtfUnclosedGroups = 1u << 0,  // the input ended inside groups
    kRtfTooDeep = 1u << 1,         // groups nested deeper than kRtfMaxDepth were skipped
    kRtfCutOffHex = 1u << 2,       // a \' without two hexadecimal digits
    kRtfBadBytes = 1u << 3,        // bytes that are no character of their code page
    kRtfCutOffPicture = 1u << 4,   // picture data of odd length or cut by \bin's count
    kRtfTrailingText = 1u << 5,    // text after the document's last brace
};

struct RtfReadResult {
    RtfDocument Document;
    RtfFault Fault;
    unsigned Damage = kRtfIntact;       // RtfDamage bits
    std::size_t FirstDamageOffset = 0;  // byte offset of the first damage, when there is one

    bool Ok() const { return !Fault; }
};

RtfReadResult ReadRtf(std::string_view bytes);

}  // namespace zelk
