#include "storage/data_file_read.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "storage/data_file_format.h"
#include "storage/oxlin_dp_data.h"
#include "storage/regular_file.h"

namespace zelk {
namespace {

using namespace data_file;

constexpr std::size_t kEmptyRecordSize = 4;
constexpr std::size_t kLeastChildSize = 1 + 4 + kEmptyRecordSize;

// A key that a path reaches: not empty, without the separator 0x5C and without a zero byte.
bool IsReachableKey(std::string_view key) {
    return !key.empty() && key.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}

// Checks one record against the rules of the tree's reader: lengths within the span, keys that a
// path reaches in strict byte order (std::string_view compares bytes as unsigned numbers), no
// nesting below depthLeft. Bytes that a record leaves unused at the end of its span set leftOver.
bool CheckRecord(RecordReader& in, int depthLeft, bool& leftOver) {
    int16_t valueLength = 0;
    int16_t count = 0;
    if (!in.TakeInt16(valueLength) || valueLength < 0 ||
        in.Take(static_cast<std::size_t>(valueLength)) == nullptr || !in.TakeInt16(count) ||
        count < 0)
        return false;
    if (count > 0 &&
        (depthLeft == 0 || static_cast<std::size_t>(count) * kLeastChildSize > in.Remaining()))
        return false;
    std::vector<int32_t> sizes(static_cast<std::size_t>(count));
    std::string_view previous;
    for (int i = 0; i < count; ++i) {
        const unsigned char* length = in.Take(1);
        const unsigned char* key = length != nullptr ? in.Take(length[0]) : nullptr;
        if (key == nullptr || !in.TakeInt32(sizes[static_cast<std::size_t>(i)]) ||
            sizes[static_cast<std::size_t>(i)] < static_cast<int32_t>(kEmptyRecordSize))
            return false;
        const std::string_view keyText(reinterpret_cast<const char*>(key), length[0]);
        if (!IsReachableKey(keyText) || (i > 0 && previous >= keyText))
            return false;
        previous = keyText;
    }
    for (const int32_t size : sizes) {
        const unsigned char* record = in.Take(static_cast<std::size_t>(size));
        if (record == nullptr)
            return false;
        RecordReader child(record, static_cast<std::size_t>(size));
        if (!CheckRecord(child, depthLeft - 1, leftOver))
            return false;
        if (child.Remaining() > 0)
            leftOver = true;
    }
    return true;
}

DataFileReadFault FaultOf(DataFileReadFaultKind kind, FileStep step = FileStep::None,
                          int error = 0) {
    return {kind, step, error, {}};
}

DataFileReadFault FaultOfFile(const RegularFileFault& file) {
    switch (file.What) {
        case RegularFileFaultKind::None:
        case RegularFileFaultKind::Missing:
            break;
        case RegularFileFaultKind::Refused:
            if (file.Errno == EACCES || file.Errno == EPERM)
                return FaultFrom(DataFileReadFaultKind::NoPermission, file);
            return FaultFrom(DataFileReadFaultKind::NotRead, file);
        case RegularFileFaultKind::Folder:
            return FaultFrom(DataFileReadFaultKind::Folder, file);
        case RegularFileFaultKind::NotRegular:
            return FaultFrom(DataFileReadFaultKind::NotDataFile, file);
        case RegularFileFaultKind::TooLong:
            return FaultFrom(DataFileReadFaultKind::Damaged, file);
        case RegularFileFaultKind::NotRead:
            return FaultFrom(DataFileReadFaultKind::NotRead, file);
    }
    return {};
}

}  // namespace

DataFileReadFault ReadDataFile(const std::filesystem::path& hostPath, COxlinDpData& tree) {
    tree.ClearDataFromMemory();
    const std::size_t maxLength = kHeaderLength + std::numeric_limits<int32_t>::max();
    const RegularFileBytes file = ReadRegularFile(hostPath, maxLength);
    if (file.Fault)
        return FaultOfFile(file.Fault);
    unsigned char* const bytes = file.Data.get();
    if (file.Size < kHeaderLength)
        return FaultOf(DataFileReadFaultKind::NotDataFile);
    for (std::size_t i = 0; i < file.Size; ++i) {
        if (i < kSignatureLength || i >= kHeaderLength)
            bytes[i] ^= kScrambleKey;
    }
    const unsigned version = bytes[kSignatureLength] | (bytes[kSignatureLength + 1] << 8);
    if (std::memcmp(bytes, kSignature, kSignatureLength) != 0 || version != kFileVersion)
        return FaultOf(DataFileReadFaultKind::NotDataFile);
    // A file of exactly the header holds no record: it is damaged.
    RecordReader body(bytes + kHeaderLength, file.Size - kHeaderLength);
    bool leftOver = false;
    if (!CheckRecord(body, COxlinDpData::kMaxDepth, leftOver))
        return FaultOf(DataFileReadFaultKind::Damaged);
    // The record has been checked against the bytes it has: the tree takes it as one of its own.
    tree.ReadDataFromBuffer(bytes + kHeaderLength);
    if (leftOver || body.Remaining() > 0)
        return FaultOf(DataFileReadFaultKind::LeftOver);
    return {};
}

}  // namespace zelk
