// Control ids of template 134, the capacity conversion 容量计算: used by its template, its dialog
// and its tests, so that each control is named once. The enabling rule switches the controls by
// ranges of these ids, so their numbers matter.
#pragma once

namespace zelk::res::dlg134 {

enum Id : int {
    kOkButton = 1,      // IDOK, 确认
    kCancelButton = 2,  // IDCANCEL, 取消
    kLongTermRadio = 1017,
    kRepeatedRadio = 1018,
    kRatedPeLabel = 1040,
    kRatedPeEdit = 1041,
    kRatedPeUnit = 1042,
    kGroupLabel = 1043,
    kGroupCombo = 1044,
    kKnownEpsilonLabel = 1045,
    kKnownEpsilonEdit = 1046,
    kKnownEpsilonSpin = 1047,
    kKnownRatingLabel = 1048,
    kKnownRatingEdit = 1049,
    kKnownRatingUnit = 1050,
    kTargetEpsilonLabel = 1051,
    kTargetEpsilonEdit = 1052,
    kPowerFactorLabel = 1053,
    kPowerFactorEdit = 1054,
    kPowerFactorSpin = 1055,
    kConvertedPsLabel = 1056,
    kConvertedPsEdit = 1057,
    kConvertedPsUnit = 1058,
    kCalculateButton = 1059,
};

}  // namespace zelk::res::dlg134
