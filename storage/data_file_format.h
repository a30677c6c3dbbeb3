// The data file's frame around the tree's record, shared by the tree's own reader and writer and
// by the program's check of a data file's bytes: the scrambled signature, the version 01 00 in the
// clear, then the scrambled root record; and the reader of a record's bytes that both readers use.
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

// Hands out the bytes of one record and refuses every read beyond them.
class RecordReader {
public:
    RecordReader(const unsigned char* bytes, std::size_t length) : Next(bytes), Left(length) {}

    std::size_t Remaining() const { return Left; }

    const unsigned char* Take(std::size_t length) {
        if (length > Left)
            return nullptr;
        const unsigned char* taken = Next;
        Next += length;
        Left -= length;
        return taken;
    }

    bool TakeByte(unsigned& value) {
        const unsigned char* p = Take(1);
        if (p != nullptr)
            value = p[0];
        return p != nullptr;
    }

    bool TakeInt16(int16_t& value) {
        const unsigned char* p = Take(2);
        if (p != nullptr)
            value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        return p != nullptr;
    }

    bool TakeInt32(int32_t& value) {
        const unsigned char* p = Take(4);
        if (p != nullptr) {
            const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                  static_cast<uint32_t>(p[2]) << 16 |
                                  static_cast<uint32_t>(p[3]) << 24;
            value = static_cast<int32_t>(bits);
        }
        return p != nullptr;
    }

private:
    const unsigned char* Next;
    std::size_t Left;
};

}  // namespace zelk::data_file
