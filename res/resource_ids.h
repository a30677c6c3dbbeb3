// Resource numbers of the program: dialog templates, menus, commands and strings.
#pragma once

namespace zelk::res {

// Dialog templates.
inline constexpr int IDD_LOADCALC = 102;
inline constexpr int IDD_FACTOR_SELECT = 133;  // demand-factor library
inline constexpr int IDD_CAPACITY_CALC = 134;  // capacity conversion
inline constexpr int IDD_READ_PARAM = 137;     // 读入计算参数
inline constexpr int IDD_SAVE_PARAM = 138;     // 保存计算参数
inline constexpr int IDD_EXPLAIN = 141;        // explanation page
inline constexpr int IDD_PRINTING = 30722;     // status window of a print run

// End codes of a modal run and the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The print window: its menu, its accelerator table and its document string share this number.
inline constexpr int IDR_MAINFRAME = 128;
// The load schedule window 负荷计算表: its menu and its accelerator table.
inline constexpr int IDR_LOAD_SCHEDULE = 129;
// The main dialog's keys for commands (its buttons' keys are in the table IDD_LOADCALC).
inline constexpr int IDR_LOADCALC_KEYS = 130;

// The print preview: its toolbar and its accelerator table.
inline constexpr int IDD_PREVIEW_BAR = 30723;
inline constexpr int IDR_PREVIEW_ACCEL = 30997;

// Commands of the print window.
// The print window's commands for equipment lists.
inline constexpr int ID_FILE_IMPORT_LIST = 32771;  // 导入设备表(&I)...
inline constexpr int ID_FILE_EXPORT_XLSX = 32772;  // 导出Excel表格(&E)...
// Opens the load schedule window: the print window's menu and the main dialog's key.
inline constexpr int ID_VIEW_LOAD_SCHEDULE = 32773;  // 负荷计算表(&L)...
// A board with the boards under it handed on in a file of the data file's format.
inline constexpr int ID_FILE_OPEN_PROJECT = 32790;     // 打开工程文件(&O)...
inline constexpr int ID_FILE_SAVE_PROJECT_AS = 32791;  // 另存为工程文件(&A)...
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;  // print without the print dialog
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_APP_EXIT = 57665;

// Commands of the load schedule window.
inline constexpr int ID_SCHEDULE_READ_PARAMS = 32774;  // 读入计算参数(&O)...
inline constexpr int ID_SCHEDULE_SAVE_PARAMS = 32775;  // 保存计算参数(&S)...
inline constexpr int ID_ROW_INSERT = 32776;            // 插入行(&I)
inline constexpr int ID_ROW_DELETE = 32777;            // 删除行(&D)
inline constexpr int ID_ROW_MOVE_UP = 32778;           // 上移(&U)
inline constexpr int ID_ROW_MOVE_DOWN = 32779;         // 下移(&N)
inline constexpr int ID_ROW_FACTORS = 32780;           // 需用系数选择(&K)...
inline constexpr int ID_ROW_CAPACITY = 32781;          // 容量计算(&A)...
inline constexpr int ID_SCHEDULE_OUTPUT_FILE = 32782;  // 输出计算文件(&T)...
inline constexpr int ID_BOARD_ADD = 32783;             // 新建下级配电箱(&N)...
inline constexpr int ID_BOARD_RENAME = 32784;          // 重命名(&R)...
inline constexpr int ID_BOARD_DELETE = 32785;          // 删除(&D)
inline constexpr int ID_BOARD_MOVE = 32786;            // 移到其他配电箱下(&M)...
inline constexpr int ID_ROW_FEED = 32787;              // 取自配电箱(&B)...
inline constexpr int ID_SCHEDULE_EXPORT_PDF = 32788;   // 导出PDF文件(&P)...
// Puts the focus into the board tree, which Tab from the table never reaches.
inline constexpr int ID_BOARD_CHOOSE = 32792;  // 选择配电箱(&S)
inline constexpr int ID_EDIT_CLEAR = 57632;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_HELP = 57670;

// Commands of the print preview's toolbar.
inline constexpr int ID_PREVIEW_CLOSE = 58112;
inline constexpr int ID_PREVIEW_NUMPAGE = 58113;  // one page / two pages
inline constexpr int ID_PREVIEW_NEXT = 58114;
inline constexpr int ID_PREVIEW_PREV = 58115;
inline constexpr int ID_PREVIEW_PRINT = 58116;
inline constexpr int ID_PREVIEW_ZOOMIN = 58117;
inline constexpr int ID_PREVIEW_ZOOMOUT = 58118;

// Panes of the print window's status bar; each indicator's string is its text.
inline constexpr int ID_SEPARATOR = 0;  // the message pane
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;

// Window ids.
inline constexpr int IDW_STATUS_BAR = 59393;  // the print window's status bar
inline constexpr int IDW_PANE_FIRST = 59648;  // the rich-text view inside the explanation pane

// Controls addressed by code outside their dialog's own table.

// Strings of the program.
inline constexpr int IDS_OLE_INIT_FAILED = 100;
inline constexpr int IDS_DOCUMENT = IDR_MAINFRAME;  // the print window's document string
inline constexpr int IDS_APP_TITLE = 57344;     // "负荷计算", also every message box's caption
inline constexpr int IDS_IDLE_MESSAGE = 57345;  // "就绪", the status bar when idle

// Texts of the print run and the preview.
inline constexpr int IDS_UNTITLED = 61440;          // name of the document, and of the print job
inline constexpr int IDS_PREVIEW_PAGEDESC = 61441;  // "第 %u 页 \n第 %u 页-第 %u 页 \n"
inline constexpr int IDS_PREVIEW_ONEPAGE = 61442;   // label of ID_PREVIEW_NUMPAGE
inline constexpr int IDS_PREVIEW_TWOPAGE = 61443;   // label of ID_PREVIEW_NUMPAGE
inline constexpr int IDS_PRINT_ON_PORT = 61444;     // "于 %1"
inline constexpr int IDS_PRINT_TO_FILE = 61445;     // "到 %1"
inline constexpr int IDS_PRINT_PAGE_NUM = 61446;    // "第 %u 页"
inline constexpr int IDS_PRINT_FILE_TITLE = 61447;  // title of the print-to-file dialog
inline constexpr int IDS_PRINT_FILE_FILTER =
    61448;  // "打印机文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||"
inline constexpr int IDS_PRINT_FILE_NAME = 61449;  // "Output.prn"
inline constexpr int IDS_PRINT_FILE_EXT = 61450;   // "prn"
inline constexpr int IDP_FAILED_TO_START_PRINT = 61451;

// Messages of the field exchange.
inline constexpr int IDP_PARSE_INT = 61712;         // "请键入一个整数。"
inline constexpr int IDP_PARSE_REAL = 61713;        // "请键入一个数。"
inline constexpr int IDP_PARSE_REAL_RANGE = 61715;  // %1, %2: the bounds

// File-error messages; %1 is the file's path.
inline constexpr int IDP_FILE_NOT_FOUND = 61728;
inline constexpr int IDP_FILE_BAD_PATH = 61729;
inline constexpr int IDP_FILE_ACCESS_DENIED = 61730;
inline constexpr int IDP_FILE_DISK_FULL = 61731;
inline constexpr int IDP_FILE_GENERIC = 61732;
inline constexpr int IDP_FAILED_TO_OPEN_DOC = 61733;  // an explanation page cannot be read

}  // namespace zelk::res
