#include "lists/load_table_xlsx.h"

#include <cerrno>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdlib.h>
#include <string>
#include <xlsxwriter.h>

#include "lists/equipment_list.h"
#include "output/report_file.h"
#include "platform/number_text.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSheetName = "负荷计算表";
constexpr lxw_row_t kTitleRow = 0;
constexpr lxw_row_t kHeaderRow = 1;
constexpr lxw_row_t kFirstGroupRow = 2;
constexpr lxw_col_t kColumns = 9;  // A 序号 … I Ijs
// Columns of the totals row.
constexpr lxw_col_t kPsColumn = 1;
constexpr lxw_col_t kKtColumn = 2;  // the Kx column holds Kt in the totals row
constexpr lxw_col_t kPjsColumn = 5;

// libxlsxwriter, opened when the first table is written. Linked to the program it would be loaded
// and relocated at every start, with its zip and cryptography libraries, before the dialog could
// show. The signatures are its header's, so every call is checked as a direct one would be.
struct XlsxWriter {
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_align) format_set_align;
    decltype(&::format_set_border) format_set_border;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_merge_range) worksheet_merge_range;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num;
};

constexpr const char* kXlsxLibrary = "libxlsxwriter.so." LXW_SOVERSION;

template <typename Function>
bool Bind(void* library, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

std::optional<XlsxWriter> OpenXlsxWriter(const std::string& file) {
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;
    XlsxWriter x{};
    const bool bound = Bind(library, "workbook_new", x.workbook_new) &&
                       Bind(library, "workbook_add_worksheet", x.workbook_add_worksheet) &&
                       Bind(library, "workbook_add_format", x.workbook_add_format) &&
                       Bind(library, "workbook_close", x.workbook_close) &&
                       Bind(library, "format_set_bold", x.format_set_bold) &&
                       Bind(library, "format_set_font_size", x.format_set_font_size) &&
                       Bind(library, "format_set_align", x.format_set_align) &&
                       Bind(library, "format_set_border", x.format_set_border) &&
                       Bind(library, "format_set_num_format", x.format_set_num_format) &&
                       Bind(library, "worksheet_set_column", x.worksheet_set_column) &&
                       Bind(library, "worksheet_merge_range", x.worksheet_merge_range) &&
                       Bind(library, "worksheet_freeze_panes", x.worksheet_freeze_panes) &&
                       Bind(library, "worksheet_write_number", x.worksheet_write_number) &&
                       Bind(library, "worksheet_write_string", x.worksheet_write_string) &&
                       Bind(library, "worksheet_write_formula_num", x.worksheet_write_formula_num);
    if (!bound) {
        dlclose(library);
        return std::nullopt;
    }
    return x;  // the library stays for the rest of the run
}

struct XlsxLibrary {
    std::mutex Lock;
    std::string File = kXlsxLibrary;
    bool Tried = false;
    std::optional<XlsxWriter> Api;
};

XlsxLibrary& TheXlsxLibrary() {
    static XlsxLibrary library;
    return library;
}

// The library's functions, opened at the first call; null when it cannot be opened.
const XlsxWriter* LoadedXlsxWriter() {
    XlsxLibrary& library = TheXlsxLibrary();
    const std::lock_guard<std::mutex> held(library.Lock);
    if (!library.Tried) {
        library.Api = OpenXlsxWriter(library.File);
        library.Tried = true;
    }
    return library.Api ? &*library.Api : nullptr;
}

struct WorkbookCloser {
    const XlsxWriter* X;
    void operator()(lxw_workbook* workbook) const { X->workbook_close(workbook); }
};

// A folder of our own for the workbook file, removed with it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "zelk-xlsx-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data()) != nullptr)
            Path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!Path.empty())
            fs::remove_all(Path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path Path;
};

// A1-style name of a cell, both 0-based.
std::string Cell(lxw_row_t row, lxw_col_t column) {
    std::string name(1, static_cast<char>('A' + column));
    name += ShowInteger(row + 1);
    return name;
}

std::string GroupRange(lxw_col_t column, int groupCount) {
    return Cell(kFirstGroupRow, column) + ":" +
           Cell(kFirstGroupRow + static_cast<lxw_row_t>(groupCount) - 1, column);
}

