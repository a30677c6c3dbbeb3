/*
 * Turns calculated results into the texts that the schedule's reports share, so that rounding,
 * labels and units are settled in one place. BoardsInReportOrder decides which board comes first,
 * the figure functions return label, value and unit triples, and the row functions return one text
 * per table column. Nothing here knows about layout: the drawing and the text report each put the
 * same texts into their own cells. The functions keep no state between calls.
 */
#include "output/schedule_figures.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "platform/number_text.h"

namespace zelk {
namespace {

std::string FormatFixed(double value, int decimals) {
    char text[kFixed2MaxLength + 8];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating null, so the text ends at written.ptr. It also ignores the
    // locale: the decimal point is a period everywhere.
    return std::string(text, written.ptr);
}

}  // namespace

std::string FormatFixed3(double value) {
    return FormatFixed(value, 3);
}

std::string FormatFixed4(double value) {
    return FormatFixed(value, 4);
}

// A depth-first walk that places a board after the boards its groups name as Source. If board 0
// takes 1 and 2, and 1 takes 2, the walk goes 0, 1, 2 and the order comes out as 2, 1, 0.
std::vector<std::size_t> BoardsInReportOrder(const LoadSchedule& schedule) {
    const std::vector<Board>& boards = schedule.Boards;
    std::map<std::string, std::size_t> index;
    // emplace keeps the first entry, so where two boards share a name, a Source of that name means
    // the earlier one.
    for (std::size_t b = 0; b < boards.size(); ++b)
        index.emplace(boards[b].Name, b);
    std::vector<std::vector<std::size_t>> children(boards.size());
    std::vector<bool> taken(boards.size(), false);
    for (std::size_t b = 0; b < boards.size(); ++b) {
        for (const EquipmentGroup& g : boards[b].Groups) {
            const auto found = g.Source.empty() ? index.end() : index.find(g.Source);
            // An empty Source, a name that no board has and a board naming itself add no link;
            // otherwise a board that names itself would count as taken and not start a walk.
            if (found == index.end() || found->second == b)
                continue;
            children[b].push_back(found->second);
            taken[found->second] = true;
        }
    }
    std::vector<bool> placed(boards.size(), false);
    std::vector<std::size_t> order;
    // A board is marked before its children are visited, which ends the recursion when boards feed
    // each other round, and it is appended after them, which puts it below them. The mark also
    // keeps a board taken by several groups from appearing twice.
    const std::function<void(std::size_t)> place = [&](std::size_t b) {
        placed[b] = true;
        for (const std::size_t child : children[b]) {
            if (!placed[child])
                place(child);
        }
        order.push_back(b);
    };
    for (std::size_t b = 0; b < boards.size(); ++b) {
        if (!taken[b] && !placed[b])
            place(b);
    }
    // Boards that feed each other round have no top; they still get their place.
    for (std::size_t b = 0; b < boards.size(); ++b) {
        if (!placed[b])
            place(b);
    }
    return order;
}

std::string BoardCaption(const Board& board) {
    // PhaseMode 0 is three-phase; any other value is shown as single-phase.
    return "配电箱：" + board.Name + "（额定电压Ue=" + board.Ue + "kV，" +
           (board.PhaseMode == 0 ? "三相" : "单相") + "）";
}

std::vector<ScheduleFigure> BoardTotalFigures(const BoardResults& r) {
    return {
        {"设备容量ΣPe", FormatFixed2(r.Capacity), "kW"},
        {"有功计算负荷之和ΣPjs", FormatFixed2(r.SumPjs), "kW"},
        {"无功计算负荷之和ΣQjs", FormatFixed2(r.SumQjs), "kvar"},
        {"有功同时系数KΣp", ShowDouble(r.Kp), ""},
        {"无功同时系数KΣq", ShowDouble(r.Kq), ""},
        {"有功计算负荷P", FormatFixed2(r.P), "kW"},
        {"无功计算负荷Q", FormatFixed2(r.Q), "kvar"},
        {"视在计算负荷S", FormatFixed2(r.S), "kVA"},
        {"计算电流I", FormatFixed2(r.I), "A"},
        {"功率因数cosφ", FormatFixed3(r.CosPhi), ""},
    };
}

std::vector<ScheduleFigure> CompensationFigures(const Board& board, const BoardResults& r) {
    // Both are needed: the results say that compensation was worked out, and the settings, read
    // below, are optional. TransformerFigures tests its pair in the same way.
    if (!r.Compensated || !board.Compensation)
        return {};
    const CompensationSettings& c = *board.Compensation;
    return {
        {"补偿前tanφ1", FormatFixed4(r.TanPhi1), ""},
        {"目标功率因数cosφ2", ShowDouble(c.TargetCosPhi), ""},
        {"目标tanφ2", FormatFixed4(r.TanPhi2), ""},
        {"需要补偿容量P(tanφ1-tanφ2)", FormatFixed2(r.QcRequired), "kvar"},
        {"电容器每组容量", ShowDouble(c.CapacitorStep), "kvar"},
        {"补偿容量Qc", FormatFixed2(r.Qc), "kvar"},
        {"补偿后无功Q'", FormatFixed2(r.QAfter), "kvar"},
        {"补偿后视在S'", FormatFixed2(r.SAfter), "kVA"},
        {"补偿后电流I'", FormatFixed2(r.IAfter), "A"},
        {"补偿后功率因数cosφ'", FormatFixed3(r.CosPhiAfter), ""},
    };
}

std::vector<ScheduleFigure> TransformerFigures(const Board& board, const BoardResults& r) {
    if (!r.HasTransformer || !board.Transformer)
        return {};
    const TransformerSettings& t = *board.Transformer;
    // With no rating chosen, Sr is not above 0: the value then reads 未选出 and the unit is dropped
    // with it.
    std::vector<ScheduleFigure> figures = {
        {"变压器台数n", ShowInteger(r.Units), "台"},
        {"变压器额定容量Sr", r.Sr > 0 ? ShowDouble(r.Sr) : "未选出", r.Sr > 0 ? "kVA" : ""},
        {"负荷率β=S'/(n·Sr)", FormatFixed3(r.LoadRate), ""},
        {"负荷率上限", ShowDouble(t.LoadRateLimit), ""},
    };
    // The rows shown are the inputs the losses rest on, either the transformer's own loss data or
    // two flat coefficients, so the list is two rows longer in the first case.
    if (t.LossesFromData) {
        figures.push_back({"空载损耗P0", ShowDouble(t.NoLoadLoss), "kW"});
        figures.push_back({"负载损耗Pk", ShowDouble(t.LoadLoss), "kW"});
        figures.push_back({"空载电流I0%", ShowDouble(t.NoLoadCurrentPercent), ""});
        figures.push_back({"阻抗电压uk%", ShowDouble(t.ImpedanceVoltagePercent), ""});
    } else {
        figures.push_back({"有功损耗系数", ShowDouble(t.ActiveLossCoefficient), ""});
        figures.push_back({"无功损耗系数", ShowDouble(t.ReactiveLossCoefficient), ""});
    }
    const std::vector<ScheduleFigure> rest = {
        {"变压器有功损耗ΔP", FormatFixed2(r.DeltaP), "kW"},
        {"变压器无功损耗ΔQ", FormatFixed2(r.DeltaQ), "kvar"},
        {"高压侧有功P", FormatFixed2(r.HvP), "kW"},
        {"高压侧无功Q", FormatFixed2(r.HvQ), "kvar"},
        {"高压侧视在S", FormatFixed2(r.HvS), "kVA"},
        {"高压侧功率因数cosφ", FormatFixed3(r.HvCosPhi), ""},
    };
    figures.insert(figures.end(), rest.begin(), rest.end());
    return figures;
}

namespace {

// Headings, units and the row functions below are matched by position alone, as are the column
// widths in both reports: a column moved in one must move in all.
constexpr std::array<const char*, kScheduleColumns> kHeadings = {
    "序号", "设备名称", "台数",     "设备容量", "需用系数", "功率因数",
    "tanφ", "有功计算", "无功计算", "视在计算", "计算电流",
};
constexpr std::array<const char*, kScheduleColumns> kUnits = {
    "", "", "", "Pe(kW)", "Kx", "cosφ", "", "Pjs(kW)", "Qjs(kvar)", "Sjs(kVA)", "Ijs(A)",
};

ScheduleRow RowOf(const std::array<const char*, kScheduleColumns>& texts) {
    ScheduleRow row;
    // Each entry must be a real string. An array given fewer texts than columns is filled up with
    // null pointers, and a std::string cannot be made from one.
    std::copy(texts.begin(), texts.end(), row.begin());
    return row;
}

}  // namespace

ScheduleRow ScheduleHeadingRow() {
    return RowOf(kHeadings);
}

ScheduleRow ScheduleUnitRow() {
    return RowOf(kUnits);
}

std::string ScheduleGroupName(const EquipmentGroup& group) {
    return group.Name.empty() ? group.Source : group.Name;
}

// A group without a Count gets an empty cell, not 0. tanφ is worked out here by GroupTanPhi, while
// the other figures are read from the group.
ScheduleRow ScheduleGroupRow(std::size_t index, const EquipmentGroup& g) {
    return {ShowInteger(static_cast<long long>(index + 1)),
            ScheduleGroupName(g),
            g.Count ? ShowInteger(*g.Count) : std::string(),
            FormatFixed2(g.Ps),
            FormatFixed2(g.Kx),
            FormatFixed2(g.CosPhi),
            FormatFixed2(GroupTanPhi(g)),
            FormatFixed2(g.Pjs),
            FormatFixed2(g.Qjs),
            FormatFixed2(g.Sjs),
            FormatFixed2(g.Ijs)};
}

// Sjs and Ijs stay blank because apparent powers and currents of different power factors do not
// add up arithmetically.
ScheduleRow ScheduleSumRow(const BoardResults& r) {
    ScheduleRow row;
    row[kScheduleNameColumn] = "合计Σ";
    row[3] = FormatFixed2(r.Capacity);
    row[7] = FormatFixed2(r.SumPjs);
    row[8] = FormatFixed2(r.SumQjs);
    return row;
}

ScheduleRow ScheduleLoadRow(const BoardResults& r) {
    ScheduleRow row;
    row[kScheduleNameColumn] = "计算负荷";
    // The two factors carry their names because they stand under the headings for Kx and cosφ.
    row[4] = "KΣp=" + ShowDouble(r.Kp);
    row[5] = "KΣq=" + ShowDouble(r.Kq);
    row[7] = FormatFixed2(r.P);
    row[8] = FormatFixed2(r.Q);
    row[9] = FormatFixed2(r.S);
    row[10] = FormatFixed2(r.I);
    return row;
}

}  // namespace zelk
