// Template 30722: the status window shown while the report is being printed. The layout is ours;
// the texts are those the print run fills in: the document name, the printer, the port or file
// ("于 %1" / "到 %1") and the page ("第 %u 页").
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_30722_ids.h"

namespace zelk::res {
namespace {

using namespace dlg30722;

constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Static, "打印", 8, 8, 144, 8, kAlignCenter},
    {kDocumentName, ControlKind::Static, "", 8, 18, 144, 8, kAlignCenter},
    {kNoId, ControlKind::Static, "在...上", 8, 30, 144, 8, kAlignCenter},
    {kPrinterName, ControlKind::Static, "", 8, 40, 144, 8, kAlignCenter},
    {kPortName, ControlKind::Static, "", 8, 50, 144, 8, kAlignCenter},
    {kPageNumber, ControlKind::Static, "", 8, 62, 144, 8, kAlignCenter},
    {kCancelButton, ControlKind::PushButton, "取消", 55, 76, 50, 14, kTabStop | kDefaultButton},
};

}  // namespace

extern const DialogTemplate kDialog30722 = {
    IDD_PRINTING, "打印", 160, 96, "宋体", 9, kPopup | kCaption | kSystemMenu | kModalFrame,
    kControls,
};

}  // namespace zelk::res
