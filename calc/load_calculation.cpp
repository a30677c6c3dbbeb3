/*
 * Works out electrical loads by the demand-factor method and keeps its inputs consistent while
 * they are typed, stepped or handed over. Ps, Kx, CosPhi and the four results exist twice: in each
 * group, and as shown members that mirror the group CurrentGroup selects. Accepting or stepping an
 * input writes both copies, while TakeCurrentGroup reloads the mirror after a change of group.
 * Calculation reads the groups, never the mirror; Kt, Ue and PhaseMode apply to the whole
 * calculation.
 */
#include "calc/load_calculation.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/number_text.h"

namespace {

// Zero is excluded because the loads are divided by cos φ, and values above 1 would put a negative
// number under the square root. NaN fails both comparisons and is refused too.
bool IsUsablePowerFactor(double cosPhi) {
    return cosPhi > 0 && cosPhi <= 1;
}

double ClampUnit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

bool AllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

std::unique_ptr<EquipmentGroup> LoadCalculation::NewGroup() {
    return std::make_unique<EquipmentGroup>(0, 1.0, 1.0, 0, 0, 0, 0, 0);
}

void LoadCalculation::AddGroup(std::unique_ptr<EquipmentGroup> group) {
    Groups.push_back(std::move(group));
}

void LoadCalculation::RemoveLastGroup() {
    if (!Groups.empty())
        Groups.pop_back();
}

// CurrentGroup is 1-based. With no groups, or an index outside the list, at() throws
// std::out_of_range.
EquipmentGroup& LoadCalculation::Current() {
    return *Groups.at(CurrentGroup - 1);
}

const EquipmentGroup& LoadCalculation::Current() const {
    return *Groups.at(CurrentGroup - 1);
}

double LoadCalculation::VoltageValue(const std::string& ue) {
    return zelk::LeadingNumber(ue);
}

// Compares the text, not the number: "0.380" matches neither constant and leaves the mode as it
// was.
void LoadCalculation::PhaseFromVoltage(const std::string& voltageText) {
    if (voltageText == zelk::kVoltageThreePhase) {
        PhaseMode = 0;
    } else if (voltageText == zelk::kVoltageSinglePhase) {
        PhaseMode = 1;
    }
}

// The order of operations is fixed: stored results must be reproducible digit for digit.
LoadCalculation::GroupLoads LoadCalculation::CalculateGroup(const EquipmentGroup& g,
                                                            double u) const {
    // Example, three-phase at 0.38: Ps 100, Kx 0.8 and cos φ 0.8 give Pjs 80, Qjs 60, Sjs 100 and
    // Ijs 100 / (√3 × 0.38) ≈ 151.93. In single-phase mode at 0.22 the same Sjs gives about
    // 454.55.
    GroupLoads l;
    l.Pjs = g.Kx * g.Ps;
    // This is Pjs × tan φ, with sin φ taken from √(1 − cos² φ).
    l.Qjs = ((std::sqrt(1 - g.CosPhi * g.CosPhi) * g.Kx) / g.CosPhi) * g.Ps;
    l.Sjs = l.Pjs / g.CosPhi;
    l.Ijs = PhaseMode == 0 ? l.Sjs / (std::sqrt(3.0) * u) : l.Sjs / u;
    return l;
}

// Every result is first calculated aside, so that a group or a total that is not finite leaves
// all stored results as they were.
CalculationFault LoadCalculation::Calculate() {
    const double u = VoltageValue();
    // The negated comparison also catches NaN, which u <= 0 would let through.
    if (!(u > 0) || !std::isfinite(u))
        return {CalculationFault::Kind::Voltage, 0};
    // GroupCount can hold a typed number not yet applied to the list, so the smaller of the two
    // keeps the index inside Groups.
    const int count = std::min<int>(GroupCount, static_cast<int>(Groups.size()));
    std::vector<GroupLoads> results(count);
    double capacity = 0;
    double sumPjs = 0;
    double sumQjs = 0;
    for (int i = 0; i < count; ++i) {
        const EquipmentGroup& g = *Groups[i];
        if (!IsUsablePowerFactor(g.CosPhi))
            return {CalculationFault::Kind::Group, i + 1};
        const GroupLoads raw = CalculateGroup(g, u);
        GroupLoads& r = results[i];
        r = {zelk::RoundTo2(raw.Pjs), zelk::RoundTo2(raw.Qjs), zelk::RoundTo2(raw.Sjs),
             zelk::RoundTo2(raw.Ijs)};
        // Ps has no upper limit, so even an accepted input can overflow to infinity here.
        if (!AllFinite({r.Pjs, r.Qjs, r.Sjs, r.Ijs}))
            return {CalculationFault::Kind::Group, i + 1};
        capacity += g.Ps;
        // Sums the rounded results, as Totals does with the stored ones, so the totals agree with
        // the figures shown per group.
        sumPjs += r.Pjs;
        sumQjs += r.Qjs;
    }
    const ReportTotals t = TotalsOf(capacity, sumPjs, sumQjs);
    if (!AllFinite({t.Capacity, t.P, t.Q, t.S, t.I}))
        return {CalculationFault::Kind::Totals, 0};
    // Storing starts only after the last check that can return a fault.
    for (int i = 0; i < count; ++i) {
        EquipmentGroup& g = *Groups[i];
        g.Pjs = results[i].Pjs;
        g.Qjs = results[i].Qjs;
        g.Sjs = results[i].Sjs;
        g.Ijs = results[i].Ijs;
    }
    const EquipmentGroup& shown = Current();
    Pjs = shown.Pjs;
    Qjs = shown.Qjs;
    Sjs = shown.Sjs;
    Ijs = shown.Ijs;
    return {};
}

// Checks this group alone; unlike Calculate, it does not test whether the totals remain finite.
CalculationFault LoadCalculation::CalculateGroupAt(int index) {
    const double u = VoltageValue();
    if (!(u > 0) || !std::isfinite(u))
        return {CalculationFault::Kind::Voltage, 0};
    EquipmentGroup& g = *Groups.at(index);
    if (!IsUsablePowerFactor(g.CosPhi))
        return {CalculationFault::Kind::Group, index + 1};
    const GroupLoads raw = CalculateGroup(g, u);
    const GroupLoads r = {zelk::RoundTo2(raw.Pjs), zelk::RoundTo2(raw.Qjs), zelk::RoundTo2(raw.Sjs),
                          zelk::RoundTo2(raw.Ijs)};
    if (!AllFinite({r.Pjs, r.Qjs, r.Sjs, r.Ijs}))
        return {CalculationFault::Kind::Group, index + 1};
    g.Pjs = r.Pjs;
    g.Qjs = r.Qjs;
    g.Sjs = r.Sjs;
    g.Ijs = r.Ijs;
    if (index == CurrentGroup - 1) {
        Pjs = g.Pjs;
        Qjs = g.Qjs;
        Sjs = g.Sjs;
        Ijs = g.Ijs;
    }
    return {};
}

// Capacity follows the present Ps, but P and Q come from stored results, so these belong together
// only after the changed groups have been recalculated.
ReportTotals LoadCalculation::Totals() const {
    double capacity = 0;
    double sumPjs = 0;
    double sumQjs = 0;
    for (const auto& g : Groups) {
        capacity += g->Ps;
        sumPjs += g->Pjs;
        sumQjs += g->Qjs;
    }
    return TotalsOf(capacity, sumPjs, sumQjs);
}

ReportTotals LoadCalculation::TotalsOf(double capacity, double sumPjs, double sumQjs) const {
    ReportTotals t;
    t.Capacity = capacity;
    t.SumPjs = sumPjs;
    t.SumQjs = sumQjs;
    t.P = Kt * sumPjs;
    t.Q = Kt * sumQjs;
    // Apparent power comes from the summed P and Q, because the groups' Sjs cannot simply be added
    // when their power factors differ. With Kt 0.9 and sums 80 and 60: P 72, Q 54, S 90.
    t.S = std::sqrt(t.P * t.P + t.Q * t.Q);
    const double u = VoltageValue();
    t.I = PhaseMode == 0 ? t.S / (std::sqrt(3.0) * u) : t.S / u;
    return t;
}

bool LoadCalculation::IsValidGroupCount(int count) {
    return count >= 1 && count <= zelk::kMaxGroupCount;
}

bool LoadCalculation::IsValidKt(double kt) {
    return kt >= 0 && kt <= 1;
}

bool LoadCalculation::IsValidPs(double ps) {
    return ps >= 0;
}

bool LoadCalculation::IsValidKx(double kx) {
    return kx >= 0 && kx <= 1;
}

// Shares its test with Calculate, so a power factor accepted here is not refused there.
bool LoadCalculation::IsValidCosPhi(double cosPhi) {
    return IsUsablePowerFactor(cosPhi);
}

bool LoadCalculation::AcceptKt(double previous) {
    const bool accepted = IsValidKt(Kt);
    if (!accepted)
        Kt = previous;
    return accepted;
}

// The restore comes before the store, so the group receives the previous value and not the
// rejected one.
bool LoadCalculation::AcceptPs(double previous) {
    const bool accepted = IsValidPs(Ps);
    if (!accepted)
        Ps = previous;
    Current().Ps = Ps;
    return accepted;
}

bool LoadCalculation::AcceptKx(double previous) {
    const bool accepted = IsValidKx(Kx);
    if (!accepted)
        Kx = previous;
    Current().Kx = Kx;
    return accepted;
}

bool LoadCalculation::AcceptCosPhi(double previous) {
    const bool accepted = IsValidCosPhi(CosPhi);
    if (!accepted)
        CosPhi = previous;
    Current().CosPhi = CosPhi;
    return accepted;
}

// The delta is subtracted: −1 takes 0.5 to 0.6, and 0.95 would reach 1.05 and stops at 1.
void LoadCalculation::StepKt(int delta) {
    Kt = ClampUnit(Kt - 0.1 * delta);
}

void LoadCalculation::StepKx(int delta) {
    Kx = ClampUnit(Kx - 0.1 * delta);
    Current().Kx = Kx;
}

// ClampUnit does not fit here, since it would allow 0. A step from 0.05 down gives −0.05, which
// becomes 0.1.
void LoadCalculation::StepCosPhi(int delta) {
    CosPhi -= 0.1 * delta;
    if (CosPhi <= 0)
        CosPhi = 0.1;
    if (CosPhi > 1)
        CosPhi = 1;
    Current().CosPhi = CosPhi;
}

// A negative number or NaN falls back to the previous voltage. Zero is kept, and so is text
// without a leading number, which reads as 0; Calculate then reports the voltage.
void LoadCalculation::NormaliseVoltage(const std::string& previousUe) {
    const double typed = VoltageValue(Ue);
    const double value = typed >= 0 ? typed : VoltageValue(previousUe);
    Ue = zelk::FormatFixed2(value);
}

void LoadCalculation::ChooseVoltage(const std::string& itemText) {
    Ue = itemText;
    PhaseFromVoltage(Ue);
}

GroupCountChange LoadCalculation::ApplyGroupCount(int previousCount) {
    if (!IsValidGroupCount(GroupCount)) {
        GroupCount = previousCount;
        return GroupCountChange::Restored;
    }
    return ResizeGroups();
}

GroupCountChange LoadCalculation::StepGroupCount(int delta) {
    // In 64 bits: the member may hold any typed integer when a step arrives.
    const long long stepped = static_cast<long long>(GroupCount) - delta;
    GroupCount = static_cast<int>(std::clamp<long long>(stepped, 1, zelk::kMaxGroupCount));
    return ResizeGroups();
}

// Works at the end of the list, so the remaining groups keep their values, while removed ones are
// lost even if the count grows back. Both callers ensure GroupCount is at least 1.
GroupCountChange LoadCalculation::ResizeGroups() {
    while (static_cast<int>(Groups.size()) < GroupCount)
        AddGroup(NewGroup());
    while (static_cast<int>(Groups.size()) > GroupCount)
        RemoveLastGroup();
    // With group 4 of 5 current, a count of 3 makes group 1 current. The shown members still hold
    // the removed group's values until TakeCurrentGroup runs.
    if (CurrentGroup > GroupCount) {
        CurrentGroup = 1;
        return GroupCountChange::CurrentReset;
    }
    return GroupCountChange::Changed;
}

void LoadCalculation::TakeCurrentGroup(const std::string& shownVoltage) {
    const EquipmentGroup& g = Current();
    Ps = g.Ps;
    Kx = g.Kx;
    CosPhi = g.CosPhi;
    // The phase follows the voltage shown, not the group's own Phase.
    PhaseFromVoltage(shownVoltage);
    Pjs = g.Pjs;
    Qjs = g.Qjs;
    Sjs = g.Sjs;
    Ijs = g.Ijs;
}

// Asks the list, not GroupCount, which may hold a count not yet applied.
bool LoadCalculation::HasNextGroup() const {
    return static_cast<int>(Groups.size()) > CurrentGroup;
}

bool LoadCalculation::HasPreviousGroup() const {
    return CurrentGroup > 1;
}

// Moves only the index; TakeCurrentGroup must follow to refresh the shown members.
void LoadCalculation::NextGroup() {
    if (HasNextGroup())
        ++CurrentGroup;
}

void LoadCalculation::PreviousGroup() {
    if (HasPreviousGroup())
        --CurrentGroup;
}

std::string LoadCalculation::CurrentGroupText() const {
    return "第" + zelk::ShowInteger(CurrentGroup) + "组";
}

std::string LoadCalculation::GroupParametersCaption() const {
    return CurrentGroupText() + "设备参数";
}

std::string LoadCalculation::GroupResultsCaption() const {
    return CurrentGroupText() + "计算结果";
}

// Leaves PhaseMode and the shown members alone; TakeCurrentGroup brings them into line afterwards.
void LoadCalculation::Reset() {
    while (Groups.size() > 1)
        RemoveLastGroup();
    if (Groups.empty())
        AddGroup(NewGroup());
    // The first group is overwritten in place, which also empties its name, count, unit power and
    // source.
    CurrentGroup = 1;
    *Groups.front() = EquipmentGroup(0, 1.0, 1.0, 0, 0, 0, 0, 0);
    GroupCount = 1;
    Ue = zelk::kVoltageThreePhase;
    Kt = 1.0;
}

// Without a power factor, the group keeps its own. Stored results stay as they were until the next
// calculation.
void LoadCalculation::TakeOverCapacity(double ps, std::optional<double> cosPhi) {
    Ps = ps;
    Current().Ps = ps;
    if (cosPhi) {
        CosPhi = *cosPhi;
        Current().CosPhi = *cosPhi;
    }
}

void LoadCalculation::TakeOverFactors(double kx, double cosPhi) {
    Kx = kx;
    CosPhi = cosPhi;
    Current().Kx = kx;
    Current().CosPhi = cosPhi;
}
