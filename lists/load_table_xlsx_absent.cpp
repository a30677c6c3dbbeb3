// A build without libxlsxwriter (Windows: Debian builds it for Linux only) writes no spreadsheet;
// it says so instead, and leaves the file alone.
#include "lists/load_table_xlsx.h"

namespace zelk {
namespace {

ListFault NoSpreadsheets(const std::filesystem::path& path) {
    ListFault fault;
    fault.What = ListFaultKind::Unwritable;
    fault.Message = "无法写入文件" + QuotedFileName(path.string()) +
                    "：此版本不能写出 XLSX 文件（负荷计算表），请改用 --csv。";
    return fault;
}

}  // namespace

ListFault WriteLoadTableXlsx(const std::filesystem::path& path, const LoadCalculation&) {
    return NoSpreadsheets(path);
}

ListFault WriteScheduleXlsx(const std::filesystem::path& path, const LoadSchedule&,
                            const ScheduleResults&) {
    return NoSpreadsheets(path);
}

}  // namespace zelk
