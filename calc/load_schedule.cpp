/*
 * Calculates a tree of distribution boards from the leaves up, so that a group fed by another
 * board can take that board's finished totals. CalculateSchedule hands the schedule to a
 * ScheduleRun, whose stages depend on each other: names are indexed, settings checked, Sources
 * resolved through the index, and the links walked for cycles, which also yields the order of
 * calculation. BoardFigures then turns one board's group results into totals, compensation and
 * transformer figures, each rounded through RoundTo before the next uses it. Results collect in
 * the run's own members and reach the schedule only once the last board has succeeded, so a fault
 * leaves the caller's groups untouched.
 */
#include "calc/load_schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <system_error>

#include "calc/calculation_fault_text.h"
#include "platform/number_text.h"

namespace zelk {
namespace {

using Kind = ScheduleFaultKind;

// A figure as a hand check (or a spreadsheet's ROUND) rounds it: the decimal the value stands for,
// rounded half away from zero, and read back as the shown text would be. The schedule's figures
// are sums and products of figures shown with a few decimals, so the 15 significant digits of
// the value are that decimal exactly; rounding the binary value itself would take 0.95 × 26.30 =
// 24.985 (stored as 24.98499…) down to 24.98.
double RoundTo(double value, int decimals) {
    // Infinity and NaN pass through unchanged, so an overflow stays visible to AllFinite at the
    // end of a board's calculation.
    if (!std::isfinite(value) || value == 0)
        return value;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value),
                                       std::chars_format::scientific, 14);
    if (written.ec != std::errc())
        return value;
    // text is "d.dddddddddddddde±x": 15 digits and the power of ten of the first one.
    std::string digits(1, text[0]);
    // Skips the point at text[1]. For 24.98499… the text is 2.49850000000000e+01, so digits
    // becomes 249850000000000 and the binary error is already gone.
    digits.append(text + 2, text + 16);
    int exponent = 0;
    // from_chars refuses a leading plus sign, so it is stepped over; a minus sign is left for it
    // to read.
    std::from_chars(text + 17 + (text[17] == '+'), written.ptr, exponent);
    // 24.985 has exponent 1, so with two decimals 4 digits stay: 2498, and the next digit, 5,
    // decides the rounding. A negative count means the value is below a tenth of the last place
    // shown, too small to round up. Zero is still open: 0.005 keeps no digit, yet must become
    // 0.01.
    const int kept = exponent + 1 + decimals;  // digits that stay, counted from the first
    if (kept < 0)
        return std::copysign(0.0, value);
    // With 15 or more digits to keep there is nothing to round at this place, and the value is
    // only cut to its 15 significant digits. With two decimals that begins at 1e12.
    std::string shown = kept < 15 ? digits.substr(0, static_cast<std::size_t>(kept)) : digits;
    if (kept < 15 && digits[static_cast<std::size_t>(kept)] >= '5') {
        // Carries through trailing nines. 9.996 keeps 999, which turns to 000 with i at -1, so a 1
        // goes in front: 1000 with exponent -2 is 10.00. With no digits kept the loop does not run
        // and the inserted 1 is the whole result.
        int i = kept - 1;
        for (; i >= 0 && shown[static_cast<std::size_t>(i)] == '9'; --i)
            shown[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++shown[static_cast<std::size_t>(i)];
        else
            shown.insert(shown.begin(), '1');
    }
    if (shown.empty())
        return std::copysign(0.0, value);
    // The last digit kept stands at the last decimal place, so 2499 is read back as 2499e-2. The
    // carry that adds a digit in front needs no change here, because the exponent counts from the
    // right end.
    const int shownExponent = kept < 15 ? -decimals : exponent - 14;
    shown += 'e' + std::to_string(shownExponent);
    double rounded = 0;
    // Parsing decimal text gives the double nearest to 24.99, the same one a literal gives.
    // Comparisons with typed limits such as 0.85 rely on that.
    std::from_chars(shown.data(), shown.data() + shown.size(), rounded);
    return std::copysign(rounded, value);
}

double Round2(double value) {
    return RoundTo(value, 2);
}

double Round3(double value) {
    return RoundTo(value, 3);
}

double Round4(double value) {
    return RoundTo(value, 4);
}

double Hypot(double a, double b) {
    // As the main dialog's totals: the same digits for the same figures.
    return std::sqrt(a * a + b * b);
}

std::string Quoted(const std::string& text) {
    return "“" + text + "”";
}

std::string BoardLabel(const Board& board) {
    return "配电箱" + Quoted(board.Name);
}

// The index counts from 0 and the text from 1, so index 0 is shown as group 1.
std::string GroupLabel(const Board& board, std::size_t index) {
    return BoardLabel(board) + "第" + ShowInteger(static_cast<long long>(index + 1)) + "组";
}

ScheduleFault FaultOf(Kind kind, std::string message) {
    return ScheduleFault{kind, FileStep::None, 0, std::move(message)};
}

// Written as what must hold, so that NaN, for which both comparisons are false, is rejected. The
// three checks below work the same way.
bool InUnitRange(double value) {
    return value >= 0 && value <= 1;
}

bool IsPowerFactor(double value) {
    return value > 0 && value <= 1;
}

bool IsNonNegative(double value) {
    return value >= 0 && std::isfinite(value);
}

bool IsPositive(double value) {
    return value > 0 && std::isfinite(value);
}

// "…的<what>为<value>，<rule>。"
std::string RuleMessage(const Board& board, const std::string& what, double value,
                        const char* rule) {
    return BoardLabel(board) + "的" + what + "为" + ShowDouble(value) + "，" + rule +
           "，无法计算。";
}

// Returns the first problem found, or an empty string. Only the inputs of the chosen loss method
// are checked: the coefficients when LossesFromData is false, the four data figures when it is
// true.
std::string TransformerProblem(const Board& board, const TransformerSettings& t) {
    auto rule = [&board](const std::string& what, double value, const char* text) {
        return RuleMessage(board, what, value, text);
    };
    if (t.Units != 1 && t.Units != 2) {
        return BoardLabel(board) + "的变压器台数为" + ShowInteger(t.Units) +
               "，须为1或2，无法计算。";
    }
    if (!(t.LoadRateLimit > 0 && t.LoadRateLimit <= 1))
        return rule("变压器负荷率上限", t.LoadRateLimit, "须大于0且不大于1");
    if (t.RatedCapacity && !IsPositive(*t.RatedCapacity))
        return rule("变压器额定容量Sr", *t.RatedCapacity, "须大于0");
    if (!t.LossesFromData) {
        if (!IsNonNegative(t.ActiveLossCoefficient))
            return rule("变压器有功损耗系数", t.ActiveLossCoefficient, "不能小于0");
        if (!IsNonNegative(t.ReactiveLossCoefficient))
            return rule("变压器无功损耗系数", t.ReactiveLossCoefficient, "不能小于0");
        return {};
    }
    // The percentages are relative to Sr and the load loss to the rated load, so a size picked
    // later from the standard series could not be used with them. TakeThroughTransformer therefore
    // calls ChooseRating only with the coefficient method.
    if (!t.RatedCapacity) {
        return BoardLabel(board) +
               "的变压器损耗按其参数计算，须给出这台变压器的额定容量Sr，无法计算。";
    }
    const std::pair<const char*, double> data[] = {
        {"变压器空载损耗P0", t.NoLoadLoss},
        {"变压器负载损耗Pk", t.LoadLoss},
        {"变压器空载电流I0%", t.NoLoadCurrentPercent},
        {"变压器阻抗电压uk%", t.ImpedanceVoltagePercent},
    };
    // Zero passes, so a figure left at its default counts as no loss and not as a fault.
    for (const auto& [what, value] : data) {
        if (!IsNonNegative(value))
            return rule(what, value, "不能小于0");
    }
    return {};
}

// An unset count or unit power is no problem. The check does not look at Source, so a negative
// figure is refused in a fed group too.
std::string GroupProblem(const Board& board, std::size_t index) {
    const EquipmentGroup& g = board.Groups[index];
    if (g.Count && *g.Count < 0) {
        return GroupLabel(board, index) + "的台数为" + ShowInteger(*g.Count) +
               "，不能小于0，无法计算。";
    }
    if (g.UnitPower && !IsNonNegative(*g.UnitPower)) {
        return GroupLabel(board, index) + "的单台功率为" + ShowDouble(*g.UnitPower) +
               "，不能小于0，无法计算。";
    }
    return {};
}

// The board's results from its groups' stored results: totals, compensation, transformer.
class BoardFigures {
public:
    // Keeps a reference to the board, which must outlive this object. CalculateBoard has already
    // made sure that u is finite and above 0, since Current divides by it.
    BoardFigures(const Board& board, double u) : B(board), U(u) {}

