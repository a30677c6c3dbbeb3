// Template 138: 保存计算参数, the name of the parameter set to save.
#include "res/dialog_template.h"
#include "res/resource_ids.h"

namespace zelk::res {
namespace {

constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Static, "请输入保存数据名称:", 7, 13, 102, 8, kNone},
    // No length limit on the name.
    {1000, ControlKind::Edit, "", 22, 37, 143, 14, kTabStop | kBorder | kAutoHScroll},
    {IDOK, ControlKind::PushButton, "确认", 35, 67, 50, 14, kTabStop | kDefaultButton},
    {IDCANCEL, ControlKind::PushButton, "取消", 101, 67, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kDialog138 = {
    IDD_SAVE_PARAM,
    "保存计算参数",
    187,
    89,
    "宋体",
    9,
    kPopup | kCaption | kSystemMenu | kModalFrame,
    kControls,
};

}  // namespace zelk::res
