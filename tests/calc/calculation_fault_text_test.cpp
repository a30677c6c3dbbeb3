/*
 * Runs a calculation into a chosen fault and checks the sentence worded for it, so that detection
 * and wording are tested together. A case supplies the voltage and the second group's capacity and
 * power factor; a calculation without a fault has to give an empty text.
 */
#include "calc/calculation_fault_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Each fault that Calculate can report, worded as the dialog and the command line show it.
struct FaultCase {
    const char* Name;
    const char* Ue;
    double Ps;
    double CosPhi;
    const char* Expected;
};

class CalculationFaultTextTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CalculationFaultTextTest, NamesWhatIsWrong) {
    const FaultCase& c = GetParam();
    LoadCalculation calc;
    calc.AddGroup(LoadCalculation::NewGroup());
    calc.AddGroup(LoadCalculation::NewGroup());
    calc.GroupCount = 2;
    calc.Ue = c.Ue;
    // The case goes into the second of two groups, so the text has to count from one: index 1 is
    // 第2组.
    calc.Groups[1]->Ps = c.Ps;
    calc.Groups[1]->CosPhi = c.CosPhi;
    const CalculationFault fault = calc.Calculate();
    EXPECT_EQ(zelk::CalculationFaultText(calc, fault), c.Expected);
}

// Finite itself, but at a power factor of 0.5 the apparent load would be twice this.
constexpr double kHuge = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Faults, CalculationFaultTextTest,
    ::testing::Values(FaultCase{"none", "0.38", 10, 0.8, ""},
                      FaultCase{"voltage_not_a_number", "abc", 10, 0.8,
                                "额定电压Ue“abc”不是大于0的数值，无法计算。"},
                      FaultCase{"power_factor_zero", "0.38", 10, 0,
                                "第2组设备的功率因数Cosφ为0，须大于0且不大于1，无法计算。"},
                      FaultCase{"power_factor_above_one", "0.38", 10, 1.5,
                                "第2组设备的功率因数Cosφ为1.5，须大于0且不大于1，无法计算。"},
                      FaultCase{"group_load_beyond_range", "0.22", kHuge, 0.5,
                                "第2组设备的计算负荷超出数值范围，无法计算。"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.Name; });

}  // namespace
