// The resource tables: the dialog templates, the print window's menu, keys and toolbar, the
// string table.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "res/dialog_template.h"
#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/strings.h"

namespace zelk::res {
namespace {

// The header values one dialog must have. The whole DefaultStyleButtons list is compared at once,
// so a missing, extra or reordered default button fails the test.
struct DialogCase {
    int Id;
    const char* Title;
    int Width, Height;
    std::vector<int> DefaultStyleButtons;  // in template order; the last one is the default
};

// Dialog 102 is the only one here with two default-style buttons, ids 2 and 1066. A template that
// has no row in this table is not examined by the test below.
const DialogCase kDialogs[] = {
    {102, "需用系数法负荷计算", 264, 229, {2, 1066}},
    {133, "需用系数和功率因数选择", 344, 189, {1}},
    {134, "容量计算", 276, 179, {1}},
    {137, "读入计算参数", 187, 141, {1}},
    {138, "保存计算参数", 187, 89, {1}},
    {141, "Dialog", 314, 239, {1}},
    {30722, "打印", 160, 96, {2}},
};

TEST(ResourceDialogs, TemplatesAreWellFormed) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.Id);
        // The template is dereferenced from here on, so a missing one ends the whole test and the
        // later rows are not run.
        const DialogTemplate* t = FindDialogTemplate(c.Id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Id, c.Id);
        EXPECT_STREQ(t->Title, c.Title);
        EXPECT_EQ(t->Width, c.Width);
        EXPECT_EQ(t->Height, c.Height);
        EXPECT_STREQ(t->FontName, "宋体");
        EXPECT_EQ(t->FontPointSize, 9);
        // The mask is compared with itself, not with zero, so all four bits must be set; further
        // style bits are allowed.
        constexpr std::uint32_t kFrame = kPopup | kCaption | kSystemMenu | kModalFrame;
        EXPECT_EQ(t->Style & kFrame, kFrame);
        ASSERT_FALSE(t->Controls.empty());

        // Made anew for each dialog: an id must be unique within its own dialog only. 1029, for
        // example, stands in 102, 133 and 137.
        std::set<int> ids;
        std::vector<int> defaults;
        for (std::size_t i = 0; i < t->Controls.size(); ++i) {
            const ControlTemplate& ctl = t->Controls[i];
            SCOPED_TRACE(testing::Message() << "control " << i << " id " << ctl.Id);
            // An empty text is fine but a null one is not: FindControl makes a std::string_view of
            // it, which a null pointer does not allow.
            ASSERT_NE(ctl.Text, nullptr);
            // Controls without an id of their own share kNoId, so they would count as duplicates
            // of each other.
            if (ctl.Id != kNoId) {
                EXPECT_TRUE(ids.insert(ctl.Id).second) << "id used twice";
            }
            EXPECT_GE(ctl.X, 0);
            EXPECT_GE(ctl.Y, 0);
            EXPECT_GT(ctl.Width, 0);
            EXPECT_GT(ctl.Height, 0);
            // A control may touch the right or lower edge but not cross it. For 1065 in dialog 141
            // the sums are 9 + 296 = 305 of 314 and 3 + 210 = 213 of 239.
            EXPECT_LE(ctl.X + ctl.Width, t->Width);
            EXPECT_LE(ctl.Y + ctl.Height, t->Height);
            // The arrows belong to the control just before them, so template order matters. 1047
            // stands at index 11 of dialog 134 and needs an edit field at index 10. The ASSERT
            // keeps i - 1 from wrapping round at index 0.
            if (ctl.Kind == ControlKind::UpDown) {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(t->Controls[i - 1].Kind, ControlKind::Edit) << "buddy is no edit";
                EXPECT_FALSE(ctl.Style & kTabStop);
            }
            // Only the first radio button of an unbroken run is checked. In dialog 134, 1017 at
            // index 2 opens a run and needs the group style; 1018 at index 3 continues it.
            if (ctl.Kind == ControlKind::RadioButton &&
                (i == 0 || t->Controls[i - 1].Kind != ControlKind::RadioButton)) {
                EXPECT_TRUE(ctl.Style & kGroupStart) << "radio group without a start";
            }
            if (ctl.Kind == ControlKind::Static || ctl.Kind == ControlKind::GroupBox) {
                EXPECT_FALSE(ctl.Style & kTabStop);
            }
            // A list that starts out empty still needs a string here, not a null pointer.
            if (ctl.Kind == ControlKind::ComboBox) {
                EXPECT_NE(ctl.Items, nullptr);
            }
            if (ctl.Style & kDefaultButton) {
                EXPECT_EQ(ctl.Kind, ControlKind::PushButton);
                defaults.push_back(ctl.Id);
            }
        }
        // Ids were collected in template order, so this also fixes which default button comes
        // last.
        EXPECT_EQ(defaults, c.DefaultStyleButtons);
    }
    // An id without a template gives null and not some neighbouring dialog.
    EXPECT_EQ(FindDialogTemplate(103), nullptr);
}

