#include "lists/load_table_xlsx.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>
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

constexpr double kNumberWidth = 8;  // 序号, in characters
constexpr double kValueWidth = 15;
// The spreadsheets' paper codes.
constexpr uint8_t kPaperA3 = 8;
constexpr uint8_t kPaperA4 = 9;

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// A folder of our own for the workbook file and the library's temporary files, removed with
// them. It is made beside the table, where the table's own file is written too, so that the
// table depends on no temporary folder of the system (TMPDIR may name one that is gone).
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& beside) {
        const fs::path folder = beside.parent_path().empty() ? fs::path(".") : beside.parent_path();
        std::string pattern = (folder / ".zelk-xlsx-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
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

Formats AddFormats(lxw_workbook* workbook) {
    Formats formats{};
    formats.Title = workbook_add_format(workbook);
    format_set_bold(formats.Title);
    format_set_font_size(formats.Title, 14);
    format_set_align(formats.Title, LXW_ALIGN_CENTER);
    formats.Header = workbook_add_format(workbook);
    format_set_bold(formats.Header);
    format_set_align(formats.Header, LXW_ALIGN_CENTER);
    format_set_border(formats.Header, LXW_BORDER_THIN);
    formats.Integer = workbook_add_format(workbook);
    format_set_num_format(formats.Integer, "0");
    format_set_border(formats.Integer, LXW_BORDER_THIN);
    formats.Number = workbook_add_format(workbook);
    format_set_num_format(formats.Number, "0.00");
    format_set_border(formats.Number, LXW_BORDER_THIN);
    // Kt stays a number that the formulas use; the cell shows what it is.
    formats.Kt = workbook_add_format(workbook);
    format_set_num_format(formats.Kt, "\"Kt=\"0.00");
    format_set_border(formats.Kt, LXW_BORDER_THIN);
    formats.Text = workbook_add_format(workbook);
    format_set_align(formats.Text, LXW_ALIGN_CENTER);
    format_set_border(formats.Text, LXW_BORDER_THIN);
    return formats;
}

std::string TitleText(const LoadCalculation& calc) {
    return std::string("需用系数法负荷计算结果  （额定电压Ue=") + calc.Ue + "kV，" +
           (calc.PhaseMode == 0 ? "三相" : "单相") + "）";
}

void WriteGroups(lxw_worksheet* sheet, const LoadCalculation& calc, const Formats& formats) {
    lxw_row_t row = kFirstGroupRow;
    for (const std::unique_ptr<EquipmentGroup>& g : calc.Groups) {
        worksheet_write_number(sheet, row, 0, row - kFirstGroupRow + 1, formats.Integer);
        const double values[] = {g->Ps,  g->Kx,  g->CosPhi, TanPhi(g->CosPhi),
                                 g->Pjs, g->Qjs, g->Sjs,    g->Ijs};
        for (lxw_col_t column = 1; column < kColumns; ++column)
            worksheet_write_number(sheet, row, column, values[column - 1], formats.Number);
        ++row;
    }
}

// The totals as the reports work them out, written as formulas with the program's values as
// their cached results, so that a reader that does not calculate shows the same numbers.
void WriteTotals(lxw_worksheet* sheet, const LoadCalculation& calc, const Formats& formats) {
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

    worksheet_write_string(sheet, row, 0, "总计", formats.Text);
    worksheet_write_formula_num(sheet, row, kPsColumn,
                                ("=SUM(" + GroupRange(kPsColumn, n) + ")").c_str(), formats.Number,
                                totals.Capacity);
    worksheet_write_number(sheet, row, kKtColumn, calc.Kt, formats.Kt);
    worksheet_write_string(sheet, row, 3, "---", formats.Text);
    worksheet_write_string(sheet, row, 4, "---", formats.Text);
    worksheet_write_formula_num(sheet, row, kPjsColumn,
                                ("=" + kt + "*SUM(" + GroupRange(kPjsColumn, n) + ")").c_str(),
                                formats.Number, totals.P);
    worksheet_write_formula_num(sheet, row, kPjsColumn + 1,
                                ("=" + kt + "*SUM(" + GroupRange(kPjsColumn + 1, n) + ")").c_str(),
                                formats.Number, totals.Q);
    worksheet_write_formula_num(sheet, row, kPjsColumn + 2,
                                ("=SQRT(" + p + "^2+" + q + "^2)").c_str(), formats.Number,
                                totals.S);
    worksheet_write_formula_num(sheet, row, kPjsColumn + 3, current.c_str(), formats.Number,
                                totals.I);
}

// As designers hand a table in: landscape, one page wide however many pages long, the title and
// the header on every page, the page number in the footer.
void SetUpPrinting(lxw_worksheet* sheet, const std::vector<double>& widths) {
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, LoadTablePaper(widths) == TablePaper::A3 ? kPaperA3 : kPaperA4);
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, kTitleRow, kHeaderRow);
    worksheet_center_horizontally(sheet);
    worksheet_set_footer(sheet, "&C第 &P 页，共 &N 页");
}

