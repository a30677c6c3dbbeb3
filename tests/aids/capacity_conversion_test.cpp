/*
 * Checks the conversion of a capacity from one duty cycle to another and the state the dialog
 * keeps around it. Results of ConvertedCapacity, range checks of single fields and refusals by
 * Confirm run as tables with one named row per case; behaviour that depends on a sequence of steps
 * has tests of its own. Each state test builds a fresh Conversion, so nothing is shared between
 * them and their order does not matter.
 */
#include "aids/capacity_conversion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using zelk::kCraneGroup;
using zelk::kWeldingGroup;

// name becomes part of the test's name, so it has to be unique within the table and made of
// letters and digits, without blanks. ps is the expected result.
struct ConversionCase {
    const char* name;
    const char* group;
    double knownEpsilon, knownRating, targetEpsilon, powerFactor;
    double ps;
};

class SquareRootRule : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(SquareRootRule, GivesTheTwoDecimalCapacity) {
    const ConversionCase& c = GetParam();
    // Compared exactly on purpose: the function has to return the rounded value itself, and an
    // unrounded 11.619 would fail against 11.62.
    EXPECT_EQ(zelk::ConvertedCapacity(c.group, c.knownEpsilon, c.knownRating, c.targetEpsilon,
                                      c.powerFactor),
              c.ps);
}

// The values follow rating times the root of known over target, times the power factor for the
// welding group only, rounded to two decimals. Welding: 30 times root of 0.6 times 0.5 is 11.619,
// so 11.62. Crane: 40 times root of 0.4 / 0.25 is 50.596, so 50.6, whatever its power factor of
// 0.1. The last row shows that the function does not check the sign: -10 times root of 4 is -20.
INSTANTIATE_TEST_SUITE_P(
    Groups, SquareRootRule,
    ::testing::Values(
        ConversionCase{"WeldingTransformerAt60PercentTakesItsPowerFactor", kWeldingGroup, 0.6, 30,
                       1, 0.5, 11.62},
        ConversionCase{"CraneAt40PercentTo25Percent", kCraneGroup, 0.4, 20, 0.25, 0.5, 25.3},
        ConversionCase{"CranePowerFactorIsNoPartOfIt", kCraneGroup, 0.4, 40, 0.25, 0.1, 50.6},
        ConversionCase{"CraneTo100Percent", kCraneGroup, 0.4, 40, 1, 1, 25.3},
        ConversionCase{"WeldingToAnotherDutyCycle", kWeldingGroup, 0.5, 20, 0.25, 1, 28.28},
        ConversionCase{"ZeroKnownDutyCycleGivesZero", kWeldingGroup, 0, 30, 1, 0.5, 0},
        ConversionCase{"NegativeRatingStaysNegative", kCraneGroup, 1, -10, 0.25, 1, -20}),
    [](const auto& info) { return std::string(info.param.name); });

// A conversion as the dialog has it after its fields were read.
struct Conversion : CapacityConversion {
    // 0.8 is neither 0 nor 1, so the test of the fresh state can tell the owner's value from a
    // plain default.
    Conversion() : CapacityConversion(0.8) {}
};

TEST(CapacityConversion, StartsAsAFreshDialog) {
    Conversion c;
    EXPECT_EQ(c.DutyMode, CapacityConversion::kLongTermDuty);
    EXPECT_EQ(c.GroupName, kWeldingGroup);
    EXPECT_EQ(c.TargetEpsilon, 1.0);
    EXPECT_EQ(c.PowerFactor, 0.8) << "the owner's power factor";
    EXPECT_EQ(c.KnownEpsilon, 0);
    EXPECT_EQ(c.ConvertedPs, 0);
}

