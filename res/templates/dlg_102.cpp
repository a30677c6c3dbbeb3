// Template 102: the main calculation dialog 需用系数法负荷计算.
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_102_ids.h"

namespace zelk::res {
namespace {

using namespace dlg102;

// Style of the fields the user types into; kResult differs by dropping the tab stop and adding
// kDisabled.
constexpr std::uint32_t kField = kTabStop | kBorder | kAutoHScroll;
// The four results Pjs, Qjs, Sjs and Ijs are disabled here, so they take neither typing nor the
// focus. Template 134 marks its result kReadOnly instead and keeps it a tab stop.
constexpr std::uint32_t kResult = kBorder | kAutoHScroll | kDisabled;
constexpr std::uint32_t kLabel = kAlignRight;
constexpr std::uint32_t kButton = kTabStop;

// The order of entries matters as well as their positions: each caption stands directly before the
// control it names, and a spin button directly after its edit field. kGroupStart on
// kThreePhaseRadio opens the radio group and the one on kSinglePhaseExplainButton closes it, so a
// control put between them would join the group. The four numbers are x, y, width and height:
// kExitButton at y 190 with height 34 ends at 224, level with the lower button row at 210 + 14.
// The combo box's choices are one string split by line feeds.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Static, "用电设备组数:", 4, 10, 56, 8, kLabel},
    {kGroupCountEdit, ControlKind::Edit, "", 62, 6, 29, 16, kField},
    {kGroupCountSpin, ControlKind::UpDown, "", 92, 7, 11, 14, kArrowKeys},
    {kNoId, ControlKind::Static, "用电设备额定电压&Ue:", 4, 30, 80, 8, kLabel},
    {kVoltageCombo, ControlKind::ComboBox, "", 86, 28, 42, 40, kTabStop | kVScroll, "0.38\n0.22"},
    {kNoId, ControlKind::Static, "kV", 130, 30, 12, 8, kNone},
    {kNoId, ControlKind::Static, "同时系数K&t:", 146, 30, 48, 8, kLabel},
    {kKtEdit, ControlKind::Edit, "", 196, 26, 32, 16, kField},
    {kKtSpin, ControlKind::UpDown, "", 228, 27, 10, 14, kArrowKeys},
    {kNoId, ControlKind::Static, "改变组数:", 12, 48, 40, 8, kLabel | kLabelsNext},
    {kPreviousButton, ControlKind::PushButton, "-", 54, 46, 38, 12, kButton, nullptr, "上一组"},
    {kNextButton, ControlKind::PushButton, "+", 92, 46, 38, 12, kButton, nullptr, "下一组"},
    {kParametersBox, ControlKind::GroupBox, "第X组设备参数", 8, 64, 248, 68, kNone},
    {kNoId, ControlKind::Static, "设备容量&Ps:", 12, 78, 46, 8, kLabel},
    {kPsEdit, ControlKind::Edit, "", 60, 74, 48, 16, kField},
    {kNoId, ControlKind::Static, "kW", 110, 78, 12, 8, kNone},
    {kCapacityCalcButton, ControlKind::PushButton, "<-容量计算", 124, 76, 42, 14, kButton},
    {kCapacityExplainButton, ControlKind::PushButton, "?容量计算说明", 178, 76, 68, 14, kButton},
    {kNoId, ControlKind::Static, "需用系数K&x:", 12, 96, 46, 8, kLabel},
    {kKxEdit, ControlKind::Edit, "", 60, 92, 32, 16, kField},
    {kKxSpin, ControlKind::UpDown, "", 91, 93, 10, 14, kArrowKeys},
    {kNoId, ControlKind::Static, "功率因数&Cosφ:", 112, 96, 58, 8, kLabel},
    {kCosPhiEdit, ControlKind::Edit, "", 172, 92, 34, 16, kField},
    {kCosPhiSpin, ControlKind::UpDown, "", 206, 93, 10, 14, kArrowKeys},
    {kFactorLibraryButton, ControlKind::PushButton, "<-", 218, 94, 28, 14, kButton},
    {kNoId, ControlKind::Static, "用电设备:", 12, 114, 40, 8, kLabel | kLabelsNext},
    {kThreePhaseRadio, ControlKind::RadioButton, "三相", 54, 112, 34, 12, kGroupStart | kDisabled},
    {kSinglePhaseRadio, ControlKind::RadioButton, "单相", 90, 112, 32, 12, kDisabled},
    {kSinglePhaseExplainButton, ControlKind::PushButton, "?单相设备负荷确定说明", 140, 112, 106, 14,
     kButton | kGroupStart},
    {kResultsBox, ControlKind::GroupBox, "第X组计算结果", 8, 134, 248, 48, kNone},
    {kNoId, ControlKind::Static, "有功计算负荷Pjs:", 10, 147, 64, 8, kLabel},
    {kPjsEdit, ControlKind::Edit, "", 76, 144, 40, 14, kResult},
    {kNoId, ControlKind::Static, "kW", 118, 147, 12, 8, kNone},
    {kNoId, ControlKind::Static, "无功计算负荷Qjs:", 130, 147, 64, 8, kLabel},
    {kQjsEdit, ControlKind::Edit, "", 196, 144, 40, 14, kResult},
    {kNoId, ControlKind::Static, "kVar", 238, 147, 17, 8, kNone},
    {kNoId, ControlKind::Static, "视在计算负荷Sjs:", 10, 165, 64, 8, kLabel},
    {kSjsEdit, ControlKind::Edit, "", 76, 162, 40, 14, kResult},
    {kNoId, ControlKind::Static, "kVA", 118, 165, 14, 8, kNone},
    {kNoId, ControlKind::Static, "计算电流Ijs:", 138, 165, 56, 8, kLabel},
    {kIjsEdit, ControlKind::Edit, "", 196, 162, 40, 14, kResult},
    {kNoId, ControlKind::Static, "A", 238, 165, 8, 8, kNone},
    {kCalculateButton, ControlKind::PushButton, "计算", 13, 190, 52, 14, kButton},
    {kClearButton, ControlKind::PushButton, "清除计算", 71, 190, 52, 14, kButton},
    {kPrintDetailsButton, ControlKind::PushButton, "打印详细结果", 129, 190, 52, 14, kButton},
    {kReadParametersButton, ControlKind::PushButton, "读入计算参数", 13, 210, 52, 14, kButton},
    {kSaveParametersButton, ControlKind::PushButton, "保存计算参数", 71, 210, 52, 14, kButton},
    {kExitButton, ControlKind::PushButton, "退出", 185, 190, 45, 34, kButton | kDefaultButton},
    {kHelpButton, ControlKind::PushButton, "帮助", 235, 206, 21, 18, kButton | kDefaultButton},
    {kOutputFileButton, ControlKind::PushButton, "输出计算文件", 129, 210, 52, 14, kButton},
};

}  // namespace

// The extern is needed because a const object at namespace scope is otherwise local to its file.
// kControls stays private to this file, and other code reaches the controls through this object.
// The size 264 by 229 leaves a margin of 8 beside the group boxes, which end at 256, and 5 below
// the lowest buttons, which end at 224; a control moved past those edges needs a larger dialog.
// IDD_LOADCALC is also the number of the accelerator table with the keys of the two step buttons,
// so the two must change together.
extern const DialogTemplate kDialog102 = {
    IDD_LOADCALC,
    "需用系数法负荷计算",
    264,
    229,
    "宋体",
    9,
    kPopup | kCaption | kSystemMenu | kModalFrame | kAppWindow,
    kControls,
};

}  // namespace zelk::res
