// Template 134: the capacity conversion 容量计算.
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_134_ids.h"

namespace zelk::res {
namespace {

using namespace dlg134;

constexpr std::uint32_t kField = kTabStop | kBorder | kAutoHScroll;
constexpr std::uint32_t kButton = kTabStop;

// The labels and units carry ids: the enabling rule switches them with their fields.
constexpr ControlTemplate kControls[] = {
    {kOkButton, ControlKind::PushButton, "确认", 70, 158, 50, 14, kButton | kDefaultButton},
    {kCancelButton, ControlKind::PushButton, "取消", 148, 158, 50, 14, kButton},
    // Tab reaches the duty modes through the first of them; the arrow keys choose between them.
    {kLongTermRadio, ControlKind::RadioButton, "长期和短时工作制", 8, 10, 78, 12,
     kAuto | kGroupStart | kTabStop},
    {kRepeatedRadio, ControlKind::RadioButton, "反复短时工作制", 8, 44, 76, 12, kAuto},
    // The first control after the radio buttons closes their group.
    {kRatedPeLabel, ControlKind::Static, "额定容量&Pe:", 134, 12, 46, 10, kGroupStart},
    {kRatedPeEdit, ControlKind::Edit, "", 180, 10, 60, 14, kField},
    {kRatedPeUnit, ControlKind::Static, "kW", 242, 14, 14, 8, kNone},
    {kGroupLabel, ControlKind::Static, "用电设备组:", 14, 66, 44, 10, kNone},
    {kGroupCombo, ControlKind::ComboBox, "", 58, 64, 76, 46, kTabStop | kVScroll,
     "电焊机组\n吊车电动机组"},
    {kKnownEpsilonLabel, ControlKind::Static, "已知暂载率ε&e:", 14, 88, 56, 12, kNone},
    {kKnownEpsilonEdit, ControlKind::Edit, "", 72, 84, 38, 16, kField},
    {kKnownEpsilonSpin, ControlKind::UpDown, "", 109, 85, 10, 14, kArrowKeys},
    {kKnownRatingLabel, ControlKind::Static, "已知额定容量Pe或&Se:", 128, 88, 78, 10, kNone},
    {kKnownRatingEdit, ControlKind::Edit, "", 206, 86, 50, 14, kField},
    {kKnownRatingUnit, ControlKind::Static, "kW", 256, 90, 12, 8, kNone},
    {kTargetEpsilonLabel, ControlKind::Static, "换算暂载率ε:", 14, 106, 56, 12, kNone},
    {kTargetEpsilonEdit, ControlKind::Edit, "", 72, 102, 38, 16, kField},
    {kPowerFactorLabel, ControlKind::Static, "功率因数&Cosφ:", 142, 106, 56, 12, kNone},
    {kPowerFactorEdit, ControlKind::Edit, "", 200, 102, 38, 16, kField},
    {kPowerFactorSpin, ControlKind::UpDown, "", 238, 103, 10, 14, kArrowKeys},
    {kConvertedPsLabel, ControlKind::Static, "换算设备容量Ps:", 15, 128, 64, 10, kNone},
    {kConvertedPsEdit, ControlKind::Edit, "", 85, 126, 50, 14, kField | kReadOnly},
    {kConvertedPsUnit, ControlKind::Static, "kW", 137, 130, 14, 8, kNone},
    {kCalculateButton, ControlKind::PushButton, "计算", 176, 126, 60, 14, kButton},
    // The frames around the two duty modes.
    {kNoId, ControlKind::GroupBox, "", 4, 0, 264, 28, kNone},
    {kNoId, ControlKind::GroupBox, "", 4, 32, 266, 118, kNone},
};

}  // namespace

extern const DialogTemplate kDialog134 = {
    IDD_CAPACITY_CALC,
    "容量计算",
    276,
    179,
    "宋体",
    9,
    kPopup | kCaption | kSystemMenu | kModalFrame,
    kControls,
};

}  // namespace zelk::res