// A control by id, or by its text when it has none.
const ControlTemplate* FindControl(const DialogTemplate& t, int id, const char* text) {
    // The first match wins. With a real id the text is ignored. With kNoId only the text counts,
    // so it must match exactly and be the first of its kind in the template. The result points
    // into the template's own table and is no copy.
    for (const ControlTemplate& c : t.Controls) {
        if (id != kNoId ? c.Id == id : std::string_view(c.Text) == text)
            return &c;
    }
    return nullptr;
}

// What one control must look like. Every bit in Has must be set and every bit in HasNot clear; a
// bit in neither mask is not checked, and 0 demands nothing. A row with kNoId finds its control by
// Text.
struct ControlCase {
    int Dialog;
    int Id;
    ControlKind Kind;
    const char* Text;
    int X, Y, Width, Height;
    std::uint32_t Has;
    std::uint32_t HasNot;
    int Index;  // position in the template, that is in the tab order; -1: not checked
};

// Rows are keyed by dialog and id together, because an id alone is ambiguous: 1029 is a push
// button in 102, a list view in 133 and a list box in 137.
const ControlCase kControls[] = {
    {102, 1033, ControlKind::Edit, "", 62, 6, 29, 16, kTabStop, kDisabled, 1},
    {102, 1038, ControlKind::RadioButton, "三相", 54, 112, 34, 12, kGroupStart | kDisabled,
     kTabStop, -1},
    {102, 1029, ControlKind::PushButton, "输出计算文件", 129, 210, 52, 14, kTabStop, 0, 49},
    {133, 1029, ControlKind::ListView, "", 4, 6, 294, 106, kSingleSelection | kNoSortHeader, 0, 2},
    {133, kNoId, ControlKind::Static, "用电设备组名称:", 40, 120, 64, 10, 0, kTabStop, 3},
    {133, 1002, ControlKind::Edit, "", 176, 140, 40, 14, kBorder | kAutoHScroll, 0, 8},
    {133, 1006, ControlKind::PushButton, "↑", 304, 74, 34, 12, kTabStop, 0, -1},
    // Tab reaches the duty modes through the first radio button.
    {134, 1017, ControlKind::RadioButton, "长期和短时工作制", 8, 10, 78, 12,
     kGroupStart | kAuto | kTabStop, 0, 2},
    {134, 1018, ControlKind::RadioButton, "反复短时工作制", 8, 44, 76, 12, kAuto,
     kTabStop | kGroupStart, 3},
    {134, 1044, ControlKind::ComboBox, "", 58, 64, 76, 46, kVScroll, kEditable | kSort, -1},
    {134, 1047, ControlKind::UpDown, "", 109, 85, 10, 14, kArrowKeys, 0, 11},
    {134, 1053, ControlKind::Static, "功率因数&Cosφ:", 142, 106, 56, 12, 0, 0, -1},
    {134, 1057, ControlKind::Edit, "", 85, 126, 50, 14, kReadOnly, 0, -1},
    {134, 1059, ControlKind::PushButton, "计算", 176, 126, 60, 14, kTabStop, 0, 23},
    {137, 1029, ControlKind::ListBox, "", 7, 19, 117, 116,
     kBorder | kVScroll | kNotify | kNoIntegralHeight, kSort, 2},
    {137, 1003, ControlKind::PushButton, "删除", 129, 110, 50, 14, kTabStop, 0, 4},
    {138, kNoId, ControlKind::Static, "请输入保存数据名称:", 7, 13, 102, 8, 0, 0, 0},
    {138, 1000, ControlKind::Edit, "", 22, 37, 143, 14, kBorder | kAutoHScroll, 0, 1},
    {138, 2, ControlKind::PushButton, "取消", 101, 67, 50, 14, kTabStop, kDefaultButton, 3},
    {141, 1, ControlKind::PushButton, "返回", 132, 220, 50, 14, kDefaultButton, 0, 0},
    {141, 1065, ControlKind::Custom, "", 9, 3, 296, 210, 0, kTabStop, 1},
};

