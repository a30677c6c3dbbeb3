/*
 * Keeps the program's texts in one constant table sorted by id and finds them by binary search.
 * LoadResourceString does the search; CommandPrompt and CommandTip call it and cut the text it
 * returns at its line feeds. The order is proved while compiling, so a misplaced entry stops the
 * build instead of making a lookup miss. The table is never changed at run time, so the pointers
 * and views handed out stay valid and callers must not free them.
 */
#include "res/strings.h"

#include <algorithm>

#include "res/resource_ids.h"

namespace zelk::res {
namespace {

// Kept in ascending order of id; the lookup relies on it.
constexpr StringEntry kStrings[] = {
    {IDS_OLE_INIT_FAILED, "OLE 程序初始化失败。请确认 OLE 程序库是正确的版本。"},
    // Window title, (no document name), new-document name, (no filter), (no extension),
    // document type id and name.
    {IDS_DOCUMENT, "负荷计算打印\n\nZelk\n\n\nZelk.Document\nZelk Document"},
    {ID_FILE_IMPORT_LIST, "从CSV设备表读入各组设备，替换现有的设备\n导入设备表"},
    {ID_FILE_EXPORT_XLSX, "把负荷计算表导出为Excel表格\n导出Excel表格"},
    {ID_VIEW_LOAD_SCHEDULE, "在一张表中显示并编辑全部设备组\n负荷计算表"},
    {ID_SCHEDULE_READ_PARAMS, "读入保存的计算参数，替换现有的设备组\n读入计算参数"},
    {ID_SCHEDULE_SAVE_PARAMS, "把这次计算保存为计算参数\n保存计算参数"},
    {ID_ROW_INSERT, "在当前行前插入新的设备组\n插入行"},
    {ID_ROW_DELETE, "删除选中的各行\n删除行"},
    {ID_ROW_MOVE_UP, "把选中的各行上移一行\n上移"},
    {ID_ROW_MOVE_DOWN, "把选中的各行下移一行\n下移"},
    {ID_ROW_FACTORS, "从需用系数库为当前行选择需用系数和功率因数\n需用系数选择"},
    {ID_ROW_CAPACITY, "换算当前行的设备容量\n容量计算"},
    {ID_SCHEDULE_OUTPUT_FILE,
     "计算后把计算表（有下级配电箱或母线设置时为负荷计算书）写成文本文件\n输出计算文件"},
    {ID_BOARD_ADD, "在选中的配电箱下新建一个配电箱，并增加一组取其负荷\n新建下级配电箱"},
    {ID_BOARD_RENAME, "改变选中的配电箱的名称\n重命名"},
    {ID_BOARD_DELETE, "删除选中的配电箱及其下级配电箱\n删除"},
    {ID_BOARD_MOVE, "把选中的配电箱移到另一个配电箱下\n移到其他配电箱下"},
    {ID_ROW_FEED, "让当前行取另一个配电箱的负荷，或不再取\n取自配电箱"},
    {ID_SCHEDULE_EXPORT_PDF, "把各配电箱的负荷计算书写成PDF文件\n导出PDF文件"},
    {ID_FILE_OPEN_PROJECT, "把工程文件中的配电箱读入参数文件\n打开工程文件"},
    {ID_FILE_SAVE_PROJECT_AS, "把这次计算及其下级配电箱写成工程文件，以便交给别人\n另存为工程文件"},
    {ID_BOARD_CHOOSE, "到左侧的配电箱树中用方向键选择配电箱，按回车键回到表格\n选择配电箱"},
    {IDS_APP_TITLE, "负荷计算"},
    {IDS_IDLE_MESSAGE, "就绪"},
    {ID_FILE_CLOSE, "关闭负荷计算表\n关闭"},
    {ID_FILE_PRINT_SETUP, "改变打印机及打印选项\n打印设置"},
    {ID_FILE_PRINT, "打印活动文档\n打印"},
    {ID_FILE_PRINT_PREVIEW, "显示整页\n打印预览"},
    {ID_EDIT_CLEAR, "清除选中单元格的内容\n清除"},
    {ID_EDIT_COPY, "复制选中的单元格\n复制"},
    {ID_EDIT_CUT, "剪切选中的单元格\n剪切"},
    {ID_EDIT_PASTE, "从剪贴板粘贴制表符分隔的文字\n粘贴"},
    {ID_EDIT_UNDO, "撤销上一次修改\n撤销"},
    {ID_EDIT_REDO, "重做撤销的修改\n重做"},
    {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
    {ID_HELP, "显示负荷计算表的帮助\n帮助"},
    {ID_INDICATOR_CAPS, "大写"},
    {ID_INDICATOR_NUM, "数字"},
    {ID_INDICATOR_SCRL, "滚动"},
    {IDS_UNTITLED, "无标题"},
    // One page shown; two pages shown.
    {IDS_PREVIEW_PAGEDESC, "第 %u 页 \n第 %u 页-第 %u 页 \n"},
    {IDS_PREVIEW_ONEPAGE, "一页(&O)"},
    {IDS_PREVIEW_TWOPAGE, "两页(&T)"},
    {IDS_PRINT_ON_PORT, "于 %1"},
    {IDS_PRINT_TO_FILE, "到 %1"},
    {IDS_PRINT_PAGE_NUM, "第 %u 页"},
    {IDS_PRINT_FILE_TITLE, "印出到文件"},
    {IDS_PRINT_FILE_FILTER, "打印机文件 (*.prn)|*.prn|所有文件 (*.*)|*.*||"},
    {IDS_PRINT_FILE_NAME, "Output.prn"},
    {IDS_PRINT_FILE_EXT, "prn"},
    {IDP_FAILED_TO_START_PRINT, "无法启动打印作业。"},
    {IDP_PARSE_INT, kNotAnInteger},
    {IDP_PARSE_REAL, kNotANumber},
    {IDP_PARSE_REAL_RANGE, kOutOfRange},
    {IDP_FILE_NOT_FOUND, "没有找到 %1。"},
    {IDP_FILE_BAD_PATH, "%1 的路径无效。"},
    {IDP_FILE_ACCESS_DENIED, "拒绝访问 %1。"},
    {IDP_FILE_DISK_FULL, "写入 %1 时磁盘已满。"},
    {IDP_FILE_GENERIC, "访问 %1 时出现意外错误。"},
    {IDP_FAILED_TO_OPEN_DOC, "无法打开文档。"},
};

// Neighbours are compared with >=, so a duplicate id fails as well as a descending one; gaps such
// as 32788 to 32790 pass.
constexpr bool Ascending() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].Id >= kStrings[i].Id)
            return false;
    }
    return true;
}
// A new entry goes where its number puts it, not beside related commands: ID_BOARD_CHOOSE (32792)
// follows ID_FILE_SAVE_PROJECT_AS (32791).
static_assert(Ascending(), "the string table must be in ascending order of id");

}  // namespace