    BoardResults Of(const std::vector<EquipmentGroup>& groups) {
        BoardResults r;
        double capacity = 0;
        double sumPjs = 0;
        double sumQjs = 0;
        for (const EquipmentGroup& g : groups) {
            capacity += g.Ps;
            sumPjs += g.Pjs;
            sumQjs += g.Qjs;
        }
        r.Capacity = Round2(capacity);
        r.SumPjs = Round2(sumPjs);
        r.SumQjs = Round2(sumQjs);
        r.Kp = B.ActiveFactor();
        r.Kq = B.ReactiveFactor();
        r.P = Round2(r.Kp * r.SumPjs);
        r.Q = Round2(r.Kq * r.SumQjs);
        r.S = Round2(Hypot(r.P, r.Q));
        r.I = Current(r.S);
        r.CosPhi = PowerFactor(r.P, r.S);
        Compensate(r);
        if (B.Transformer)
            TakeThroughTransformer(*B.Transformer, r);
        return r;
    }

    // The run copies these only after the board's totals prove finite.
    std::vector<std::string> Notes;

private:
    // kVA over kV gives amperes: 105.95 kVA at 0.38 kV three-phase is 105.95 / (1.7321 × 0.38) =
    // 160.97 A.
    double Current(double s) const {
        return Round2(B.PhaseMode == 0 ? s / (std::sqrt(3.0) * U) : s / U);
    }

