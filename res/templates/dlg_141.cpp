// Template 141: the explanation dialog. Its caption is replaced by the page's title when it opens.
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_141_ids.h"

namespace zelk::res {
namespace {

using namespace dlg141;

constexpr ControlTemplate kControls[] = {
    {kReturnButton, ControlKind::PushButton, "返回", 132, 220, 50, 14, kTabStop | kDefaultButton},
    // The host of the read-only rich-text view. It paints nothing itself, so its frame is never
    // seen.
    {kPane, ControlKind::Custom, "", 9, 3, 296, 210, kNone},
};

}  // namespace

extern const DialogTemplate kDialog141 = {
    IDD_EXPLAIN, "Dialog", 314, 239, "宋体", 9, kPopup | kCaption | kSystemMenu | kModalFrame,
    kControls,
};

}  // namespace zelk::res
