// The keyed data tree: every node holds a byte value of its own and children under sorted keys,
// addressed by backslash-separated key paths, stored as nested byte records in a scrambled data
// file. Shared with the other programs of the suite through the library oxlindp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/oxlindp_export.h"

// One node of the tree. Its data members are public: callers read SubKeyCount, SubKeys and
// MainValue directly. Keys are ordered byte by byte, each byte taken unsigned ("1" < "10" < "2",
// "A" < "a", GBK text after ASCII); a path is split at every 0x5C byte and empty segments are
// skipped. A key or path segment holds at most 255 bytes, a value at most 32767 bytes, a node at
// most 32767 children, a tree at most kMaxDepth levels below its root; a key is never empty and
// never holds the byte 0x5C. An operation asked to go beyond that does nothing and reports 0 or
// null, so that every tree in memory can be written to the data file and read back.
// Operations report 1 when they were carried out and 0 when not, unless noted.
class COxlinDpData {
public:
    // The deepest level below the root that the data file holds.
    static constexpr int kMaxDepth = 64;

    int16_t MainValueLength = 0;                 // 0: the node has no value
    std::unique_ptr<unsigned char[]> MainValue;  // MainValueLength bytes, or null
    int16_t SubKeyCount = 0;                     // equals SubKeys.size() and SubValues.size()
    std::vector<std::string> SubKeys;            // in key order, no key twice
    std::vector<std::unique_ptr<COxlinDpData>> SubValues;  // child i belongs to SubKeys[i]

    OXLINDP_API COxlinDpData();
    OXLINDP_API ~COxlinDpData();
    COxlinDpData(const COxlinDpData&) = delete;  // SetValueToSubKey is the deep copy
    COxlinDpData& operator=(const COxlinDpData&) = delete;

    // Releases the value and every child with its subtree. Always 0.
    OXLINDP_API int16_t ClearDataFromMemory();
    // Sets the node's own value (a copy of length bytes; 0 removes it) and returns the new length.
    // A negative length, or bytes missing for a positive one, changes nothing and gives 0.
    OXLINDP_API int16_t SetMainValue(int16_t length, const void* data);
    // Sets the value of the node at the path, creating missing nodes; returns the length given,
    // or 0 when the node could not be had.
    OXLINDP_API int16_t SetSubValue(const char* path, int16_t length, const void* data);
    // The index of the key among the children. Not found: -1 when insertFlag is 0 on entry,
    // otherwise the index at which the key would be inserted (insertFlag then stays as it was).
    // Found: insertFlag becomes 0. A key that cannot be stored (null, over 255 bytes) gives -1.
    OXLINDP_API int16_t GetSubKeyIndex(int16_t& insertFlag, const char* key);
    // The child under the key; a missing one is created in its sorted place when create is not 0
    // (but not under an empty key, one holding 0x5C, or below the deepest level).
    OXLINDP_API COxlinDpData* GetSubValueFromKey(int16_t create, const char* key);
    // The node at the path (this node for a path without segments), missing nodes created as by
    // GetSubValueFromKey. Null when a node is missing and create is 0, or when it cannot be
    // created; nothing is created then.
    OXLINDP_API COxlinDpData* GetSubValueFromPath(int16_t create, const char* path);
    // Replaces value and children of the node at the path (created if missing) by a deep copy of
    // the source's. The node keeps its key and place. Copying a node onto itself changes nothing.
    // 0, and nothing created, when the copy would reach below the deepest level.
    OXLINDP_API int16_t SetValueToSubKey(const char* path, const COxlinDpData* source);
    // Gives the node at the path a new key and moves it, with its subtree, to its sorted place.
    // 0 for an empty path, a missing node, a key that another child of that parent has, or a key
    // that no path could reach (empty, or holding 0x5C).
    OXLINDP_API int16_t RenameSubKey(const char* path, const char* newKey);
    // Removes the node at the path with its subtree; 0 for an empty path or a missing node.
    OXLINDP_API int16_t DeleteSubKey(const char* path);

    // The node's record in a new block of exactly the returned size, released by the caller with
    // delete[]. 0 and a null block for a node whose record cannot be written (over 2 GiB, or
    // members that contradict each other).
    OXLINDP_API int32_t WriteDataToBuffer(unsigned char*& buffer) const;
    // Rebuilds the node from a record that this class wrote; bytes behind the record are not
    // looked at. Always 0. Records from outside come through ReadDataFromOxdFile, which checks
    // every length against the bytes it has.
    OXLINDP_API int16_t ReadDataFromBuffer(const void* record);
    // Writes the tree as a data file. The file is replaced whole or not at all: on any failure
    // the result is 0, errno holds the error of the step that failed (it is also logged), and the
    // previous file is untouched. The path may be a suite path ("C:\Olx30\ZELK.Oxd") or a host
    // path.
    OXLINDP_API int16_t WriteDataToOxdFile(const char* path) const;
    // Replaces the tree by the one in the data file: 1, or 0 and an empty tree for a file that is
    // missing, unreadable, not a data file of this format or damaged in any way: lengths that
    // leave the file, keys out of order or twice, keys that are empty or hold 0x5C or a zero byte,
    // nesting below the deepest level.
    OXLINDP_API int16_t ReadDataFromOxdFile(const char* path);

private:
    friend struct OxlinDpDepth;
    // Levels between this node and the root of its tree: 0 for a root, parent's + 1 for a child.
    int16_t Depth = 0;

    // Appends the path's segments and returns their number; -1 (and nothing appended) for a
    // segment of more than 255 bytes or more segments than a count can hold.
    static int16_t SplitPath(const char* path, std::vector<std::string>& segments);
    // XORs the first length bytes in place with the data file's key byte.
    static void ScrambleBuffer(int32_t length, unsigned char* bytes);
    // The parent of the node at the path and that node's index in it; null when missing.
    COxlinDpData* FindParentOf(const char* path, int& index);
};
