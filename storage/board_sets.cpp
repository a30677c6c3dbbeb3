/*
 * Writes a board and the boards feeding its groups into a parameter tree, and rebuilds them from
 * it. Storing runs in two passes: StoreBoards collects the boards with BoardsUnder, has Prepare
 * check and convert each one, tests the room left in the root, and only then lets Store touch the
 * tree. Reading goes the other way: ReadBoard takes the schema's part through ReadParameterSet and
 * adds the extra nodes, and ReadBoards follows the groups' Source names from board to board before
 * it calculates the schedule. Both directions share the key tables below, which ConvertKeys turns
 * into GBK at each call, since the tree is searched by GBK keys while boards hold UTF-8.
 */
#include "storage/board_sets.h"

#include <set>
#include <utility>

#include "platform/gbk_codec.h"
#include "platform/number_text.h"
#include "storage/oxlin_dp_data.h"

namespace zelk {
namespace {

using Kind = ParameterSetFaultKind;

// The extra nodes below a set, without their leading separator, in UTF-8.
enum SetValue {
    // These values index kSetValueKeys, ExtraKeys::Set and the texts of SetValueTexts alike, so a
    // new one needs its key at the same position in the table and its lines in SetValueTexts and
    // ReadSetExtras.
    kKp,
    kKq,
    kTargetCosPhi,
    kCapacitorStep,
    kUnits,
    kLoadRateLimit,
    kLossMethod,
    kActiveLossCoefficient,
    kReactiveLossCoefficient,
    kNoLoadLoss,
    kLoadLoss,
    kNoLoadCurrent,
    kImpedanceVoltage,
    kRatedCapacity,
    kSetValueCount
};
// In the order of SetValue. These are names in stored files: with a changed key, values already
// stored under the old one are no longer found.
constexpr const char* kSetValueKeys[kSetValueCount] = {
    "有功同时系数",       "无功同时系数",     "补偿目标功率因数", "电容器分组容量",
    "变压器台数",         "变压器负荷率上限", "变压器损耗算法",   "变压器有功损耗系数",
    "变压器无功损耗系数", "变压器空载损耗",   "变压器负载损耗",   "变压器空载电流",
    "变压器阻抗电压",     "变压器额定容量",
};

// The extra nodes below a group.
enum GroupValue { kName, kCount, kUnitPower, kSource, kGroupValueCount };
// In the order of GroupValue, which also indexes the texts that Store builds for each group.
constexpr const char* kGroupValueKeys[kGroupValueCount] = {"设备名称", "台数", "单台功率",
                                                           "下级配电箱"};

// The keys in GBK.
struct ExtraKeys {
    std::string Set[kSetValueCount];
    std::string Group[kGroupValueCount];
};

// Keys is complete only when Fault is empty; after a fault the keys from the failing one on are
// not usable.
struct KeysConverted {
    ExtraKeys Keys;
    GbkFault Fault;
};

KeysConverted ConvertKeys() {
    KeysConverted out;
    auto convert = [&out](const char* utf8, std::string& gbk) {
        // The first fault is kept: later keys are skipped, so that a following success cannot
        // overwrite it.
        if (out.Fault)
            return;
        GbkResult result = Utf8ToGbk(utf8);
        out.Fault = result.Fault;
        gbk = std::move(result.Text);
    };
    for (int v = 0; v < kSetValueCount; ++v)
        convert(kSetValueKeys[v], out.Keys.Set[v]);
    for (int v = 0; v < kGroupValueCount; ++v)
        convert(kGroupValueKeys[v], out.Keys.Group[v]);
    return out;
}

// For refusals decided here, without a file operation behind them: hence no step and error code 0.
ParameterSetFault FaultOf(Kind kind, std::string message) {
    return ParameterSetFault{kind, FileStep::None, 0, std::move(message)};
}

std::string Quoted(const std::string& text) {
    return "“" + text + "”";
}

// The place is named only when the text itself does not fit GBK; for another conversion fault the
// board or group at hand would mislead, so its message stands alone.
ParameterSetFault ConversionFault(const GbkFault& fault, const std::string& where) {
    const std::string place = fault.What == GbkFaultKind::NotGbk ? where : "";
    return FaultFrom(Kind::Conversion, fault,
                     place + fault.Message + "参数没有保存，参数文件保持不变。");
}

// A board with every text in GBK, checked so that storing it cannot fail half-way.
struct PreparedBoard {
    // Points into the caller's schedule, which therefore has to stay alive and unmoved until Store
    // has run.
    const Board* Source = nullptr;
    std::string Key;
    std::vector<std::string> Names;    // per group, GBK
    std::vector<std::string> Sources;  // per group, GBK
};

struct Prepared {
    PreparedBoard Board;
    ParameterSetFault Fault;
};

// Does every check that depends on the board alone and leaves the tree untouched. The first fault
// ends it, and the partly filled Board must then not be used.
Prepared Prepare(const Board& board) {
    Prepared out;
    out.Board.Source = &board;
    SetKey key = SetKeyOfName(board.Name);
    if (key.Fault) {
        out.Fault = std::move(key.Fault);
        return out;
    }
    out.Board.Key = std::move(key.Key);
    const std::string label = "配电箱" + Quoted(board.Name);
    const auto count = static_cast<long long>(board.Groups.size());
    // Compared as long long, before Store narrows the same size to int for GroupCount.
    if (count < 1 || count > kMaxGroupCount) {
        out.Fault =
            FaultOf(Kind::GroupCount, label + "有" + ShowInteger(count) + "组设备，须在1和" +
                                          ShowInteger(kMaxGroupCount) + "之间，无法保存。");
        return out;
    }
    // Only a trial: the converted text is dropped, and Store hands on the voltage in UTF-8. A text
    // that cannot be converted is thus refused before the first change to the tree.
    if (const GbkResult ue = Utf8ToGbk(board.Ue); ue.Fault) {
        out.Fault = ConversionFault(ue.Fault, label + "额定电压中的");
        return out;
    }
    for (std::size_t g = 0; g < board.Groups.size(); ++g) {
        const std::string where = label + "第" + ShowInteger(static_cast<long long>(g + 1)) + "组";
        GbkResult name = Utf8ToGbk(board.Groups[g].Name);
        GbkResult source = Utf8ToGbk(board.Groups[g].Source);
        // When both texts fail, the equipment name's fault is the one reported.
        if (name.Fault || source.Fault) {
            out.Fault = name.Fault ? ConversionFault(name.Fault, where + "设备名称中的")
                                   : ConversionFault(source.Fault, where + "所接配电箱名称中的");
            return out;
        }
        // Both lists get one entry per group, empty texts included, so that index g in them
        // matches Groups[g] in Store.
        out.Board.Names.push_back(std::move(name.Text));
        out.Board.Sources.push_back(std::move(source.Text));
    }
    return out;
}

// The board's values beyond the schema, as texts: empty where the board has none.
std::vector<std::string> SetValueTexts(const Board& board) {
    // Starts with every text empty. PutExtras deletes the node of an empty text, so a setting that
    // the board lacks also vanishes from a set stored earlier under the same name.
    std::vector<std::string> texts(kSetValueCount);
    if (board.Kp)
        texts[kKp] = ShowDouble(*board.Kp);
    if (board.Kq)
        texts[kKq] = ShowDouble(*board.Kq);
    if (board.Compensation) {
        texts[kTargetCosPhi] = ShowDouble(board.Compensation->TargetCosPhi);
        texts[kCapacitorStep] = ShowDouble(board.Compensation->CapacitorStep);
    }
    if (board.Transformer) {
        const TransformerSettings& t = *board.Transformer;
        texts[kUnits] = ShowInteger(t.Units);
        texts[kLoadRateLimit] = ShowDouble(t.LoadRateLimit);
        texts[kLossMethod] = ShowInteger(t.LossesFromData ? 1 : 0);
        texts[kActiveLossCoefficient] = ShowDouble(t.ActiveLossCoefficient);
        texts[kReactiveLossCoefficient] = ShowDouble(t.ReactiveLossCoefficient);
        texts[kNoLoadLoss] = ShowDouble(t.NoLoadLoss);
        texts[kLoadLoss] = ShowDouble(t.LoadLoss);
        texts[kNoLoadCurrent] = ShowDouble(t.NoLoadCurrentPercent);
        texts[kImpedanceVoltage] = ShowDouble(t.ImpedanceVoltagePercent);
        // Optional even with a transformer: without it the other transformer nodes are written and
        // this one is removed.
        if (t.RatedCapacity)
            texts[kRatedCapacity] = ShowDouble(*t.RatedCapacity);
    }
    return texts;
}

// Sets the node's extra children anew: each key with a text, none where the text is empty.
void PutExtras(COxlinDpData& node, const std::string* keys, const std::vector<std::string>& texts) {
    // The count comes from texts, so the array at keys must hold at least as many entries, in the
    // same order.
    for (std::size_t v = 0; v < texts.size(); ++v) {
        const char* key = keys[v].c_str();
        if (texts[v].empty()) {
            node.DeleteSubKey(key);
            continue;
        }
        // The first argument 1 lets the look-up create the child; the look-ups with 0 elsewhere
        // only find what exists.
        if (COxlinDpData* child = node.GetSubValueFromKey(1, key))
            PutStoredText(*child, texts[v]);
    }
}

// Expects a board that passed Prepare. StoreParameterSet has to run first, because the extra nodes
// hang below the set and group nodes that are looked up afterwards.
ParameterSetFault Store(const PreparedBoard& prepared, const ExtraKeys& keys, COxlinDpData& root) {
    const Board& board = *prepared.Source;
    // A working copy in the form StoreParameterSet takes; the groups are cloned because the board
    // is const and stays the caller's.
    LoadCalculation calc;
    for (const EquipmentGroup& g : board.Groups)
        calc.AddGroup(std::make_unique<EquipmentGroup>(g));
    calc.GroupCount = static_cast<int>(board.Groups.size());
    calc.Ue = board.Ue;
    calc.Kt = board.Kt;
    if (ParameterSetFault fault = StoreParameterSet(calc, root, prepared.Key))
        return fault;
    COxlinDpData* set = root.GetSubValueFromKey(0, prepared.Key.c_str());
    if (set == nullptr)
        return {};
    PutExtras(*set, keys.Set, SetValueTexts(board));
    for (std::size_t g = 0; g < board.Groups.size(); ++g) {
        const EquipmentGroup& group = board.Groups[g];
        // Group nodes are numbered from 1: Groups[0] is stored under "1".
        COxlinDpData* node =
            set->GetSubValueFromKey(0, ShowInteger(static_cast<long long>(g + 1)).c_str());
        if (node == nullptr)
            continue;
        // Made afresh for each group, so a missing count or unit power leaves an empty text and
        // its old node is deleted.
        std::vector<std::string> texts(kGroupValueCount);
        texts[kName] = prepared.Names[g];
        if (group.Count)
            texts[kCount] = ShowInteger(*group.Count);
        if (group.UnitPower)
            texts[kUnitPower] = ShowDouble(*group.UnitPower);
        texts[kSource] = prepared.Sources[g];
        PutExtras(*node, keys.Group, texts);
    }
    return {};
}

ParameterSetFault KeysFault(const GbkFault& fault) {
    return FaultFrom(Kind::Conversion, fault, fault.Message + "参数没有保存，参数文件保持不变。");
}

// The board of that name and every board under it, each once, the top first.
std::vector<const Board*> BoardsUnder(const LoadSchedule& schedule, const Board& top) {
    // A breadth-first walk in which the list is also the queue. If A is fed by B and C, B by C,
    // and C by A, the result is A, B, C: the names already seen end the loop and keep C from
    // coming twice.
    std::vector<const Board*> boards = {&top};
    std::set<std::string> seen = {top.Name};
    // Runs by index because the list grows inside the loop, which would invalidate iterators.
    for (std::size_t b = 0; b < boards.size(); ++b) {
        for (const EquipmentGroup& g : boards[b]->Groups) {
            if (g.Source.empty() || seen.count(g.Source) != 0)
                continue;
            if (const Board* sub = schedule.Find(g.Source)) {
                seen.insert(g.Source);
                boards.push_back(sub);
            }
        }
    }
    return boards;
}

// ---- Reading ----

std::optional<double> NumberAt(const COxlinDpData& node, const std::string& path) {
    if (std::optional<std::string> text = StoredText(node, path))
        return LeadingNumber(*text);
    return std::nullopt;
}

std::optional<int> IntegerAt(const COxlinDpData& node, const std::string& path) {
    if (std::optional<std::string> text = StoredText(node, path))
        return LeadingInteger(*text);
    return std::nullopt;
}

void ReadSetExtras(const COxlinDpData& set, const ExtraKeys& keys, Board& board) {
    board.Kp = NumberAt(set, keys.Set[kKp]);
    board.Kq = NumberAt(set, keys.Set[kKq]);
    // The target decides whether the board has compensation at all: a capacitor step stored
    // without it is ignored, and a target without a step keeps the default step.
    if (const std::optional<double> target = NumberAt(set, keys.Set[kTargetCosPhi])) {
        CompensationSettings c;
        c.TargetCosPhi = *target;
        c.CapacitorStep = NumberAt(set, keys.Set[kCapacitorStep]).value_or(c.CapacitorStep);
        board.Compensation = c;
    }
    // Likewise the number of units stands for the whole transformer; without it the other
    // transformer nodes are not looked at.
    if (const std::optional<int> units = IntegerAt(set, keys.Set[kUnits])) {
        TransformerSettings t;
        t.Units = *units;
        // Leaves the member at its TransformerSettings default when the node is absent.
        auto number = [&](SetValue v, double& member) {
            member = NumberAt(set, keys.Set[v]).value_or(member);
        };
        number(kLoadRateLimit, t.LoadRateLimit);
        // Only a stored 1 selects the losses from the data; a missing node or another number means
        // estimated.
        t.LossesFromData = IntegerAt(set, keys.Set[kLossMethod]).value_or(0) == 1;
        number(kActiveLossCoefficient, t.ActiveLossCoefficient);
        number(kReactiveLossCoefficient, t.ReactiveLossCoefficient);
        number(kNoLoadLoss, t.NoLoadLoss);
        number(kLoadLoss, t.LoadLoss);
        number(kNoLoadCurrent, t.NoLoadCurrentPercent);
        number(kImpedanceVoltage, t.ImpedanceVoltagePercent);
        t.RatedCapacity = NumberAt(set, keys.Set[kRatedCapacity]);
        board.Transformer = t;
    }
}

// Completes a group that already holds its schema values; its Ps must be filled in, as the unit
// power is checked against it at the end.
void ReadGroupExtras(const COxlinDpData& set, const ExtraKeys& keys, std::size_t index,
                     EquipmentGroup& g) {
    const std::string prefix = ShowInteger(static_cast<long long>(index + 1)) + "\\";
    // Without this node, as in a set written by the schema alone, the group keeps the name it came
    // with.
    if (std::optional<std::string> name = StoredText(set, prefix + keys.Group[kName]))
        g.Name = SetNameOfKey(*name);
    g.Count = IntegerAt(set, prefix + keys.Group[kCount]);
    // Kept only if it agrees with the capacity: 3 units of 5.5 kW match a stored Ps of 16.5, while
    // a Ps of 20 drops the unit power and leaves the count at 3.
    g.UnitPower = NumberAt(set, prefix + keys.Group[kUnitPower]);
    if (std::optional<std::string> source = StoredText(set, prefix + keys.Group[kSource]))
        g.Source = SetNameOfKey(*source);
    // A writer that knows only the schema (the main dialog) may have changed the capacity since:
    // the capacity stored stands, and the unit power that no longer gives it is dropped, so that
    // the next calculation does not undo that change.
    if (g.Count && g.UnitPower && RoundTo2(*g.Count * *g.UnitPower) != g.Ps)
        g.UnitPower.reset();
}

}  // namespace

// The schedule holds this board alone, so Sources naming other boards are not followed; they are
// stored as names.
ParameterSetFault StoreBoard(const Board& board, COxlinDpData& root) {
    LoadSchedule one;
    one.Boards.push_back(board);
    return StoreBoards(one, board.Name, root);
}

// Uses the same walk as StoreBoards, so the list agrees with what is stored. An unknown top name
// gives an empty list.
std::vector<std::string> BoardsStoredWith(const LoadSchedule& schedule,
                                          const std::string& topName) {
    std::vector<std::string> names;
    if (const Board* top = schedule.Find(topName)) {
        for (const Board* board : BoardsUnder(schedule, *top))
            names.push_back(board->Name);
    }
    return names;
}

ParameterSetFault StoreBoards(const LoadSchedule& schedule, const std::string& topName,
                              COxlinDpData& root) {
    const Board* top = schedule.Find(topName);
    if (top == nullptr) {
        return FaultOf(Kind::FindSet, "没有名为" + Quoted(topName) + "的配电箱，无法保存。");
    }
    const KeysConverted keys = ConvertKeys();
    if (keys.Fault)
        return KeysFault(keys.Fault);
    std::vector<PreparedBoard> prepared;
    // Keys the root does not hold yet. Boards that replace an existing set take no new place, so
    // they can be stored even when the root is full.
    std::set<std::string> newKeys;
    for (const Board* board : BoardsUnder(schedule, *top)) {
        Prepared p = Prepare(*board);
        if (p.Fault)
            return p.Fault;
        if (!HasParameterSet(root, p.Board.Key))
            newKeys.insert(p.Board.Key);
        prepared.push_back(std::move(p.Board));
    }
    // Tested for all boards together: with one place left, two new boards are refused at once
    // rather than one being stored. Reaching the limit exactly is allowed.
    if (root.SubKeyCount + static_cast<long long>(newKeys.size()) > kMaxParameterSets) {
        return FaultOf(Kind::FileFull, "参数文件中已存有" + ShowInteger(root.SubKeyCount) +
                                           "组参数，再存入" +
                                           ShowInteger(static_cast<long long>(newKeys.size())) +
                                           "个配电箱就超过" + ShowInteger(kMaxParameterSets) +
                                           "组。请先在“读入计算参数”中删除不再需要的参数。");
    }
    // Nothing has been changed up to here; this is the first step that alters the tree.
    for (const PreparedBoard& board : prepared) {
        if (ParameterSetFault fault = Store(board, keys.Keys, root))
            return fault;
    }
    return {};
}

BoardRead ReadBoard(const COxlinDpData& root, const std::string& key) {
    BoardRead out;
    // Comes before the extras: its success shows that the set exists, which the unchecked use of
    // the set pointer below relies on.
    StoredSetRead read = ReadParameterSet(root, key);
    if (read.Fault) {
        out.Fault = std::move(read.Fault);
        return out;
    }
    const KeysConverted keys = ConvertKeys();
    if (keys.Fault) {
        out.Fault = FaultFrom(Kind::Conversion, keys.Fault, keys.Fault.Message + "参数没有读入。");
        return out;
    }
    Board& board = out.Board;
    board.Name = SetNameOfKey(key);
    board.Ue = std::move(read.Set.Ue);
    // Not stored as such but derived from the voltage text, so the two agree after reading.
    board.PhaseMode = board.Ue == kVoltageSinglePhase ? 1 : 0;
    board.Kt = read.Set.Kt;
    // The tree's look-ups are not const; reading creates nothing (create flag 0).
    const COxlinDpData* set = const_cast<COxlinDpData&>(root).GetSubValueFromKey(0, key.c_str());
    ReadSetExtras(*set, keys.Keys, board);
    for (std::unique_ptr<EquipmentGroup>& g : read.Set.Groups) {
        // The group goes into the board first, since the call below fills it in place and takes
        // its index from the new size.
        board.Groups.push_back(std::move(*g));
        ReadGroupExtras(*set, keys.Keys, board.Groups.size() - 1, board.Groups.back());
    }
    return out;
}

// Only a fault of the first board fails the read. Trouble with boards further down goes into
// Notes, and the rest is still returned.
BoardsRead ReadBoards(const COxlinDpData& root, const std::string& key) {
    BoardsRead out;
    BoardRead top = ReadBoard(root, key);
    if (top.Fault) {
        out.Fault = std::move(top.Fault);
        return out;
    }
    std::vector<Board>& boards = out.Schedule.Boards;
    // Names as SetNameOfKey gives them, the same form in which the groups' Sources are read, so
    // the two compare directly. A board that feeds itself through others is read once.
    std::set<std::string> seen = {top.Board.Name};
    boards.push_back(std::move(top.Board));
    // Boards found are appended and visited in turn. Both loops use indices and look up boards[b]
    // each time, because the push_back below may move the boards in memory.
    for (std::size_t b = 0; b < boards.size(); ++b) {
        for (std::size_t g = 0; g < boards[b].Groups.size(); ++g) {
            const std::string source = boards[b].Groups[g].Source;
            if (source.empty() || seen.count(source) != 0)
                continue;
            const SetKey sourceKey = SetKeyOfName(source);
            // A missing sub-board is named by the calculation; its group keeps its loads.
            if (sourceKey.Fault || !HasParameterSet(root, sourceKey.Key))
                continue;
            BoardRead sub = ReadBoard(root, sourceKey.Key);
            if (sub.Fault) {
                out.Notes.push_back(sub.Fault.Message);
                continue;
            }
            seen.insert(source);
            boards.push_back(std::move(sub.Board));
        }
    }
    // Runs once all boards are in place, since a fed group's load comes from its sub-board.
    out.Results = CalculateSchedule(out.Schedule, OwnGroups::KeepStored);
    // A failed calculation becomes a note and leaves out.Fault empty, so the caller still gets the
    // boards with their stored loads.
    if (out.Results.Fault) {
        out.Notes.push_back(out.Results.Fault.Message + "各组沿用保存的计算负荷。");
    }
    out.Notes.insert(out.Notes.end(), out.Results.Notes.begin(), out.Results.Notes.end());
    return out;
}

}  // namespace zelk
