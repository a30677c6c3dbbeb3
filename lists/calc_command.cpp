/*
 * Turns a command line into a start of the windows, a printed text or a calculation without
 * windows. Parsing opens no file; the run then checks that the output names are distinct before it
 * reads the list. The rows become one calculation, or a schedule of boards when an option or a row
 * asks for one. Either way the totals are printed first and the chosen outputs follow, the PDF
 * last. A failed output changes the exit status but does not keep the later ones from being tried.
 */
#include "lists/calc_command.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "calc/calculation_fault_text.h"
#include "lists/equipment_list.h"
#include "lists/load_table_xlsx.h"
#include "output/report_file.h"
#include "output/schedule_figures.h"
#include "output/schedule_report.h"
#include "output/text_report.h"
#include "platform/code_page.h"
#include "platform/number_text.h"
#include "storage/durable_file.h"

#ifndef ZELK_VERSION
// A build that defines no version still compiles and shows 0.
#define ZELK_VERSION "0"
#endif

namespace zelk {
namespace {

// Carries a refusal of the command line back to RunArguments, which prints the message with a
// pointer to the help and returns kExitUsage.
ParsedArguments Usage(std::string message) {
    ParsedArguments parsed;
    parsed.What = ParsedArguments::Kind::Usage;
    parsed.Message = std::move(message);
    return parsed;
}

std::string Quoted(const std::string& text) {
    return "“" + text + "”";
}

// Splits "--name=value" into its name and value; other arguments stay whole.
std::pair<std::string, std::optional<std::string>> OptionParts(const std::string& arg) {
    // The first sign splits, so "--kp=A=0.8" gives the value "A=0.8", which TakeBoardFactor splits
    // again. "--txt=" gives an empty value, not a missing one, so the next argument is not taken
    // in its place. "-x=1" stays whole and is refused under its full text.
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// "K" for the main board or "BOARD=K" for a named one; each board once.
std::string TakeBoardFactor(std::vector<BoardFactor>& factors, const std::string& name,
                            const std::string& value) {
    BoardFactor factor;
    std::string number = value;
    // The last sign splits here, so a board name may hold one itself: "A=1=0.8" is board "A=1"
    // with 0.8. Without a sign the board name stays empty, which stands for the main board.
    if (const std::size_t equals = value.rfind('='); equals != std::string::npos) {
        factor.Board = value.substr(0, equals);
        number = value.substr(equals + 1);
        // Without this check "=0.8" would pass as a factor of the main board.
        if (factor.Board.empty())
            return "选项" + Quoted(name) + "的配电箱名称为空：应写作 配电箱=系数。";
    }
    const std::optional<double> k = ReadDoubleText(number);
    // Both ends are allowed. The range is tested in the negated form so that a NaN, which fails
    // every comparison, would be refused as well.
    if (!k || !(*k >= 0 && *k <= 1))
        return "选项" + Quoted(name) + "应是0到1之间的数，不是" + Quoted(number) + "。";
    factor.Value = *k;
    // The caller passes the list of the option at hand, so "--kp A=0.8 --kq A=0.7" is no
    // repetition, while a second "--kp A=..." is. Names are compared exactly.
    for (const BoardFactor& earlier : factors) {
        if (earlier.Board == factor.Board)
            return "选项" + Quoted(name) + "给出了两次" +
                   (factor.Board.empty() ? std::string("。")
                                         : "（配电箱" + Quoted(factor.Board) + "）。");
    }
    factors.push_back(std::move(factor));
    return {};
}

// What an option's value means; an empty text when the value is taken.
std::string TakeOptionValue(CalcOptions& calc, const std::string& name, const std::string& value) {
    // Expects a name that IsValueOption accepts. A refused value leaves its field untouched,
    // because each check comes before the assignment.
    if (name == "--voltage") {
        // The voltage is compared and kept as text, so "0.380" is refused although it is the same
        // number.
        if (value != kVoltageThreePhase && value != kVoltageSinglePhase)
            return "选项“--voltage”只能是0.38或0.22，不是" + Quoted(value) + "。";
        calc.Voltage = value;
        return {};
    }
    if (name == "--kt") {
        const std::optional<double> kt = ReadDoubleText(value);
        if (!kt || !LoadCalculation::IsValidKt(*kt))
            return "选项“--kt”应是0到1之间的数，不是" + Quoted(value) + "。";
        calc.Kt = *kt;
        return {};
    }
    if (name == "--kp" || name == "--kq")
        return TakeBoardFactor(name == "--kp" ? calc.Kp : calc.Kq, name, value);
    if (name == "--cos-target") {
        const std::optional<double> cos = ReadDoubleText(value);
        // Zero is refused here but 1 is taken, unlike the factors above, which may be 0.
        if (!cos || !(*cos > 0 && *cos <= 1))
            return "选项“--cos-target”应是大于0、不大于1的功率因数，不是" + Quoted(value) + "。";
        calc.CosTarget = *cos;
        return {};
    }
    if (name == "--cap-step") {
        const std::optional<double> step = ReadDoubleText(value);
        // Only the lower bound is checked; a step of any size above 0 is taken.
        if (!step || !(*step > 0))
            return "选项“--cap-step”应是大于0的电容器每组容量（kvar），不是" + Quoted(value) + "。";
        calc.CapStep = *step;
        return {};
    }
    if (name == "--load-rate") {
        const std::optional<double> rate = ReadDoubleText(value);
        if (!rate || !(*rate > 0 && *rate <= 1))
            return "选项“--load-rate”应是大于0、不大于1的负荷率，不是" + Quoted(value) + "。";
        calc.LoadRate = *rate;
        return {};
    }
    if (name == "--units") {
        // Compared as text too: "01" and "2.0" are refused, which leaves just two cases for the
        // assignment below.
        if (value != "1" && value != "2")
            return "选项“--units”只能是1或2，不是" + Quoted(value) + "。";
        calc.Units = value == "1" ? 1 : 2;
        return {};
    }
    // The last case takes whatever name is left. A new option with a value needs its own branch
    // above this, or its value would be stored as the name of the PDF file.
    std::optional<std::string>* file = name == "--txt"    ? &calc.Txt
                                       : name == "--xlsx" ? &calc.Xlsx
                                       : name == "--csv"  ? &calc.Csv
                                                          : &calc.Pdf;
    if (value.empty())
        return "选项" + Quoted(name) + "缺少文件名。";
    *file = value;
    return {};
}

// Must list the same names that TakeOptionValue handles: one that is missing here is refused as
// unknown before its value is looked at.
bool IsValueOption(const std::string& name) {
    for (const char* known : {"--voltage", "--kt", "--txt", "--xlsx", "--csv", "--pdf", "--kp",
                              "--kq", "--cos-target", "--cap-step", "--load-rate", "--units"})
        if (name == known)
            return true;
    return false;
}

// Options that may be given once per board.
bool IsBoardOption(const std::string& name) {
    // ParseCalc lets these names come again; TakeBoardFactor then refuses a repeated board.
    return name == "--kp" || name == "--kq";
}

// Kept apart from the options with values, since it would otherwise swallow the argument after it,
// often the list itself.
constexpr const char* kTransformerOption = "--transformer";

// Reads the arguments behind "calc" from left to right and stops at the first mistake. The list
// may stand before, between or after the options.
ParsedArguments ParseCalc(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    parsed.What = ParsedArguments::Kind::Calc;
    std::vector<std::string> given;
    bool optionsEnd = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over mistakes that come later but not over earlier ones: "calc --bad -h" is
        // refused for "--bad".
        if (!optionsEnd && (arg == "--help" || arg == "-h")) {
            parsed.What = ParsedArguments::Kind::Help;
            return parsed;
        }
        // Behind "--" a list whose name starts with a dash can be given: "calc -- -a.csv".
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        // A lone "-" counts as a list name. An empty argument does too, but it leaves List empty,
        // so it ends in the message about the missing list unless a real name follows.
        if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!parsed.Calc.List.empty())
                return Usage("只能给出一个设备表，却有" + Quoted(parsed.Calc.List) + "和" +
                             Quoted(arg) + "。");
            parsed.Calc.List = arg;
            continue;
        }
        auto [name, value] = OptionParts(arg);
        if (name == kTransformerOption) {
            if (value)
                return Usage("选项“--transformer”不带值。");
            if (parsed.Calc.Transformer)
                return Usage("选项“--transformer”给出了两次。");
            parsed.Calc.Transformer = true;
            continue;
        }
        if (!IsValueOption(name))
            return Usage("未知的选项" + Quoted(name) + "。");
        // The repetition is looked for before the value is read, so "--kt 1 --kt" is reported as
        // given twice, not as lacking a value.
        for (const std::string& earlier : given)
            if (earlier == name && !IsBoardOption(name))
                return Usage("选项" + Quoted(name) + "给出了两次。");
        given.push_back(name);
        if (!value) {
            if (i + 1 >= args.size())
                return Usage("选项" + Quoted(name) + "后缺少值。");
            // The next argument is taken whatever it looks like: "--txt --csv" names a file
            // "--csv". Moving i on keeps the loop from reading it again as an option.
            value = args[++i];
        }
        if (std::string problem = TakeOptionValue(parsed.Calc, name, *value); !problem.empty())
            return Usage(problem);
    }
    if (parsed.Calc.List.empty())
        return Usage("缺少设备表：zelk calc 设备表.csv [选项]。");
    // Tested only after the loop, because "--load-rate 0.8" may come before "--transformer". When
    // both dependent options are given without it, the message names the first one.
    if (!parsed.Calc.Transformer && (parsed.Calc.LoadRate || parsed.Calc.Units))
        return Usage(std::string("选项") +
                     Quoted(parsed.Calc.LoadRate ? "--load-rate" : "--units") +
                     "只与“--transformer”一起使用。");
    return parsed;
}

