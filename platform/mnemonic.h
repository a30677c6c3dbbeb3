// Mnemonics of shown texts: "&" stands before the character that Alt with its key chooses
// ("设备容量&Ps:" is Alt+P, shown underlined); "&&" shows one "&".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelk {

// The text as shown: the "&" of a mnemonic removed, "&&" as "&".
std::string WithoutMnemonic(std::string_view text);

// The character a text's mnemonic marks (UTF-8), an ASCII letter in upper case, as Alt with the
// key matches it either way; none when the text has no mnemonic.
std::optional<std::string> MnemonicOf(std::string_view text);

}  // namespace zelk
