// The capacity conversion of one equipment group: the design capacity Ps of equipment in long-term
// or short-time duty (the rating as it is) or in repeated short-time duty (a rating at a known duty
// cycle εe converted to the duty cycle ε by the square-root rule). No windows here: the dialog
// 容量计算 derives from CapacityConversion and wraps each rule with the exchange of its fields.
#pragma once

#include <string>

namespace zelk {

// The two equipment groups of repeated short-time duty, as the drop-down list names them.
inline constexpr const char* kWeldingGroup = "电焊机组";  // rated by Se; cos φ enters the result
inline constexpr const char* kCraneGroup = "吊车电动机组";

// Ps = rating × √(εe ÷ ε), for the welding group also × cos φ, rounded to two decimals ("%.2f"
// read back). Duty cycles are fractions (0.25 is 25 %). Not finite when the inputs give no number.
double ConvertedCapacity(const std::string& group, double knownEpsilon, double knownRating,
                         double targetEpsilon, double powerFactor);

// The conversion duty cycle a group starts with: 1 (100 %) for the welding group, else 0.25.
double DefaultTargetEpsilon(const std::string& group);

}  // namespace zelk

class CapacityConversion {
public:
    enum Mode { kLongTermDuty = 0, kRepeatedDuty = 1 };

    // Starts from the power factor of the group the owner shows; the rest as a fresh dialog.
    explicit CapacityConversion(double ownerPowerFactor) : PowerFactor(ownerPowerFactor) {}
    virtual ~CapacityConversion() = default;

    bool IsWeldingGroup() const { return GroupName == zelk::kWeldingGroup; }
    // The power factor takes part only for the welding group in repeated duty.
    bool UsesPowerFactor() const { return DutyMode == kRepeatedDuty && IsWeldingGroup(); }

    // A group chosen (GroupName already read); previousGroup is the one before. A new group
    // resets ε to its default and Ps to 0; returns false when the group is the same.
    bool ChangeGroup(const std::string& previousGroup);

    // A field left: a value out of its range is put back to `previous`; false then.
    // εe and cos φ: 0 … 1; ε: above 0 up to 1; the ratings Pe and Pe or Se: 0 and above.
    bool AcceptRatedPe(double previous);
    bool AcceptKnownRating(double previous);
    bool AcceptKnownEpsilon(double previous);
    bool AcceptTargetEpsilon(double previous);
    bool AcceptPowerFactor(double previous);
    // An up-down delta (−1 up, +1 down) steps by 0.1, clamped to 0 … 1.
    void StepKnownEpsilon(int delta);
    void StepPowerFactor(int delta);

    // 计算: ConvertedPs from the repeated-duty inputs. A result that is no finite number (inputs
    // at the ends of the number range) is not taken: false, and ConvertedPs stays.
    bool Convert();
    // What keeps 确认 from handing back a capacity: a value of the mode's inputs out of its range
    // (typed, then confirmed without leaving the field), or a conversion beyond the number range.
    enum class ConfirmFault {
        None,
        RatedPe,
        KnownEpsilon,
        TargetEpsilon,
        KnownRating,
        PowerFactor,
        ResultOutOfRange,
    };
    // 确认: ResultCapacity from the inputs as they stand, Pe in long-term duty, else converted now
    // (ConvertedPs too), so that it is never a conversion of other inputs or one not made. On a
    // fault nothing changes.
    ConfirmFault Confirm();
    // Whether the owner takes over PowerFactor too: confirmed in repeated duty.
    bool HandsBackPowerFactor() const { return DutyMode == kRepeatedDuty; }

    int DutyMode = kLongTermDuty;
    double RatedPe = 0;  // kW
    std::string GroupName = zelk::kWeldingGroup;
    double KnownEpsilon = 0;
    double KnownRating = 0;  // kW or kVA
    double TargetEpsilon = 1.0;
    double PowerFactor;
    double ConvertedPs = 0;     // kW
    double ResultCapacity = 0;  // kW, set by Confirm
};
