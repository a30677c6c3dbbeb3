// The demand-factor load calculation: equipment groups, the calculation-wide inputs, the rules by
// which values are accepted, stepped and clamped, the calculation and its totals. No windows here:
// the main dialog derives from LoadCalculation and wraps each operation with its field exchange.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelk {

// The most groups a calculation can have: a stored parameter set holds each group as a child
// node, and a node holds at most 32767 children, three of which are not groups.
inline constexpr int kMaxGroupCount = 32764;

inline constexpr const char* kVoltageThreePhase = "0.38";
inline constexpr const char* kVoltageSinglePhase = "0.22";

}  // namespace zelk

// One group of electrical equipment: its inputs and its stored, two-decimal results.
struct EquipmentGroup {
    double Ps;      // kW, installed capacity
    double Kx;      // demand factor
    double CosPhi;  // power factor
    int Phase;      // 0 three-phase, 1 single-phase; travels with the group, never calculated with
    double Pjs;     // kW
    double Qjs;     // kvar
    double Sjs;     // kVA
    double Ijs;     // A

    // What a load schedule adds; a group of the main dialog leaves them empty, and then nothing
    // stored or reported differs from a group without them.
    std::string Name;                 // 设备名称, UTF-8
    std::optional<int> Count;         // 台数
    std::optional<double> UnitPower;  // 单台功率, kW; with Count, Ps = Count × UnitPower
    std::string Source;  // the name of the board whose load the group takes; empty: none

    EquipmentGroup(double ps, double kx, double cosPhi, int phase, double pjs, double qjs,
                   double sjs, double ijs)
        : Ps(ps), Kx(kx), CosPhi(cosPhi), Phase(phase), Pjs(pjs), Qjs(qjs), Sjs(sjs), Ijs(ijs) {}
};

// Totals over all groups, as both reports print them; never stored, never rounded.
struct ReportTotals {
    double Capacity = 0;  // kW, sum of Ps
    double P = 0;         // kW, Kt × sum of Pjs
    double Q = 0;         // kvar, Kt × sum of Qjs
    double S = 0;         // kVA, from P and Q
    double I = 0;         // A
    double SumPjs = 0;    // kW, sum of Pjs before Kt
    double SumQjs = 0;    // kvar, sum of Qjs before Kt
};

// Why a calculation could not be done. A group or a voltage from outside the input rules (a stored
// set, a handed-over power factor), or values too large for a double, would otherwise give
// infinite or undefined results.
struct CalculationFault {
    enum class Kind {
        None,
        Voltage,  // the voltage's numeric value is not a positive number
        Group,    // a group's power factor is out of (0, 1], or one of its results is not finite
        Totals,   // every group is finite, but a total over the groups is not
    };
    Kind What = Kind::None;
    int Group = 0;  // 1-based, for Kind::Group

    explicit operator bool() const { return What != Kind::None; }
};

// What a change of the number of groups did, so that the dialog knows what to show again.
enum class GroupCountChange {
    Restored,      // the count was out of range and is back at its previous value
    Changed,       // groups were appended or removed (or none, for the same count)
    CurrentReset,  // as Changed, and the current group was removed: group 1 is current now
};

class LoadCalculation {
public:
    LoadCalculation() = default;
    virtual ~LoadCalculation() = default;
    LoadCalculation(const LoadCalculation&) = delete;
    LoadCalculation& operator=(const LoadCalculation&) = delete;

    // A group as a new one starts: 0, 1.0, 1.0, 0, 0, 0, 0, 0.
    static std::unique_ptr<EquipmentGroup> NewGroup();

    void AddGroup(std::unique_ptr<EquipmentGroup> group);
    void RemoveLastGroup();
    EquipmentGroup& Current();
    const EquipmentGroup& Current() const;

    // The numeric value of a voltage text, read as atof reads it.
    static double VoltageValue(const std::string& ue);
    double VoltageValue() const { return VoltageValue(Ue); }
    // "0.38" gives three-phase, "0.22" single-phase; any other text leaves PhaseMode alone.
    void PhaseFromVoltage(const std::string& voltageText);