TEST(ResourceDialogs, ControlsStandWhereTheDialogsNeedThem) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(testing::Message()
                     << "dialog " << c.Dialog << " id " << c.Id << " " << c.Text);
        const DialogTemplate* t = FindDialogTemplate(c.Dialog);
        ASSERT_NE(t, nullptr);
        const ControlTemplate* ctl = FindControl(*t, c.Id, c.Text);
        ASSERT_NE(ctl, nullptr);
        EXPECT_EQ(ctl->Kind, c.Kind);
        EXPECT_STREQ(ctl->Text, c.Text);
        EXPECT_EQ(ctl->X, c.X);
        EXPECT_EQ(ctl->Y, c.Y);
        EXPECT_EQ(ctl->Width, c.Width);
        EXPECT_EQ(ctl->Height, c.Height);
        // For 1018 in dialog 134 this demands kAuto, and the next check demands that neither
        // kTabStop nor kGroupStart is set.
        EXPECT_EQ(ctl->Style & c.Has, c.Has);
        EXPECT_EQ(ctl->Style & c.HasNot, 0u);
        if (c.Index >= 0) {
            // The difference of two pointers into the same array is the control's index. It works
            // because FindControl returns the address of the element itself; 1033 in dialog 102
            // must give 1.
            EXPECT_EQ(ctl - t->Controls.data(), c.Index);
        }
    }
}

// All entries of a list are one string with a newline between them, so "0.38\n0.22" is two entries
// with 0.38 on top. Changing the order changes what each index means.
TEST(ResourceDialogs, DropDownListsHoldTheirItemsInOrder) {
    const struct {
        int Dialog, Id;
        const char* Items;
    } cases[] = {
        {102, 1014, "0.38\n0.22"},
        {134, 1044, "电焊机组\n吊车电动机组"},
    };
    for (const auto& c : cases) {
        // The empty text plays no part, since these rows have real ids.
        const ControlTemplate* ctl = FindControl(*FindDialogTemplate(c.Dialog), c.Id, "");
        ASSERT_NE(ctl, nullptr);
        EXPECT_STREQ(ctl->Items, c.Items);
    }
}

// The capacity conversion enables and disables its controls by id ranges: 1040 to 1042 for the
// first mode, 1043 to 1059 for the second. Every id in those ranges must be there, and nothing
// that belongs to the other mode may fall inside.
TEST(ResourceDialogs, CapacityConversionIdRangesAreWhole) {
    const DialogTemplate* t = FindDialogTemplate(IDD_CAPACITY_CALC);
    ASSERT_NE(t, nullptr);
    // The two ranges meet without a gap, so one loop covers both: 3 ids for the first mode and 17
    // for the second, 20 in all. EXPECT lets the loop go on and name each missing id.
    for (int id = 1040; id <= 1059; ++id) {
        EXPECT_NE(FindControl(*t, id, ""), nullptr) << id;
    }
    // Only the top edge of a control is compared. 1044 with its top at 64 belongs to the second
    // frame; controls with ids outside both ranges are not looked at.
    for (const ControlTemplate& c : t->Controls) {
        if (c.Id >= 1040 && c.Id <= 1042) {
            EXPECT_LT(c.Y, 28) << c.Id;  // inside the first frame
        }
        if (c.Id >= 1043 && c.Id <= 1059) {
            EXPECT_GT(c.Y, 32) << c.Id;  // inside the second
        }
    }
}

