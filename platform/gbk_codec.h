// The one place where text crosses between the program (UTF-8) and its files (GBK, code page 936).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelk {

struct GbkResult {
    std::string Text;        // the converted bytes; empty on failure
    bool Ok = true;          // false when a character could not be converted
    std::size_t Offset = 0;  // on failure: byte offset of the first character that failed
};

// UTF-8 to GBK. Fails on a character that GBK cannot hold (never writes "?") and on invalid UTF-8.
GbkResult Utf8ToGbk(std::string_view utf8);
// GBK to UTF-8. Fails on a byte sequence that is no GBK character.
GbkResult GbkToUtf8(std::string_view gbk);

// The message for a text that GBK cannot hold: names the first character that failed.
std::string GbkFailureMessage(std::string_view utf8, std::size_t offset);

}  // namespace zelk
