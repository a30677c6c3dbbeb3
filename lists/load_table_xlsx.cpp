/*
 * Builds two kinds of workbook with libxlsxwriter: the load table of one calculation and the
 * schedule of several boards. Either way WriteWorkbookFile lets a callback build the file in a
 * scratch folder, reads the bytes back and passes them to WriteReportFile for the real path.
 * Totals and derived figures are formulas with the program's results cached beside them, while the
 * groups' own figures are plain numbers. In a schedule each board leaves the addresses of its load
 * cells behind, so a board written later can refer to them.
 */
#include "lists/load_table_xlsx.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdlib.h>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "lists/equipment_list.h"
#include "output/report_file.h"
#include "output/schedule_figures.h"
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

// Covers the early returns; the normal path releases the pointer and closes the workbook itself to
// get the error code.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// A folder of our own for the workbook file and the library's temporary files, removed with
// them. It is made beside the table, where the table's own file is written too, so that the
// table depends on no temporary folder of the system (TMPDIR may name one that is gone).
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& beside) {
        // A bare file name has an empty parent path, which stands for the current folder.
        const fs::path folder = beside.parent_path().empty() ? fs::path(".") : beside.parent_path();
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string. If it
        // fails, Path stays empty and errno holds the reason.
        std::string pattern = (folder / ".zelk-xlsx-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            Path = pattern;
    }
    ~ScratchFolder() {
        // With an error_code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        if (!Path.empty())
            fs::remove_all(Path, ec);
    }
    // A copy would remove the same folder a second time, perhaps while it is still in use.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path Path;
};

// A1-style name of a cell, both 0-based.
std::string Cell(lxw_row_t row, lxw_col_t column) {
    // The column becomes a single letter, so it must stay below 26. Row 2, column 5 gives F3.
    std::string name(1, static_cast<char>('A' + column));
    name += ShowInteger(row + 1);
    return name;
}

// Expects at least one group. Column 1 with 3 groups gives B3:B5.
std::string GroupRange(lxw_col_t column, int groupCount) {
    return Cell(kFirstGroupRow, column) + ":" +
           Cell(kFirstGroupRow + static_cast<lxw_row_t>(groupCount) - 1, column);
}

// The formats belong to the workbook, which frees them when it is closed; they must not be used
// after that.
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
    // The quoted part is literal text in the number format: 0.9 shows as Kt=0.90 and still counts
    // as 0.9 in a formula.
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
        // Listed in the order of columns B to I, so column c takes values[c - 1]. tanφ is not
        // stored in the group and is worked out here.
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
    // The totals stand directly below the last group: with 3 groups in rows 3 to 5 of the sheet
    // they are in row 6.
    const lxw_row_t row = kFirstGroupRow + static_cast<lxw_row_t>(n);
    const ReportTotals totals = calc.Totals();
    const std::string kt = Cell(row, kKtColumn);
    const std::string p = Cell(row, kPjsColumn);
    const std::string q = Cell(row, kPjsColumn + 1);
    const std::string s = Cell(row, kPjsColumn + 2);
    const std::string u = ShowDouble(calc.VoltageValue());
    // The voltage goes into the formula as a number. With 3 groups and 0.38 kV three-phase this is
    // =H6/(SQRT(3)*0.38); single-phase leaves out the root.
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
    // The paper follows from the column widths, so the same widths must be given here as were set
    // on the sheet.
    worksheet_set_paper(sheet, LoadTablePaper(widths) == TablePaper::A3 ? kPaperA3 : kPaperA4);
    // A height of 0 means as many pages as the rows need.
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_repeat_rows(sheet, kTitleRow, kHeaderRow);
    worksheet_center_horizontally(sheet);
    // &C centres the text, &P is the page number and &N the number of pages.
    worksheet_set_footer(sheet, "&C第 &P 页，共 &N 页");
}