struct Formats {
    lxw_format* Title;
    lxw_format* Header;
    lxw_format* Integer;
    lxw_format* Number;
    lxw_format* Kt;
    lxw_format* Text;
};

Formats AddFormats(const XlsxWriter& x, lxw_workbook* workbook) {
    Formats formats{};
    formats.Title = x.workbook_add_format(workbook);
    x.format_set_bold(formats.Title);
    x.format_set_font_size(formats.Title, 14);
    x.format_set_align(formats.Title, LXW_ALIGN_CENTER);
    formats.Header = x.workbook_add_format(workbook);
    x.format_set_bold(formats.Header);
    x.format_set_align(formats.Header, LXW_ALIGN_CENTER);
    x.format_set_border(formats.Header, LXW_BORDER_THIN);
    formats.Integer = x.workbook_add_format(workbook);
    x.format_set_num_format(formats.Integer, "0");
    x.format_set_border(formats.Integer, LXW_BORDER_THIN);
    formats.Number = x.workbook_add_format(workbook);
    x.format_set_num_format(formats.Number, "0.00");
    x.format_set_border(formats.Number, LXW_BORDER_THIN);
    // Kt stays a number that the formulas use; the cell shows what it is.
    formats.Kt = x.workbook_add_format(workbook);
    x.format_set_num_format(formats.Kt, "\"Kt=\"0.00");
    x.format_set_border(formats.Kt, LXW_BORDER_THIN);
    formats.Text = x.workbook_add_format(workbook);
    x.format_set_align(formats.Text, LXW_ALIGN_CENTER);
    x.format_set_border(formats.Text, LXW_BORDER_THIN);
    return formats;
}

std::string TitleText(const LoadCalculation& calc) {
    return std::string("需用系数法负荷计算结果  （额定电压Ue=") + calc.Ue + "kV，" +
           (calc.PhaseMode == 0 ? "三相" : "单相") + "）";
}

void WriteGroups(const XlsxWriter& x, lxw_worksheet* sheet, const LoadCalculation& calc,
                 const Formats& formats) {
    lxw_row_t row = kFirstGroupRow;
    for (const std::unique_ptr<EquipmentGroup>& g : calc.Groups) {
        x.worksheet_write_number(sheet, row, 0, row - kFirstGroupRow + 1, formats.Integer);
        const double values[] = {g->Ps,  g->Kx,  g->CosPhi, TanPhi(g->CosPhi),
                                 g->Pjs, g->Qjs, g->Sjs,    g->Ijs};
        for (lxw_col_t column = 1; column < kColumns; ++column)
            x.worksheet_write_number(sheet, row, column, values[column - 1], formats.Number);
        ++row;
    }
}

// The totals as the reports work them out, written as formulas with the program's values as
// their cached results, so that a reader that does not calculate shows the same numbers.
void WriteTotals(const XlsxWriter& x, lxw_worksheet* sheet, const LoadCalculation& calc,
                 const Formats& formats) {
    const int n = static_cast<int>(calc.Groups.size());
    const lxw_row_t row = kFirstGroupRow + static_cast<lxw_row_t>(n);
    const ReportTotals totals = calc.Totals();
    const std::string kt = Cell(row, kKtColumn);
    const std::string p = Cell(row, kPjsColumn);
    const std::string q = Cell(row, kPjsColumn + 1);
    const std::string s = Cell(row, kPjsColumn + 2);
    const std::string u = ShowDouble(calc.VoltageValue());
    const std::string current =
        calc.PhaseMode == 0 ? "=" + s + "/(SQRT(3)*" + u + ")" : "=" + s + "/" + u;

    x.worksheet_write_string(sheet, row, 0, "总计", formats.Text);
    x.worksheet_write_formula_num(sheet, row, kPsColumn,
                                  ("=SUM(" + GroupRange(kPsColumn, n) + ")").c_str(),
                                  formats.Number, totals.Capacity);
    x.worksheet_write_number(sheet, row, kKtColumn, calc.Kt, formats.Kt);
    x.worksheet_write_string(sheet, row, 3, "---", formats.Text);
    x.worksheet_write_string(sheet, row, 4, "---", formats.Text);
    x.worksheet_write_formula_num(sheet, row, kPjsColumn,
                                  ("=" + kt + "*SUM(" + GroupRange(kPjsColumn, n) + ")").c_str(),
                                  formats.Number, totals.P);
    x.worksheet_write_formula_num(
        sheet, row, kPjsColumn + 1,
        ("=" + kt + "*SUM(" + GroupRange(kPjsColumn + 1, n) + ")").c_str(), formats.Number,
        totals.Q);
    x.worksheet_write_formula_num(sheet, row, kPjsColumn + 2,
                                  ("=SQRT(" + p + "^2+" + q + "^2)").c_str(), formats.Number,
                                  totals.S);
    x.worksheet_write_formula_num(sheet, row, kPjsColumn + 3, current.c_str(), formats.Number,
                                  totals.I);
}