// Qt's own options, which it takes with one dash or two: the value of one that `TakesValue` is
// the next argument, or for `TakesEquals` also the text after "=" ("-style=fusion").
struct QtOption {
    const char* Name;
    bool TakesValue;
    bool TakesEquals;
};
// Names stand without dashes, as QtOptionOf strips them before it compares.
constexpr QtOption kQtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"geometry", true, false},
    {"qwindowicon", true, false},
    {"icon", true, false},
    {"qwindowtitle", true, false},
    {"title", true, false},
    {"session", true, false},
    {"display", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"qmljsdebugger", false, true},
    {"reverse", false, false},
    {"widgetcount", false, false},
    {"nograb", false, false},
    {"dograb", false, false},
    {"sync", false, false},
    {"testability", false, false},
};

// Finds the Qt option an argument names, or nullptr. The argument must start with a dash: one
// character is cut off in any case.
const QtOption* QtOptionOf(const std::string& arg) {
    const std::string name = arg.substr(arg.rfind("--", 0) == 0 ? 2 : 1);
    const std::size_t equals = name.find('=');
    for (const QtOption& option : kQtOptions) {
        // When there is no sign, substr up to npos is the whole name. "-style=fusion" matches
        // "style", but "-platform=x" matches nothing, since that option takes its value only as
        // the next argument.
        if (name.substr(0, equals) == option.Name &&
            (equals == std::string::npos || option.TakesEquals))
            return &option;
    }
    return nullptr;
}