    static double PowerFactor(double p, double s) { return s > 0 ? Round3(p / s) : 0; }

    // Example with P 100, Q 75, target 0.92 and a step of 10: tanφ1 is 0.75 and tanφ2 0.4260, so
    // 32.40 kvar are required. That is 3.24 steps, rounded up to 4, so Qc is 40. QAfter is then
    // 35, SAfter 105.95 and the power factor 0.944.
    void Compensate(BoardResults& r) {
        // Set before the early return, so that later steps can read the figures after compensation
        // whether or not the board has any.
        r.QAfter = r.Q;
        r.SAfter = r.S;
        r.IAfter = r.I;
        r.CosPhiAfter = r.CosPhi;
        if (!B.Compensation)
            return;
        const CompensationSettings& c = *B.Compensation;
        r.Compensated = true;
        r.TanPhi1 = r.P > 0 ? Round4(r.Q / r.P) : 0;
        r.TanPhi2 = Round4(std::sqrt(1 - c.TargetCosPhi * c.TargetCosPhi) / c.TargetCosPhi);
        // A load already better than the target gives a negative difference, which counts as
        // nothing required. With P at 0 the product is 0 too, so a purely reactive load gets no
        // capacitors.
        r.QcRequired = std::max(0.0, Round2(r.P * (r.TanPhi1 - r.TanPhi2)));
        // A quotient such as 2.1/0.3 lands a little above the whole number it stands for.
        const double steps = std::ceil(r.QcRequired / c.CapacitorStep - 1e-9);
        // When nothing is required, ceil(-1e-9) is -0.0. std::max returns its first argument on a
        // tie, so Qc becomes a plain 0.
        r.Qc = Round2(std::max(0.0, steps) * c.CapacitorStep);
        // Can fall below 0: P 100 and Q 45 with target 0.92 require 2.40 kvar, but a step of 50
        // switches in 50 and leaves -5.
        r.QAfter = Round2(r.Q - r.Qc);
        r.SAfter = Round2(Hypot(r.P, r.QAfter));
        r.IAfter = Current(r.SAfter);
        r.CosPhiAfter = PowerFactor(r.P, r.SAfter);
        // Whole steps larger than the reactive load leave the busbar leading: the power factor
        // shown is then that of a leading load, which the figure alone does not tell.
        if (r.QAfter < 0) {
            Notes.push_back(BoardLabel(B) + "补偿" + FormatFixed2(r.Qc) + " kvar后无功功率为" +
                            FormatFixed2(r.QAfter) + " kvar，已过补偿：请减小电容器分组容量。");
        }
    }