lxw_error WriteWorkbook(const fs::path& file, const LoadCalculation& calc) {
    std::string tmpdir = file.parent_path().string();
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(file.c_str(), &options));
    if (!workbook)
        return LXW_ERROR_CREATING_XLSX_FILE;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), kSheetName);
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    const Formats formats = AddFormats(workbook.get());
    std::vector<double> widths(kColumns, kValueWidth);
    widths[0] = kNumberWidth;
    for (lxw_col_t column = 0; column < kColumns; ++column)
        worksheet_set_column(sheet, column, column, widths[column], nullptr);
    SetUpPrinting(sheet, widths);
    worksheet_merge_range(sheet, kTitleRow, 0, kTitleRow, kColumns - 1, TitleText(calc).c_str(),
                          formats.Title);
    for (lxw_col_t column = 0; column < kColumns; ++column)
        worksheet_write_string(sheet, kHeaderRow, column, kLoadTableHeader[column], formats.Header);
    worksheet_freeze_panes(sheet, kFirstGroupRow, 0);
    WriteGroups(sheet, calc, formats);
    WriteTotals(sheet, calc, formats);
    return workbook_close(workbook.release());
}

// The workbook could not be made where only we write: a step of our scratch file failed.
ListFault Unwritable(const fs::path& path, int error, FileStep step = FileStep::Write) {
    return WriteFault(path.string(), FileWriteFailure(step, error));
}

}  // namespace

TablePaper LoadTablePaper(const std::vector<double>& widths) {
    // A column of w characters is w × 7 + 5 pixels at 96 per inch in the default font.
    double pixels = 0;
    for (double width : widths)
        pixels += std::floor(width * 7 + 5);
    const double millimetres = pixels * 25.4 / 96;
    // A4 across, less the default margins of 0.7 inch on either side.
    constexpr double kA4PrintedWidth = 297 - 2 * 0.7 * 25.4;
    return millimetres > kA4PrintedWidth ? TablePaper::A3 : TablePaper::A4;
}

ListFault WriteLoadTableXlsx(const fs::path& path, const LoadCalculation& calc) {
    // The library writes the file itself; it is made in a folder of ours and then put in place
    // as a whole, so that a failure leaves an existing file as it was.
    errno = 0;
    ScratchFolder scratch(path);
    if (scratch.Path.empty())
        return Unwritable(path, errno != 0 ? errno : EIO, FileStep::Open);
    const fs::path made = scratch.Path / "table.xlsx";
    errno = 0;
    if (WriteWorkbook(made, calc) != LXW_NO_ERROR)
        return Unwritable(path, errno != 0 ? errno : EIO);
    std::ifstream in(made, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad() || bytes.empty())
        return Unwritable(path, EIO);
    return WriteFault(path.string(), WriteReportFile(path, bytes));
}

}  // namespace zelk