// The arguments of a start of the windows: Qt's options with their values, and others with one
// dash, which Qt passes over. An option with two dashes that neither Qt nor the program knows is
// a mistyped one (--versoin): refused, so that the windows do not start instead.
ParsedArguments WindowsArguments(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] != '-')
            continue;
        const QtOption* option = QtOptionOf(arg);
        // So "--platform=x" is refused here, while "-platform=x" with one dash goes through.
        if (option == nullptr && arg.rfind("--", 0) == 0)
            return Usage("未知的选项" + Quoted(arg) + "。");
        // Steps over the value, so that one starting with two dashes is not refused as an option.
        // "-style=fusion" brings its value along and skips nothing. If the value is missing at the
        // end, the loop simply ends.
        if (option != nullptr && option->TakesValue && arg.find('=') == std::string::npos)
            ++i;
    }
    return {};
}

// RunCalc calls this only after Calculate has succeeded, so a refused list prints no totals.
void PrintTotals(const LoadCalculation& calc, std::ostream& out) {
    const ReportTotals totals = calc.Totals();
    out << "设备组数: " << calc.Groups.size() << "\n"
        << "额定电压Ue: " << calc.Ue << " kV (" << (calc.PhaseMode == 0 ? "三相" : "单相") << ")\n"
        << "同时系数Kt: " << ShowDouble(calc.Kt) << "\n"
        << "设备容量Ps: " << FormatFixed2(totals.Capacity) << " kW\n"
        << "有功计算负荷Pjs: " << FormatFixed2(totals.P) << " kW\n"
        << "无功计算负荷Qjs: " << FormatFixed2(totals.Q) << " kvar\n"
        << "视在计算负荷Sjs: " << FormatFixed2(totals.S) << " kVA\n"
        << "计算电流Ijs: " << FormatFixed2(totals.I) << " A\n";
}

