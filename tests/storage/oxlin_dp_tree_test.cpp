/*
 * Exercises a tree of COxlinDpData nodes through its lookups by key and by path, its values, and
 * its copy, rename, delete and clear operations. The tests build trees with SetText or
 * CreateChildren, act on them, and mostly compare the whole tree as the text that Shape gives, so
 * a refused call is shown by equal text before and after. Further tests go up to the limits of 255
 * bytes in a key, 32767 children in a node and 64 levels below the root. Every test makes its own
 * trees, so their order does not matter.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "storage/oxlin_dp_data.h"

namespace {

// The length comes from MainValueLength, so zero bytes inside a value are kept and no terminator
// is needed.
std::string Value(const COxlinDpData& node) {
    return std::string(reinterpret_cast<const char*>(node.MainValue.get()),
                       static_cast<std::size_t>(node.MainValueLength));
}

// Stores the characters without a terminating zero: "old" takes 3 bytes. The result of SetSubValue
// is dropped, so a test that depends on the value checks it through Shape. The length must fit an
// int16_t.
void SetText(COxlinDpData& root, const char* path, const std::string& text) {
    root.SetSubValue(path, static_cast<int16_t>(text.size()), text.data());
}

// The node and its subtree as one line, for comparing whole trees: value{key:subtree,...}.
std::string Shape(const COxlinDpData& node) {
    std::string shape = Value(node) + "{";
    // SubKeys[i] belongs to SubValues[i], so one index walks both. A root with child a, its child
    // b and the value xyz there gives {a:{b:xyz{}}}.
    for (int i = 0; i < node.SubKeyCount; ++i)
        shape += node.SubKeys[i] + ":" + Shape(*node.SubValues[i]) +
                 (i + 1 < node.SubKeyCount ? "," : "");
    return shape + "}";
}

// Compares addresses, so an equal copy does not count. The pointer itself is not followed, which
// lets a caller ask about a node that may no longer exist.
bool Holds(const COxlinDpData& tree, const COxlinDpData* node) {
    if (&tree == node)
        return true;
    for (const auto& child : tree.SubValues) {
        if (Holds(*child, node))
            return true;
    }
    return false;
}

void ExpectEmpty(const COxlinDpData& node) {
    EXPECT_EQ(node.MainValueLength, 0);
    EXPECT_EQ(node.MainValue, nullptr);
    EXPECT_EQ(node.SubKeyCount, 0);
    EXPECT_TRUE(node.SubKeys.empty());
    EXPECT_TRUE(node.SubValues.empty());
}

// Children created through their keys, in the order given.
void CreateChildren(COxlinDpData& node, const std::vector<std::string>& keys) {
    // ASSERT_NE returns from this helper alone; after a failure the calling test goes on with the
    // children made so far.
    for (const std::string& key : keys)
        ASSERT_NE(node.GetSubValueFromKey(1, key.c_str()), nullptr) << key;
}

TEST(OxlinDpTree, EmptyNodeSearch) {
    COxlinDpData node;
    // The flag is input and output: 0 on entry makes a missing key give -1, 1 makes it give the
    // position where the key would be inserted.
    int16_t flag = 0;
    EXPECT_EQ(node.GetSubKeyIndex(flag, "a"), -1);
    flag = 1;
    EXPECT_EQ(node.GetSubKeyIndex(flag, "a"), 0);
    EXPECT_EQ(flag, 1);
}

struct SearchCase {
    const char* Key;
    int16_t Index;  // with the insert flag 1 on entry
    int16_t Flag;   // after the call: 0 found, 1 not found
};

TEST(OxlinDpTree, SearchGivesIndexOrInsertionPosition) {
    COxlinDpData node;
    CreateChildren(node, {"1", "10", "2", "b"});
    // "11" sorts after "10" and before "2", hence position 2; "B" is 0x42 and stands before "b",
    // 0x62, at 3; "c" goes behind the last child at 4.
    const SearchCase cases[] = {{"0", 0, 1}, {"1", 0, 0}, {"10", 1, 0}, {"11", 2, 1}, {"2", 2, 0},
                                {"3", 3, 1}, {"B", 3, 1}, {"b", 3, 0},  {"c", 4, 1},  {"", 0, 1}};
    for (const SearchCase& c : cases) {
        int16_t flag = 1;
        EXPECT_EQ(node.GetSubKeyIndex(flag, c.Key), c.Index) << c.Key;
        EXPECT_EQ(flag, c.Flag) << c.Key;
        flag = 0;
        EXPECT_EQ(node.GetSubKeyIndex(flag, c.Key), c.Flag == 0 ? c.Index : -1) << c.Key;
    }
}

struct OrderCase {
    const char* Name;
    std::vector<std::string> Inserted;
    std::vector<std::string> Sorted;
};

TEST(OxlinDpTree, KeysStandInUnsignedByteOrder) {
    // Bytes compare as unsigned. As signed values 0x80 and 0xFF would be negative and stand before
    // 0x01, and GBK keys would come before digits.
    const OrderCase cases[] = {
        {"digits as text", {"2", "10", "1"}, {"1", "10", "2"}},
        {"prefix first", {"ab", "a", "abc"}, {"a", "ab", "abc"}},
        {"capitals first", {"a", "A", "b", "B"}, {"A", "B", "a", "b"}},
        // 额定电压, 设备组数, 同时系数 in GBK, and a parameter set's group numbers.
        {"GBK after ASCII",
         {"\xB6\xEE\xB6\xA8", "9", "\xC9\xE8\xB1\xB8", "\xCD\xAC\xCA\xB1", "11"},
         {"11", "9", "\xB6\xEE\xB6\xA8", "\xC9\xE8\xB1\xB8", "\xCD\xAC\xCA\xB1"}},
        {"high bytes above 0x7F",
         {"\x7F", "\x80", "\xFF", "\x01"},
         {"\x01", "\x7F", "\x80", "\xFF"}},
    };
    for (const OrderCase& c : cases) {
        COxlinDpData node;
        CreateChildren(node, c.Inserted);
        EXPECT_EQ(node.SubKeys, c.Sorted) << c.Name;
        EXPECT_EQ(node.SubKeyCount, static_cast<int16_t>(c.Sorted.size())) << c.Name;
        EXPECT_EQ(node.SubValues.size(), c.Sorted.size()) << c.Name;
    }
}

TEST(OxlinDpTree, ChildByKey) {
    COxlinDpData node;
    // 0 just looks, 1 creates what is missing. Creating twice gives the same child, so the count
    // stays 1.
    EXPECT_EQ(node.GetSubValueFromKey(0, "a"), nullptr);
    EXPECT_EQ(node.SubKeyCount, 0);
    COxlinDpData* created = node.GetSubValueFromKey(1, "a");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(node.GetSubValueFromKey(1, "a"), created);
    EXPECT_EQ(node.GetSubValueFromKey(0, "a"), created);
    EXPECT_EQ(node.SubKeyCount, 1);
}

TEST(OxlinDpTree, NodeByPath) {
    COxlinDpData root;
    EXPECT_EQ(root.GetSubValueFromPath(0, "a\\b"), nullptr);
    EXPECT_EQ(root.SubKeyCount, 0);
    COxlinDpData* b = root.GetSubValueFromPath(1, "a\\b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(root.GetSubValueFromKey(0, "a")->GetSubValueFromKey(0, "b"), b);
    EXPECT_EQ(root.GetSubValueFromPath(0, "a\\c"), nullptr);
    // A path of nothing but separators has no segments and names the node it starts from, as does
    // a null path.
    for (const char* self : {"", "\\", "\\\\\\"})
        EXPECT_EQ(root.GetSubValueFromPath(0, self), &root) << self;
    EXPECT_EQ(root.GetSubValueFromPath(0, nullptr), &root);
}

TEST(OxlinDpTree, PathFormsReachTheSameNode) {
    // Leading, doubled and trailing backslashes make empty segments, which are skipped, so each
    // form must build a and b with no empty key between them.
    for (const char* written : {"a\\b", "\\a\\b", "a\\\\b\\", "\\\\a\\\\\\b\\\\"}) {
        COxlinDpData root;
        SetText(root, written, "xyz");
        EXPECT_EQ(Shape(root), "{a:{b:xyz{}}}") << written;
        for (const char* read : {"a\\b", "\\a\\b\\", "a\\\\b"})
            EXPECT_EQ(root.GetSubValueFromPath(0, read), root.GetSubValueFromPath(0, "a\\b"));
    }
}

// A path is split at every 0x5C byte, also the second byte of a GBK character.
TEST(OxlinDpTree, BackslashTrailByteSplitsThePath) {
    COxlinDpData root;
    SetText(root,
            "\x95\x5C"
            "x",
            "v");
    EXPECT_EQ(Shape(root), "{\x95:{x:v{}}}");
}

TEST(OxlinDpTree, SubValueWithLeadingBackslash) {
    COxlinDpData root;
    const unsigned char bytes[3] = {0x00, 0x80, 0xFF};
    EXPECT_EQ(root.SetSubValue("\\k", 3, bytes), 3);
    const COxlinDpData* node = root.GetSubValueFromPath(0, "k");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->MainValueLength, 3);
    // The explicit 3 is needed: without it the string would end at the leading zero byte.
    EXPECT_EQ(Value(*node), std::string("\x00\x80\xFF", 3));
    // A path without segments sets the node's own value.
    EXPECT_EQ(root.SetSubValue("", 2, "ab"), 2);
    EXPECT_EQ(Value(root), "ab");
}

TEST(OxlinDpTree, MainValue) {
    COxlinDpData node;
    EXPECT_EQ(node.SetMainValue(4, "abcd"), 4);
    EXPECT_EQ(Value(node), "abcd");
    // The caller's bytes may be the node's own value.
    EXPECT_EQ(node.SetMainValue(2, node.MainValue.get() + 2), 2);
    EXPECT_EQ(Value(node), "cd");
    // Length 0 with a null pointer is the valid way to drop a value; the pointer becomes null
    // again.
    EXPECT_EQ(node.SetMainValue(0, nullptr), 0);
    EXPECT_EQ(node.MainValueLength, 0);
    EXPECT_EQ(node.MainValue, nullptr);
}

TEST(OxlinDpTree, ImpossibleValueChangesNothing) {
    COxlinDpData root;
    SetText(root, "k", "old");
    // 0 is also what a successful clearing returns, so the result alone cannot show a refusal;
    // Shape shows that the old value stayed and that no node "new" was made.
    EXPECT_EQ(root.SetMainValue(-1, "x"), 0);
    EXPECT_EQ(root.SetMainValue(3, nullptr), 0);
    EXPECT_EQ(root.SetSubValue("k", -5, "x"), 0);
    EXPECT_EQ(root.SetSubValue("new", 2, nullptr), 0);
    EXPECT_EQ(Shape(root), "{k:old{}}");
}

TEST(OxlinDpTree, LongestKeyIsStored) {
    const std::string key(255, 'k');
    COxlinDpData root;
    ASSERT_NE(root.GetSubValueFromKey(1, key.c_str()), nullptr);
    // The first segment already exists, so just the node below it is added and the root keeps its
    // single key.
    ASSERT_NE(root.GetSubValueFromPath(1, ("\\" + key + "\\" + key).c_str()), nullptr);
    EXPECT_EQ(root.SubKeys, std::vector<std::string>{key});
}

// A key of 256 bytes cannot be stored: every operation refuses it and changes nothing.
TEST(OxlinDpTree, OverlongKeyIsRefused) {
    const std::string tooLong(256, 'k');
    // The long key stands second, behind a missing "a". A call that made "a" before meeting the
    // long key would leave it behind and change Shape.
    const std::string inPath = "a\\" + tooLong;
    COxlinDpData root;
    SetText(root, "b", "v");
    const std::string before = Shape(root);
    int16_t flag = 1;
    EXPECT_EQ(root.GetSubKeyIndex(flag, tooLong.c_str()), -1);
    EXPECT_EQ(root.GetSubValueFromKey(1, tooLong.c_str()), nullptr);
    EXPECT_EQ(root.GetSubValueFromPath(1, inPath.c_str()), nullptr);
    EXPECT_EQ(root.SetSubValue(inPath.c_str(), 1, "x"), 0);
    COxlinDpData source;
    EXPECT_EQ(root.SetValueToSubKey(inPath.c_str(), &source), 0);
    EXPECT_EQ(root.RenameSubKey("b", tooLong.c_str()), 0);
    EXPECT_EQ(root.DeleteSubKey(inPath.c_str()), 0);
    EXPECT_EQ(Shape(root), before);
}

TEST(OxlinDpTree, FullNodeTakesNoMoreChildren) {
    COxlinDpData root;
    COxlinDpData* full = root.GetSubValueFromKey(1, "full");
    char key[8];
    for (int i = 0; i < 32767; ++i) {
        // Five digits with leading zeros give text order equal to number order, and the last key
        // is "32766". 32767 children is the highest count an int16_t holds.
        std::snprintf(key, sizeof key, "%05d", i);
        ASSERT_NE(full->GetSubValueFromKey(1, key), nullptr);
    }
    EXPECT_EQ(full->SubKeyCount, 32767);
    EXPECT_EQ(full->GetSubValueFromKey(1, "more"), nullptr);
    EXPECT_EQ(root.GetSubValueFromPath(1, "full\\more\\deeper"), nullptr);
    EXPECT_EQ(root.SetSubValue("full\\more", 1, "x"), 0);
    EXPECT_EQ(full->SubKeyCount, 32767);
    EXPECT_EQ(full->GetSubValueFromKey(0, "more"), nullptr);
    // What exists is still found and extended below.
    EXPECT_NE(root.GetSubValueFromPath(1, "full\\00007\\deeper"), nullptr);
}

// PathOf(3) gives k\k\k. A count below 1 still gives one segment.
std::string PathOf(int segments) {
    std::string path = "k";
    for (int i = 1; i < segments; ++i)
        path += "\\k";
    return path;
}

// The data file holds 64 levels below its root. Nothing deeper is built, so every tree can be
// written and read back, and released without running off the stack.
TEST(OxlinDpTree, NoNodeBelowTheDeepestLevel) {
    COxlinDpData root;
    EXPECT_EQ(root.SetSubValue(PathOf(64).c_str(), 1, "x"), 1);
    const std::string before = Shape(root);
    EXPECT_EQ(root.SetSubValue(PathOf(65).c_str(), 1, "x"), 0);
    EXPECT_EQ(root.GetSubValueFromPath(1, PathOf(24000).c_str()), nullptr);
    COxlinDpData* deepest = root.GetSubValueFromPath(0, PathOf(64).c_str());
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->GetSubValueFromKey(1, "k"), nullptr);
    // The level counts from the tree's root, whichever node the path starts from.
    COxlinDpData* middle = root.GetSubValueFromPath(0, PathOf(40).c_str());
    // The middle node stands at level 40, so 25 more segments would end at 65, while x and 23 more
    // end at 64.
    EXPECT_EQ(middle->GetSubValueFromPath(1, PathOf(25).c_str()), nullptr);
    EXPECT_NE(middle->GetSubValueFromPath(1, ("x\\" + PathOf(23)).c_str()), nullptr);
    root.DeleteSubKey((PathOf(40) + "\\x").c_str());
    EXPECT_EQ(Shape(root), before);
}

TEST(OxlinDpTree, NoCopyBelowTheDeepestLevel) {
    COxlinDpData chain;
    chain.GetSubValueFromPath(1, PathOf(10).c_str());  // 10 levels below its root
    COxlinDpData root;
    root.GetSubValueFromPath(1, PathOf(50).c_str());
    const std::string before = Shape(root);
    // The root's chain ends at level 50, and levels 51 to 55 must not appear when 55 + 10 = 65 is
    // refused.
    EXPECT_EQ(root.SetValueToSubKey(PathOf(55).c_str(), &chain), 0) << "55 + 10 levels";
    EXPECT_EQ(Shape(root), before) << "nothing created";
    EXPECT_EQ(root.SetValueToSubKey(PathOf(54).c_str(), &chain), 1) << "54 + 10 levels";
    // Copying a chain onto the deepest node of a chain: the read-back at that level is refused
    // before the target is cleared.
    COxlinDpData* fifty = root.GetSubValueFromPath(0, PathOf(50).c_str());
    COxlinDpData second;
    second.GetSubValueFromPath(1, PathOf(15).c_str());
    // The target stands at level 50 and 50 + 15 = 65, so the copy is refused. The chain copied
    // before reaches level 64 and must still be there.
    EXPECT_EQ(fifty->SetValueToSubKey("", &second), 0);
    EXPECT_NE(root.GetSubValueFromPath(0, PathOf(64).c_str()), nullptr);
}

// A key that no path reaches is never made: paths skip empty segments and split at 0x5C, also the
// second byte of a GBK character (乗 is 81 5C).
TEST(OxlinDpTree, KeysNoPathReachesAreRefused) {
    COxlinDpData root;
    SetText(root, "b", "v");
    const std::string before = Shape(root);
    for (const char* key : {"", "a\\b", "\\", "\x81\\"}) {
        EXPECT_EQ(root.GetSubValueFromKey(1, key), nullptr) << key;
        EXPECT_EQ(root.RenameSubKey("b", key), 0) << key;
    }
    EXPECT_EQ(root.RenameSubKey("b", nullptr), 0);
    EXPECT_EQ(Shape(root), before);
}

TEST(OxlinDpTree, DeepCopy) {
    COxlinDpData source;
    SetText(source, "", "top");
    SetText(source, "x\\y", "1");
    SetText(source, "z", "2");
    COxlinDpData root;
    SetText(root, "a", "before");
    SetText(root, "t\\old", "gone");
    SetText(root, "u", "stays");
    // The target's former value and children give way to the copy, so old is gone; its siblings a
    // and u stay.
    EXPECT_EQ(root.SetValueToSubKey("t", &source), 1);
    EXPECT_EQ(Shape(root), "{a:before{},t:top{x:{y:1{}},z:2{}},u:stays{}}");
    // The copy owns its nodes.
    SetText(source, "x\\y", "changed");
    source.ClearDataFromMemory();
    EXPECT_EQ(Shape(*root.GetSubValueFromPath(0, "t")), "top{x:{y:1{}},z:2{}}");
    // Created when missing.
    EXPECT_EQ(root.SetValueToSubKey("new\\place", root.GetSubValueFromPath(0, "u")), 1);
    EXPECT_EQ(Shape(*root.GetSubValueFromPath(0, "new")), "{place:stays{}}");
    EXPECT_EQ(root.SetValueToSubKey("a", nullptr), 0);
}

TEST(OxlinDpTree, DeepCopyOntoItselfOrRelatives) {
    COxlinDpData root;
    SetText(root, "a\\b", "1");
    SetText(root, "c", "2");
    const std::string before = Shape(root);
    EXPECT_EQ(root.SetValueToSubKey("", &root), 1);
    EXPECT_EQ(Shape(root), before);
    EXPECT_EQ(root.SetValueToSubKey("a", root.GetSubValueFromPath(0, "a")), 1);
    EXPECT_EQ(Shape(root), before);
    // A node copied onto its ancestor replaces the ancestor's content, itself included.
    EXPECT_EQ(root.SetValueToSubKey("", root.GetSubValueFromPath(0, "a")), 1);
    // The source lies inside the tree that it replaces, so its content must outlive the removal of
    // a and c.
    EXPECT_EQ(Shape(root), "{b:1{}}");
}

struct RenameCase {
    const char* Name;
    const char* Path;
    const char* NewKey;
    int16_t Result;
    const char* After;
};

TEST(OxlinDpTree, RenameMovesTheChildWithItsSubtree) {
    // Every case starts from {b:2{c:3{}},d:4{}}. The child is put where its new key sorts: b
    // becomes z and moves behind d, d becomes a and moves before b.
    const RenameCase cases[] = {
        {"first behind both", "b", "z", 1, "{d:4{},z:2{c:3{}}}"},
        {"second before both", "d", "a", 1, "{a:4{},b:2{c:3{}}}"},
        {"to itself", "b", "b", 1, "{b:2{c:3{}},d:4{}}"},
        {"nested", "\\b\\c\\", "e", 1, "{b:2{e:3{}},d:4{}}"},
        {"to a sibling's key", "b", "d", 0, "{b:2{c:3{}},d:4{}}"},
        {"missing last segment", "b\\x", "y", 0, "{b:2{c:3{}},d:4{}}"},
        {"missing first segment", "x\\c", "y", 0, "{b:2{c:3{}},d:4{}}"},
        {"empty path", "\\\\", "y", 0, "{b:2{c:3{}},d:4{}}"},
    };
    for (const RenameCase& c : cases) {
        COxlinDpData root;
        SetText(root, "b", "2");
        SetText(root, "b\\c", "3");
        SetText(root, "d", "4");
        // Taken before the rename. It is null where the path leads nowhere; for the path of
        // separators it is the root, which Holds also finds.
        COxlinDpData* moved = root.GetSubValueFromPath(0, c.Path);
        EXPECT_EQ(root.RenameSubKey(c.Path, c.NewKey), c.Result) << c.Name;
        EXPECT_EQ(Shape(root), c.After) << c.Name;
        if (moved != nullptr) {
            EXPECT_TRUE(Holds(root, moved)) << c.Name << ": the node itself moves, not a copy";
        }
    }
}

struct DeleteCase {
    const char* Name;
    const char* Path;
    int16_t Result;
    const char* After;
};

TEST(OxlinDpTree, DeleteRemovesTheSubtree) {
    // Every case starts from {a:1{b:2{},c:3{}},d:4{}}. A path that names no child deletes nothing,
    // and an empty or null one does not delete the node itself.
    const DeleteCase cases[] = {
        {"child with subtree", "a", 1, "{d:4{}}"},
        {"nested", "a\\b\\", 1, "{a:1{c:3{}},d:4{}}"},
        {"second segment missing", "a\\x", 0, "{a:1{b:2{},c:3{}},d:4{}}"},
        {"first segment missing", "x\\b", 0, "{a:1{b:2{},c:3{}},d:4{}}"},
        {"empty path", "", 0, "{a:1{b:2{},c:3{}},d:4{}}"},
        {"no path", nullptr, 0, "{a:1{b:2{},c:3{}},d:4{}}"},
    };
    for (const DeleteCase& c : cases) {
        COxlinDpData root;
        SetText(root, "a", "1");
        SetText(root, "a\\b", "2");
        SetText(root, "a\\c", "3");
        SetText(root, "d", "4");
        EXPECT_EQ(root.DeleteSubKey(c.Path), c.Result) << c.Name;
        EXPECT_EQ(Shape(root), c.After) << c.Name;
    }
}

TEST(OxlinDpTree, DeleteTheOnlyChild) {
    COxlinDpData root;
    SetText(root, "only\\below", "x");
    EXPECT_EQ(root.DeleteSubKey("only"), 1);
    ExpectEmpty(root);
}

TEST(OxlinDpTree, ClearThreeLevels) {
    COxlinDpData root;
    SetText(root, "", "root");
    SetText(root, "a\\b\\c", "3");
    SetText(root, "a\\d", "2");
    EXPECT_EQ(root.ClearDataFromMemory(), 0);
    ExpectEmpty(root);
    // Capacity 0 shows that the vectors gave up their memory; clear() alone would set the size to
    // 0 and keep the capacity.
    EXPECT_EQ(root.SubKeys.capacity(), 0u);
    EXPECT_EQ(root.SubValues.capacity(), 0u);
    // Usable again as a new node.
    SetText(root, "e", "5");
    EXPECT_EQ(Shape(root), "{e:5{}}");
}

}  // namespace