// The menu is a flat list in which Depth alone says what stands under which popup. The loop checks
// that nesting against the previous item and collects the commands on the way.
TEST(ResourceMenus, PrintWindowMenu) {
    const MenuTemplate* menu = FindMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    const AcceleratorTable* keys = FindAcceleratorTable(IDR_MAINFRAME);
    ASSERT_NE(keys, nullptr);

    std::vector<int> commands;
    // Starting at -1 forces the first item to depth 0, since it may be at most one deeper than
    // what came before.
    int depth = -1;
    for (const MenuItem& item : menu->Items) {
        SCOPED_TRACE(item.Text);
        ASSERT_NE(item.Text, nullptr);
        // Going down is allowed one level at a time, going up by any number: after an item at
        // depth 0 the next may have 0 or 1, but not 2.
        EXPECT_LE(item.Depth, depth + 1) << "item deeper than its popup";
        EXPECT_GE(item.Depth, 0);
        if (item.Depth > 0) {
            EXPECT_TRUE(depth >= 0) << "item outside a popup";
        }
        // Set after the depth checks, which need the previous value, and before the continue
        // below, so that popups and separators count as previous items too.
        depth = item.Depth;
        // Popups and separators carry command 0 and stay out of the collected list.
        if (item.Flags & (kMenuPopup | kMenuSeparator)) {
            EXPECT_EQ(item.Command, 0);
            continue;
        }
        commands.push_back(item.Command);
        // Every command prompts in the status bar and names itself as a tip.
        EXPECT_FALSE(CommandPrompt(item.Command).empty());
        EXPECT_FALSE(CommandTip(item.Command).empty());
        // A shortcut named in the menu is bound in the accelerator table.
        std::string_view text(item.Text);
        // What follows the tab is the shortcut's text. The loop only asks for some key with the
        // same command, not whether that key is the one the text names; Ctrl+P itself is checked
        // in KeysGiveTheirCommands.
        if (auto tab = text.find('\t'); tab != std::string_view::npos) {
            bool bound = false;
            for (const Accelerator& a : keys->Keys)
                bound |= a.Command == item.Command;
            EXPECT_TRUE(bound) << "shortcut without a key";
        }
    }
    // The four commands keep their places; the list commands come before 退出.
    EXPECT_EQ(commands, (std::vector<int>{57607, 57609, 57606, ID_FILE_IMPORT_LIST,
                                          ID_FILE_EXPORT_XLSX, ID_FILE_OPEN_PROJECT,
                                          ID_FILE_SAVE_PROJECT_AS, ID_VIEW_LOAD_SCHEDULE, 57665}));
    // These indexes count popups and separators as well, unlike the positions in commands: the
    // separator at index 4 has no entry there.
    EXPECT_STREQ(menu->Items[0].Text, "文件(&F)");
    EXPECT_STREQ(menu->Items[1].Text, "打印(&P)...\tCtrl+P");
    EXPECT_STREQ(menu->Items.back().Text, "退出(&X)");
    EXPECT_TRUE(menu->Items[4].Flags & kMenuSeparator);
}