TEST(CapacityConversion, GroupChangeResetsTheDutyCycleAndTheResult) {
    Conversion c;
    c.KnownEpsilon = 0.4;
    c.KnownRating = 20;
    c.PowerFactor = 0.6;
    c.ConvertedPs = 9.5;
    // The new group is already in GroupName when ChangeGroup is called; the argument is the group
    // from before, and the method compares the two.
    c.GroupName = kCraneGroup;
    EXPECT_TRUE(c.ChangeGroup(kWeldingGroup));
    EXPECT_EQ(c.TargetEpsilon, 0.25);
    EXPECT_EQ(c.ConvertedPs, 0);
    // Only the target duty cycle and the result belong to the group; what the user typed into the
    // other fields has to survive the change.
    EXPECT_EQ(c.KnownEpsilon, 0.4);
    EXPECT_EQ(c.KnownRating, 20);
    EXPECT_EQ(c.PowerFactor, 0.6);

    // Both values differ from what a reset would leave (0.25 and 0), so a reset for an unchanged
    // group would show.
    c.ConvertedPs = 25.3;
    c.TargetEpsilon = 0.5;
    EXPECT_FALSE(c.ChangeGroup(kCraneGroup)) << "the same group chosen again";
    EXPECT_EQ(c.TargetEpsilon, 0.5);
    EXPECT_EQ(c.ConvertedPs, 25.3);

    c.GroupName = kWeldingGroup;
    EXPECT_TRUE(c.ChangeGroup(kCraneGroup));
    // The reset goes by the new group: 0.25 on entering the crane group, 1.0 on returning to the
    // welding group.
    EXPECT_EQ(c.TargetEpsilon, 1.0);
}

// The member pointers let one test body serve all fields; a row has to pair a field with the
// accept method of that same field.
struct RangeCase {
    const char* name;
    double CapacityConversion::*member;
    bool (CapacityConversion::*accept)(double);
    double typed;
    bool accepted;
};

class RangeCheck : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeCheck, RestoresTheValueBeforeWhenOutside) {
    const RangeCase& c = GetParam();
    Conversion conversion;
    // The typed value is in the field before the check runs, and the 0.5 passed to it is the value
    // to fall back to. No row types 0.5, so a restored field cannot be mistaken for an accepted
    // one.
    conversion.*c.member = c.typed;
    EXPECT_EQ((conversion.*c.accept)(0.5), c.accepted);
    EXPECT_EQ(conversion.*c.member, c.accepted ? c.typed : 0.5);
}

constexpr auto kKnown = &CapacityConversion::KnownEpsilon;
constexpr auto kTarget = &CapacityConversion::TargetEpsilon;
constexpr auto kCosPhi = &CapacityConversion::PowerFactor;
constexpr auto kAcceptKnown = &CapacityConversion::AcceptKnownEpsilon;
constexpr auto kAcceptTarget = &CapacityConversion::AcceptTargetEpsilon;
constexpr auto kAcceptCosPhi = &CapacityConversion::AcceptPowerFactor;
constexpr auto kPe = &CapacityConversion::RatedPe;
constexpr auto kRating = &CapacityConversion::KnownRating;
constexpr auto kAcceptPe = &CapacityConversion::AcceptRatedPe;
constexpr auto kAcceptRating = &CapacityConversion::AcceptKnownRating;