    void TakeThroughTransformer(const TransformerSettings& t, BoardResults& r) {
        r.HasTransformer = true;
        r.Units = t.Units;
        const double n = t.Units;
        if (t.RatedCapacity) {
            r.Sr = *t.RatedCapacity;
            // The load is shared equally between the units. The rate may exceed the limit here,
            // because a given rating is kept and only a note is added.
            r.LoadRate = Round3(r.SAfter / (n * r.Sr));
        } else {
            // May find no rating and leave Sr and LoadRate at 0. The tests for Sr > 0 below then
            // keep WithinLoadRateLimit false and avoid a second note about the same board.
            ChooseRating(t, r);
        }
        r.WithinLoadRateLimit = r.Sr > 0 && r.LoadRate <= t.LoadRateLimit;
        if (r.Sr > 0 && !r.WithinLoadRateLimit) {
            Notes.push_back(BoardLabel(B) + "的变压器负荷率β为" + FormatRound3(r.LoadRate) +
                            "，超过上限" + ShowDouble(t.LoadRateLimit) + "。");
        }
        if (t.LossesFromData) {
            // Load loss and the reactive power of the impedance grow with the square of the load
            // rate. With one 1000 kVA unit, β 0.8, P0 1.5, Pk 10, I0 0.5 and uk 6, ΔP is 1.5 + 10
            // × 0.64 = 7.90 kW and ΔQ is 1000 × (0.5 + 6 × 0.64) / 100 = 43.40 kvar.
            const double beta2 = r.LoadRate * r.LoadRate;
            r.DeltaP = Round2(n * (t.NoLoadLoss + t.LoadLoss * beta2));
            r.DeltaQ = Round2(n * r.Sr *
                              (t.NoLoadCurrentPercent + t.ImpedanceVoltagePercent * beta2) / 100);
        } else {
            // Needs only the apparent power, so losses are still given when no standard rating was
            // large enough.
            r.DeltaP = Round2(t.ActiveLossCoefficient * r.SAfter);
            r.DeltaQ = Round2(t.ReactiveLossCoefficient * r.SAfter);
        }
        r.HvP = Round2(r.P + r.DeltaP);
        r.HvQ = Round2(r.QAfter + r.DeltaQ);
        r.HvS = Round2(Hypot(r.HvP, r.HvQ));
        r.HvCosPhi = PowerFactor(r.HvP, r.HvS);
    }

