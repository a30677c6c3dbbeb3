// Named parameter sets: the whole input of a calculation, with every group's results, stored under
// a name of the user's in the data file "\ZELK.Oxd" of the user-data directory. Each set is a
// child of the tree's root:
//
//   <name>\设备组数  "%d"     <name>\<i>\容量      "%.2f"   <name>\<i>\有功负荷  "%.2f"
//   <name>\额定电压  as typed <name>\<i>\需用系数  "%.2f"   <name>\<i>\无功负荷  "%.2f"
//   <name>\同时系数  "%.2f"   <name>\<i>\功率因数  "%.2f"   <name>\<i>\视在负荷  "%.2f"
//                             <name>\<i>\用电设备  "%d"     <name>\<i>\计算电流  "%.2f"
//
// for the groups i = 1 … N, written "%d". Keys and values are GBK; every value is a text stored
// with its terminating zero byte. Nothing here shows a window: the main dialog asks its questions
// and shows the messages that a fault carries.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/load_calculation.h"
#include "platform/fault.h"

class COxlinDpData;

namespace zelk {

inline constexpr const char* kParameterFileName = "\\ZELK.Oxd";
// The most sets the data file holds: the root's children.
inline constexpr int kMaxParameterSets = 32767;

// Why an operation on parameter sets did not happen. Every fault carries the message the user is
// shown (UTF-8); ReadFile and WriteFile also the file step that failed and its error code.
enum class ParameterSetFaultKind {
    None,
    Name,        // the name cannot be a key of the data file
    ReadFile,    // the data file exists but is refused
    FileFull,    // the root holds as many sets as it can
    FindSet,     // no set of that name
    ReadValue,   // a value of the set is missing
    GroupCount,  // the set's group count is out of range
    WriteFile,   // the data file could not be written
    Conversion,  // a text could not be converted to or from GBK (GBK 转换不可用, with Step and
                 // Errno, or a character that GBK cannot hold); nothing was stored or read
};
using ParameterSetFault = Fault<ParameterSetFaultKind>;

// Writes the failed file step of a ReadFile or WriteFile fault with its error code to the log
// (standard error): "zelk: parameter file not used: rename: … (errno 18)". Nothing for a fault
// without one.
void LogParameterSetFault(const ParameterSetFault& fault);

// The data file's suite path: the user-data directory looked up anew, then "\ZELK.Oxd".
std::string ParameterFilePath();

// The data file's tree, or why it cannot be used. A file that does not exist gives an empty tree
// and no fault; a file that exists but cannot be read, or is refused by the reader, gives a fault
// (ReadFile) whose message names the cause: a save must not replace it, and the read dialog must
// not show it as empty. A damaged file whose records still give a tree (ReadDataFile's LeftOver)
// gives the fault and that tree: what it lists can be read, but it is never written over.
ParameterSetFault ReadParameterFile(const std::string& suitePath, COxlinDpData& tree);
// Replaces the data file by the tree; the old file stays whole when that fails.
ParameterSetFault WriteParameterFile(const std::string& suitePath, const COxlinDpData& tree);
// Read-change-write under the data file's lock, so that no other writer's change is lost: reads
// the file (a missing one gives an empty tree), lets `change` alter the tree (it returns false to
// write nothing) and writes it back. A refused file is left alone (ReadFile); a lock that cannot
// be had or a failed write leaves the file as it was (WriteFile).
ParameterSetFault UpdateParameterFile(const std::string& suitePath,
                                      const std::function<bool(COxlinDpData&)>& change);

// True when the name has nothing but white space before its end: such a name cannot be confirmed.
bool IsBlankSetName(std::string_view utf8Name);

// A name as the user typed it (UTF-8), as the key of its set: GBK, 1 to 255 bytes, without the byte
// 0x5C (the path separator, which is also the second byte of some GBK characters).
struct SetKey {
    std::string Key;
    ParameterSetFault Fault;  // Name, with the character or length at fault; Conversion when the
                              // GBK converter is unavailable
};
SetKey SetKeyOfName(std::string_view utf8Name);

// A key of the data file as the list shows it (UTF-8). Bytes that are no GBK are shown as \xNN.
std::string SetNameOfKey(std::string_view key);

// Whether the root holds a set under exactly this key (byte for byte, case-sensitive).
bool HasParameterSet(const COxlinDpData& root, std::string_view key);

// Stores the calculation's input and groups under the key, creating the set or setting each of its
// values anew (values of a former, longer set stay but are not read). Refused, with nothing
// changed, when the set is new and the root is full. The calculation stores as many groups as it
// holds.
ParameterSetFault StoreParameterSet(const LoadCalculation& calc, COxlinDpData& root,
                                    const std::string& key);

// A stored set read back: the calculation-wide values and the groups in group order.
struct StoredSet {
    int GroupCount = 0;
    std::string Ue;  // UTF-8
    double Kt = 0;
    std::vector<std::unique_ptr<EquipmentGroup>> Groups;
};

struct StoredSetRead {
    StoredSet Set;
    ParameterSetFault Fault;  // FindSet, ReadValue or GroupCount; Set is then empty
};

// Reads the set under the key from the tree. Every value of the schema must be present for groups
// 1 to N, and N must lie in 1 … kMaxGroupCount; otherwise the fault names the set and what is
// wrong. Texts are read as the C library reads them: a text that is no number reads as 0.
StoredSetRead ReadParameterSet(const COxlinDpData& root, const std::string& key);

// The value texts of the schema, for what extends it (storage/board_sets.h): the text at the path
// below the node (GBK, up to its terminating zero), empty when the node or its value is missing;
// and a text stored as a node's value with its terminating zero, as the suite's readers take it.
std::optional<std::string> StoredText(const COxlinDpData& node, const std::string& path);
void PutStoredText(COxlinDpData& node, const std::string& text);

// Makes the stored set the calculation's: its group count, voltage, Kt and groups; group 1 current.
void ApplyStoredSet(StoredSet set, LoadCalculation& calc);

}  // namespace zelk