lxw_error WriteWorkbook(const fs::path& file, const LoadCalculation& calc) {
    // The library's temporary files go into the folder of the workbook, which is the scratch
    // folder. The option takes a writable char pointer, hence the copy; it is declared before the
    // workbook and so outlives it.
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
    // One column of 8 and eight of 15 characters make 61 + 8 × 110 = 941 pixels, about 249 mm.
    // That is below the 261.44 mm that A4 can print, so this table stays on A4.
    std::vector<double> widths(kColumns, kValueWidth);
    widths[0] = kNumberWidth;
    for (lxw_col_t column = 0; column < kColumns; ++column)
        worksheet_set_column(sheet, column, column, widths[column], nullptr);
    SetUpPrinting(sheet, widths);
    worksheet_merge_range(sheet, kTitleRow, 0, kTitleRow, kColumns - 1, TitleText(calc).c_str(),
                          formats.Title);
    for (lxw_col_t column = 0; column < kColumns; ++column)
        worksheet_write_string(sheet, kHeaderRow, column, kLoadTableHeader[column], formats.Header);
    // Title and header stay in view while the groups scroll.
    worksheet_freeze_panes(sheet, kFirstGroupRow, 0);
    WriteGroups(sheet, calc, formats);
    WriteTotals(sheet, calc, formats);
    // The file is written only on closing, so this is where most errors show. release() comes
    // first, or the deleter would close the workbook again.
    return workbook_close(workbook.release());
}

// --- The load schedule ---------------------------------------------------------------------

constexpr lxw_col_t kScheduleColumns = 11;  // A 序号 … K Ijs
constexpr const char* kScheduleHeader[kScheduleColumns] = {
    "序号", "设备名称",    "台数",          "设备容量Pe(kW)", "需用系数Kx", "功率因数cosφ",
    "tanφ", "有功Pjs(kW)", "无功Qjs(kvar)", "视在Sjs(kVA)",   "电流Ijs(A)",
};
// The values are sheet columns and also indexes into kScheduleHeader, so the two must keep the
// same order. WriteGroup also relies on the columns from kPeCol on being consecutive.
enum ScheduleColumn : lxw_col_t {
    kNumberCol,
    kNameCol,
    kCountCol,
    kPeCol,
    kKxCol,
    kCosCol,
    kTanCol,
    kPjsCol,
    kQjsCol,
    kSjsCol,
    kIjsCol,
};
// The labelled rows below a board: the label over B and C, the figure in D, its unit in E.
constexpr lxw_col_t kLabelCol = kNameCol;
constexpr lxw_col_t kFigureCol = kPeCol;
constexpr lxw_col_t kUnitCol = kKxCol;

struct ScheduleFormats {
    lxw_format* Title;
    lxw_format* Header;
    lxw_format* Caption;
    lxw_format* Text;
    lxw_format* Name;
    lxw_format* Integer;
    lxw_format* Number;
    lxw_format* Fixed3;
    lxw_format* Fixed4;
    lxw_format* Kp;
    lxw_format* Kq;
    lxw_format* Plain;  // a factor as typed
};

// A null numberFormat leaves the cell with the default format and only adds the border.
lxw_format* BorderedFormat(lxw_workbook* workbook, const char* numberFormat) {
    lxw_format* format = workbook_add_format(workbook);
    if (numberFormat != nullptr)
        format_set_num_format(format, numberFormat);
    format_set_border(format, LXW_BORDER_THIN);
    return format;
}

ScheduleFormats AddScheduleFormats(lxw_workbook* workbook) {
    const Formats base = AddFormats(workbook);
    ScheduleFormats f{};
    f.Title = base.Title;
    f.Header = base.Header;
    f.Text = base.Text;
    f.Integer = base.Integer;
    f.Number = base.Number;
    f.Caption = workbook_add_format(workbook);
    format_set_bold(f.Caption);
    f.Name = BorderedFormat(workbook, nullptr);
    f.Fixed3 = BorderedFormat(workbook, "0.000");
    f.Fixed4 = BorderedFormat(workbook, "0.0000");
    // The factors stay numbers that the formulas use; the cells show what they are.
    f.Kp = BorderedFormat(workbook, "\"KΣp=\"0.00##");
    // The last two digits appear only when needed: 0.9 shows as 0.90 and 0.925 as 0.925.
    f.Kq = BorderedFormat(workbook, "\"KΣq=\"0.00##");
    f.Plain = BorderedFormat(workbook, "General");
    return f;
}