    // Calculates and stores every group's rounded results; the shown results become those of
    // the current group. Every stored result and every total is then finite: otherwise the fault
    // is returned and nothing stored or shown changes.
    CalculationFault Calculate();
    // The same for the group at `index` (0-based) alone, with the same results that Calculate
    // stores for it, so that a table can recalculate the one group a user changed. A group or
    // voltage that cannot be calculated is returned and the group keeps its results.
    CalculationFault CalculateGroupAt(int index);
    ReportTotals Totals() const;

    // The ranges of the input rules. Whatever reads a field keeps a value outside its range out of
    // the member; the count's upper bound is kMaxGroupCount.
    static bool IsValidGroupCount(int count);
    static bool IsValidKt(double kt);
    static bool IsValidPs(double ps);
    static bool IsValidKx(double kx);
    static bool IsValidCosPhi(double cosPhi);

    // Input rules: a value typed into a field and then left. Each takes the member's value from
    // before the field was read; an out-of-range value is restored and false returned. Ps, Kx and
    // CosPhi end up stored into the current group either way; each stores only its own value.
    bool AcceptKt(double previous);
    bool AcceptPs(double previous);
    bool AcceptKx(double previous);
    bool AcceptCosPhi(double previous);
    // Steps by an up-down delta (−1 up, +1 down), then clamps; Kx and CosPhi are stored.
    void StepKt(int delta);
    void StepKx(int delta);
    void StepCosPhi(int delta);

    // Values handed over by the engineering aids to the group shown, where they are stored at
    // once. They are not checked by the input rules: the aids have checked them, and a handed-over
    // power factor outside (0, 1] is named by Calculate.
    // A converted capacity, with the power factor the conversion gives in repeated duty.
    void TakeOverCapacity(double ps, std::optional<double> cosPhi);
    // A library entry's demand factor and power factor.
    void TakeOverFactors(double kx, double cosPhi);

    // The voltage selector left: keep a non-negative value, written with two decimals.
    void NormaliseVoltage(const std::string& previousUe);
    // A voltage chosen from the list: it sets the phase at once.
    void ChooseVoltage(const std::string& itemText);

    // GroupCount was typed (already read into the member); previousCount is its value before.
    GroupCountChange ApplyGroupCount(int previousCount);
    // GroupCount stepped by an up-down delta and clamped to 1 … kMaxGroupCount.
    GroupCountChange StepGroupCount(int delta);

    // Loads the current group into the shown fields; shownVoltage is what the selector shows.
    void TakeCurrentGroup(const std::string& shownVoltage);
    bool HasNextGroup() const;
    bool HasPreviousGroup() const;
    void NextGroup();
    void PreviousGroup();
    std::string CurrentGroupText() const;        // 第N组
    std::string GroupParametersCaption() const;  // 第N组设备参数
    std::string GroupResultsCaption() const;     // 第N组计算结果

    // 清除计算: one group left, as new; Ue "0.38"; Kt 1.
    void Reset();

    // The calculation state; the dialog exchanges these with its fields.
    std::vector<std::unique_ptr<EquipmentGroup>> Groups;
    int GroupCount = 1;
    int CurrentGroup = 1;
    std::string Ue = zelk::kVoltageThreePhase;
    double Kt = 1.0;
    int PhaseMode = 0;
    double Ps = 0;
    double Kx = 1.0;
    double CosPhi = 1.0;
    double Pjs = 0;
    double Qjs = 0;
    double Sjs = 0;
    double Ijs = 0;

private:
    // A group's four results, before they are stored.
    struct GroupLoads {
        double Pjs, Qjs, Sjs, Ijs;
    };
    GroupLoads CalculateGroup(const EquipmentGroup& g, double u) const;
    ReportTotals TotalsOf(double capacity, double sumPjs, double sumQjs) const;
    GroupCountChange ResizeGroups();
};
