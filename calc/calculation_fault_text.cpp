/*
 * Turns a fault into one sentence, looking at the group's own CosPhi to tell a bad input from a
 * result out of range.
 */
#include "calc/calculation_fault_text.h"

#include "platform/number_text.h"

namespace zelk {

std::string CalculationFaultText(const LoadCalculation& calc, const CalculationFault& fault) {
    switch (fault.What) {
        case CalculationFault::Kind::None:
            return {};
        case CalculationFault::Kind::Voltage:
            return "额定电压Ue“" + calc.Ue + "”不是大于0的数值，无法计算。";
        case CalculationFault::Kind::Totals:
            return "各组计算负荷的合计超出数值范围，无法计算。";
        case CalculationFault::Kind::Group:
            break;
    }
    // Fault groups count from 1; at() throws for a number outside the list.
    const EquipmentGroup& g = *calc.Groups.at(fault.Group - 1);
    const std::string group = "第" + ShowInteger(fault.Group) + "组设备的";
    // A NaN CosPhi fails both comparisons and so gets the power factor message.
    if (g.CosPhi > 0 && g.CosPhi <= 1)
        return group + "计算负荷超出数值范围，无法计算。";
    return group + "功率因数Cosφ为" + ShowDouble(g.CosPhi) + "，须大于0且不大于1，无法计算。";
}

}  // namespace zelk
