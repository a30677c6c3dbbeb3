// Template 133: the demand-factor library 需用系数和功率因数选择.
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_133_ids.h"

namespace zelk::res {
namespace {

using namespace dlg133;

constexpr std::uint32_t kField = kTabStop | kBorder | kAutoHScroll;
constexpr std::uint32_t kButton = kTabStop;

// Ids are unique only within one dialog: kList is 1029, which is kOutputFileButton in template
// 102. The edit buttons form a column at x 304 in steps of 20, from y 14 to 94. The arrow buttons
// add a worded text, since their symbols say little; the nullptr before it fills the place where a
// combo box has its choices.
constexpr ControlTemplate kControls[] = {
    {kOkButton, ControlKind::PushButton, "确认", 106, 166, 50, 14, kButton | kDefaultButton},
    {kCancelButton, ControlKind::PushButton, "取消", 182, 166, 50, 14, kButton},
    {kList, ControlKind::ListView, "", 4, 6, 294, 106,
     kTabStop | kBorder | kSingleSelection | kNoSortHeader},
    {kNoId, ControlKind::Static, "用电设备组名称:", 40, 120, 64, 10, kNone},
    {kNameEdit, ControlKind::Edit, "", 104, 118, 178, 14, kField},
    {kNoId, ControlKind::Static, "需用因数:", 42, 142, 38, 10, kNone},
    {kKxEdit, ControlKind::Edit, "", 80, 140, 40, 14, kField},
    {kNoId, ControlKind::Static, "功率因数:", 138, 142, 38, 10, kNone},
    {kCosPhiEdit, ControlKind::Edit, "", 176, 140, 40, 14, kField},
    {kAddButton, ControlKind::PushButton, "加入", 304, 14, 34, 12, kButton},
    {kDeleteButton, ControlKind::PushButton, "删除", 304, 34, 34, 12, kButton},
    {kReplaceButton, ControlKind::PushButton, "替换", 304, 54, 34, 12, kButton},
    {kUpButton, ControlKind::PushButton, "↑", 304, 74, 34, 12, kButton, nullptr, "上移"},
    {kDownButton, ControlKind::PushButton, "↓", 304, 94, 34, 12, kButton, nullptr, "下移"},
};

}  // namespace

// Declared extern so that other files can link to it. The width 344 leaves 6 beside the button
// column, which ends at 304 + 34 = 338.
extern const DialogTemplate kDialog133 = {
    IDD_FACTOR_SELECT,
    "需用系数和功率因数选择",
    344,
    189,
    "宋体",
    9,
    kPopup | kCaption | kSystemMenu | kModalFrame,
    kControls,
};

}  // namespace zelk::res