// Modifiers must match exactly. Ctrl+P prints, while P alone and Ctrl+Shift+P both give 0, which
// stands for no command.
TEST(ResourceMenus, KeysGiveTheirCommands) {
    const struct {
        int Table, Key;
        std::uint32_t Modifiers;
        int Command;
    } cases[] = {
        {IDR_MAINFRAME, 'P', kControl, ID_FILE_PRINT},
        {IDR_MAINFRAME, 'P', kNoModifier, 0},
        {IDR_MAINFRAME, 'P', kControl | kShift, 0},
        {IDR_PREVIEW_ACCEL, kKeyPageDown, kNoModifier, ID_PREVIEW_NEXT},
        {IDR_PREVIEW_ACCEL, kKeyPageUp, kNoModifier, ID_PREVIEW_PREV},
        {IDR_PREVIEW_ACCEL, kKeyEscape, kNoModifier, ID_PREVIEW_CLOSE},
    };
    for (const auto& c : cases) {
        const AcceleratorTable* t = FindAcceleratorTable(c.Table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(AcceleratorCommand(*t, c.Key, c.Modifiers), c.Command)
            << c.Table << " key " << c.Key;
    }
    // The same numbers as the window system's: Ctrl+P is 0x04000050 there.
    EXPECT_EQ(static_cast<std::uint32_t>(kControl) | kKeyP, 0x04000050u);
}

TEST(ResourceMenus, PreviewToolbar) {
    const ToolbarTemplate* bar = FindToolbar(IDD_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr);
    // The texts are copied into std::string so that the comparison below goes by characters.
    // Comparing whole lists checks count, order, commands and texts in one step.
    std::vector<std::pair<int, std::string>> got;
    for (const ToolbarButton& b : bar->Buttons)
        got.emplace_back(b.Command, b.Text);
    const std::vector<std::pair<int, std::string>> want = {
        {58116, "打印(&P)..."}, {58114, "下一页(&N)"}, {58115, "前一页(&V)"}, {58113, "两页(&T)"},
        {58117, "放大(&I)"},    {58118, "缩小(&O)"},   {58112, "关闭(&C)"},
    };
    EXPECT_EQ(got, want);
}

// An entry may hold several parts with newlines between them. For a command the part before the
// newline is the prompt and the part after it the tip, as the CommandPrompt and CommandTip checks
// further down show for 打印活动文档 and 打印.
TEST(ResourceStrings, TextsByNumber) {
    const struct {
        int Id;
        const char* Text;
    } cases[] = {
        {100, "OLE 程序初始化失败。请确认 OLE 程序库是正确的版本。"},
        {128, "负荷计算打印\n\nZelk\n\n\nZelk.Document\nZelk Document"},
        {57344, "负荷计算"},
        {IDS_IDLE_MESSAGE, "就绪"},
        {57607, "打印活动文档\n打印"},
        {57609, "显示整页\n打印预览"},
        {57606, "改变打印机及打印选项\n打印设置"},
        {57665, "退出应用程序；提示保存文档\n退出"},
        {59137, "大写"},
        {59138, "数字"},
        {59139, "滚动"},
        {IDS_PREVIEW_PAGEDESC, "第 %u 页 \n第 %u 页-第 %u 页 \n"},
        {IDS_UNTITLED, "无标题"},
        {IDP_PARSE_REAL, "请键入一个数。"},
        {IDP_PARSE_INT, "请键入一个整数。"},
        {IDP_PARSE_REAL_RANGE, "“请填入一个在%1和%2之间的数字。”"},
        {IDP_FILE_NOT_FOUND, "没有找到 %1。"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(LoadResourceString(c.Id), c.Text) << c.Id;
    }
    // Numbers next to existing ones (99 and 101 around 100, 59140 after 59139) and far outside the
    // table, a negative one included, must all give null.
    for (int absent : {0, 99, 101, 57346, 59140, 1000000, -1}) {
        EXPECT_EQ(LoadResourceString(absent), nullptr) << absent;
    }
    EXPECT_EQ(CommandPrompt(ID_FILE_PRINT), "打印活动文档");
    EXPECT_EQ(CommandTip(ID_FILE_PRINT), "打印");
    // A command without a string gives an empty prompt, so a caller has no missing value to
    // handle.
    EXPECT_EQ(CommandPrompt(ID_FILE_PRINT_DIRECT), "");
    // Every entry can be found by its own number.
    std::set<int> ids;
    // A number used twice would leave one of its entries out of reach, because a lookup by number
    // returns a single text.
    for (const StringEntry& e : StringTable()) {
        EXPECT_TRUE(ids.insert(e.Id).second) << e.Id;
        EXPECT_EQ(LoadResourceString(e.Id), e.Text) << e.Id;
    }
}

}  // namespace
}  // namespace zelk::res
