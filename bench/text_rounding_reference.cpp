/*
 * Computes each group from unrounded intermediates and rounds only what is stored; the totals are
 * then built from those rounded results and stay unrounded themselves.
 */
#include "bench/text_rounding_reference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zelk::bench {

namespace {

// The longest "%.2f" text of a double is 309 digits, a sign, a point and two decimals.
constexpr int kFixed2Room = 320;

}  // namespace

std::string ReferenceFixed2(double value) {
    char text[kFixed2Room];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

double ReferenceRoundTo2(double value) {
    char text[kFixed2Room];
    // The digits follow the double's exact value: 1.005 is held slightly below that, so it gives
    // 1.00, not 1.01.
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::strtod(text, nullptr);
}

ReferenceResults ReferenceCalculate(const LoadCalculation& calc) {
    ReferenceResults out;
    const double u = std::atof(calc.Ue.c_str());
    const int count = std::min<int>(calc.GroupCount, static_cast<int>(calc.Groups.size()));
    out.Groups.reserve(count);
    double sumP = 0;
    double sumQ = 0;
    for (int i = 0; i < count; ++i) {
        const EquipmentGroup& g = *calc.Groups[i];
        const double pjs = g.Kx * g.Ps;
        // The root over CosPhi is the tangent: 0.6 / 0.8 = 0.75 for 0.8. Keep the grouping of the
        // factors, as regrouping can change the last bit and results are compared bit for bit.
        const double qjs = ((std::sqrt(1 - g.CosPhi * g.CosPhi) * g.Kx) / g.CosPhi) * g.Ps;
        const double sjs = pjs / g.CosPhi;
        const double ijs = calc.PhaseMode == 0 ? sjs / (std::sqrt(3.0) * u) : sjs / u;
        out.Groups.emplace_back(g.Ps, g.Kx, g.CosPhi, g.Phase, ReferenceRoundTo2(pjs),
                                ReferenceRoundTo2(qjs), ReferenceRoundTo2(sjs),
                                ReferenceRoundTo2(ijs));
    }
    // Sums the rounded values, not pjs and qjs: two groups of 0.004 add up to 0, not 0.008.
    for (const EquipmentGroup& g : out.Groups) {
        out.Totals.Capacity += g.Ps;
        sumP += g.Pjs;
        sumQ += g.Qjs;
    }
    ReportTotals& t = out.Totals;
    t.P = calc.Kt * sumP;
    t.Q = calc.Kt * sumQ;
    t.S = std::sqrt(t.P * t.P + t.Q * t.Q);
    t.I = calc.PhaseMode == 0 ? t.S / (std::sqrt(3.0) * u) : t.S / u;
    return out;
}

}  // namespace zelk::bench