namespace fs = std::filesystem;

// Where a name leads: its symbolic links followed, also one to a file that does not exist yet,
// and its folders resolved.
fs::path ResolvedPath(const std::string& name) {
    std::error_code ec;
    fs::path path = fs::absolute(FilePath(name), ec);
    // Links are followed by hand because weakly_canonical treats a link to a file that does not
    // exist as a missing name and leaves it unresolved. The limit ends the loop when links lead
    // round in a circle.
    for (int hop = 0; hop < 40 && fs::is_symlink(path, ec); ++hop) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        // A relative target counts from the folder of the link, not from the working folder:
        // /a/link to "b.txt" leads to /a/b.txt.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    // weakly_canonical resolves the part of the path that exists and keeps the rest, so an output
    // that is still to be created can be compared too. On an error the path found so far serves.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path : resolved).lexically_normal();
}

// Whether two names lead to one file: the same file where both exist (a hard or a symbolic link
// to it included), the same place where neither does yet.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool aExists = fs::exists(FilePath(a), ec);
    const bool bExists = fs::exists(FilePath(b), ec);
    if (aExists && bExists) {
        // equivalent needs existing files, hence the test before it. If it fails, the two count as
        // different.
        const bool same = fs::equivalent(FilePath(a), FilePath(b), ec);
        return !ec && same;
    }
    // If just one of them exists they differ. If neither does, "out.txt" and "./out.txt" come out
    // as the same place.
    return aExists == bExists && ResolvedPath(a) == ResolvedPath(b);
}

// Why the files of the arguments cannot all be written: an output that is the list, which it
// would replace, or two outputs that are one file, of which only the last would be left. Empty
// when every output is a file of its own.
std::string SameFileProblem(const CalcOptions& options) {
    struct NamedFile {
        const char* Option;  // nullptr for the list
        std::string Path;
    };
    // The list must stay first: in the pairs below only the earlier file can then be the list, and
    // files[j].Option is not nullptr when the message quotes it.
    std::vector<NamedFile> files = {{nullptr, options.List}};
    const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
        {"--txt", &options.Txt},
        {"--xlsx", &options.Xlsx},
        {"--csv", &options.Csv},
        {"--pdf", &options.Pdf}};
    // Outputs that were not asked for are left out, so they cannot clash.
    for (const auto& [option, path] : outputs)
        if (*path)
            files.push_back({option, **path});
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Starting at i + 1 compares each pair once and no file with itself; the list and four
        // outputs make ten pairs.
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (!SameFile(files[i].Path, files[j].Path))
                continue;
            const std::string second =
                std::string("选项") + Quoted(files[j].Option) + "的文件" + Quoted(files[j].Path);
            if (files[i].Option == nullptr)
                return second + "就是设备表" + Quoted(files[i].Path) +
                       "，写出它会覆盖设备表。请另选一个文件名。";
            return std::string("选项") + Quoted(files[i].Option) + "的文件" +
                   Quoted(files[i].Path) + "和" + second +
                   "是同一个文件，只能留下其中一个。请为每个输出另选文件名。";
        }
    }
    return {};
}