// Writes one schedule's sheet, row after row.
class ScheduleSheet {
public:
    // Formats, schedule and results are held by reference and must outlive this object. loads_
    // gets one empty slot for each board.
    ScheduleSheet(lxw_worksheet* sheet, const ScheduleFormats& formats,
                  const LoadSchedule& schedule, const ScheduleResults& results)
        : sheet_(sheet),
          f_(formats),
          schedule_(schedule),
          results_(results),
          loads_(schedule.Boards.size()) {}

    void Write() {
        // Needs at least one board, which the caller checks. The voltage and phase of the first
        // board stand for the whole sheet in the title.
        const Board& first = schedule_.Boards.front();
        const std::string title = std::string("负荷计算书  （额定电压Ue=") + first.Ue + "kV，" +
                                  (first.PhaseMode == 0 ? "三相" : "单相") + "）";
        worksheet_merge_range(sheet_, kTitleRow, 0, kTitleRow, kScheduleColumns - 1, title.c_str(),
                              f_.Title);
        for (lxw_col_t column = 0; column < kScheduleColumns; ++column)
            worksheet_write_string(sheet_, kHeaderRow, column, kScheduleHeader[column], f_.Header);
        worksheet_freeze_panes(sheet_, kFirstGroupRow, 0);
        row_ = kFirstGroupRow;
        // The order matters: a group can be linked to its sub-board's cells only if that board has
        // been written before.
        for (const std::size_t b : BoardsInReportOrder(schedule_))
            WriteBoard(b);
        for (const std::string& note : results_.Notes)
            worksheet_write_string(sheet_, row_++, kNameCol, ("注：" + note).c_str(), nullptr);
    }

private:
    // The cells of a board's load as the board that takes it uses them.
    struct LoadCells {
        // Addresses such as H7, not values, ready to be put into a formula.
        std::string P, Q, S, I;
    };

    // Uses the current row, so an address needed later has to be taken before row_ moves on.
    std::string At(lxw_col_t column) const { return Cell(row_, column); }

    void Number(lxw_col_t column, double value, lxw_format* format) {
        worksheet_write_number(sheet_, row_, column, value, format);
    }
    void Formula(lxw_col_t column, const std::string& formula, lxw_format* format, double cached) {
        worksheet_write_formula_num(sheet_, row_, column, ("=" + formula).c_str(), format, cached);
    }
    void Text(lxw_col_t column, const std::string& text, lxw_format* format) {
        worksheet_write_string(sheet_, row_, column, text.c_str(), format);
    }

    // ROUND(x, n): the program rounds every figure it shows before the next is worked out.
    static std::string Round(const std::string& x, int decimals) {
        return "ROUND(" + x + "," + ShowInteger(decimals) + ")";
    }
    // For a three-phase board at 0.38 kV and S in J7 this gives ROUND(J7/(SQRT(3)*0.38),2).
    std::string CurrentOf(const Board& board, const std::string& s) const {
        const std::string u = ShowDouble(LoadCalculation::VoltageValue(board.Ue));
        return Round(board.PhaseMode == 0 ? s + "/(SQRT(3)*" + u + ")" : s + "/" + u, 2);
    }
    // A board without load has S = 0; the IF then gives 0 instead of a division error.
    static std::string CosPhiOf(const std::string& p, const std::string& s) {
        return "IF(" + s + ">0," + Round(p + "/" + s, 3) + ",0)";
    }

