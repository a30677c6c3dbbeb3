/*
 * Turns an equipment group into the texts of its table row and typed or pasted texts back into the
 * group. EnterGroupCell passes a text to the rule of its column; a refused text returns a message
 * and leaves the group as it was, and an empty result means the text was taken. Count, unit power
 * and Ps depend on each other: while both units are given, Ps is their product, and a different Ps
 * typed over it drops the unit power. The demand columns show what the group holds, so the
 * schedule has to be calculated before they are read.
 */
#include "schedule/group_cells.h"

#include <optional>

#include "calc/load_schedule.h"
#include "platform/gbk_codec.h"
#include "platform/number_text.h"
#include "res/strings.h"

namespace zelk {
namespace {

// These texts are both shown and accepted, so a phase cell copied from the table can be pasted
// back.
constexpr const char* kThreePhaseText = "三相";
constexpr const char* kSinglePhaseText = "单相";

// Only spaces and tabs are cut. The result points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Ps follows the units wherever both are given, as the schedule calculates it.
void PsFromUnits(EquipmentGroup& group) {
    // Three units of 5.5 kW give a Ps of 16.5. With either one missing, Ps keeps its value.
    if (group.Count && group.UnitPower)
        group.Ps = RoundTo2(*group.Count * *group.UnitPower);
}

// The value is written only after the text has been read and accepted, so a refusal keeps the old
// number. The column's rule comes in as a function, with the message for a number it turns down.
std::string EnterNumber(double& value, std::string_view text, bool (*accepts)(double),
                        const char* rangeMessage) {
    const std::optional<double> read = ReadDoubleText(text);
    if (!read)
        return res::kNotANumber;
    if (!accepts(*read))
        return rangeMessage;
    value = *read;
    return {};
}

// A NaN is refused as well, since its comparison with 0 is false.
bool IsNonNegative(double value) {
    return value >= 0;
}

std::string EnterCount(EquipmentGroup& group, std::string_view text) {
    if (Trimmed(text).empty()) {
        // Ps is left standing and becomes the group's own figure, as there is no product any more.
        group.Count.reset();
        return {};
    }
    const std::optional<int> read = ReadIntegerText(text);
    if (!read)
        return res::kNotAnInteger;
    // Zero is a valid count; with a unit power given it makes Ps 0.
    if (*read < 0)
        return res::kCountOutOfRange;
    group.Count = *read;
    PsFromUnits(group);
    return {};
}

std::string EnterUnitPower(EquipmentGroup& group, std::string_view text) {
    if (Trimmed(text).empty()) {
        group.UnitPower.reset();
        return {};
    }
    // Read into a local first, because the group's unit power may be empty and must stay unchanged
    // when the text is refused.
    double value = 0;
    std::string message = EnterNumber(value, text, &IsNonNegative, res::kNotNegative);
    if (!message.empty())
        return message;
    group.UnitPower = value;
    PsFromUnits(group);
    return {};
}

std::string EnterName(EquipmentGroup& group, std::string_view text) {
    const std::string_view name = Trimmed(text);
    // The name is stored in the data file in GBK.
    if (Utf8ToGbk(name).Fault)
        return res::kNameNotGbk;
    group.Name = std::string(name);
    return {};
}

// Single-phase is accepted under any phase mode, three-phase only under mode 0. A text that is
// neither gets the message about the choice, whatever the mode.
std::string EnterPhase(EquipmentGroup& group, std::string_view text, int phaseMode) {
    const std::string_view phase = Trimmed(text);
    if (phase == kSinglePhaseText) {
        group.Phase = 1;
        return {};
    }
    if (phase != kThreePhaseText)
        return res::kPhaseChoice;
    if (phaseMode != 0)
        return res::kSinglePhaseOnly;
    group.Phase = 0;
    return {};
}

}  // namespace

const char* GroupColumnTitle(GroupColumn column) {
    switch (column) {
        case GroupColumn::Number:
            return "序号";
        case GroupColumn::Name:
            return "设备名称";
        case GroupColumn::Count:
            return "台数";
        case GroupColumn::UnitPower:
            return "单台功率(kW)";
        case GroupColumn::Ps:
            return "设备容量Ps(kW)";
        case GroupColumn::Kx:
            return "需用系数Kx";
        case GroupColumn::CosPhi:
            return "功率因数cosφ";
        case GroupColumn::Phase:
            return "相";
        case GroupColumn::TanPhi:
            return "tanφ";
        case GroupColumn::Pjs:
            return "有功Pjs(kW)";
        case GroupColumn::Qjs:
            return "无功Qjs(kvar)";
        case GroupColumn::Sjs:
            return "视在Sjs(kVA)";
        case GroupColumn::Ijs:
            return "电流Ijs(A)";
    }
    return "";
}

// These columns must match those that EnterGroupCell and ClearGroupCell handle; a new input column
// has to be added in all three.
bool IsInputColumn(GroupColumn column) {
    switch (column) {
        case GroupColumn::Name:
        case GroupColumn::Count:
        case GroupColumn::UnitPower:
        case GroupColumn::Ps:
        case GroupColumn::Kx:
        case GroupColumn::CosPhi:
        case GroupColumn::Phase:
            return true;
        default:
            return false;
    }
}

// The number is the one shown in the first column, passed in because a group does not know its
// place. Calculated columns have two fixed decimals, while entered values go through ShowDouble. A
// missing count or unit power gives an empty text, which differs from an entered 0.
std::string GroupCellText(const EquipmentGroup& group, GroupColumn column, int number,
                          int phaseMode) {
    switch (column) {
        case GroupColumn::Number:
            return ShowInteger(number);
        case GroupColumn::Name:
            return group.Name;
        case GroupColumn::Count:
            return group.Count ? ShowInteger(*group.Count) : std::string();
        case GroupColumn::UnitPower:
            return group.UnitPower ? ShowDouble(*group.UnitPower) : std::string();
        case GroupColumn::Ps:
            return ShowDouble(group.Ps);
        case GroupColumn::Kx:
            return ShowDouble(group.Kx);
        case GroupColumn::CosPhi:
            return ShowDouble(group.CosPhi);
        case GroupColumn::Phase:
            // A phase mode other than 0 shows each group as single-phase, whatever its own Phase
            // says, and the stored Phase is not changed.
            return phaseMode != 0 || group.Phase != 0 ? kSinglePhaseText : kThreePhaseText;
        case GroupColumn::TanPhi:
            return FormatFixed2(GroupTanPhi(group));
        case GroupColumn::Pjs:
            return FormatFixed2(group.Pjs);
        case GroupColumn::Qjs:
            return FormatFixed2(group.Qjs);
        case GroupColumn::Sjs:
            return FormatFixed2(group.Sjs);
        case GroupColumn::Ijs:
            return FormatFixed2(group.Ijs);
    }
    return {};
}

std::string EnterGroupCell(EquipmentGroup& group, GroupColumn column, std::string_view text,
                           int phaseMode) {
    switch (column) {
        case GroupColumn::Name:
            return EnterName(group, text);
        case GroupColumn::Count:
            return EnterCount(group, text);
        case GroupColumn::UnitPower:
            return EnterUnitPower(group, text);
        // With 4 units of 2.5 kW, entering 10 keeps both since it equals their product. Entering
        // 12 sets Ps to 12 and drops the 2.5, and the count of 4 stays.
        case GroupColumn::Ps: {
            // An empty capacity beside both units is theirs: a row pasted with Ps left out.
            if (Trimmed(text).empty() && group.Count && group.UnitPower)
                return {};
            std::string message =
                EnterNumber(group.Ps, text, &LoadCalculation::IsValidPs, res::kNotNegative);
            // A capacity typed over the units is the group's own: the units no longer give it.
            // The product itself (a whole row pasted back) keeps them.
            if (message.empty() && group.Count && group.UnitPower &&
                group.Ps != RoundTo2(*group.Count * *group.UnitPower))
                group.UnitPower.reset();
            return message;
        }
        case GroupColumn::Kx:
            return EnterNumber(group.Kx, text, &LoadCalculation::IsValidKx, res::kUnitRange);
        case GroupColumn::CosPhi:
            return EnterNumber(group.CosPhi, text, &LoadCalculation::IsValidCosPhi,
                               res::kPowerFactorRange);
        case GroupColumn::Phase:
            return EnterPhase(group, text, phaseMode);
        // The row number and the calculated columns cannot be typed into.
        default:
            return res::kCalculatedCell;
    }
}

// Fields that always hold a number go back to a new group's value, and those that may be missing
// become empty. Clearing the count or the unit power leaves Ps as it is.
void ClearGroupCell(EquipmentGroup& group, GroupColumn column) {
    const auto fresh = LoadCalculation::NewGroup();
    switch (column) {
        case GroupColumn::Name:
            group.Name.clear();
            break;
        case GroupColumn::Count:
            group.Count.reset();
            break;
        case GroupColumn::UnitPower:
            group.UnitPower.reset();
            break;
        case GroupColumn::Ps:
            group.Ps = fresh->Ps;
            // The unit power goes too. If it stayed, the next count entered would bring back a
            // product in place of the cleared Ps.
            group.UnitPower.reset();
            break;
        case GroupColumn::Kx:
            group.Kx = fresh->Kx;
            break;
        case GroupColumn::CosPhi:
            group.CosPhi = fresh->CosPhi;
            break;
        case GroupColumn::Phase:
            group.Phase = fresh->Phase;
            break;
        // Number and calculated columns are passed over without a message.
        default:
            break;
    }
}

}  // namespace zelk
