#include "storage/oxlin_dp_data.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "storage/data_file_format.h"
#include "storage/durable_file.h"
#include "storage/host_path.h"
#include "storage/regular_file.h"

// How deep a node lies in its tree: kept by the node, set only where a child is attached.
struct OxlinDpDepth {
    static int Of(const COxlinDpData& node) { return node.Depth; }
    static void Attach(const COxlinDpData& parent, COxlinDpData& child) {
        child.Depth = static_cast<int16_t>(parent.Depth + 1);
    }
};

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxKeyLength = 255;
constexpr int kMaxChildren = std::numeric_limits<int16_t>::max();

// Record layout: value length (2), value, child count (2), per child a key entry (key length 1,
// key, record size 4), then the child records. A record without value and children is 4 bytes.
constexpr std::size_t kEmptyRecordSize = 4;
constexpr std::size_t kKeyEntryFixedSize = 1 + 4;
// The least a child costs its parent: an entry with an empty key and an empty record.
constexpr std::size_t kLeastChildSize = kKeyEntryFixedSize + kEmptyRecordSize;

// Data file: the scrambled signature, the version 01 00 in the clear, the scrambled root record.
using zelk::data_file::kFileVersion;
using zelk::data_file::kHeaderLength;
using zelk::data_file::kScrambleKey;
using zelk::data_file::kSignature;
using zelk::data_file::kSignatureLength;
// No stored tree nests deeper than a few levels; the limit keeps a damaged or hostile file from
// driving the recursive reader off its stack. The writer refuses what the reader would refuse,
// and the tree builds nothing deeper, so every tree in memory can be written and released.
constexpr int kMaxFileDepth = COxlinDpData::kMaxDepth;
constexpr int kUnlimitedDepth = std::numeric_limits<int>::max();

bool IsStorableKey(const char* key) {
    return key != nullptr && std::strlen(key) <= kMaxKeyLength;
}

bool NoSeparatorOrZero(std::string_view key) {
    for (char c : key) {
        if (c == '\\' || c == '\0')
            return false;
    }
    return true;
}

// A key that a path can reach: paths are split at 0x5C and skip empty segments, and a key in the
// file is a counted string that must not hide a zero byte.
bool IsReachableKey(std::string_view key) {
    return !key.empty() && key.size() <= kMaxKeyLength && NoSeparatorOrZero(key);
}

