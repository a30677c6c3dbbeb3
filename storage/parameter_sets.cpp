#include "storage/parameter_sets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/gbk_codec.h"
#include "platform/number_text.h"
#include "storage/data_file_lock.h"
#include "storage/data_file_read.h"
#include "storage/durable_file.h"
#include "storage/host_path.h"
#include "storage/install_path.h"
#include "storage/oxlin_dp_data.h"

namespace zelk {
namespace {

using Kind = ParameterSetFaultKind;

constexpr std::size_t kMaxKeyLength = 255;
constexpr char kSeparator = '\\';

// The literals after a set's name and after a group's number, in the order they are written.
constexpr const char* kGroupCountPath = "\\设备组数";
constexpr const char* kVoltagePath = "\\额定电压";
constexpr const char* kKtPath = "\\同时系数";

enum GroupValue { kPs, kKx, kCosPhi, kPhase, kPjs, kQjs, kSjs, kIjs, kGroupValueCount };
constexpr const char* kGroupValuePaths[kGroupValueCount] = {
    "\\容量",     "\\需用系数", "\\功率因数", "\\用电设备",
    "\\有功负荷", "\\无功负荷", "\\视在负荷", "\\计算电流",
};

// The literals in the file's encoding: fixed Chinese texts that GBK holds, converted once the
// converter works. A conversion that fails is never kept: the operation that needed it fails, and
// the next one converts them anew.
struct SchemaPaths {
    std::string GroupCount;
    std::string Voltage;
    std::string Kt;
    std::string Group[kGroupValueCount];
};

std::mutex g_pathsMutex;
std::unique_ptr<const SchemaPaths> g_paths;

// Converts the literals unless that has been done; the fault of the first conversion that fails.
GbkFault ConvertSchemaPaths() {
    const std::lock_guard<std::mutex> hold(g_pathsMutex);
    if (g_paths)
        return {};
    auto paths = std::make_unique<SchemaPaths>();
    GbkFault fault;
    auto convert = [&fault](const char* utf8, std::string& gbk) {
        if (fault)
            return;
        GbkResult result = Utf8ToGbk(utf8);
        fault = result.Fault;
        gbk = std::move(result.Text);
    };
    convert(kGroupCountPath, paths->GroupCount);
    convert(kVoltagePath, paths->Voltage);
    convert(kKtPath, paths->Kt);
    for (int v = 0; v < kGroupValueCount; ++v)
        convert(kGroupValuePaths[v], paths->Group[v]);
    if (!fault)
        g_paths = std::move(paths);
    return fault;
}

// The literals in GBK; only once ConvertSchemaPaths has succeeded.
const SchemaPaths& Paths() {
    return *g_paths;
}

ParameterSetFault FaultOf(Kind kind, std::string message) {
    return ParameterSetFault{kind, FileStep::None, 0, std::move(message)};
}

std::string Quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

std::string ShownFilePath(const std::string& suitePath) {
    return Quoted(HostPath(suitePath));
}

// Why the data file is refused, as far as its reading learnt it.
const char* RefusalReason(DataFileReadFaultKind kind) {
    switch (kind) {
        case DataFileReadFaultKind::None:
        case DataFileReadFaultKind::NotRead:
            break;
        case DataFileReadFaultKind::LeftOver:
        case DataFileReadFaultKind::Damaged:
            return "它已损坏。";
        case DataFileReadFaultKind::NotDataFile:
            return "它不是本程序的数据文件。";
        case DataFileReadFaultKind::Folder:
            return "这是一个文件夹，不是数据文件。";
        case DataFileReadFaultKind::NoPermission:
            return "没有读取它的权限。";
    }
    return "读取时出错。";
}

// The file is refused: the message names the cause; step and error code go along for the log. A
// damaged file that still lists what it holds is named as damaged all the same: it is not written.
ParameterSetFault RefusedFileFault(const std::string& suitePath, const DataFileReadFault& read) {
    if (read.What == DataFileReadFaultKind::LeftOver) {
        return FaultFrom(Kind::ReadFile, read,
                         "参数文件" + ShownFilePath(suitePath) +
                             "已损坏：其中有不属于任何参数的内容，可能还存有未能列出的参数。"
                             "为免丢失它们，本程序不再写入这个文件。");
    }
    return FaultFrom(
        Kind::ReadFile, read,
        "参数文件" + ShownFilePath(suitePath) + "无法读取：" + RefusalReason(read.What));
}

// What the user can do something about, from the error code of the failed step.
const char* WriteFailureReason(int errorCode) {
    switch (errorCode) {
        case ENOSPC:
        case EFBIG:
#if defined(EDQUOT)
        case EDQUOT:
#endif
            return "磁盘已满";
        case ENOENT:
        case ENOTDIR:
            return "用户数据目录不存在";
        case EACCES:
        case EPERM:
        case EROFS:
            return "用户数据目录不可写";
        default:
            return "写入时出错";
    }
}

// The message names what the user can do something about; the cause keeps the step and the code.
template <class CauseKind>
ParameterSetFault WriteFault(const std::string& suitePath, const Fault<CauseKind>& cause) {
    return FaultFrom(Kind::WriteFile, cause,
                     "参数文件" + ShownFilePath(suitePath) + "无法写入：" +
                         WriteFailureReason(cause.Errno) + "。原有文件保持不变。");
}

// The lock file could not be had: the message names it and its cause. A missing folder is said
// as for the data file itself.
ParameterSetFault LockFault(const std::string& suitePath, const DataFileFault& fault) {
    const std::filesystem::path lockPath = LockPathOf(HostFilePath(suitePath));
    const std::string lock = "它的锁文件" + Quoted(lockPath.string());
    std::string cause;
    if (fault.Step == FileStep::Lock && fault.Errno == EWOULDBLOCK) {
        return FaultFrom(Kind::WriteFile, fault,
                         "参数文件" + ShownFilePath(suitePath) + "正被其他程序使用，请稍后再试。");
    }
    if (fault.Step == FileStep::Lock) {
        cause = lock + "无法加锁";
    } else if (fault.Errno == ENOENT || fault.Errno == ENOTDIR) {
        return WriteFault(suitePath, fault);
    } else if (fault.Errno == EISDIR || fault.Errno == EINVAL) {
        cause = lock + "已损坏或不是本程序的锁文件";
    } else if (fault.Errno == EACCES || fault.Errno == EPERM || fault.Errno == EROFS) {
        std::error_code error;
        cause = std::filesystem::exists(std::filesystem::symlink_status(lockPath, error))
                    ? lock + "没有读写权限"
                    : "用户数据目录不可写，无法建立" + lock;
    } else {
        cause = lock + "无法打开";
    }
    return FaultFrom(
        Kind::WriteFile, fault,
        "参数文件" + ShownFilePath(suitePath) + "无法写入：" + cause + "。原有文件保持不变。");
}

bool IsGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// A key that a path reaches again: what the tree itself would make.
bool IsUsableKey(std::string_view key) {
    return !key.empty() && key.size() <= kMaxKeyLength &&
           key.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}

// The first character of the GBK text that holds the byte 0x5C: a backslash, or a double-byte
// character whose second byte it is. Empty when there is none.
std::string_view CharacterWithSeparator(std::string_view gbk) {
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c == kSeparator)
            return gbk.substr(i, 1);
        if (IsGbkLeadByte(c) && i + 1 < gbk.size()) {
            if (gbk[i + 1] == kSeparator)
                return gbk.substr(i, 2);
            ++i;
        }
    }
    return {};
}