ListFault WriteTextReport(const std::string& path, const LoadCalculation& calc) {
    // The report is built whole in memory first, so one that cannot be made is refused before the
    // file is touched.
    const TextReportBytes report = TextReport(calc);
    if (report.Fault) {
        ListFault fault;
        fault.What = ListFault::Kind::Unwritable;
        fault.Message = report.Fault.Message;
        return fault;
    }
    return WriteFault(path, WriteReportFile(FilePath(path), report.Bytes));
}

ListScheduleSettings ScheduleSettingsOf(const CalcOptions& options) {
    ListScheduleSettings settings;
    settings.Voltage = options.Voltage;
    settings.Kt = options.Kt;
    settings.Kp = options.Kp;
    settings.Kq = options.Kq;
    // Either option alone turns compensation on, and the other keeps the default of
    // CompensationSettings. "--cap-step 20" alone changes the step and leaves the target power
    // factor as it was.
    if (options.CosTarget || options.CapStep) {
        CompensationSettings compensation;
        compensation.TargetCosPhi = options.CosTarget.value_or(compensation.TargetCosPhi);
        compensation.CapacitorStep = options.CapStep.value_or(compensation.CapacitorStep);
        settings.Compensation = compensation;
    }
    // The load rate and the number of units are read only here; nothing is lost by that, since
    // ParseCalc refuses them without "--transformer".
    if (options.Transformer) {
        TransformerSettings transformer;
        transformer.LoadRateLimit = options.LoadRate.value_or(transformer.LoadRateLimit);
        transformer.Units = options.Units.value_or(transformer.Units);
        settings.Transformer = transformer;
    }
    return settings;
}

void PrintFigures(const std::vector<ScheduleFigure>& figures, std::ostream& out) {
    for (const ScheduleFigure& f : figures) {
        out << "  " << f.Label << ": " << f.Value;
        if (!f.Unit.empty())
            out << " " << f.Unit;
        out << "\n";
    }
}

// Prints what RunSchedule has calculated. The voltage is shown once, from the first board, so the
// schedule must hold at least one.
void PrintSchedule(const LoadSchedule& schedule, const ScheduleResults& results,
                   std::ostream& out) {
    out << "额定电压Ue: " << schedule.Boards.front().Ue << " kV ("
        << (schedule.Boards.front().PhaseMode == 0 ? "三相" : "单相") << ")\n";
    // b indexes the boards and their results alike, so both must keep the same order; only the
    // order of printing is changed.
    for (const std::size_t b : BoardsInReportOrder(schedule)) {
        const Board& board = schedule.Boards[b];
        const BoardResults& r = results.Boards[b];
        out << "配电箱: " << board.Name << "\n"
            << "  设备组数: " << board.Groups.size() << "\n";
        PrintFigures(BoardTotalFigures(r), out);
        // No figures means that the board has no compensation to show, and the heading is dropped
        // with them. The transformer below is handled the same way.
        if (const auto figures = CompensationFigures(board, r); !figures.empty()) {
            out << "无功补偿:\n";
            PrintFigures(figures, out);
        }
        if (const auto figures = TransformerFigures(board, r); !figures.empty()) {
            out << "变压器:\n";
            PrintFigures(figures, out);
        }
    }
    for (const std::string& note : results.Notes)
        out << "注: " << note << "\n";
}

ListFault WriteScheduleReport(const std::string& path, const LoadSchedule& schedule,
                              const ScheduleResults& results) {
    const TextReportBytes report = ScheduleReport(schedule, results);
    if (report.Fault) {
        ListFault fault;
        fault.What = ListFault::Kind::Unwritable;
        fault.Message = report.Fault.Message;
        return fault;
    }
    return WriteFault(path, WriteReportFile(path, report.Bytes));
}