    // Writes caption, groups, sum, calculated load, power factor, the optional blocks and a blank
    // row. With 2 groups and no options, a caption in row 3 puts the groups in 4 and 5, the sum in
    // 6, the load in 7, cosφ in 8 and the next caption in 10.
    void WriteBoard(std::size_t b) {
        const Board& board = schedule_.Boards[b];
        // at() throws if the results hold fewer boards than the schedule.
        const BoardResults& r = results_.Boards.at(b);
        worksheet_merge_range(sheet_, row_, 0, row_, kScheduleColumns - 1,
                              BoardCaption(board).c_str(), f_.Caption);
        ++row_;
        const lxw_row_t firstGroup = row_;
        for (std::size_t g = 0; g < board.Groups.size(); ++g, ++row_)
            WriteGroup(g, board.Groups[g]);
        const lxw_row_t lastGroup = row_ - 1;
        const auto sum = [&](lxw_col_t column) {
            // Without groups the last row lies before the first, and the range would run backwards
            // into the caption and the sum row itself. A plain 0 is written instead.
            if (lastGroup < firstGroup)
                return std::string("0");
            return Round("SUM(" + Cell(firstGroup, column) + ":" + Cell(lastGroup, column) + ")",
                         2);
        };
        Text(kNameCol, "合计Σ", f_.Name);
        Formula(kPeCol, sum(kPeCol), f_.Number, r.Capacity);
        Formula(kPjsCol, sum(kPjsCol), f_.Number, r.SumPjs);
        Formula(kQjsCol, sum(kQjsCol), f_.Number, r.SumQjs);
        // The addresses are kept before the row advances, because the next row multiplies these
        // sums by the factors.
        const std::string sumP = At(kPjsCol);
        const std::string sumQ = At(kQjsCol);
        ++row_;
        Text(kNameCol, "计算负荷", f_.Name);
        // The two factors sit in the Kx and cosφ columns of this row, and the formulas below read
        // them there: with the sum in row 6, P is ROUND(E7*H6,2).
        Number(kKxCol, r.Kp, f_.Kp);
        Number(kCosCol, r.Kq, f_.Kq);
        Formula(kPjsCol, Round(At(kKxCol) + "*" + sumP, 2), f_.Number, r.P);
        Formula(kQjsCol, Round(At(kCosCol) + "*" + sumQ, 2), f_.Number, r.Q);
        const std::string p = At(kPjsCol);
        const std::string q = At(kQjsCol);
        Formula(kSjsCol, Round("SQRT(" + p + "^2+" + q + "^2)", 2), f_.Number, r.S);
        const std::string s = At(kSjsCol);
        Formula(kIjsCol, CurrentOf(board, s), f_.Number, r.I);
        LoadCells load{p, q, s, At(kIjsCol)};
        ++row_;
        Figure("功率因数cosφ", CosPhiOf(p, s), r.CosPhi, "", f_.Fixed3);
        // The result flag tells whether compensation was worked out, the setting holds its inputs;
        // both are needed. From here on load means the compensated cells, which the transformer
        // block uses too.
        if (r.Compensated && board.Compensation)
            load = WriteCompensation(board, r, load);
        if (r.HasTransformer && board.Transformer)
            WriteTransformer(*board.Transformer, r, load);
        // Recorded without the transformer's losses: a board that takes this load sees the
        // low-voltage side, after any compensation.
        loads_[b] = load;
        ++row_;
    }

    void WriteGroup(std::size_t index, const EquipmentGroup& g) {
        Number(kNumberCol, static_cast<double>(index + 1), f_.Integer);
        // A group that stands for a sub-board has no name of its own here and shows the board's
        // name.
        Text(kNameCol, g.Name.empty() ? g.Source : g.Name, f_.Name);
        // A missing count still gets an empty cell, so that the border has no gap.
        if (g.Count)
            Number(kCountCol, *g.Count, f_.Integer);
        else
            Text(kCountCol, "", f_.Name);
        const Board* sub = g.Source.empty() ? nullptr : schedule_.Find(g.Source);
        // The distance from the start of Boards is the board's index, which is also its slot in
        // loads_. The 0 is a filler that is not used when sub is null.
        const std::size_t subIndex = sub == nullptr ? 0 : sub - schedule_.Boards.data();
        if (sub != nullptr && loads_[subIndex]) {
            // The sub-board's load after its compensation, as the calculation takes it over.
            const LoadCells& load = *loads_[subIndex];
            Formula(kPeCol, load.P, f_.Number, g.Ps);
            Number(kKxCol, g.Kx, f_.Number);
            // P = 80 and S = 100 give 0.8. The lower bound 0.01 keeps the tanφ formula from
            // dividing by zero when P is 0 but S is not, and without load the factor is 1.
            Formula(kCosCol,
                    "IF(" + load.S + ">0,MAX(0.01," + Round(load.P + "/" + load.S, 2) + "),1)",
                    f_.Number, g.CosPhi);
            // Works from the rounded cosφ in this row: 0.8 gives 0.6/0.8 = 0.75.
            Formula(kTanCol, Round("SQRT(1-" + At(kCosCol) + "^2)/" + At(kCosCol), 2), f_.Number,
                    GroupTanPhi(g));
            Formula(kPjsCol, load.P, f_.Number, g.Pjs);
            Formula(kQjsCol, load.Q, f_.Number, g.Qjs);
            Formula(kSjsCol, load.S, f_.Number, g.Sjs);
            Formula(kIjsCol, load.I, f_.Number, g.Ijs);
            return;
        }
        // Reached by ordinary groups and by those whose sub-board has not been written yet; they
        // get fixed numbers in the order of columns D to K.
        const double values[] = {g.Ps, g.Kx, g.CosPhi, GroupTanPhi(g), g.Pjs, g.Qjs, g.Sjs, g.Ijs};
        for (lxw_col_t column = kPeCol; column < kScheduleColumns; ++column)
            Number(column, values[column - kPeCol], f_.Number);
    }

