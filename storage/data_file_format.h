// The data file's frame around the tree's record, shared by the tree's own reader and writer and
// by the program's check of a data file's bytes: the scrambled signature, the version 01 00 in the
// clear, then the scrambled root record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk::data_file {

inline constexpr char kSignature[] = "Oxlin Designer Studio";
inline constexpr std::size_t kSignatureLength = sizeof kSignature - 1;
inline constexpr std::size_t kHeaderLength = kSignatureLength + 2;
inline constexpr uint16_t kFileVersion = 1;
// The data file's key byte is 0xA7. Every program that shares the file must use the same one.
inline constexpr unsigned char kScrambleKey = 0xA7;

}  // namespace zelk::data_file
