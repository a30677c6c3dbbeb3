// The command line: `zelk calc LIST.csv [options]` calculates an equipment list and writes its
// reports without a window; `zelk --help` and `zelk --version`. Anything else starts the windows,
// but for an option with two dashes that neither the program nor Qt knows.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calc/load_calculation.h"
#include "calc/load_schedule.h"
#include "lists/list_fault.h"
#include "lists/list_schedule.h"

namespace zelk {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailed = 1;  // a file could not be read or written
inline constexpr int kExitUsage = 2;       // the arguments are wrong

struct CalcOptions {
    std::string List;
    std::string Voltage = kVoltageThreePhase;
    double Kt = 1.0;
    std::optional<std::string> Txt;
    std::optional<std::string> Xlsx;
    std::optional<std::string> Csv;
    std::optional<std::string> Pdf;
    // The load schedule's options: factors of the main board (or of a board named "BOARD=K"),
    // compensation and the transformer at the main board.
    std::vector<BoardFactor> Kp;
    std::vector<BoardFactor> Kq;
    std::optional<double> CosTarget;
    std::optional<double> CapStep;
    bool Transformer = false;
    std::optional<double> LoadRate;
    std::optional<int> Units;

    // Whether any of the schedule's options is given.
    bool AsksForSchedule() const;
};

struct ParsedArguments {
    enum class Kind {
        Windows,  // not ours: the program starts its windows with these arguments
        Help,
        Version,
        Calc,
        Usage,  // wrong arguments; Message says what is wrong
    };
    Kind What = Kind::Windows;
    CalcOptions Calc;
    std::string Message;
};

// `args` without the program's name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

// Writes the printed report of `calc` as a PDF file under the very bytes of `path`. It needs the
// drawing of the windows' layer, so the caller brings it.
using PdfWriter = std::function<ListFault(const LoadCalculation& calc, const std::string& path)>;
// The same for the printed load schedule of a calculated schedule.
using SchedulePdfWriter = std::function<ListFault(
    const LoadSchedule& schedule, const ScheduleResults& results, const std::string& path)>;

// Reads the list, calculates, prints the totals to `out` and writes the files asked for. A list
// whose 配电箱 column names a board, or any of the schedule's options, makes a load schedule
// (lists/list_schedule.h): `out` then gets each board's figures, the compensation and the
// transformer, the text report and the spreadsheet are the schedule's, and the PDF is written by
// `writeSchedulePdf`. Every failure goes to `err` in Chinese, naming its file and its cause, and
// after that a failed file step with its errno to the log (standard error); what the list's notice
// tells goes to `err`. kExitOk, or kExitFileFailed when anything failed, `out` not taking the
// totals included (the other files are still written). kExitUsage, with nothing read or written,
// when an output is the list itself or two outputs are one file (the files compared, not their
// names: a link to the list counts as the list).
int RunCalc(const CalcOptions& options, std::ostream& out, std::ostream& err,
            const PdfWriter& writePdf, const SchedulePdfWriter& writeSchedulePdf = {});

// The whole command line: nullopt when the windows are to start, else the exit status.
std::optional<int> RunArguments(const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& err, const PdfWriter& writePdf,
                                const SchedulePdfWriter& writeSchedulePdf = {});

}  // namespace zelk