// Zero is where the fields differ: the target duty cycle is the divisor under the root and refuses
// it, while a known duty cycle of 0 is allowed and merely gives a capacity of 0. Both duty cycles
// and the power factor include 1; rated power and rating refuse negative values, and 1e6 passes as
// rated power.
INSTANTIATE_TEST_SUITE_P(
    Fields, RangeCheck,
    ::testing::Values(RangeCase{"KnownDutyCycleAboveOne", kKnown, kAcceptKnown, 1.5, false},
                      RangeCase{"KnownDutyCycleNegative", kKnown, kAcceptKnown, -0.1, false},
                      RangeCase{"KnownDutyCycleZero", kKnown, kAcceptKnown, 0, true},
                      RangeCase{"KnownDutyCycleOne", kKnown, kAcceptKnown, 1, true},
                      RangeCase{"TargetDutyCycleZero", kTarget, kAcceptTarget, 0, false},
                      RangeCase{"TargetDutyCycleAboveOne", kTarget, kAcceptTarget, 1.01, false},
                      RangeCase{"TargetDutyCycleSmall", kTarget, kAcceptTarget, 0.01, true},
                      RangeCase{"TargetDutyCycleOne", kTarget, kAcceptTarget, 1, true},
                      RangeCase{"PowerFactorZero", kCosPhi, kAcceptCosPhi, 0, true},
                      RangeCase{"PowerFactorOne", kCosPhi, kAcceptCosPhi, 1, true},
                      RangeCase{"PowerFactorAboveOne", kCosPhi, kAcceptCosPhi, 1.2, false},
                      RangeCase{"RatedPeNegative", kPe, kAcceptPe, -1, false},
                      RangeCase{"RatedPeZero", kPe, kAcceptPe, 0, true},
                      RangeCase{"RatedPeLarge", kPe, kAcceptPe, 1e6, true},
                      RangeCase{"KnownRatingNegative", kRating, kAcceptRating, -0.01, false},
                      RangeCase{"KnownRatingZero", kRating, kAcceptRating, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapacityConversion, StepsStayWithinZeroAndOne) {
    Conversion c;
    c.KnownEpsilon = 1;
    // The sign runs against intuition: -1 steps the value up and +1 steps it down, by 0.1 each.
    c.StepKnownEpsilon(-1);
    EXPECT_EQ(c.KnownEpsilon, 1) << "up at 1";
    c.KnownEpsilon = 0;
    c.StepKnownEpsilon(+1);
    EXPECT_EQ(c.KnownEpsilon, 0) << "down at 0";
    c.StepKnownEpsilon(-1);
    EXPECT_DOUBLE_EQ(c.KnownEpsilon, 0.1);
    // A full step would lead to 1.05; the value has to stop at exactly 1, not stay at 0.95.
    c.PowerFactor = 0.95;
    c.StepPowerFactor(-1);
    EXPECT_EQ(c.PowerFactor, 1);
    c.StepPowerFactor(+1);
    // Compared with a tolerance of a few last places, since 0.1 has no exact binary form and the
    // subtraction may be off there.
    EXPECT_DOUBLE_EQ(c.PowerFactor, 0.9);
}

// 确认 hands back the capacity of the inputs as they stand: never a conversion of earlier inputs,
// nor the 0 of one not made.
TEST(CapacityConversion, ConfirmConvertsTheInputsAsTheyStand) {
    Conversion c;
    c.RatedPe = 55;
    // Left over from an earlier conversion. In long-term duty the rated power is handed back, so
    // 55 and not 12 is expected.
    c.ConvertedPs = 12;
    EXPECT_EQ(c.Confirm(), CapacityConversion::ConfirmFault::None);
    EXPECT_EQ(c.ResultCapacity, 55);
    EXPECT_FALSE(c.HandsBackPowerFactor());

    // The group is still welding and the target still 1, so the inputs below give 30 times root of
    // 0.6 times 0.5, rounded to 11.62.
    c.DutyMode = CapacityConversion::kRepeatedDuty;
    c.KnownEpsilon = 0.6;
    c.KnownRating = 30;
    c.PowerFactor = 0.5;
    EXPECT_EQ(c.Confirm(), CapacityConversion::ConfirmFault::None);
    EXPECT_EQ(c.ResultCapacity, 11.62) << "converted on 确认, not the 12 of before";
    EXPECT_EQ(c.ConvertedPs, 11.62);
    EXPECT_TRUE(c.HandsBackPowerFactor());

    c.GroupName = kCraneGroup;
    c.KnownEpsilon = 1;
    c.TargetEpsilon = 0.25;
    // The root of 1 / 0.25 is 2, and twice the largest double overflows to infinity although each
    // input by itself is within its range.
    c.KnownRating = std::numeric_limits<double>::max();
    EXPECT_EQ(c.Confirm(), CapacityConversion::ConfirmFault::ResultOutOfRange);
    EXPECT_EQ(c.ResultCapacity, 11.62) << "nothing handed back beyond the number range";
}

struct ConfirmCase {
    const char* name;
    int mode;
    double CapacityConversion::*member;
    double value;
    CapacityConversion::ConfirmFault fault;
};

// GoogleTest finds this through the namespace of ConfirmCase. Without it a failing row would be
// printed as the raw bytes of the struct.
void PrintTo(const ConfirmCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmRefusal : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmRefusal, HandsBackNothingForAValueOutOfItsRange) {
    using Fault = CapacityConversion::ConfirmFault;
    const ConfirmCase& c = GetParam();
    Conversion conversion;
    conversion.DutyMode = c.mode;
    // Valid inputs for both modes come first, so that the one field overwritten from the row is
    // the only possible cause of a refusal; that assignment has to stay the last.
    conversion.KnownEpsilon = 0.6;
    conversion.KnownRating = 30;
    conversion.RatedPe = 40;
    // A marker that no accepted input can produce, since negative powers and ratings are refused;
    // finding it afterwards proves that Confirm did not write a result.
    conversion.ResultCapacity = -1;
    conversion.*c.member = c.value;
    EXPECT_EQ(conversion.Confirm(), c.fault);
    if (c.fault != Fault::None) {
        EXPECT_EQ(conversion.ResultCapacity, -1);
        // Still the starting value: the refusal has to come before the conversion, not after it.
        EXPECT_EQ(conversion.ConvertedPs, 0);
    }
}

constexpr int kLong = CapacityConversion::kLongTermDuty;
constexpr int kRepeated = CapacityConversion::kRepeatedDuty;
using Fault = CapacityConversion::ConfirmFault;

// The rows for the other mode show that only fields in use are checked: a rated power of -5 is
// refused in long-term duty and ignored in repeated duty, and a known rating of -30 the other way
// round.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfirmRefusal,
    ::testing::Values(ConfirmCase{"NegativePe", kLong, &CapacityConversion::RatedPe, -5,
                                  Fault::RatedPe},
                      ConfirmCase{"ZeroPe", kLong, &CapacityConversion::RatedPe, 0, Fault::None},
                      ConfirmCase{"NegativePeInTheOtherMode", kRepeated,
                                  &CapacityConversion::RatedPe, -5, Fault::None},
                      ConfirmCase{"NegativeKnownRating", kRepeated,
                                  &CapacityConversion::KnownRating, -30, Fault::KnownRating},
                      ConfirmCase{"NegativeKnownRatingInTheOtherMode", kLong,
                                  &CapacityConversion::KnownRating, -30, Fault::None},
                      ConfirmCase{"KnownDutyCycleAboveOne", kRepeated,
                                  &CapacityConversion::KnownEpsilon, 1.5, Fault::KnownEpsilon},
                      ConfirmCase{"TargetDutyCycleZero", kRepeated,
                                  &CapacityConversion::TargetEpsilon, 0, Fault::TargetEpsilon},
                      ConfirmCase{"PowerFactorAboveOne", kRepeated,
                                  &CapacityConversion::PowerFactor, 1.2, Fault::PowerFactor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CapacityConversion, PowerFactorTakesPartOnlyForWeldingInRepeatedDuty) {
    Conversion c;
    // A fresh state already has the welding group, so the duty mode alone makes the difference
    // here, and the group alone in the last check.
    EXPECT_FALSE(c.UsesPowerFactor());
    c.DutyMode = CapacityConversion::kRepeatedDuty;
    EXPECT_TRUE(c.UsesPowerFactor());
    c.GroupName = kCraneGroup;
    EXPECT_FALSE(c.UsesPowerFactor());
}

// A result that no field could show as a number would make every later read of the dialog fail.
TEST(CapacityConversion, ResultBeyondTheNumberRangeIsNotTaken) {
    Conversion c;
    c.DutyMode = CapacityConversion::kRepeatedDuty;
    c.GroupName = kCraneGroup;
    // Stands for an earlier good result, which a conversion that overflows (twice the largest
    // double) has to leave alone.
    c.ConvertedPs = 3;
    c.KnownEpsilon = 1;
    c.TargetEpsilon = 0.25;
    c.KnownRating = std::numeric_limits<double>::max();
    EXPECT_FALSE(c.Convert());
    EXPECT_EQ(c.ConvertedPs, 3);
}

}  // namespace