// Binary search over the sorted keys. std::string_view compares bytes as unsigned numbers, which
// is the key order. Gives the index of the key, or where it would have to be inserted.
int FindKey(const std::vector<std::string>& keys, std::string_view key, bool& found) {
    int lo = 0;
    int hi = static_cast<int>(keys.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int order = std::string_view(keys[mid]).compare(key);
        if (order == 0) {
            found = true;
            return mid;
        }
        if (order > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    found = false;
    return lo;
}

void InsertChild(COxlinDpData& parent, int at, std::string key,
                 std::unique_ptr<COxlinDpData> child) {
    OxlinDpDepth::Attach(parent, *child);
    parent.SubKeys.insert(parent.SubKeys.begin() + at, std::move(key));
    parent.SubValues.insert(parent.SubValues.begin() + at, std::move(child));
    parent.SubKeyCount = static_cast<int16_t>(parent.SubKeys.size());
}

std::unique_ptr<COxlinDpData> RemoveChild(COxlinDpData& parent, int at) {
    std::unique_ptr<COxlinDpData> child = std::move(parent.SubValues[at]);
    parent.SubKeys.erase(parent.SubKeys.begin() + at);
    parent.SubValues.erase(parent.SubValues.begin() + at);
    parent.SubKeyCount = static_cast<int16_t>(parent.SubKeys.size());
    return child;
}

// ---- Writing records ----

// The members are public, so a caller can leave them contradicting each other; such a node is
// not written rather than written wrong.
bool IsConsistent(const COxlinDpData& node) {
    const auto count = static_cast<std::size_t>(node.SubKeyCount);
    return node.MainValueLength >= 0 && (node.MainValueLength == 0 || node.MainValue) &&
           node.SubKeyCount >= 0 && node.SubKeys.size() == count && node.SubValues.size() == count;
}

// Size of the node's record; nullopt when it cannot be written or nests deeper than depthLeft.
std::optional<int64_t> RecordSize(const COxlinDpData& node, int depthLeft) {
    if (!IsConsistent(node) || (depthLeft == 0 && node.SubKeyCount > 0))
        return std::nullopt;
    int64_t total = static_cast<int64_t>(kEmptyRecordSize) + node.MainValueLength;
    for (int i = 0; i < node.SubKeyCount; ++i) {
        if (!node.SubValues[i] || node.SubKeys[i].size() > kMaxKeyLength)
            return std::nullopt;
        const std::optional<int64_t> child = RecordSize(*node.SubValues[i], depthLeft - 1);
        if (!child)
            return std::nullopt;
        total += static_cast<int64_t>(kKeyEntryFixedSize + node.SubKeys[i].size()) + *child;
        if (total > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    return total;
}

unsigned char* PutInt16(unsigned char* out, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    out[0] = static_cast<unsigned char>(bits & 0xFF);
    out[1] = static_cast<unsigned char>(bits >> 8);
    return out + 2;
}

unsigned char* PutInt32(unsigned char* out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
    return out + 4;
}

unsigned char* PutBytes(unsigned char* out, const void* bytes, std::size_t length) {
    if (length > 0)
        std::memcpy(out, bytes, length);
    return out + length;
}

// A tree's record written in one walk: each node's value and key entries, then its children's
// records, the size in each key entry filled in once that child is written. The block grows as
// needed; nothing is written beyond kMaxRecordBytes of record.
class RecordWriter {
public:
    // Bytes before the record (a file's header) are written by the caller into Prefix().
    explicit RecordWriter(std::size_t prefixLength) {
        Room(prefixLength);
        size_ = prefixLength;
        recordStart_ = prefixLength;
    }

    unsigned char* Data() const { return data_.get(); }
    std::size_t Size() const { return size_; }
    std::size_t RecordLength() const { return size_ - recordStart_; }

    // Appends the node's record; false when it cannot be written: members that contradict each
    // other, nesting deeper than depthLeft, or more than kMaxRecordBytes.
    bool Append(const COxlinDpData& node, int depthLeft) {
        if (!IsConsistent(node) || (depthLeft == 0 && node.SubKeyCount > 0))
            return false;
        const auto valueLength = static_cast<std::size_t>(node.MainValueLength);
        std::size_t head = kEmptyRecordSize + valueLength;
        for (int i = 0; i < node.SubKeyCount; ++i) {
            if (!node.SubValues[i] || node.SubKeys[i].size() > kMaxKeyLength)
                return false;
            head += kKeyEntryFixedSize + node.SubKeys[i].size();
        }
        if (RecordLength() + head > kMaxRecordBytes)
            return false;
        unsigned char* out = Room(head);
        out = PutInt16(out, node.MainValueLength);
        out = PutBytes(out, node.MainValue.get(), valueLength);
        out = PutInt16(out, node.SubKeyCount);
        for (const std::string& key : node.SubKeys) {
            *out++ = static_cast<unsigned char>(key.size());
            out = PutBytes(out, key.data(), key.size());
            out += 4;  // the size, once the child is written
        }
        std::size_t entry = size_ + kEmptyRecordSize + valueLength;
        size_ += head;
        for (int i = 0; i < node.SubKeyCount; ++i) {
            const std::size_t sizeField = entry + 1 + node.SubKeys[i].size();
            entry = sizeField + 4;
            const std::size_t start = size_;
            if (!Append(*node.SubValues[i], depthLeft - 1))
                return false;
            PutInt32(data_.get() + sizeField, static_cast<int32_t>(size_ - start));
        }
        return true;
    }

private:
    static constexpr std::size_t kMaxRecordBytes = std::numeric_limits<int32_t>::max();
    static constexpr std::size_t kFirstBlock = 64 * 1024;

    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };

    // Room for length bytes at the end; the pointer holds until the next call.
    unsigned char* Room(std::size_t length) {
        if (size_ + length > capacity_) {
            const std::size_t capacity = std::max({capacity_ * 2, size_ + length, kFirstBlock});
            // realloc: large blocks are moved by remapping their pages, not by copying them.
            void* grown = std::realloc(data_.get(), capacity);
            if (grown == nullptr)
                throw std::bad_alloc();
            data_.release();
            data_.reset(static_cast<unsigned char*>(grown));
            capacity_ = capacity;
        }
        return data_.get() + size_;
    }

    std::unique_ptr<unsigned char, Free> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t recordStart_ = 0;
};

// ---- Reading records ----

using zelk::data_file::RecordReader;

bool TakeValue(COxlinDpData& node, RecordReader& in) {
    int16_t length = 0;
    if (!in.TakeInt16(length) || length < 0)
        return false;
    const unsigned char* value = in.Take(static_cast<std::size_t>(length));
    if (value == nullptr)
        return false;
    // The node is new and empty: its value is simply filled in.
    if (length > 0) {
        node.MainValue = std::make_unique_for_overwrite<unsigned char[]>(length);
        std::memcpy(node.MainValue.get(), value, static_cast<std::size_t>(length));
        node.MainValueLength = length;
    }
    return true;
}

// One key entry: the key (pointing into the record) and the size of its child's record.
bool TakeKeyEntry(RecordReader& in, std::string_view& key, int32_t& recordSize) {
    unsigned keyLength = 0;
    if (!in.TakeByte(keyLength))
        return false;
    const unsigned char* bytes = in.Take(keyLength);
    if (bytes == nullptr || !in.TakeInt32(recordSize) ||
        recordSize < static_cast<int32_t>(kEmptyRecordSize))
        return false;
    key = std::string_view(reinterpret_cast<const char*>(bytes), keyLength);
    return true;
}

// Steps over count key entries and checks them, copying nothing: every key must be one that the
// tree itself could have made, and the keys must stand in strict key order. A lookup by binary
// search would miss keys otherwise, and a key held twice would be written back twice.
bool CheckKeyEntries(RecordReader& in, int16_t count) {
    std::string_view previous;
    for (int i = 0; i < count; ++i) {
        std::string_view key;
        int32_t recordSize = 0;
        if (!TakeKeyEntry(in, key, recordSize) || !IsReachableKey(key) ||
            (i > 0 && previous >= key))
            return false;
        previous = key;
    }
    return true;
}

// Rebuilds an empty node from its record. The key entries are checked first, then read a second
// time beside the child records that follow them. Every child is read from exactly the bytes its
// entry gives it; bytes a record leaves unused at the end of that span are not looked at. The keys
// are kept in the order in which they are stored, which the check has found to be key order.
bool TakeRecord(COxlinDpData& node, RecordReader& in, int depthLeft) {
    int16_t count = 0;
    if (!TakeValue(node, in) || !in.TakeInt16(count) || count < 0)
        return false;
    if (count == 0)
        return true;
    // Checked before anything is reserved, so that a damaged count cannot ask for memory.
    if (depthLeft == 0 || static_cast<std::size_t>(count) * kLeastChildSize > in.Remaining())
        return false;
    RecordReader entries = in;
    if (!CheckKeyEntries(in, count))
        return false;
    node.SubKeys.reserve(static_cast<std::size_t>(count));
    node.SubValues.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string_view key;
        int32_t recordSize = 0;
        TakeKeyEntry(entries, key, recordSize);
        const auto size = static_cast<std::size_t>(recordSize);
        const unsigned char* record = in.Take(size);
        if (record == nullptr)
            return false;
        auto child = std::make_unique<COxlinDpData>();
        OxlinDpDepth::Attach(node, *child);
        RecordReader childIn(record, size);
        if (!TakeRecord(*child, childIn, depthLeft - 1))
            return false;
        node.SubKeys.emplace_back(key);
        node.SubValues.push_back(std::move(child));
        node.SubKeyCount = static_cast<int16_t>(node.SubKeys.size());
    }
    return true;
}

}  // namespace

COxlinDpData::COxlinDpData() = default;

COxlinDpData::~COxlinDpData() = default;

int16_t COxlinDpData::ClearDataFromMemory() {
    MainValue.reset();
    MainValueLength = 0;
    // Moved out first: the subtrees are released after this node is consistent again.
    std::vector<std::unique_ptr<COxlinDpData>> children;
    children.swap(SubValues);
    std::vector<std::string>().swap(SubKeys);
    SubKeyCount = 0;
    return 0;
}

int16_t COxlinDpData::SetMainValue(int16_t length, const void* data) {
    if (length < 0 || (length > 0 && data == nullptr))
        return 0;
    // The new block is filled before the old one goes: data may point into the old value.
    std::unique_ptr<unsigned char[]> value;
    if (length > 0) {
        value = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(length));
        std::memcpy(value.get(), data, static_cast<std::size_t>(length));
    }
    MainValue = std::move(value);
    MainValueLength = length;
    return length;
}