    // Relies on the ratings being in ascending order: the first that fits is the smallest. For
    // 105.95 kVA, one unit and a limit of 0.85, 100 gives 1.060 and 125 gives 0.848, so 125 is
    // taken.
    void ChooseRating(const TransformerSettings& t, BoardResults& r) {
        for (const double rating : kStandardTransformerRatings) {
            // The rounded rate is compared, the same figure that is shown, so 0.8504 counts as
            // 0.850 and meets a limit of 0.85.
            const double beta = Round3(r.SAfter / (t.Units * rating));
            if (beta <= t.LoadRateLimit) {
                r.Sr = rating;
                r.LoadRate = beta;
                return;
            }
        }
        Notes.push_back(
            BoardLabel(B) + "的负荷" + FormatFixed2(r.SAfter) + " kVA超出标准系列：" +
            ShowInteger(t.Units) + "台" + ShowDouble(std::end(kStandardTransformerRatings)[-1]) +
            " kVA的变压器负荷率也超过上限" + ShowDouble(t.LoadRateLimit) + "，没有选出变压器。");
    }

    // The load rate has already been through Round3, so this only fixes the number of decimals:
    // 0.9 is written as 0.900.
    static std::string FormatRound3(double value) {
        char text[kFixed2MaxLength + 8];
        const auto written =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
        return std::string(text, written.ptr);
    }

    const Board& B;
    double U;
};

// Where each board's load goes: the group (board and group index) that takes it.
struct Feed {
    std::size_t Board;
    std::size_t Group;
};

// Serves a single Run. Index and Order are filled and never cleared, so a second Run on the same
// object would report the first board as a duplicate name.
class ScheduleRun {
public:
    ScheduleRun(LoadSchedule& schedule, OwnGroups own) : Boards(schedule.Boards), Own(own) {}

    ScheduleResults Run() {
        ScheduleResults out;
        // Stops at the first stage that reports a fault. The order is required: LinkBoards looks
        // names up in Index, CheckCycles reads Children and FedBy, and CalculateAll follows Order.
        // Notes gathered before a fault are not returned.
        if (ScheduleFault f = CheckNames(); f || (f = CheckSettings()) || (f = LinkBoards()) ||
                                            (f = CheckCycles()) || (f = CalculateAll())) {
            out.Fault = std::move(f);
            return out;
        }
        // Group by group, so that the groups stay where they are: a window's references to them
        // hold across a calculation.
        for (std::size_t b = 0; b < Boards.size(); ++b)
            std::move(Calculated[b].begin(), Calculated[b].end(), Boards[b].Groups.begin());
        out.Boards = std::move(Results);
        out.Notes = std::move(Notes);
        return out;
    }

private:
    ScheduleFault CheckNames() {
        for (std::size_t b = 0; b < Boards.size(); ++b) {
            const std::string& name = Boards[b].Name;
            // An empty Source marks a group that takes no board, so a board without a name could
            // never be referred to.
            if (name.empty())
                return FaultOf(Kind::Names, "第" + ShowInteger(static_cast<long long>(b + 1)) +
                                                "个配电箱没有名称，无法计算。");
            if (!Index.emplace(name, b).second)
                return FaultOf(Kind::Names, "有两个配电箱都名为" + Quoted(name) + "，无法计算。");
        }
        return {};
    }

    ScheduleFault CheckSettings() const {
        for (const Board& board : Boards) {
            if (std::string problem = BoardSettingsProblem(board); !problem.empty())
                return FaultOf(Kind::Settings, std::move(problem));
        }
        return {};
    }

    // Finds the board each Source names; a board may be taken by one group only.
    ScheduleFault LinkBoards() {
        Children.assign(Boards.size(), {});
        FedBy.assign(Boards.size(), std::nullopt);
        SourceOf.assign(Boards.size(), {});
        for (std::size_t b = 0; b < Boards.size(); ++b) {
            SourceOf[b].assign(Boards[b].Groups.size(), std::nullopt);
            for (std::size_t g = 0; g < Boards[b].Groups.size(); ++g) {
                const std::string& source = Boards[b].Groups[g].Source;
                if (source.empty())
                    continue;
                const auto found = Index.find(source);
                if (found == Index.end()) {
                    // SourceOf stays empty while Source does not. CalculateBoard recognises a
                    // group that keeps its stored loads by that combination.
                    Notes.push_back(GroupLabel(Boards[b], g) + "所接的配电箱" + Quoted(source) +
                                    "不存在，该组沿用原有的计算负荷。");
                    continue;
                }
                const std::size_t child = found->second;
                if (FedBy[child]) {
                    const Feed& first = *FedBy[child];
                    return FaultOf(Kind::SharedBoard,
                                   BoardLabel(Boards[child]) + "同时接在" +
                                       GroupLabel(Boards[first.Board], first.Group) + "和" +
                                       GroupLabel(Boards[b], g) +
                                       "：一个配电箱只能接在一处，否则它的负荷会重复计算。");
                }
                FedBy[child] = Feed{b, g};
                SourceOf[b][g] = child;
                Children[b].push_back(child);
            }
        }
        return {};
    }