lxw_error WriteWorkbook(const XlsxWriter& x, const fs::path& file, const LoadCalculation& calc) {
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(x.workbook_new(file.c_str()),
                                                           WorkbookCloser{&x});
    if (!workbook)
        return LXW_ERROR_CREATING_XLSX_FILE;
    lxw_worksheet* sheet = x.workbook_add_worksheet(workbook.get(), kSheetName);
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    const Formats formats = AddFormats(x, workbook.get());
    x.worksheet_set_column(sheet, 0, 0, 8, nullptr);
    x.worksheet_set_column(sheet, 1, kColumns - 1, 15, nullptr);
    x.worksheet_merge_range(sheet, kTitleRow, 0, kTitleRow, kColumns - 1, TitleText(calc).c_str(),
                            formats.Title);
    for (lxw_col_t column = 0; column < kColumns; ++column)
        x.worksheet_write_string(sheet, kHeaderRow, column, kLoadTableHeader[column],
                                 formats.Header);
    x.worksheet_freeze_panes(sheet, kFirstGroupRow, 0);
    WriteGroups(x, sheet, calc, formats);
    WriteTotals(x, sheet, calc, formats);
    return x.workbook_close(workbook.release());
}

// The workbook could not be made where only we write: a step of our scratch file failed.
ListFault Unwritable(const fs::path& path, int error) {
    return WriteFault(path.string(), FileWriteFailure(FileStep::Write, error));
}

// Without the library no table can be written; the rest of the program goes on.
ListFault MissingLibrary(const fs::path& path) {
    ListFault fault;
    fault.What = ListFault::Kind::Unwritable;
    fault.Cause = std::make_error_code(std::errc::no_such_file_or_directory);
    fault.Message = "无法写入文件" + QuotedFileName(path.string()) +
                    "：找不到写Excel表格所需的程序库" + kXlsxLibrary + "，请安装后再试。";
    return fault;
}

}  // namespace

void UseXlsxLibraryForTesting(std::string file) {
    XlsxLibrary& library = TheXlsxLibrary();
    const std::lock_guard<std::mutex> held(library.Lock);
    library.File = file.empty() ? std::string(kXlsxLibrary) : std::move(file);
    library.Tried = false;
    library.Api.reset();
}

ListFault WriteLoadTableXlsx(const fs::path& path, const LoadCalculation& calc) {
    const XlsxWriter* x = LoadedXlsxWriter();
    if (x == nullptr)
        return MissingLibrary(path);
    // The library writes the file itself; it is made in a folder of ours and then put in place
    // as a whole, so that a failure leaves an existing file as it was.
    ScratchFolder scratch;
    if (scratch.Path.empty())
        return Unwritable(path, errno);
    const fs::path made = scratch.Path / "table.xlsx";
    errno = 0;
    if (WriteWorkbook(*x, made, calc) != LXW_NO_ERROR)
        return Unwritable(path, errno != 0 ? errno : EIO);
    std::ifstream in(made, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad() || bytes.empty())
        return Unwritable(path, EIO);
    return WriteFault(path.string(), WriteReportFile(path, bytes));
}

}  // namespace zelk