ParameterSetFault NameFault(std::string message) {
    return FaultOf(Kind::Name, std::move(message));
}

// ---- Writing ----

// The most children a node of the tree holds.
constexpr std::size_t kMaxChildren = 32767;

void PutText(COxlinDpData* node, const std::string& text) {
    // The text with its terminating zero: what the suite's readers take as a C string.
    if (node != nullptr)
        node->SetMainValue(static_cast<int16_t>(text.size() + 1), text.c_str());
}

// The node's children under the keys, made where missing: at i the child under keys[i], or null
// where the node has no room for it. The missing keys are taken in the order given, as many as
// the node has room for. The tree puts a new child in its sorted place and moves the children
// after it, so that children made one by one cost time in the square of their number; here the
// missing ones are made in key order, each after the last, and where they fall between children
// the node already has, the node is made anew once from its children and them. Time linear in the
// node's children.
std::vector<COxlinDpData*> ChildrenUnder(COxlinDpData& node, const std::vector<std::string>& keys) {
    std::vector<COxlinDpData*> children(keys.size(), nullptr);
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        children[i] = node.GetSubValueFromKey(0, keys[i].c_str());
        if (children[i] == nullptr)
            missing.push_back(i);
    }
    const std::size_t room = kMaxChildren - std::min(node.SubKeys.size(), kMaxChildren);
    missing.resize(std::min(missing.size(), room));
    if (missing.empty())
        return children;
    // std::string orders bytes as unsigned numbers, as the tree does.
    std::sort(missing.begin(), missing.end(),
              [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    if (node.SubKeys.empty() || node.SubKeys.back() < keys[missing.front()]) {
        for (const std::size_t i : missing)
            children[i] = node.GetSubValueFromKey(1, keys[i].c_str());
        return children;
    }
    // Copies of the node's own children and the new ones, in key order; the node takes them in one
    // copy, with its value, its key and its place kept.
    COxlinDpData merged;
    merged.SetMainValue(node.MainValueLength, node.MainValue.get());
    std::size_t own = 0;
    auto copyOwnBefore = [&](const std::string* key) {
        for (; own < node.SubKeys.size() && (key == nullptr || node.SubKeys[own] < *key); ++own)
            merged.SetValueToSubKey(node.SubKeys[own].c_str(), node.SubValues[own].get());
    };
    for (const std::size_t i : missing) {
        copyOwnBefore(&keys[i]);
        merged.GetSubValueFromKey(1, keys[i].c_str());
    }
    copyOwnBefore(nullptr);
    node.SetValueToSubKey("", &merged);
    for (std::size_t i = 0; i < keys.size(); ++i)
        children[i] = node.GetSubValueFromKey(0, keys[i].c_str());
    return children;
}

// ---- Reading ----

struct TextRead {
    std::string Text;  // the bytes up to the terminating zero
    bool Found = false;
};

TextRead TextAt(const COxlinDpData& root, const std::string& path) {
    // The tree's look-ups are not const; reading creates nothing (create flag 0).
    auto* node = const_cast<COxlinDpData&>(root).GetSubValueFromPath(0, path.c_str());
    if (node == nullptr || node->MainValueLength <= 0 || !node->MainValue)
        return {};
    const std::string_view bytes(reinterpret_cast<const char*>(node->MainValue.get()),
                                 static_cast<std::size_t>(node->MainValueLength));
    return {std::string(bytes.substr(0, bytes.find('\0'))), true};
}

// Reads the values of one set, stopping at the first one that is missing.
class SetReader {
public:
    SetReader(const COxlinDpData& root, const std::string& key) : Root(root), Key(key) {}

    // The text at the path after the set's name; records a fault when it is missing.
    std::string Text(const std::string& pathAfterName) {
        if (Failed())
            return {};
        TextRead read = TextAt(Root, Key + pathAfterName);
        if (!read.Found) {
            Problem = FaultOf(Kind::ReadValue, "参数" + Quoted(SetNameOfKey(Key)) + "不完整：缺少" +
                                                   Quoted(SetNameOfKey(pathAfterName.substr(1))) +
                                                   "，无法读入。");
        }
        return read.Text;
    }
    int Integer(const std::string& pathAfterName) { return LeadingInteger(Text(pathAfterName)); }
    double Number(const std::string& pathAfterName) { return LeadingNumber(Text(pathAfterName)); }

    bool Failed() const { return static_cast<bool>(Problem); }

    const COxlinDpData& Root;
    const std::string& Key;
    ParameterSetFault Problem;
};

std::unique_ptr<EquipmentGroup> ReadGroup(SetReader& reader, int number) {
    const std::string prefix = kSeparator + ShowInteger(number);
    auto path = [&](GroupValue v) { return prefix + Paths().Group[v]; };
    std::unique_ptr<EquipmentGroup> group = LoadCalculation::NewGroup();
    group->Ps = reader.Number(path(kPs));
    group->Kx = reader.Number(path(kKx));
    group->CosPhi = reader.Number(path(kCosPhi));
    group->Phase = reader.Integer(path(kPhase));
    group->Pjs = reader.Number(path(kPjs));
    group->Qjs = reader.Number(path(kQjs));
    group->Sjs = reader.Number(path(kSjs));
    group->Ijs = reader.Number(path(kIjs));
    return group;
}

}  // namespace