    // Every board has at most one feeding group (LinkBoards), so the boards that no board feeds
    // are the tops of trees, and a board that no top reaches lies on or below a cycle. Walked
    // with a stack of its own: a chain of thousands of boards needs no deep recursion. Leaves the
    // boards in an order in which every board comes after the boards it takes.
    ScheduleFault CheckCycles() {
        // If A takes B and C, and B takes D, the walk from A leaves Order as D, B, C, A.
        std::vector<bool> reached(Boards.size(), false);
        for (std::size_t top = 0; top < Boards.size(); ++top) {
            if (FedBy[top])
                continue;
            std::vector<std::pair<std::size_t, std::size_t>> stack = {{top, 0}};
            reached[top] = true;
            while (!stack.empty()) {
                auto& [board, next] = stack.back();
                if (next < Children[board].size()) {
                    // next is advanced before emplace_back, which may move the stack's storage and
                    // leave the references board and next dangling. Neither is used after it.
                    const std::size_t child = Children[board][next++];
                    reached[child] = true;
                    stack.emplace_back(child, 0);
                } else {
                    // A board is added only after its last child has been, which puts sub-boards
                    // first.
                    Order.push_back(board);
                    stack.pop_back();
                }
            }
        }
        for (std::size_t b = 0; b < Boards.size(); ++b) {
            if (!reached[b])
                return CycleFault(b);
        }
        return {};
    }

    // From a board on or below a cycle up through the boards that take it, to the cycle; named in
    // the direction of supply, from the first board of it met.
    ScheduleFault CycleFault(std::size_t start) const {
        std::vector<std::size_t> up;
        std::vector<bool> seen(Boards.size(), false);
        std::size_t b = start;
        while (!seen[b]) {
            seen[b] = true;
            up.push_back(b);
            b = FedBy[b]->Board;
        }
        const std::size_t first = b;
        // Drops the boards below the cycle. If A takes B and D, B takes C and C takes A, starting
        // at D gives D, A, C, B and then A again, so the cycle is A, C, B. Reversing gives B, C,
        // A, and the rotation brings A back to the front: A→B→C→A.
        std::vector<std::size_t> cycle(std::find(up.begin(), up.end(), first), up.end());
        std::reverse(cycle.begin(), cycle.end());
        std::rotate(cycle.begin(), cycle.end() - 1, cycle.end());
        std::string names;
        for (const std::size_t member : cycle)
            names += Quoted(Boards[member].Name) + "→";
        names += Quoted(Boards[first].Name);
        return FaultOf(Kind::Cycle,
                       "配电箱之间不能循环供电：" + names + "。请改正各组所接的配电箱后再计算。");
    }

    ScheduleFault CalculateAll() {
        Calculated.assign(Boards.size(), {});
        Results.assign(Boards.size(), {});
        // By the time a board is reached, Results holds the boards it takes. The first fault ends
        // the run.
        for (const std::size_t b : Order) {
            if (ScheduleFault f = CalculateBoard(b))
                return f;
        }
        return {};
    }