// The rows with their results as the groups of one calculation, in the list's order.
void CollectRows(const ListSchedule& list, LoadCalculation& calc) {
    // Places holds the board and group of each row, so walking it undoes the sorting by board:
    // rows of boards A, B, A come out as A, B, A, not A, A, B. The groups are copied and the
    // schedule stays whole for the outputs that follow.
    for (const RowPlace& place : list.Places)
        calc.AddGroup(std::make_unique<EquipmentGroup>(
            list.Schedule.Boards[place.Board].Groups[place.Group]));
    // The count is a field of its own and has to agree with the groups just added.
    calc.GroupCount = static_cast<int>(calc.Groups.size());
}

// Writes what is asked for: the user's message first; a failed file step then goes to the log
// (what, the file, the step and its errno).
class OutputReporter {
public:
    // Starts from the status reached so far, so that a failure on standard output is not lost.
    OutputReporter(std::ostream& err, int status) : err_(err), status_(status) {}

    void operator()(const char* logged, const std::string& path, const ListFault& fault) {
        if (!fault)
            return;
        err_ << "zelk: " << fault.Message << "\n";
        if (fault.Step != FileStep::None)
            LogWriteFailure(logged, path, fault);
        // The status only ever moves to failure here; a later output that succeeds does not reset
        // it.
        status_ = kExitFileFailed;
    }
    int Status() const { return status_; }

private:
    std::ostream& err_;
    int status_;
};

int RunSchedule(const CalcOptions& options, const EquipmentList& list, std::ostream& out,
                std::ostream& err, const SchedulePdfWriter& writePdf) {
    // Settings that do not fit the rows count as wrong arguments and end with kExitUsage; a fault
    // in the calculation below ends with kExitFileFailed. In both cases nothing has been printed
    // or written yet.
    ListSchedule made = ScheduleOfRows(list.Rows, ScheduleSettingsOf(options));
    if (!made.Problem.empty()) {
        err << "zelk: " << made.Problem << "\n";
        return kExitUsage;
    }
    const ScheduleResults results = CalculateSchedule(made.Schedule);
    if (results.Fault) {
        err << "zelk: " << QuotedFileName(options.List) << ": " << results.Fault.Message << "\n";
        return kExitFileFailed;
    }
    int status = kExitOk;
    // Cleared so that a failed flush is not explained by an error left over from an earlier call.
    // If the stream fails without setting errno, EIO stands in.
    errno = 0;
    PrintSchedule(made.Schedule, results, out);
    // The totals may wait in the stream's buffer, so only the flush shows whether they went out.
    // The files are still written when it fails.
    if (!out.flush()) {
        // Standard output is a file or pipe that took nothing more (a full disk, a closed pipe).
        const int error = errno != 0 ? errno : EIO;
        err << "zelk: 无法把总计写到标准输出：" << FileErrorText(error) << "。\n";
        status = kExitFileFailed;
    }
    OutputReporter report(err, status);
    if (options.Txt)
        report("text report", *options.Txt,
               WriteScheduleReport(*options.Txt, made.Schedule, results));
    if (options.Csv) {
        // The CSV has one line per row of the list, not blocks per board, so the schedule is
        // turned back into a plain calculation for it.
        LoadCalculation rows;
        rows.Ue = options.Voltage;
        rows.PhaseFromVoltage(options.Voltage);
        rows.Kt = options.Kt;
        CollectRows(made, rows);
        report("equipment list", *options.Csv, WriteEquipmentList(*options.Csv, rows));
    }
    if (options.Xlsx)
        report("load table", *options.Xlsx,
               WriteScheduleXlsx(*options.Xlsx, made.Schedule, results));
    if (options.Pdf) {  // the last: its writer may end the program when Qt cannot start
        ListFault fault;
        // A missing writer is reported like any failed output instead of being called.
        if (writePdf) {
            fault = writePdf(made.Schedule, results, *options.Pdf);
        } else {
            fault.What = ListFault::Kind::Unwritable;
            fault.Message = "无法写入文件" + QuotedFileName(*options.Pdf) + "：打印报表无法绘制。";
        }
        report("PDF report", *options.Pdf, fault);
    }
    return report.Status();
}

}  // namespace