    // A labelled figure on a row of its own; returns its cell.
    std::string Figure(const char* label, const std::string& formula, double cached,
                       const char* unit, lxw_format* format) {
        worksheet_merge_range(sheet_, row_, kLabelCol, row_, kLabelCol + 1, label, f_.Name);
        Formula(kFigureCol, formula, format, cached);
        Text(kUnitCol, unit, f_.Name);
        // Returns the address of the figure just written and then moves to the next row, so the
        // order of the calls is the order of the rows.
        return Cell(row_++, kFigureCol);
    }
    // Like Figure, but for an input: the cell holds a number, and changing it in the spreadsheet
    // recalculates the formulas that use it.
    std::string Given(const char* label, double value, const char* unit) {
        worksheet_merge_range(sheet_, row_, kLabelCol, row_, kLabelCol + 1, label, f_.Name);
        Number(kFigureCol, value, f_.Plain);
        Text(kUnitCol, unit, f_.Name);
        return Cell(row_++, kFigureCol);
    }

    // Writes the compensation block and returns the cells of the load after it. Each figure is
    // rounded before the next one uses it, and the order of calls follows that chain.
    LoadCells WriteCompensation(const Board& board, const BoardResults& r, const LoadCells& load) {
        const CompensationSettings& c = *board.Compensation;
        const std::string& p = load.P;
        // P = 100 and Q = 102 give 1.02; with no active power the IF avoids the division and gives
        // 0.
        const std::string tan1 =
            Figure("补偿前tanφ1", "IF(" + p + ">0," + Round(load.Q + "/" + p, 4) + ",0)", r.TanPhi1,
                   "", f_.Fixed4);
        const std::string cos2 = Given("目标功率因数cosφ2", c.TargetCosPhi, "");
        const std::string tan2 = Figure("目标tanφ2", Round("SQRT(1-" + cos2 + "^2)/" + cos2, 4),
                                        r.TanPhi2, "", f_.Fixed4);
        // A target of 0.92 has tanφ2 = 0.426, so 100 × (1.02 - 0.426) = 59.4 kvar are needed. A
        // load already better than the target would come out negative and is held at 0.
        const std::string needed =
            Figure("需要补偿容量P(tanφ1-tanφ2)",
                   "MAX(0," + Round(p + "*(" + tan1 + "-" + tan2 + ")", 2) + ")", r.QcRequired,
                   "kvar", f_.Number);
        const std::string step = Given("电容器每组容量", c.CapacitorStep, "kvar");
        // Whole steps upwards; the small allowance keeps 0.3/0.1 at 3 steps, as the program does.
        const std::string qc =
            Figure("补偿容量Qc",
                   Round("MAX(0,ROUNDUP(" + needed + "/" + step + "-0.000000001,0))*" + step, 2),
                   r.Qc, "kvar", f_.Number);
        LoadCells after;
        // Capacitors change only the reactive part, so P keeps pointing at the cell of the
        // uncompensated load. In the example Q falls from 102 to 42 and S becomes 108.46.
        after.P = p;
        after.Q = Figure("补偿后无功Q'", Round(load.Q + "-" + qc, 2), r.QAfter, "kvar", f_.Number);
        after.S = Figure("补偿后视在S'", Round("SQRT(" + p + "^2+" + after.Q + "^2)", 2), r.SAfter,
                         "kVA", f_.Number);
        after.I = Figure("补偿后电流I'", CurrentOf(board, after.S), r.IAfter, "A", f_.Number);
        Figure("补偿后功率因数cosφ'", CosPhiOf(p, after.S), r.CosPhiAfter, "", f_.Fixed3);
        return after;
    }

