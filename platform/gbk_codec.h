// The one place where text crosses between the program (UTF-8) and its files (GBK, code page 936).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/fault.h"

namespace zelk {

enum class GbkFaultKind {
    None,
    NotGbk,   // UTF-8 to GBK: a character that GBK cannot hold, or bytes that are no UTF-8
    NotText,  // GBK to UTF-8: bytes that are no GBK character
    // Either way: the converter could not be had (the system's GBK module failed to load: too many
    // open files, an I/O error, no permission). Step Open and Errno say why; Message says
    // "GBK 转换不可用" with the cause. Nothing about the text; the next conversion tries anew.
    Unavailable,
};

// Where a conversion stopped. No file is involved for NotGbk and NotText (no step). From UTF-8 to
// GBK, Message names the character for the user (GbkFailureMessage), as it does for Unavailable
// the cause; from GBK its reader words NotText with its place.
struct GbkFault : Fault<GbkFaultKind> {
    std::size_t Offset = 0;  // byte offset in the input of the first character that failed
};

struct GbkResult {
    std::string Text;  // the converted bytes; empty on failure
    GbkFault Fault;
};

// UTF-8 to GBK. Fails on a character that GBK cannot hold (never writes "?") and on invalid UTF-8.
GbkResult Utf8ToGbk(std::string_view utf8);
// GBK to UTF-8. Fails on a byte sequence that is no GBK character.
GbkResult GbkToUtf8(std::string_view gbk);

// For tests: the next `count` conversions find the converter unavailable, as iconv_open(3)
// failing with `error` (EMFILE, EIO, EACCES, …) makes it. 0 ends that. Not thread-safe.
void FailNextGbkConverters(int count, int error);

// The message for a text that GBK cannot hold: names the first character that failed.
std::string GbkFailureMessage(std::string_view utf8, std::size_t offset);

}  // namespace zelk