// The load rate and the units need no mention, as they come only with the transformer. Voltage and
// Kt serve both kinds of calculation and do not ask for a schedule.
bool CalcOptions::AsksForSchedule() const {
    return !Kp.empty() || !Kq.empty() || CosTarget || CapStep || Transformer;
}

// The first argument alone decides the kind, and the program's own name must not be among args.
// "--version" counts only in first place: "-style fusion --version" is refused as an unknown
// option.
ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    if (args.empty())
        return {};
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
        ParsedArguments parsed;
        parsed.What = ParsedArguments::Kind::Help;
        return parsed;
    }
    if (first == "--version") {
        ParsedArguments parsed;
        parsed.What = ParsedArguments::Kind::Version;
        return parsed;
    }
    if (first == "calc")
        return ParseCalc(args);
    // Qt's own options (-platform, -style, …) go to the windows.
    if (first[0] == '-')
        return WindowsArguments(args);
    // An empty first argument ends here too, since first[0] is then the null character and not a
    // dash.
    return Usage("未知的命令" + Quoted(first) + "。");
}

// The defaults and exit statuses are written out by hand and must be changed along with the code;
// only the row limit is taken from its constant.
std::string HelpText() {
    // Chinese characters take two columns in a terminal: the descriptions line up as shown.
    return "用法：\n"
           "  zelk                        启动负荷计算\n"
           "  zelk calc 设备表.csv [选项] 不开窗口计算设备表：显示总计，写出所选的文件\n"
           "  zelk --help                 显示本帮助\n"
           "  zelk --version              显示版本\n"
           "\n"
           "calc 的选项：\n"
           "  --voltage 0.38|0.22  额定电压Ue（kV）：0.38 三相（默认），0.22 单相\n"
           "  --kt K               同时系数Kt，0到1之间（默认 1）\n"
           "  --txt 文件.txt       文本计算书（GBK），与“输出计算文件”相同\n"
           "  --xlsx 文件.xlsx     负荷计算表（Excel），总计为公式\n"
           "  --csv 文件.csv       各组设备及计算结果（CSV，UTF-8）\n"
           "  --pdf 文件.pdf       打印报表（PDF）\n"
           "\n"
           "负荷计算书（配电箱、补偿与变压器）的选项：\n"
           "  --kp K               有功同时系数KΣp（变电所低压母线；配电箱=K 为该配电箱）\n"
           "  --kq K               无功同时系数KΣq（同上；未给出时取Kt）\n"
           "  --cos-target C       在低压母线补偿到目标功率因数（默认 0.92）\n"
           "  --cap-step Q         电容器每组容量kvar，补偿容量按整组取（默认 10）\n"
           "  --transformer        计入变压器损耗，选择变压器容量\n"
           "  --load-rate B        变压器负荷率上限（默认 0.85）\n"
           "  --units 1|2          变压器台数（默认 1）\n"
           "\n"
           "设备表：CSV 或文本文件（UTF-8、UTF-16 或 GBK，逗号、分号或制表符分隔，\n"
           "首行可为 sep=;），第一行为列名，至少有设备容量Ps(kW)、需用系数Kx、功率因数cosφ\n"
           "三列（也可写 Ps、Kx、cosφ；或以台数和单台功率两列代替设备容量，\n"
           "Ps = 台数 × 单台功率），可另有设备名称、配电箱两列，每行一组设备，最多 " +
           ShowInteger(kMaxGroupCount) +
           " 行。\n"
           "有配电箱列时，每个配电箱的设备组成一个配电箱，各配电箱接到变电所低压母线。\n"
           "填了配电箱列或给出上面任一负荷计算书的选项时，显示并写出负荷计算书：各配电箱\n"
           "的合计，母线的合计、补偿与变压器；--txt 写负荷计算书，--xlsx 写按配电箱分块的\n"
           "负荷计算表，--pdf 写打印的负荷计算书。\n"
           "\n"
           "退出状态：0 成功；1 文件无法读取或写入，或总计无法写到标准输出；\n"
           "2 参数错误，或输出文件就是设备表或另一个输出文件。\n";
}

std::string VersionText() {
    return std::string("zelk (负荷计算) ") + ZELK_VERSION + "\n";
}