    // Expects the load after compensation. It works from the capacity to the load rate, then the
    // losses, and adds these to P and Q for the high-voltage side.
    void WriteTransformer(const TransformerSettings& t, const BoardResults& r,
                          const LoadCells& load) {
        const std::string n = Given("变压器台数n", t.Units, "台");
        const std::string limit = Given("负荷率上限", t.LoadRateLimit, "");
        std::string sr;
        if (t.RatedCapacity) {
            sr = Given("变压器额定容量Sr", *t.RatedCapacity, "kVA");
        } else {
            // The smallest of the standard series whose load rate stays within the limit.
            std::string choice = "0";
            // The IFs are nested from the last rating inwards to outwards, so the first rating is
            // tested first; with ratings a and b the result is IF(a fits,a,IF(b fits,b,0)). This
            // picks the smallest only while the series is in ascending order.
            for (auto it = std::rbegin(kStandardTransformerRatings);
                 it != std::rend(kStandardTransformerRatings); ++it) {
                const std::string rating = ShowDouble(*it);
                // The load rate is rounded to 3 places before it is compared: 0.8504 counts as
                // 0.85 and passes a limit of 0.85.
                choice = "IF(" + Round(load.S + "/(" + n + "*" + rating + ")", 3) + "<=" + limit +
                         "," + rating + "," + choice + ")";
            }
            sr = Figure("变压器额定容量Sr", choice, r.Sr, "kVA", f_.Plain);
        }
        // If no rating fits, Sr is 0 and the load rate is shown as 0 instead of a division error.
        const std::string beta =
            Figure("负荷率β=S'/(n·Sr)",
                   "IF(" + sr + ">0," + Round(load.S + "/(" + n + "*" + sr + ")", 3) + ",0)",
                   r.LoadRate, "", f_.Fixed3);
        std::string dp, dq;
        if (t.LossesFromData) {
            const std::string p0 = Given("空载损耗P0", t.NoLoadLoss, "kW");
            const std::string pk = Given("负载损耗Pk", t.LoadLoss, "kW");
            const std::string i0 = Given("空载电流I0%", t.NoLoadCurrentPercent, "");
            const std::string uk = Given("阻抗电压uk%", t.ImpedanceVoltagePercent, "");
            // The load loss grows with the square of the load rate. One unit with P0 = 1, Pk = 8
            // and β = 0.5 loses 1 + 8 × 0.25 = 3 kW.
            dp = Round(n + "*(" + p0 + "+" + pk + "*" + beta + "^2)", 2);
            // I0 and uk are percentages of Sr, hence the division by 100: Sr = 1000, I0 = 1, uk =
            // 6 and β = 0.5 give 1000 × 2.5 / 100 = 25 kvar.
            dq = Round(n + "*" + sr + "*(" + i0 + "+" + uk + "*" + beta + "^2)/100", 2);
        } else {
            const std::string kp = Given("有功损耗系数", t.ActiveLossCoefficient, "");
            const std::string kq = Given("无功损耗系数", t.ReactiveLossCoefficient, "");
            // Without transformer data the losses are fixed shares of S, regardless of the number
            // of units and the load rate.
            dp = Round(kp + "*" + load.S, 2);
            dq = Round(kq + "*" + load.S, 2);
        }
        const std::string deltaP = Figure("变压器有功损耗ΔP", dp, r.DeltaP, "kW", f_.Number);
        const std::string deltaQ = Figure("变压器无功损耗ΔQ", dq, r.DeltaQ, "kvar", f_.Number);
        const std::string hvP =
            Figure("高压侧有功P", Round(load.P + "+" + deltaP, 2), r.HvP, "kW", f_.Number);
        const std::string hvQ =
            Figure("高压侧无功Q", Round(load.Q + "+" + deltaQ, 2), r.HvQ, "kvar", f_.Number);
        const std::string hvS = Figure("高压侧视在S", Round("SQRT(" + hvP + "^2+" + hvQ + "^2)", 2),
                                       r.HvS, "kVA", f_.Number);
        Figure("高压侧功率因数cosφ", CosPhiOf(hvP, hvS), r.HvCosPhi, "", f_.Fixed3);
    }

