/*
 * Converts a rating from one duty cycle to another and guards the inputs, which the caller writes
 * straight into the members. The new value is therefore stored first, and an Accept method then
 * checks it and puts the old one back if needed. Confirm repeats the range checks itself and ends
 * in the same Convert that 计算 uses, so both give the same capacity for the same inputs.
 */
#include "aids/capacity_conversion.h"

#include <algorithm>
#include <cmath>

#include "platform/number_text.h"

namespace zelk {

double ConvertedCapacity(const std::string& group, double knownEpsilon, double knownRating,
                         double targetEpsilon, double powerFactor) {
    // A rating of 10 at εe 0.4 converted to ε 0.1 gives 10 × √4 = 20; the welding group with cos φ
    // 0.5 gets 10. A zero ε makes the quotient inf or nan, which Convert turns away.
    double ps = knownRating * std::sqrt(knownEpsilon / targetEpsilon);
    if (group == kWeldingGroup)
        ps *= powerFactor;
    return RoundTo2(ps);
}

double DefaultTargetEpsilon(const std::string& group) {
    return group == kWeldingGroup ? 1.0 : 0.25;
}

}  // namespace zelk

namespace {

bool InUnitRange(double value) {
    return value >= 0 && value <= 1;
}

bool IsTargetEpsilon(double value) {
    return value > 0 && value <= 1;
}

bool IsRating(double value) {
    return value >= 0;
}

// The member already holds the new value on entry, so `previous` must have been saved before the
// field was read.
bool Restore(double& member, double previous, bool accepted) {
    if (!accepted)
        member = previous;
    return accepted;
}

double Stepped(double value, int delta) {
    // The sign is turned round because a delta of −1 means up: 0.95 becomes 1.05 and is clamped to
    // 1.
    return std::clamp(value - 0.1 * delta, 0.0, 1.0);
}

}  // namespace

bool CapacityConversion::ChangeGroup(const std::string& previousGroup) {
    if (GroupName == previousGroup)
        return false;
    TargetEpsilon = zelk::DefaultTargetEpsilon(GroupName);
    ConvertedPs = 0;
    return true;
}

bool CapacityConversion::AcceptRatedPe(double previous) {
    return Restore(RatedPe, previous, IsRating(RatedPe));
}

bool CapacityConversion::AcceptKnownRating(double previous) {
    return Restore(KnownRating, previous, IsRating(KnownRating));
}

bool CapacityConversion::AcceptKnownEpsilon(double previous) {
    return Restore(KnownEpsilon, previous, InUnitRange(KnownEpsilon));
}

bool CapacityConversion::AcceptTargetEpsilon(double previous) {
    return Restore(TargetEpsilon, previous, IsTargetEpsilon(TargetEpsilon));
}

bool CapacityConversion::AcceptPowerFactor(double previous) {
    return Restore(PowerFactor, previous, InUnitRange(PowerFactor));
}

void CapacityConversion::StepKnownEpsilon(int delta) {
    KnownEpsilon = Stepped(KnownEpsilon, delta);
}

void CapacityConversion::StepPowerFactor(int delta) {
    PowerFactor = Stepped(PowerFactor, delta);
}

bool CapacityConversion::Convert() {
    const double ps =
        zelk::ConvertedCapacity(GroupName, KnownEpsilon, KnownRating, TargetEpsilon, PowerFactor);
    // "inf" or "nan" in the result field could never be read back: every later exchange of the
    // dialog, 确认 included, would fail on it.
    if (!std::isfinite(ps))
        return false;
    ConvertedPs = ps;
    return true;
}

CapacityConversion::ConfirmFault CapacityConversion::Confirm() {
    // Long-term duty hands back Pe unconverted; the repeated-duty inputs are not checked and
    // ConvertedPs stays as it is.
    if (DutyMode != kRepeatedDuty) {
        if (!IsRating(RatedPe))
            return ConfirmFault::RatedPe;
        ResultCapacity = RatedPe;
        return ConfirmFault::None;
    }
    if (!InUnitRange(KnownEpsilon))
        return ConfirmFault::KnownEpsilon;
    if (!IsTargetEpsilon(TargetEpsilon))
        return ConfirmFault::TargetEpsilon;
    if (!IsRating(KnownRating))
        return ConfirmFault::KnownRating;
    // Handed back with the capacity, for the crane group too.
    if (!InUnitRange(PowerFactor))
        return ConfirmFault::PowerFactor;
    // Runs after the range checks, so ε is above 0 here and the division is defined; a huge rating
    // with a tiny ε can still overflow.
    if (!Convert())
        return ConfirmFault::ResultOutOfRange;
    ResultCapacity = ConvertedPs;
    return ConfirmFault::None;
}
