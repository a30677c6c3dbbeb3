#include "calc/load_calculation.h"

#include <algorithm>
#include <cmath>

#include "platform/number_text.h"

namespace {

bool IsUsablePowerFactor(double cosPhi) {
    return cosPhi > 0 && cosPhi <= 1;
}

double ClampUnit(double value) {
    return std::clamp(value, 0.0, 1.0);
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

EquipmentGroup& LoadCalculation::Current() {
    return *Groups.at(CurrentGroup - 1);
}

const EquipmentGroup& LoadCalculation::Current() const {
    return *Groups.at(CurrentGroup - 1);
}

double LoadCalculation::VoltageValue(const std::string& ue) {
    return zelk::LeadingNumber(ue);
}

void LoadCalculation::PhaseFromVoltage(const std::string& voltageText) {
    if (voltageText == zelk::kVoltageThreePhase) {
        PhaseMode = 0;
    } else if (voltageText == zelk::kVoltageSinglePhase) {
        PhaseMode = 1;
    }
}

CalculationFault LoadCalculation::CheckCalculable() const {
    const double u = VoltageValue();
    if (!(u > 0) || !std::isfinite(u))
        return {CalculationFault::Kind::Voltage, 0};
    const int count = std::min<int>(GroupCount, static_cast<int>(Groups.size()));
    for (int i = 0; i < count; ++i) {
        const EquipmentGroup& g = *Groups[i];
        const bool finiteInputs = std::isfinite(g.Ps) && std::isfinite(g.Kx);
        // Finite inputs can still overflow, e.g. a capacity near the largest double.
        const bool finiteLoad = finiteInputs && std::isfinite(g.Kx * g.Ps / g.CosPhi);
        if (!IsUsablePowerFactor(g.CosPhi) || !finiteLoad) {
            return {CalculationFault::Kind::Group, i + 1};
        }
    }
    return {};
}

// The order of operations is fixed: stored results must be reproducible digit for digit.
void LoadCalculation::CalculateGroup(const EquipmentGroup& g, double u) {
    Pjs = g.Kx * g.Ps;
    Qjs = ((std::sqrt(1 - g.CosPhi * g.CosPhi) * g.Kx) / g.CosPhi) * g.Ps;
    Sjs = Pjs / g.CosPhi;
    Ijs = PhaseMode == 0 ? Sjs / (std::sqrt(3.0) * u) : Sjs / u;
}

CalculationFault LoadCalculation::Calculate() {
    if (CalculationFault fault = CheckCalculable())
        return fault;
    const double u = VoltageValue();
    const int count = std::min<int>(GroupCount, static_cast<int>(Groups.size()));
    for (int i = 0; i < count; ++i) {
        EquipmentGroup& g = *Groups[i];
        CalculateGroup(g, u);
        g.Pjs = zelk::RoundTo2(Pjs);
        g.Qjs = zelk::RoundTo2(Qjs);
        g.Sjs = zelk::RoundTo2(Sjs);
        g.Ijs = zelk::RoundTo2(Ijs);
    }
    const EquipmentGroup& shown = Current();
    Pjs = shown.Pjs;
    Qjs = shown.Qjs;
    Sjs = shown.Sjs;
    Ijs = shown.Ijs;
    return {};
}

ReportTotals LoadCalculation::Totals() const {
    ReportTotals t;
    double sumP = 0;
    double sumQ = 0;
    for (const auto& g : Groups) {
        t.Capacity += g->Ps;
        sumP += g->Pjs;
        sumQ += g->Qjs;
    }
    t.P = Kt * sumP;
    t.Q = Kt * sumQ;
    t.S = std::sqrt(t.P * t.P + t.Q * t.Q);
    const double u = VoltageValue();
    t.I = PhaseMode == 0 ? t.S / (std::sqrt(3.0) * u) : t.S / u;
    return t;
}

bool LoadCalculation::AcceptKt(double previous) {
    const bool accepted = Kt >= 0 && Kt <= 1;
    if (!accepted)
        Kt = previous;
    return accepted;
}

bool LoadCalculation::AcceptPs(double previous) {
    const bool accepted = Ps >= 0;
    if (!accepted)
        Ps = previous;
    Current().Ps = Ps;
    return accepted;
}

bool LoadCalculation::AcceptKx(double previous) {
    const bool accepted = Kx >= 0 && Kx <= 1;
    if (!accepted)
        Kx = previous;
    Current().Kx = Kx;
    return accepted;
}

bool LoadCalculation::AcceptCosPhi(double previous) {
    const bool accepted = IsUsablePowerFactor(CosPhi);
    if (!accepted)
        CosPhi = previous;
    Current().CosPhi = CosPhi;
    return accepted;
}

void LoadCalculation::StepKt(int delta) {
    Kt = ClampUnit(Kt - 0.1 * delta);
}

void LoadCalculation::StepKx(int delta) {
    Kx = ClampUnit(Kx - 0.1 * delta);
    Current().Kx = Kx;
}

void LoadCalculation::StepCosPhi(int delta) {
    CosPhi -= 0.1 * delta;
    if (CosPhi <= 0)
        CosPhi = 0.1;
    if (CosPhi > 1)
        CosPhi = 1;
    Current().CosPhi = CosPhi;
}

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
    if (GroupCount < 1 || GroupCount > zelk::kMaxGroupCount) {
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

GroupCountChange LoadCalculation::ResizeGroups() {
    while (static_cast<int>(Groups.size()) < GroupCount)
        AddGroup(NewGroup());
    while (static_cast<int>(Groups.size()) > GroupCount)
        RemoveLastGroup();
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
    PhaseFromVoltage(shownVoltage);
    Pjs = g.Pjs;
    Qjs = g.Qjs;
    Sjs = g.Sjs;
    Ijs = g.Ijs;
}

bool LoadCalculation::HasNextGroup() const {
    return static_cast<int>(Groups.size()) > CurrentGroup;
}

bool LoadCalculation::HasPreviousGroup() const {
    return CurrentGroup > 1;
}

void LoadCalculation::NextGroup() {
    if (HasNextGroup())
        ++CurrentGroup;
}

void LoadCalculation::PreviousGroup() {
    if (HasPreviousGroup())
        --CurrentGroup;
}

std::string LoadCalculation::GroupParametersCaption() const {
    return "第" + zelk::ShowInteger(CurrentGroup) + "组设备参数";
}

std::string LoadCalculation::GroupResultsCaption() const {
    return "第" + zelk::ShowInteger(CurrentGroup) + "组计算结果";
}

void LoadCalculation::Reset() {
    while (Groups.size() > 1)
        RemoveLastGroup();
    if (Groups.empty())
        AddGroup(NewGroup());
    CurrentGroup = 1;
    *Groups.front() = EquipmentGroup(0, 1.0, 1.0, 0, 0, 0, 0, 0);
    GroupCount = 1;
    Ue = zelk::kVoltageThreePhase;
    Kt = 1.0;
}