    lxw_worksheet* sheet_;
    const ScheduleFormats& f_;
    const LoadSchedule& schedule_;
    const ScheduleResults& results_;
    // Indexed like schedule_.Boards; a slot stays empty until its board has been written.
    std::vector<std::optional<LoadCells>> loads_;
    // The next row to write, 0-based, while the addresses in formulas count from 1.
    lxw_row_t row_ = kFirstGroupRow;
};

lxw_error WriteScheduleWorkbook(const fs::path& file, const LoadSchedule& schedule,
                                const ScheduleResults& results) {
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
    const ScheduleFormats formats = AddScheduleFormats(workbook.get());
    // These widths come to 1077 pixels or about 285 mm, more than A4 can print, so the schedule is
    // set up for A3.
    std::vector<double> widths(kScheduleColumns, 14);
    widths[kNumberCol] = 6;
    widths[kNameCol] = 22;
    widths[kCountCol] = 6;
    for (lxw_col_t column = 0; column < kScheduleColumns; ++column)
        worksheet_set_column(sheet, column, column, widths[column], nullptr);
    SetUpPrinting(sheet, widths);
    // A schedule without boards gives a workbook with an empty sheet, since Write needs a first
    // board for its title.
    if (!schedule.Boards.empty())
        ScheduleSheet(sheet, formats, schedule, results).Write();
    return workbook_close(workbook.release());
}

// The workbook could not be made where only we write: a step of our scratch file failed.
ListFault Unwritable(const fs::path& path, int error, FileStep step = FileStep::Write) {
    return WriteFault(path.string(), FileWriteFailure(step, error));
}

}  // namespace

namespace {

// The library writes the file itself; it is made in a folder of ours and then put in place as a
// whole, so that a failure leaves an existing file as it was.
ListFault WriteWorkbookFile(const fs::path& path,
                            const std::function<lxw_error(const fs::path&)>& make) {
    // errno is cleared before each step, so that a code left over from earlier work is not
    // reported as the reason. Where a step fails without setting it, EIO stands in.
    errno = 0;
    ScratchFolder scratch(path);
    if (scratch.Path.empty())
        return Unwritable(path, errno != 0 ? errno : EIO, FileStep::Open);
    const fs::path made = scratch.Path / "table.xlsx";
    errno = 0;
    if (make(made) != LXW_NO_ERROR)
        return Unwritable(path, errno != 0 ? errno : EIO);
    std::ifstream in(made, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A file that could not be opened also yields no bytes, and a finished workbook is never
    // empty, so this catches both cases.
    if (in.bad() || bytes.empty())
        return Unwritable(path, EIO);
    // The bytes are in memory and written before the scratch folder goes out of scope and is
    // removed.
    return WriteFault(path.string(), WriteReportFile(path, bytes));
}

}  // namespace

// The lambda may hold calc by reference because it is called before WriteWorkbookFile returns.
ListFault WriteLoadTableXlsx(const fs::path& path, const LoadCalculation& calc) {
    return WriteWorkbookFile(path,
                             [&calc](const fs::path& file) { return WriteWorkbook(file, calc); });
}

ListFault WriteScheduleXlsx(const fs::path& path, const LoadSchedule& schedule,
                            const ScheduleResults& results) {
    return WriteWorkbookFile(
        path, [&](const fs::path& file) { return WriteScheduleWorkbook(file, schedule, results); });
}

}  // namespace zelk
