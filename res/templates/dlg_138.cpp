// Template 138: 保存计算参数, the name of the parameter set to save.
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_138_ids.h"

namespace zelk::res {
namespace {

using namespace dlg138;

constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Static, "请输入保存数据名称:", 7, 13, 102, 8, kNone},
    // No length limit on the name.
    {kNameEdit, ControlKind::Edit, "", 22, 37, 143, 14, kTabStop | kBorder | kAutoHScroll},
    {kOkButton, ControlKind::PushButton, "确认", 35, 67, 50, 14, kTabStop | kDefaultButton},
    {kCancelButton, ControlKind::PushButton, "取消", 101, 67, 50, 14, kTabStop},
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
