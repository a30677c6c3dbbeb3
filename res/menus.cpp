#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_102_ids.h"

namespace zelk::res {
namespace {

// Menu 128 of the print window. 打印设置 is handled by the application, the print commands by the
// view, 退出 (which hides the print window and shows the calculation dialog) by the frame; the
// two list commands by lists/.
constexpr MenuItem kMenu128[] = {
    {0, "文件(&F)", 0, kMenuPopup},
    {ID_FILE_PRINT, "打印(&P)...\tCtrl+P", 1, kMenuCommand},
    {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", 1, kMenuCommand},
    {ID_FILE_PRINT_SETUP, "打印设置(&R)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_FILE_IMPORT_LIST, "导入设备表(&I)...", 1, kMenuCommand},
    {ID_FILE_EXPORT_XLSX, "导出Excel表格(&E)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_FILE_OPEN_PROJECT, "打开工程文件(&O)...", 1, kMenuCommand},
    {ID_FILE_SAVE_PROJECT_AS, "另存为工程文件(&A)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_VIEW_LOAD_SCHEDULE, "负荷计算表(&L)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_APP_EXIT, "退出(&X)", 1, kMenuCommand},
};

// Menu 129 of the load schedule window. The table's commands are the window's; the parameter
// sets, the aids and the help are the main dialog's commands run on the row.
constexpr MenuItem kMenu129[] = {
    {0, "文件(&F)", 0, kMenuPopup},
    {ID_SCHEDULE_READ_PARAMS, "读入计算参数(&R)...", 1, kMenuCommand},
    {ID_SCHEDULE_SAVE_PARAMS, "保存计算参数(&S)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_FILE_OPEN_PROJECT, "打开工程文件(&O)...", 1, kMenuCommand},
    {ID_FILE_SAVE_PROJECT_AS, "另存为工程文件(&A)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_FILE_EXPORT_XLSX, "导出Excel表格(&E)...", 1, kMenuCommand},
    {ID_SCHEDULE_EXPORT_PDF, "导出PDF文件(&P)...", 1, kMenuCommand},
    {ID_SCHEDULE_OUTPUT_FILE, "输出计算文件(&T)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_FILE_CLOSE, "关闭(&C)", 1, kMenuCommand},
    {0, "编辑(&E)", 0, kMenuPopup},
    {ID_EDIT_UNDO, "撤销(&U)\tCtrl+Z", 1, kMenuCommand},
    {ID_EDIT_REDO, "重做(&R)\tCtrl+Y", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_EDIT_CUT, "剪切(&T)\tCtrl+X", 1, kMenuCommand},
    {ID_EDIT_COPY, "复制(&C)\tCtrl+C", 1, kMenuCommand},
    {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V", 1, kMenuCommand},
    {ID_EDIT_CLEAR, "清除(&L)\tDel", 1, kMenuCommand},
    {0, "行(&R)", 0, kMenuPopup},
    {ID_ROW_INSERT, "插入行(&I)\tCtrl+I", 1, kMenuCommand},
    {ID_ROW_DELETE, "删除行(&D)\tCtrl+Del", 1, kMenuCommand},
    {ID_ROW_MOVE_UP, "上移(&U)\tAlt+Up", 1, kMenuCommand},
    {ID_ROW_MOVE_DOWN, "下移(&N)\tAlt+Down", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_ROW_FACTORS, "需用系数选择(&K)...", 1, kMenuCommand},
    {ID_ROW_CAPACITY, "容量计算(&A)...", 1, kMenuCommand},
    {ID_ROW_FEED, "取自配电箱(&B)...", 1, kMenuCommand},
    {0, "配电箱(&P)", 0, kMenuPopup},
    {ID_BOARD_ADD, "新建下级配电箱(&N)...", 1, kMenuCommand},
    {ID_BOARD_RENAME, "重命名(&R)...", 1, kMenuCommand},
    {ID_BOARD_DELETE, "删除(&D)", 1, kMenuCommand},
    {ID_BOARD_MOVE, "移到其他配电箱下(&M)...", 1, kMenuCommand},
    {0, "", 1, kMenuSeparator},
    {ID_BOARD_CHOOSE, "选择配电箱(&S)\tF6", 1, kMenuCommand},
    {0, "帮助(&H)", 0, kMenuPopup},
    {ID_HELP, "负荷计算表帮助(&H)\tF1", 1, kMenuCommand},
};

// The print window offers no document commands, so only printing has a key.
constexpr Accelerator kAccel128[] = {
    {ID_FILE_PRINT, kKeyP, kControl},
};

// The main dialog's keys for its buttons, by control id: the group stepping, whose texts "-" and
// "+" would read as "=" and "±" with a mnemonic's underline.
constexpr Accelerator kAccel102[] = {
    {dlg102::kPreviousButton, kKeyMinus, kAlt},
    {dlg102::kNextButton, kKeyPlus, kAlt},
};

constexpr Accelerator kAccel129[] = {
    {ID_EDIT_UNDO, kKeyZ, kControl},        {ID_EDIT_REDO, kKeyY, kControl},
    {ID_EDIT_CUT, kKeyX, kControl},         {ID_EDIT_COPY, kKeyC, kControl},
    {ID_EDIT_PASTE, kKeyV, kControl},       {ID_EDIT_CLEAR, kKeyDelete, kNoModifier},
    {ID_ROW_INSERT, kKeyI, kControl},       {ID_ROW_DELETE, kKeyDelete, kControl},
    {ID_ROW_MOVE_UP, kKeyUp, kAlt},         {ID_ROW_MOVE_DOWN, kKeyDown, kAlt},
    {ID_BOARD_CHOOSE, kKeyF6, kNoModifier}, {ID_HELP, kKeyF1, kNoModifier},
};

// The main dialog's keys for commands: the load schedule window.
constexpr Accelerator kAccel130[] = {
    {ID_VIEW_LOAD_SCHEDULE, kKeyT, kControl},
};

constexpr Accelerator kAccel30997[] = {
    {ID_PREVIEW_NEXT, kKeyPageDown, kNoModifier},
    {ID_PREVIEW_PREV, kKeyPageUp, kNoModifier},
    {ID_PREVIEW_CLOSE, kKeyEscape, kNoModifier},
};

// The preview's toolbar. The page-count button names the view it switches to: 两页 while one page
// is shown, 一页 (IDS_PREVIEW_ONEPAGE) while two are.
constexpr ToolbarButton kToolbar30723[] = {
    {ID_PREVIEW_PRINT, "打印(&P)..."}, {ID_PREVIEW_NEXT, "下一页(&N)"},
    {ID_PREVIEW_PREV, "前一页(&V)"},   {ID_PREVIEW_NUMPAGE, "两页(&T)"},
    {ID_PREVIEW_ZOOMIN, "放大(&I)"},   {ID_PREVIEW_ZOOMOUT, "缩小(&O)"},
    {ID_PREVIEW_CLOSE, "关闭(&C)"},
};

constexpr MenuTemplate kMenus[] = {{IDR_MAINFRAME, kMenu128}, {IDR_LOAD_SCHEDULE, kMenu129}};
constexpr AcceleratorTable kAccelerators[] = {
    {IDR_MAINFRAME, kAccel128},       {IDD_LOADCALC, kAccel102},
    {IDR_LOAD_SCHEDULE, kAccel129},   {IDR_LOADCALC_KEYS, kAccel130},
    {IDR_PREVIEW_ACCEL, kAccel30997},
};
constexpr ToolbarTemplate kToolbars[] = {{IDD_PREVIEW_BAR, kToolbar30723}};

template <typename T, std::size_t N>
const T* FindById(const T (&all)[N], int id) {
    for (const T& t : all) {
        if (t.Id == id)
            return &t;
    }
    return nullptr;
}

}  // namespace

std::span<const MenuTemplate> Menus() {
    return kMenus;
}
std::span<const AcceleratorTable> AcceleratorTables() {
    return kAccelerators;
}
std::span<const ToolbarTemplate> Toolbars() {
    return kToolbars;
}

const MenuTemplate* FindMenu(int id) {
    return FindById(kMenus, id);
}
const AcceleratorTable* FindAcceleratorTable(int id) {
    return FindById(kAccelerators, id);
}
const ToolbarTemplate* FindToolbar(int id) {
    return FindById(kToolbars, id);
}

int AcceleratorCommand(const AcceleratorTable& table, int key, std::uint32_t modifiers) {
    for (const Accelerator& a : table.Keys) {
        if (a.Key == key && a.Modifiers == modifiers)
            return a.Command;
    }
    return 0;
}

}  // namespace zelk::res