int16_t COxlinDpData::SetSubValue(const char* path, int16_t length, const void* data) {
    if (length < 0 || (length > 0 && data == nullptr))
        return 0;
    COxlinDpData* node = GetSubValueFromPath(1, path);
    if (node == nullptr)
        return 0;
    node->SetMainValue(length, data);
    return length;
}

int16_t COxlinDpData::GetSubKeyIndex(int16_t& insertFlag, const char* key) {
    if (!IsStorableKey(key))
        return -1;
    bool found = false;
    const int index = FindKey(SubKeys, key, found);
    if (found) {
        insertFlag = 0;
        return static_cast<int16_t>(index);
    }
    return insertFlag == 0 ? -1 : static_cast<int16_t>(index);
}

COxlinDpData* COxlinDpData::GetSubValueFromKey(int16_t create, const char* key) {
    if (!IsStorableKey(key))
        return nullptr;
    bool found = false;
    const int index = FindKey(SubKeys, key, found);
    if (found)
        return SubValues[index].get();
    if (create == 0 || SubKeyCount >= kMaxChildren || !IsReachableKey(key) ||
        Depth >= kMaxFileDepth)
        return nullptr;
    auto child = std::make_unique<COxlinDpData>();
    COxlinDpData* created = child.get();
    InsertChild(*this, index, key, std::move(child));
    return created;
}

