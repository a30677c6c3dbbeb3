// Template 137: 读入计算参数, the list of stored parameter sets.
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_137_ids.h"

namespace zelk::res {
namespace {

using namespace dlg137;

constexpr ControlTemplate kControls[] = {
    {kOkButton, ControlKind::PushButton, "确认", 129, 16, 50, 14, kTabStop | kDefaultButton},
    {kCancelButton, ControlKind::PushButton, "取消", 129, 63, 50, 14, kTabStop},
    // Not sorted: the names stand in the order they are added.
    {kNameList, ControlKind::ListBox, "", 7, 19, 117, 116,
     kTabStop | kBorder | kVScroll | kNotify | kNoIntegralHeight},
    // The label of the list before it.
    {kNoId, ControlKind::Static, "数据名称:", 9, 8, 54, 8, kLabelsPrevious},
    {kDeleteButton, ControlKind::PushButton, "删除", 129, 110, 50, 14, kTabStop},
};

}  // namespace

extern const DialogTemplate kDialog137 = {
    IDD_READ_PARAM,
    "读入计算参数",
    187,
    141,
    "宋体",
    9,
    kPopup | kCaption | kSystemMenu | kModalFrame,
    kControls,
};

}  // namespace zelk::res