    // The board's groups through the main dialog's calculation; then the fed groups take their
    // sub-boards' loads, and a group whose sub-board is missing keeps the loads it holds.
    ScheduleFault CalculateBoard(std::size_t b) {
        const Board& board = Boards[b];
        const double u = LoadCalculation::VoltageValue(board.Ue);
        if (!(u > 0) || !std::isfinite(u)) {
            // Also for a board without groups, whose totals need the voltage all the same.
            LoadCalculation calc;
            calc.Ue = board.Ue;
            return FaultOf(Kind::Calculation,
                           BoardLabel(board) + "：" +
                               CalculationFaultText(calc, {CalculationFault::Kind::Voltage, 0}));
        }
        // Works on a copy, so the schedule keeps its old figures if this board or a later one
        // fails.
        std::vector<EquipmentGroup> groups = board.Groups;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // Only a group of the board's own with both count and unit power gets a new Ps, for
            // example 3 × 7.5 = 22.50. Otherwise the Ps it holds is used as it stands.
            if (SourceOf[b][g])
                TakeSubBoard(*SourceOf[b][g], groups[g]);
            else if (Own == OwnGroups::Calculate && groups[g].Source.empty() && groups[g].Count &&
                     groups[g].UnitPower)
                groups[g].Ps = Round2(*groups[g].Count * *groups[g].UnitPower);
        }
        if (Own == OwnGroups::Calculate && !groups.empty()) {
            LoadCalculation calc;
            // Fed groups go in as well, so that index g means the same group in calc.Groups and in
            // groups. Their calculated values are dropped below, which keeps the sub-board's
            // totals exact.
            for (const EquipmentGroup& g : groups)
                calc.AddGroup(std::make_unique<EquipmentGroup>(g));
            calc.GroupCount = static_cast<int>(groups.size());
            calc.Ue = board.Ue;
            calc.Kt = board.Kt;
            calc.PhaseMode = board.PhaseMode;
            if (const CalculationFault fault = calc.Calculate()) {
                return FaultOf(Kind::Calculation,
                               BoardLabel(board) + "：" + CalculationFaultText(calc, fault));
            }
            for (std::size_t g = 0; g < groups.size(); ++g) {
                if (!groups[g].Source.empty())
                    continue;  // fed, or keeping what it holds
                groups[g] = *calc.Groups[g];
            }
        }
        BoardFigures figures(board, u);
        Results[b] = figures.Of(groups);
        // Checked before anything is stored, because finite inputs can still overflow in a sum or
        // in the squares inside Hypot.
        if (!AllFinite(Results[b])) {
            return FaultOf(Kind::Calculation,
                           BoardLabel(board) + "的计算负荷合计超出数值范围，无法计算。");
        }
        Notes.insert(Notes.end(), figures.Notes.begin(), figures.Notes.end());
        // Has as many groups as the board itself, which the element by element move in Run relies
        // on.
        Calculated[b] = std::move(groups);
        return {};
    }

    // A fed group: the sub-board's load, after its compensation, with Kx 1 and the power factor
    // of that load, so that a reader of the stored set alone sees a consistent group.
    void TakeSubBoard(std::size_t sub, EquipmentGroup& g) const {
        const BoardResults& r = Results[sub];
        g.Ps = r.P;
        g.Kx = 1;
        // Two decimals here, against three in CosPhiAfter: 100 / 105.95 is stored as 0.94. The
        // lower bound keeps a nearly pure reactive load from getting a power factor of 0, and a
        // board without load gets 1.
        g.CosPhi = r.SAfter > 0 ? std::max(0.01, Round2(r.P / r.SAfter)) : 1.0;
        g.Phase = Boards[sub].PhaseMode;
        g.Pjs = r.P;
        g.Qjs = r.QAfter;
        g.Sjs = r.SAfter;
        // The current at the sub-board's own voltage and phase mode, not at those of the board
        // that takes it.
        g.Ijs = r.IAfter;
    }

