/*
 * Scans texts for "&" marks from left to right, either dropping them or returning the first marked
 * character; a lone "&" at the end marks nothing and stays shown.
 */
#include "platform/mnemonic.h"

#include <cctype>

namespace zelk {
namespace {

// The length of the UTF-8 character that begins with this byte.
std::size_t CharacterLength(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    return lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string WithoutMnemonic(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

std::optional<std::string> MnemonicOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            // Passes the second "&" too, so "A&&B" has no mnemonic while "&&&P" gives "P".
            ++i;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i + 1]);
        if (lead < 0x80)
            return std::string(1, static_cast<char>(std::toupper(lead)));
        // A character cut off by the text's end yields just the bytes present, as substr clamps.
        return std::string(text.substr(i + 1, CharacterLength(lead)));
    }
    return std::nullopt;
}

}  // namespace zelk
