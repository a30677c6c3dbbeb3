// Template 134: the capacity conversion 容量计算.
#include "res/dialog_template.h"
#include "res/resource_ids.h"

namespace zelk::res {
namespace {

constexpr std::uint32_t kField = kTabStop | kBorder | kAutoHScroll;
constexpr std::uint32_t kButton = kTabStop;

// The labels and units carry ids: the enabling rule switches them with their fields.
constexpr ControlTemplate kControls[] = {
    {IDOK, ControlKind::PushButton, "确认", 70, 158, 50, 14, kButton | kDefaultButton},
    {IDCANCEL, ControlKind::PushButton, "取消", 148, 158, 50, 14, kButton},
    {1017, ControlKind::RadioButton, "长期和短时工作制", 8, 10, 78, 12, kAuto | kGroupStart},
    {1018, ControlKind::RadioButton, "反复短时工作制", 8, 44, 76, 12, kAuto},
    // The first control after the radio buttons closes their group.
    {1040, ControlKind::Static, "额定容量Pe:", 134, 12, 46, 10, kGroupStart},
    {1041, ControlKind::Edit, "", 180, 10, 60, 14, kField},
    {1042, ControlKind::Static, "kW", 242, 14, 14, 8, kNone},
    {1043, ControlKind::Static, "用电设备组:", 14, 66, 44, 10, kNone},
    {1044, ControlKind::ComboBox, "", 58, 64, 76, 46, kTabStop | kVScroll,
     "电焊机组\n吊车电动机组"},
    {1045, ControlKind::Static, "已知暂载率εe:", 14, 88, 56, 12, kNone},
    {1046, ControlKind::Edit, "", 72, 84, 38, 16, kField},
    {1047, ControlKind::UpDown, "", 109, 85, 10, 14, kArrowKeys},
    {1048, ControlKind::Static, "已知额定容量Pe或Se:", 128, 88, 78, 10, kNone},
    {1049, ControlKind::Edit, "", 206, 86, 50, 14, kField},
    {1050, ControlKind::Static, "kW", 256, 90, 12, 8, kNone},
    {1051, ControlKind::Static, "换算暂载率ε:", 14, 106, 56, 12, kNone},
    {1052, ControlKind::Edit, "", 72, 102, 38, 16, kField},
    {1053, ControlKind::Static, "功率因数Cosφ:", 142, 106, 56, 12, kNone},
    {1054, ControlKind::Edit, "", 200, 102, 38, 16, kField},
    {1055, ControlKind::UpDown, "", 238, 103, 10, 14, kArrowKeys},
    {1056, ControlKind::Static, "换算设备容量Ps:", 15, 128, 64, 10, kNone},
    {1057, ControlKind::Edit, "", 85, 126, 50, 14, kField | kReadOnly},
    {1058, ControlKind::Static, "kW", 137, 130, 14, 8, kNone},
    {1059, ControlKind::PushButton, "计算", 176, 126, 60, 14, kButton},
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