COxlinDpData* COxlinDpData::GetSubValueFromPath(int16_t create, const char* path) {
    std::vector<std::string> segments;
    if (SplitPath(path, segments) < 0)
        return nullptr;
    COxlinDpData* node = this;
    std::size_t i = 0;
    for (; i < segments.size(); ++i) {
        COxlinDpData* child = node->GetSubValueFromKey(0, segments[i].c_str());
        if (child == nullptr)
            break;
        node = child;
    }
    if (i == segments.size())
        return node;
    // Only the first missing node goes into an existing parent; the rest go into new, empty
    // ones. Refusing here therefore leaves the tree as it was.
    if (create == 0 || node->SubKeyCount >= kMaxChildren ||
        Depth + static_cast<int>(segments.size()) > kMaxFileDepth)
        return nullptr;
    for (; i < segments.size(); ++i)
        node = node->GetSubValueFromKey(1, segments[i].c_str());
    return node;
}

int16_t COxlinDpData::SetValueToSubKey(const char* path, const COxlinDpData* source) {
    if (source == nullptr)
        return 0;
    // The copy's levels start at the target's, which lies one level below this node per segment.
    std::vector<std::string> segments;
    const int16_t steps = SplitPath(path, segments);
    const int levelsLeft = kMaxFileDepth - Depth - steps;
    if (steps < 0 || levelsLeft < 0 || !RecordSize(*source, levelsLeft))
        return 0;
    COxlinDpData* target = GetSubValueFromPath(1, path);
    if (target == nullptr)
        return 0;
    // The source is written out before the target is cleared: the source may be the target
    // itself or lie below it.
    unsigned char* record = nullptr;
    if (source->WriteDataToBuffer(record) == 0)
        return 0;
    const std::unique_ptr<unsigned char[]> owned(record);
    target->ReadDataFromBuffer(record);
    return 1;
}

COxlinDpData* COxlinDpData::FindParentOf(const char* path, int& index) {
    std::vector<std::string> segments;
    if (SplitPath(path, segments) <= 0)
        return nullptr;
    COxlinDpData* parent = this;
    for (std::size_t i = 0; i + 1 < segments.size() && parent != nullptr; ++i)
        parent = parent->GetSubValueFromKey(0, segments[i].c_str());
    if (parent == nullptr)
        return nullptr;
    bool found = false;
    index = FindKey(parent->SubKeys, segments.back(), found);
    return found ? parent : nullptr;
}

int16_t COxlinDpData::RenameSubKey(const char* path, const char* newKey) {
    int oldIndex = 0;
    COxlinDpData* parent = FindParentOf(path, oldIndex);
    if (parent == nullptr || newKey == nullptr || !IsReachableKey(newKey))
        return 0;
    bool taken = false;
    const int sameKey = FindKey(parent->SubKeys, newKey, taken);
    // A second child under the same key could never be found again by search.
    if (taken)
        return sameKey == oldIndex ? 1 : 0;
    std::unique_ptr<COxlinDpData> child = RemoveChild(*parent, oldIndex);
    const int newIndex = FindKey(parent->SubKeys, newKey, taken);
    InsertChild(*parent, newIndex, newKey, std::move(child));
    return 1;
}

int16_t COxlinDpData::DeleteSubKey(const char* path) {
    int index = 0;
    COxlinDpData* parent = FindParentOf(path, index);
    if (parent == nullptr)
        return 0;
    RemoveChild(*parent, index);
    return 1;
}