    // DeltaP and DeltaQ are not listed because a value out of range in them also shows in HvP and
    // HvQ.
    static bool AllFinite(const BoardResults& r) {
        for (const double v : {r.SumPjs, r.SumQjs, r.P, r.Q, r.S, r.I, r.QAfter, r.SAfter, r.IAfter,
                               r.HvP, r.HvQ, r.HvS, r.Capacity}) {
            if (!std::isfinite(v))
                return false;
        }
        return true;
    }

    std::vector<Board>& Boards;
    OwnGroups Own;
    std::map<std::string, std::size_t> Index;
    std::vector<std::vector<std::size_t>> Children;
    // Per board, the group that takes it; empty for the top of a tree.
    std::vector<std::optional<Feed>> FedBy;
    // Per board and group, the index of the board taken; empty for a group of the board's own and
    // for a Source that was not found.
    std::vector<std::vector<std::optional<std::size_t>>> SourceOf;
    std::vector<std::size_t> Order;
    std::vector<std::vector<EquipmentGroup>> Calculated;
    std::vector<BoardResults> Results;
    std::vector<std::string> Notes;
};

}  // namespace

// Names must match exactly, and the first match wins. The pointer is into Boards, so adding or
// removing boards can invalidate it.
Board* LoadSchedule::Find(const std::string& name) {
    for (Board& board : Boards) {
        if (board.Name == name)
            return &board;
    }
    return nullptr;
}

const Board* LoadSchedule::Find(const std::string& name) const {
    // The cast only shares the search: the other overload changes nothing, and the return type
    // makes the result const again.
    return const_cast<LoadSchedule*>(this)->Find(name);
}

// Reports the first problem only. The voltage is not checked here; CalculateBoard tests it and
// reports it as a calculation fault.
std::string BoardSettingsProblem(const Board& board) {
    if (!InUnitRange(board.Kt))
        return RuleMessage(board, "同时系数Kt", board.Kt, "须在0和1之间");
    if (board.Kp && !InUnitRange(*board.Kp))
        return RuleMessage(board, "有功同时系数KΣp", *board.Kp, "须在0和1之间");
    if (board.Kq && !InUnitRange(*board.Kq))
        return RuleMessage(board, "无功同时系数KΣq", *board.Kq, "须在0和1之间");
    if (board.Compensation) {
        const CompensationSettings& c = *board.Compensation;
        if (!IsPowerFactor(c.TargetCosPhi))
            return RuleMessage(board, "补偿目标功率因数", c.TargetCosPhi, "须大于0且不大于1");
        if (!IsPositive(c.CapacitorStep))
            return RuleMessage(board, "电容器分组容量", c.CapacitorStep, "须大于0");
    }
    if (board.Transformer) {
        if (std::string problem = TransformerProblem(board, *board.Transformer); !problem.empty())
            return problem;
    }
    for (std::size_t g = 0; g < board.Groups.size(); ++g) {
        if (std::string problem = GroupProblem(board, g); !problem.empty())
            return problem;
    }
    return {};
}

ScheduleResults CalculateSchedule(LoadSchedule& schedule, OwnGroups own) {
    return ScheduleRun(schedule, own).Run();
}

// For 0.8 this is √(1 − 0.64) / 0.8 = 0.75. The range check keeps the root real and the divisor
// above 0; a result of 0 also stands for a power factor of exactly 1.
double GroupTanPhi(const EquipmentGroup& group) {
    if (!IsPowerFactor(group.CosPhi))
        return 0;
    return Round2(std::sqrt(1 - group.CosPhi * group.CosPhi) / group.CosPhi);
}

// Groups are copied, so later changes to the board do not reach calc. Kp and Kq stay empty, which
// makes both factors follow Kt.
Board BoardOfCalculation(const LoadCalculation& calc, const std::string& name) {
    Board board;
    board.Name = name;
    board.Ue = calc.Ue;
    board.PhaseMode = calc.PhaseMode;
    board.Kt = calc.Kt;
    for (const auto& g : calc.Groups)
        board.Groups.push_back(*g);
    return board;
}

}  // namespace zelk