void LogParameterSetFault(const ParameterSetFault& fault) {
    if (fault.Step != FileStep::None)
        std::cerr << "zelk: parameter file not used: " << fault.Reason() << '\n';
}

std::string ParameterFilePath() {
    return SuiteDirectory(kUserDirectoryValue) + kParameterFileName;
}

ParameterSetFault ReadParameterFile(const std::string& suitePath, COxlinDpData& tree) {
    if (const DataFileReadFault read = ReadDataFile(HostFilePath(suitePath), tree))
        return RefusedFileFault(suitePath, read);
    return {};
}

ParameterSetFault WriteParameterFile(const std::string& suitePath, const COxlinDpData& tree) {
    errno = 0;
    if (tree.WriteDataToOxdFile(suitePath.c_str()) == 1)
        return {};
    // The tree logs the step that failed; its exported result leaves only the error code.
    return WriteFault(suitePath, FileWriteFailure(FileStep::Write, errno));
}

ParameterSetFault UpdateParameterFile(const std::string& suitePath,
                                      const std::function<bool(COxlinDpData&)>& change) {
    const DataFileUpdateResult result = UpdateDataFile(suitePath, change);
    const DataFileFault& fault = result.Fault;
    switch (fault.What) {
        case DataFileFaultKind::None:
            return {};
        case DataFileFaultKind::Refused:
            return RefusedFileFault(suitePath, result.Read);
        case DataFileFaultKind::NotLocked:
        case DataFileFaultKind::NotWritten:
            break;
    }
    if (fault.What == DataFileFaultKind::NotLocked)
        return LockFault(suitePath, fault);
    return WriteFault(suitePath, fault);
}

