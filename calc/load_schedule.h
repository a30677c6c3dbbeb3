// The load schedule (负荷计算书): boards of named equipment groups, boards that feed boards, each
// board with its own active and reactive simultaneity factors, and at a board optionally reactive
// compensation and the transformer. No windows here.
//
// How to use it:
// - Fill a LoadSchedule with boards (a window edits Board and its groups directly; a board read
//   from the data file comes from storage/board_sets.h). A group whose Source names another board
//   takes that board's load; every other group is calculated as the main dialog calculates it.
// - CalculateSchedule(schedule) checks the settings and the tree, calculates every board from the
//   bottom up, stores each group's two-decimal results into the group (a fed group gets the
//   sub-board's totals as Pjs/Qjs/Sjs/Ijs, Ps = Pjs, Kx = 1 and the resulting cosφ) and returns
//   one BoardResults per board in the schedule's order. Groups are changed in place: references
//   to boards and groups stay valid. On a fault nothing in the schedule changes
//   and the fault's Message is the sentence to show; Notes are sentences to show beside results.
// - Every figure of BoardResults is rounded as it is shown (see its members) and worked out from
//   the rounded figures before it, so that a hand check on a printed schedule agrees. Reports print
//   powers and currents with two decimals, cosφ and β with three, tanφ with four.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/load_calculation.h"
#include "platform/fault.h"

namespace zelk {

// Rated capacities (kVA) of the standard series of distribution transformers.
inline constexpr double kStandardTransformerRatings[] = {
    100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500,
};

// Reactive compensation at a board's busbar: capacitors in whole steps to a target power factor.
struct CompensationSettings {
    double TargetCosPhi = 0.92;  // (0, 1]; typically 0.92–0.95 at the low-voltage busbar
    double CapacitorStep = 10;   // kvar, > 0
    bool operator==(const CompensationSettings&) const = default;
};

// The transformer (or two equal ones) that a board's load is taken through.
struct TransformerSettings {
    // Losses from the transformer's own data (P0, Pk, I0 %, uk % at RatedCapacity); otherwise
    // estimated as coefficients of the apparent power it carries.
    bool LossesFromData = false;
    double ActiveLossCoefficient = 0.01;    // ΔP ≈ 0.01·S (older texts 0.015)
    double ReactiveLossCoefficient = 0.05;  // ΔQ ≈ 0.05·S (older texts 0.06)
    double NoLoadLoss = 0;                  // P0, kW, per unit
    double LoadLoss = 0;                    // Pk, kW, per unit at rated load
    double NoLoadCurrentPercent = 0;        // I0 %
    double ImpedanceVoltagePercent = 0;     // uk %
    // Sr of each unit, kVA. Empty: the smallest of kStandardTransformerRatings whose load rate
    // stays within LoadRateLimit. Required with LossesFromData: the data are those of one size.
    std::optional<double> RatedCapacity;
    double LoadRateLimit = 0.85;  // (0, 1]; β = S/(n·Sr) should not exceed it
    int Units = 1;                // 1 or 2
    bool operator==(const TransformerSettings&) const = default;
};

// A distribution board: a named set of groups at one voltage, and its factors.
struct Board {
    std::string Name;  // UTF-8; the name of its parameter set, and what a feeding group's Source
                       // names
    std::string Ue = kVoltageThreePhase;  // kV, as typed
    int PhaseMode = 0;                    // 0 three-phase, 1 single-phase
    double Kt = 1.0;                      // 同时系数, 0–1
    // KΣp and KΣq when the designer sets them apart from Kt; empty: Kt.
    std::optional<double> Kp;
    std::optional<double> Kq;
    std::vector<EquipmentGroup> Groups;
    std::optional<CompensationSettings> Compensation;
    std::optional<TransformerSettings> Transformer;