std::span<const StringEntry> StringTable() {
    return kStrings;
}

const char* LoadResourceString(int id) {
    // The search stops at the first id not below the one asked for, so 32789, which has no entry,
    // lands on 32790.
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                      [](const StringEntry& e, int v) { return e.Id < v; });
    // The end test comes first because an id above the last entry, 61733, leaves nothing to
    // dereference.
    if (it == std::end(kStrings) || it->Id != id)
        return nullptr;
    return it->Text;
}

std::string_view CommandPrompt(int command) {
    const char* text = LoadResourceString(command);
    if (text == nullptr)
        return {};
    std::string_view s(text);
    // Without a line feed, find gives npos and substr keeps the whole text, so IDS_APP_TITLE is
    // all prompt.
    return s.substr(0, s.find('\n'));
}

std::string_view CommandTip(int command) {
    const char* text = LoadResourceString(command);
    if (text == nullptr)
        return {};
    std::string_view s(text);
    std::size_t nl = s.find('\n');
    // This exit is needed because npos + 1 wraps to 0: nothing would be removed and the prompt
    // would come back as the tip.
    if (nl == std::string_view::npos)
        return {};
    s.remove_prefix(nl + 1);
    // The tip ends at a second line feed if there is one; for IDS_DOCUMENT, with two in a row, it
    // is empty.
    return s.substr(0, s.find('\n'));
}

}  // namespace zelk::res