int32_t COxlinDpData::WriteDataToBuffer(unsigned char*& buffer) const {
    buffer = nullptr;
    RecordWriter record(0);
    if (!record.Append(*this, kUnlimitedDepth))
        return 0;
    buffer = new unsigned char[record.Size()];
    std::memcpy(buffer, record.Data(), record.Size());
    return static_cast<int32_t>(record.Size());
}

int16_t COxlinDpData::ReadDataFromBuffer(const void* record) {
    ClearDataFromMemory();
    if (record == nullptr)
        return 0;
    // A record of this class's own making describes its extent; the reader follows it.
    RecordReader in(static_cast<const unsigned char*>(record),
                    std::numeric_limits<std::size_t>::max() / 2);
    if (!TakeRecord(*this, in, kMaxFileDepth - Depth))
        ClearDataFromMemory();
    return 0;
}

int16_t COxlinDpData::WriteDataToOxdFile(const char* path) const {
    if (path == nullptr)
        return 0;
    RecordWriter file(kHeaderLength);
    if (!file.Append(*this, kMaxFileDepth))
        return 0;
    unsigned char* const bytes = file.Data();
    std::memcpy(bytes, kSignature, kSignatureLength);
    ScrambleBuffer(static_cast<int32_t>(kSignatureLength), bytes);
    bytes[kSignatureLength] = kFileVersion & 0xFF;
    bytes[kSignatureLength + 1] = kFileVersion >> 8;
    ScrambleBuffer(static_cast<int32_t>(file.RecordLength()), bytes + kHeaderLength);
    const std::string_view contents(reinterpret_cast<const char*>(bytes), file.Size());
    const fs::path target = zelk::HostFilePath(path);
    const zelk::FileWriteFault fault = zelk::ReplaceFileAtomically(target, contents);
    // The exported result is 1 or 0; the reason goes to the log.
    if (fault) {
        zelk::LogWriteFailure("data file", target, fault);
        errno = fault.Errno;
    }
    return fault ? 0 : 1;
}

int16_t COxlinDpData::ReadDataFromOxdFile(const char* path) {
    ClearDataFromMemory();
    if (path == nullptr)
        return 0;
    const std::size_t maxLength = kHeaderLength + std::numeric_limits<int32_t>::max();
    // Only a regular file is read: a FIFO in its place would block the reader for good.
    zelk::RegularFileBytes file = zelk::ReadRegularFile(zelk::HostFilePath(path), maxLength);
    if (file.Fault)
        errno = file.Fault.Errno;
    // A file of exactly the header holds no tree.
    if (file.Fault || file.Size <= kHeaderLength)
        return 0;
    unsigned char* const bytes = file.Data.get();
    ScrambleBuffer(static_cast<int32_t>(kSignatureLength), bytes);
    const unsigned version = bytes[kSignatureLength] | (bytes[kSignatureLength + 1] << 8);
    if (std::memcmp(bytes, kSignature, kSignatureLength) != 0 || version != kFileVersion)
        return 0;
    const std::size_t bodyLength = file.Size - kHeaderLength;
    ScrambleBuffer(static_cast<int32_t>(bodyLength), bytes + kHeaderLength);
    RecordReader in(bytes + kHeaderLength, bodyLength);
    if (!TakeRecord(*this, in, kMaxFileDepth - Depth)) {
        ClearDataFromMemory();
        return 0;
    }
    return 1;
}

int16_t COxlinDpData::SplitPath(const char* path, std::vector<std::string>& segments) {
    if (path == nullptr)
        return 0;
    std::vector<std::string> found;
    const std::string_view rest(path);
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('\\', start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start)
            found.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& segment : found) {
        if (segment.size() > kMaxKeyLength)
            return -1;
    }
    if (found.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max()))
        return -1;
    segments.insert(segments.end(), found.begin(), found.end());
    return static_cast<int16_t>(found.size());
}

void COxlinDpData::ScrambleBuffer(int32_t length, unsigned char* bytes) {
    // Eight bytes at a time, then the rest: the same XOR with every byte.
    constexpr uint64_t kKeyInEveryByte = 0x0101010101010101ULL * kScrambleKey;
    int32_t i = 0;
    for (; length - i >= 8; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        word ^= kKeyInEveryByte;
        std::memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < length; ++i)
        bytes[i] ^= kScrambleKey;
}