    double ActiveFactor() const { return Kp.value_or(Kt); }
    double ReactiveFactor() const { return Kq.value_or(Kt); }
};

// Boards, each under its own name; the top board is the one no group takes.
struct LoadSchedule {
    std::vector<Board> Boards;

    // The board of that name, or null.
    Board* Find(const std::string& name);
    const Board* Find(const std::string& name) const;
};

// A board's results. Powers and currents have two decimals, cosφ and β three, tanφ four; each is
// worked out from the rounded figures before it. Without compensation the figures "after" it
// equal those before; without a transformer its figures are 0.
struct BoardResults {
    double Capacity = 0;  // kW, ΣPs (a fed group's Ps is its Pjs)
    double SumPjs = 0;    // kW
    double SumQjs = 0;    // kvar
    double Kp = 0;        // the factors applied
    double Kq = 0;
    double P = 0;       // kW, Kp·ΣPjs
    double Q = 0;       // kvar, Kq·ΣQjs
    double S = 0;       // kVA, √(P² + Q²)
    double I = 0;       // A, S/(√3·U) three-phase, S/U single-phase
    double CosPhi = 0;  // P/S; 0 when S is 0

    bool Compensated = false;
    double TanPhi1 = 0;     // Q/P; 0 when P is 0
    double TanPhi2 = 0;     // of the target
    double QcRequired = 0;  // kvar, P·(tanφ1 − tanφ2), at least 0
    double Qc = 0;          // kvar, QcRequired rounded up to whole capacitor steps
    double QAfter = 0;      // kvar, Q − Qc
    double SAfter = 0;      // kVA
    double IAfter = 0;      // A
    double CosPhiAfter = 0;

    bool HasTransformer = false;
    int Units = 0;
    double Sr = 0;        // kVA per unit; 0 when no standard capacity is large enough
    double LoadRate = 0;  // β = SAfter/(Units·Sr)
    bool WithinLoadRateLimit = false;
    double DeltaP = 0;  // kW, the transformer losses
    double DeltaQ = 0;  // kvar
    double HvP = 0;     // kW, P + ΔP
    double HvQ = 0;     // kvar, QAfter + ΔQ
    double HvS = 0;     // kVA
    double HvCosPhi = 0;
};

enum class ScheduleFaultKind {
    None,
    Settings,     // a factor or setting of a board is out of its range
    Names,        // two boards of one name, or a board without one
    Cycle,        // boards that feed each other round
    SharedBoard,  // a board taken by more than one group
    Calculation,  // a board's voltage, a group or a total cannot be calculated
};
using ScheduleFault = Fault<ScheduleFaultKind>;

struct ScheduleResults {
    ScheduleFault Fault;               // Message names the board (and group) at fault
    std::vector<BoardResults> Boards;  // one per board, in the schedule's order; empty on a fault
    std::vector<std::string> Notes;    // e.g. a Source that names no board of the schedule: that
                                       // group keeps the loads it holds
};

// What happens to the groups that take no sub-board's load.
enum class OwnGroups {
    Calculate,   // calculated anew from their inputs, as the main dialog calculates
    KeepStored,  // their stored results stand as they are: a board read back from the data file
                 // gives the totals it was saved with, only the fed groups follow their sub-boards
};

// Checks and calculates the schedule as described at the top of this file.
ScheduleResults CalculateSchedule(LoadSchedule& schedule, OwnGroups own = OwnGroups::Calculate);

// Why the board's own settings cannot be calculated with (UTF-8, names the board); empty when
// they can. CalculateSchedule checks this for every board.
std::string BoardSettingsProblem(const Board& board);

// A group's tanφ as a schedule shows it (two decimals, as its cosφ); 0 for a power factor outside
// (0, 1].
double GroupTanPhi(const EquipmentGroup& group);

// The main dialog's calculation as a board of that name: its voltage, Kt and groups.
Board BoardOfCalculation(const LoadCalculation& calc, const std::string& name);

}  // namespace zelk