bool IsBlankSetName(std::string_view utf8Name) {
    return utf8Name.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

SetKey SetKeyOfName(std::string_view utf8Name) {
    if (IsBlankSetName(utf8Name))
        return {{}, NameFault("请输入保存数据的名称。")};
    const GbkResult gbk = Utf8ToGbk(utf8Name);
    if (gbk.Fault.What == GbkFaultKind::Unavailable)
        return {{}, FaultFrom(Kind::Conversion, gbk.Fault, gbk.Fault.Message)};
    if (gbk.Fault)
        return {{}, NameFault("名称中的" + gbk.Fault.Message)};
    if (const std::string_view bad = CharacterWithSeparator(gbk.Text); !bad.empty()) {
        if (bad.size() == 1)
            return {{}, NameFault("名称中不能有“\\”：它在参数文件中分隔名称的各级。")};
        return {{},
                NameFault("名称中的字符" + Quoted(SetNameOfKey(bad)) +
                          "不能使用：它的 GBK 编码含有分隔符“\\”的字节。")};
    }
    if (gbk.Text.size() > kMaxKeyLength) {
        return {{},
                NameFault("名称过长：以 GBK 编码共" +
                          ShowInteger(static_cast<long long>(gbk.Text.size())) +
                          "个字节，最多只能有255个字节（一个汉字占两个字节）。")};
    }
    return {gbk.Text, {}};
}

std::string SetNameOfKey(std::string_view key) {
    GbkResult utf8 = GbkToUtf8(key);
    if (!utf8.Fault)
        return utf8.Text;
    std::string shown;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (IsGbkLeadByte(c) && i + 1 < key.size()) {
            const GbkResult pair = GbkToUtf8(key.substr(i, 2));
            if (!pair.Fault) {
                shown += pair.Text;
                ++i;
                continue;
            }
        }
        if (c < 0x80) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

bool HasParameterSet(const COxlinDpData& root, std::string_view key) {
    for (const std::string& stored : root.SubKeys) {
        if (stored == key)
            return true;
    }
    return false;
}

ParameterSetFault StoreParameterSet(const LoadCalculation& calc, COxlinDpData& root,
                                    const std::string& key) {
    if (!IsUsableKey(key))
        return NameFault("名称" + Quoted(SetNameOfKey(key)) + "不能用作参数文件中的名称。");
    if (!HasParameterSet(root, key) && root.SubKeyCount >= kMaxParameterSets) {
        return FaultOf(
            Kind::FileFull,
            "参数文件中已存有" + ShowInteger(kMaxParameterSets) +
                "组参数，不能再添加新的名称。请先在“读入计算参数”中删除不再需要的参数。");
    }
    // The number of groups stored is the number the calculation holds, so that every group node
    // the count promises is there.
    // Every text is converted before anything is stored: a conversion that fails leaves the tree
    // as it was.
    const GbkFault schema = ConvertSchemaPaths();
    const GbkResult ue = Utf8ToGbk(calc.Ue);
    if (schema || ue.Fault) {
        const GbkFault& fault = schema ? schema : ue.Fault;
        const std::string where = fault.What == GbkFaultKind::NotGbk ? "额定电压中的" : "";
        return FaultFrom(Kind::Conversion, fault,
                         where + fault.Message + "参数没有保存，参数文件保持不变。");
    }
    const int count = static_cast<int>(calc.Groups.size());
    COxlinDpData* set = root.GetSubValueFromKey(1, key.c_str());
    if (set == nullptr)
        return {};
    // The set's children in the order in which they are filled in, the literals without their
    // leading separator.
    std::vector<std::string> setKeys = {Paths().GroupCount.substr(1), Paths().Voltage.substr(1),
                                        Paths().Kt.substr(1)};
    constexpr std::size_t kFirstGroup = 3;
    for (int i = 1; i <= count; ++i)
        setKeys.push_back(ShowInteger(i));
    std::vector<std::string> valueKeys;
    for (int v = 0; v < kGroupValueCount; ++v)
        valueKeys.push_back(Paths().Group[v].substr(1));
    const std::vector<COxlinDpData*> setNodes = ChildrenUnder(*set, setKeys);
    PutText(setNodes[0], ShowInteger(count));
    PutText(setNodes[1], ue.Text);
    PutText(setNodes[2], FormatFixed2(calc.Kt));
    for (int i = 1; i <= count; ++i) {
        const EquipmentGroup& g = *calc.Groups[static_cast<std::size_t>(i - 1)];
        COxlinDpData* groupNode = setNodes[kFirstGroup + static_cast<std::size_t>(i - 1)];
        if (groupNode == nullptr)
            continue;
        const std::vector<COxlinDpData*> valueNodes = ChildrenUnder(*groupNode, valueKeys);
        auto put = [&valueNodes](GroupValue v, const std::string& text) {
            PutText(valueNodes[v], text);
        };
        put(kPs, FormatFixed2(g.Ps));
        put(kKx, FormatFixed2(g.Kx));
        put(kCosPhi, FormatFixed2(g.CosPhi));
        put(kPhase, ShowInteger(g.Phase));
        put(kPjs, FormatFixed2(g.Pjs));
        put(kQjs, FormatFixed2(g.Qjs));
        put(kSjs, FormatFixed2(g.Sjs));
        put(kIjs, FormatFixed2(g.Ijs));
    }
    return {};
}

StoredSetRead ReadParameterSet(const COxlinDpData& root, const std::string& key) {
    StoredSetRead result;
    if (!IsUsableKey(key) || !HasParameterSet(root, key)) {
        result.Fault = FaultOf(
            Kind::FindSet, "参数文件中没有名为" + Quoted(SetNameOfKey(key)) + "的参数，无法读入。");
        return result;
    }
    if (const GbkFault fault = ConvertSchemaPaths()) {
        result.Fault = FaultFrom(Kind::Conversion, fault, fault.Message + "参数没有读入。");
        return result;
    }
    SetReader reader(root, key);
    StoredSet& set = result.Set;
    set.GroupCount = reader.Integer(Paths().GroupCount);
    set.Ue = SetNameOfKey(reader.Text(Paths().Voltage));
    set.Kt = reader.Number(Paths().Kt);
    if (!reader.Failed() && (set.GroupCount < 1 || set.GroupCount > kMaxGroupCount)) {
        reader.Problem =
            FaultOf(Kind::GroupCount, "参数" + Quoted(SetNameOfKey(key)) + "的设备组数为" +
                                          ShowInteger(set.GroupCount) + "，须在1和" +
                                          ShowInteger(kMaxGroupCount) + "之间，无法读入。");
    }
    for (int i = 1; i <= set.GroupCount && !reader.Failed(); ++i)
        set.Groups.push_back(ReadGroup(reader, i));
    if (reader.Failed()) {
        result.Set = StoredSet();
        result.Fault = reader.Problem;
    }
    return result;
}

std::optional<std::string> StoredText(const COxlinDpData& node, const std::string& path) {
    TextRead read = TextAt(node, path);
    if (!read.Found)
        return std::nullopt;
    return std::move(read.Text);
}

void PutStoredText(COxlinDpData& node, const std::string& text) {
    PutText(&node, text);
}

void ApplyStoredSet(StoredSet set, LoadCalculation& calc) {
    calc.Groups = std::move(set.Groups);
    calc.GroupCount = set.GroupCount;
    calc.Ue = std::move(set.Ue);
    calc.Kt = set.Kt;
    calc.CurrentGroup = 1;
}

}  // namespace zelk
