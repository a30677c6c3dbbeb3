// Equipment lists as CSV files: a list read from a spreadsheet's CSV into the groups of a
// calculation, and the groups with their results written as CSV. Text is UTF-8 with a byte-order
// mark or without, UTF-16 with its mark, or GBK; cells are separated by commas, semicolons or
// tabs (a first line "sep=;" names the separator, as spreadsheets write it); the first row names
// the columns in Chinese or English, in any order.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/load_calculation.h"
#include "lists/list_fault.h"

namespace zelk {

// Larger files are refused unread: the largest list (kMaxGroupCount rows) is a few megabytes.
inline constexpr std::size_t kMaxListFileBytes = 64u << 20;

enum class ListEncoding {
    Utf8Bom,  // UTF-8 with a byte-order mark, as spreadsheets write "CSV UTF-8"
    Utf8,     // UTF-8 without one (read only; written files carry the mark)
    Gbk,      // code page 936, as spreadsheets on a Chinese desktop write "CSV"
    Utf16Le,  // UTF-16 with its mark, as spreadsheets write "Unicode text" (tab-separated)
    Utf16Be,
};

struct ListFormat {
    ListEncoding Encoding = ListEncoding::Utf8Bom;
    char Delimiter = ',';        // ',', ';' or '\t'
    bool SeparatorLine = false;  // the text begins with a line "sep=" and the delimiter
};

// One row of a list: the inputs of one group, and what the list says of its equipment.
struct EquipmentRow {
    EquipmentRow() = default;
    EquipmentRow(double ps, double kx, double cosPhi) : Ps(ps), Kx(kx), CosPhi(cosPhi) {}

    double Ps = 0;  // the group's total: 台数 × 单台功率 where the list gives both
    double Kx = 1.0;
    double CosPhi = 1.0;
    std::string Name;                 // 设备名称; empty when not given
    std::optional<int> Count;         // 台数
    std::optional<double> UnitPower;  // 单台功率 (kW)
    std::string Board;                // 配电箱: the board the group is on; empty when not given
};

struct EquipmentList {
    std::vector<EquipmentRow> Rows;
    ListFormat Format;  // as the file was written, so that a list can be written back alike
    ListFault Fault;    // on a fault Rows is empty: nothing of a bad list is taken
    // What the user is told once about a list that was read, e.g. that Ps is taken as the
    // group's total beside a 台数 column; empty when there is nothing to tell.
    std::string Notice;
};

// Reads a list from the bytes of a CSV file. Needed columns: Kx, cosφ and Ps, or instead of Ps
// both 台数 and 单台功率 (Ps = 台数 × 单台功率; where Ps is also given it must agree). Optional:
// 设备名称, 台数, 单台功率 and 配电箱; columns of the results, 序号, tanφ and columns of the user's
// own are passed over. Every value must be a number that the dialog's input rules accept (Ps ≥ 0,
// 0 ≤ Kx ≤ 1, 0 < cosφ ≤ 1; 台数 a whole number ≥ 0, 单台功率 ≥ 0); rows with no cells at all are
// skipped; at most kMaxGroupCount rows. Places in messages are the rows and columns as a
// spreadsheet shows the file (a quoted cell with line breaks is one row, a "sep=" line none).
EquipmentList ParseEquipmentList(std::string_view bytes);
// True when a cell of the tab-separated line names a column of a list, as a header does: pasted
// text whose first line does so is read as a list.
bool NamesListColumns(std::string_view tabSeparatedLine);
// The same from a file; the messages name it.
EquipmentList ReadEquipmentList(const std::filesystem::path& path);

// The groups of `calc` with their stored results, in the given form (a "sep=" line first where
// it says so), CR LF line ends. The inputs are written as the dialog shows them (up to 15
// digits) where that text reads back as the very value, else with the 16 or 17 digits that do,
// so that a list read back holds the same inputs and, written again, gives the same bytes;
// results and tanφ with two decimals. Where a group has a name, a count or a unit power, the
// columns 设备名称, 台数 and 单台功率(kW) follow 序号 (a cell empty where a group has none). In GBK
// the text is empty when the converter is unavailable; WriteEquipmentList reports that.
std::string EquipmentListCsv(const LoadCalculation& calc, const ListFormat& format = {});
// Writes that text to the file; an existing file is replaced only by a complete new one.
ListFault WriteEquipmentList(const std::filesystem::path& path, const LoadCalculation& calc,
                             const ListFormat& format = {});

// Makes the rows the groups of `calc`, with zero results, and shows group 1; the voltage and Kt
// stay. A group takes its row's name, count and unit power (the board is the caller's to use).
// `rows` must not be empty nor longer than kMaxGroupCount.
void ReplaceGroups(LoadCalculation& calc, const std::vector<EquipmentRow>& rows);

// The header texts of the load table, shared by the CSV and the spreadsheet.
inline constexpr const char* kLoadTableHeader[] = {
    "序号",        "设备容量Ps(kW)", "需用系数Kx",   "功率因数cosφ", "tanφ",
    "有功Pjs(kW)", "无功Qjs(kvar)",  "视在Sjs(kVA)", "电流Ijs(A)",
};

// tanφ of a power factor, as the table shows it.
double TanPhi(double cosPhi);

}  // namespace zelk