int RunCalc(const CalcOptions& options, std::ostream& out, std::ostream& err,
            const PdfWriter& writePdf, const SchedulePdfWriter& writeSchedulePdf) {
    if (const std::string problem = SameFileProblem(options); !problem.empty()) {
        err << "zelk: " << problem << "\n";
        return kExitUsage;
    }
    const EquipmentList list = ReadEquipmentList(FilePath(options.List));
    if (list.Fault) {
        err << "zelk: " << list.Fault.Message << "\n";
        // The user's message goes to err, the technical line to std::cerr. A list refused for its
        // content has no failed step and is not logged.
        if (list.Fault.Step != FileStep::None)
            std::cerr << "zelk: equipment list " << options.List
                      << " not read: " << list.Fault.Reason() << '\n';
        return kExitFileFailed;
    }
    // A notice is no fault: the calculation goes on and the status stays as it is.
    if (!list.Notice.empty())
        err << "zelk: " << list.Notice << "\n";
    // A list that names boards is enough to get a schedule, even with no option for one.
    if (options.AsksForSchedule() || RowsNameBoards(list.Rows))
        return RunSchedule(options, list, out, err, writeSchedulePdf);
    LoadCalculation calc;
    calc.Ue = options.Voltage;
    calc.Kt = options.Kt;
    ReplaceGroups(calc, list.Rows);
    // A calculation that is refused returns before any output, so existing files stay as they
    // were.
    if (const CalculationFault fault = calc.Calculate()) {
        err << "zelk: " << QuotedFileName(options.List) << ": " << CalculationFaultText(calc, fault)
            << "\n";
        return kExitFileFailed;
    }

    int status = kExitOk;
    errno = 0;
    PrintTotals(calc, out);
    if (!out.flush()) {
        // Standard output is a file or pipe that took nothing more (a full disk, a closed pipe).
        const int error = errno != 0 ? errno : EIO;
        err << "zelk: 无法把总计写到标准输出：" << FileErrorText(error) << "。\n";
        status = kExitFileFailed;
    }
    // The user's message first; a failed file step then goes to the log (what, the file, the
    // step and its errno).
    const auto report = [&](const char* logged, const std::string& path, const ListFault& fault) {
        if (!fault)
            return;
        err << "zelk: " << fault.Message << "\n";
        if (fault.Step != FileStep::None)
            LogWriteFailure(logged, path, fault);
        status = kExitFileFailed;
    };
    if (options.Txt)
        report("text report", *options.Txt, WriteTextReport(*options.Txt, calc));
    if (options.Csv)
        report("equipment list", *options.Csv, WriteEquipmentList(FilePath(*options.Csv), calc));
    if (options.Xlsx)
        report("load table", *options.Xlsx, WriteLoadTableXlsx(FilePath(*options.Xlsx), calc));
    if (options.Pdf)  // the last: its writer may end the program when Qt cannot start
        report("PDF report", *options.Pdf, writePdf(calc, *options.Pdf));
    return status;
}

// Returns the exit status, or nullopt when the caller is to start the windows.
std::optional<int> RunArguments(const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& err, const PdfWriter& writePdf,
                                const SchedulePdfWriter& writeSchedulePdf) {
    const ParsedArguments parsed = ParseArguments(args);
    switch (parsed.What) {
        case ParsedArguments::Kind::Windows:
            return std::nullopt;
        case ParsedArguments::Kind::Help:
            // Help and version were asked for and go to out with success; a usage message goes to
            // err, so it does not mix with redirected output.
            out << HelpText();
            return kExitOk;
        case ParsedArguments::Kind::Version:
            out << VersionText();
            return kExitOk;
        case ParsedArguments::Kind::Usage:
            err << "zelk: " << parsed.Message << "\n用法见“zelk --help”。\n";
            return kExitUsage;
        case ParsedArguments::Kind::Calc:
            // Only a calculation leaves the switch this way; the other kinds have returned.
            break;
    }
    return RunCalc(parsed.Calc, out, err, writePdf, writeSchedulePdf);
}

}  // namespace zelk
