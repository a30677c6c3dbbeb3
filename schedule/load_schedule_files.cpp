// The load schedule window's 文件 menu: parameter sets and project files of the whole tree of
// boards, and the schedule's exports (Excel table, PDF, text). With the main dialog's calculation
// alone (no sub-board, no setting of the main board) each command does what it does for the main
// dialog, and writes the same files.
#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUndoStack>

#include "calc/load_calc_form.h"
#include "lists/list_commands.h"
#include "lists/load_table_xlsx.h"
#include "output/print_job.h"
#include "output/project_file_commands.h"
#include "output/report_commands.h"
#include "output/report_file.h"
#include "output/schedule_drawing.h"
#include "output/schedule_figures.h"
#include "output/schedule_report.h"
#include "platform/command_actions.h"
#include "platform/file_choice.h"
#include "platform/message_box.h"
#include "res/resource_ids.h"
#include "schedule/board_edits.h"
#include "schedule/board_panel.h"
#include "schedule/group_table_model.h"
#include "schedule/group_totals_model.h"
#include "schedule/load_schedule_wnd.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_set_commands.h"
#include "storage/parameter_sets.h"
#include "storage/project_file.h"
#include "storage/read_param_dlg.h"
#include "storage/save_param_dlg.h"

namespace zelk {

using namespace res;

namespace {

constexpr FileChoice kXlsxChoice{"导出Excel表格", "Excel表格 (*.xlsx)", "负荷计算书.xlsx", "xlsx"};
constexpr FileChoice kPdfChoice{"导出PDF文件", "PDF文件 (*.pdf)", "负荷计算书.pdf", "pdf"};
constexpr FileChoice kTextChoice{"另存为", "文本文件(*.txt)", "负荷计算书.txt", "txt"};

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString Quoted(const std::vector<std::string>& names) {
    QStringList quoted;
    for (const std::string& name : names)
        quoted << QStringLiteral("“%1”").arg(Text(name));
    return quoted.join(QStringLiteral("、"));
}

void Warn(QWidget* owner, const QString& message) {
    ShowMessage(owner, message, MessageButtons::Ok, MessageIcon::Warning);
}

// What the schedule's file could not be written for.
QString NotWritten(const QString& path) {
    return QStringLiteral("无法写入文件“%1”，负荷计算书没有保存。")
        .arg(QDir::toNativeSeparators(path));
}

bool HasBoardSettings(const Board& board) {
    return board.Kp || board.Kq || board.Compensation || board.Transformer;
}

}  // namespace

void CLoadScheduleWnd::ConnectFileCommands() {
    commands_->SetHandler(ID_SCHEDULE_READ_PARAMS, [this] { ReadParametersCommand(); });
    commands_->SetHandler(ID_SCHEDULE_SAVE_PARAMS, [this] { SaveParametersCommand(); });
    commands_->SetHandler(ID_FILE_OPEN_PROJECT, [this] { OpenProjectCommand(); });
    commands_->SetHandler(ID_FILE_SAVE_PROJECT_AS, [this] { SaveProjectCommand(); });
    commands_->SetHandler(ID_FILE_EXPORT_XLSX, [this] { ExportXlsxCommand(); });
    commands_->SetHandler(ID_SCHEDULE_EXPORT_PDF, [this] { ExportPdfCommand(); });
    commands_->SetHandler(ID_SCHEDULE_OUTPUT_FILE, [this] { OutputTextCommand(); });
}

bool CLoadScheduleWnd::HasSchedule() const {
    return boards_.Boards.size() > 1 || panel_->HasSettings() ||
           std::ranges::any_of(boards_.Boards, HasBoardSettings);
}

bool CLoadScheduleWnd::MayDiscard() {
    if (!isWindowModified() || !HasSchedule())
        return true;
    return ShowMessage(this,
                       QStringLiteral("负荷计算表中的配电箱和母线设置还没有保存，退出后将丢失。"
                                      "是否退出？"),
                       MessageButtons::YesNo, MessageIcon::Question) == kIdYes;
}

bool CLoadScheduleWnd::TakeSchedule(LoadSchedule& schedule) {
    // A field of the dialog left half-typed holds input too, as the dialog's own save takes it.
    dialog_.ReadFields();
    schedule = Boards();
    Board* shown = schedule.Find(shown_);
    if (shown == nullptr)
        return false;
    if (const std::string problem = panel_->ReadSettings(*shown); !problem.empty()) {
        ShowProblem(problem);
        return false;
    }
    return true;
}

bool CLoadScheduleWnd::ShowSchedule(LoadSchedule schedule, const std::string& top) {
    if (top != kMainBoardName) {
        if (schedule.Find(kMainBoardName) != nullptr) {
            ShowProblem(std::string("下级配电箱“") + kMainBoardName +
                        "”与负荷计算表的总配电箱同名，无法在负荷计算表中显示。");
            return false;
        }
        zelk::RenameBoard(schedule, top, kMainBoardName);
    }
    auto main = std::ranges::find(schedule.Boards, std::string(kMainBoardName), &Board::Name);
    if (main == schedule.Boards.end())
        return false;
    // The main board comes first, as the window keeps it.
    std::rotate(schedule.Boards.begin(), main, main + 1);
    boards_ = std::move(schedule);
    LoadBoard(kMainBoardName);
    FillTree();
    model_->UndoStack()->clear();
    return true;
}

void CLoadScheduleWnd::ResetBoards() {
    boards_.Boards.clear();
    boards_.Boards.push_back(BoardOfCalculation(dialog_.Calculation(), kMainBoardName));
    shown_ = kMainBoardName;
    panel_->ShowSettings(boards_.Boards.front());
    KeepShownSettings();
    model_->SetPlace(shown_);
    model_->UndoStack()->clear();
    FillTree();
    totalsModel_->Refresh();
    CalculateBoard();
}

void CLoadScheduleWnd::Saved() {
    SetChanged(false);
}

bool CLoadScheduleWnd::AgreeToLeaveOut(const LoadSchedule& schedule, const std::string& top) {
    const std::vector<std::string> stored = BoardsStoredWith(schedule, top);
    std::vector<std::string> left;
    for (const Board& b : schedule.Boards) {
        if (std::ranges::find(stored, b.Name) == stored.end())
            left.push_back(b.Name);
    }
    if (left.empty())
        return true;
    const QString question =
        QStringLiteral("配电箱%1的负荷没有被任何设备组取用，不会保存。是否继续？")
            .arg(Quoted(left));
    return ShowMessage(this, question, MessageButtons::YesNo, MessageIcon::Question) == kIdYes;
}

// A set with sub-boards or settings of the main board is read as the schedule's, and the tree
// shows its boards; any other set is read as the main dialog reads it.
void CLoadScheduleWnd::ReadParametersCommand() {
    if (!AskBeforeReplacing("读入计算参数"))
        return;
    CReadParamDlg dialog(this);
    if (dialog.DoModal() != kIdOk || dialog.DataKey.empty())
        return;
    COxlinDpData tree;
    const std::optional<BoardsRead> read = ReadBoardSets(this, dialog.DataKey, tree);
    if (!read)
        return;
    const LoadSchedule& schedule = read->Schedule;
    if (schedule.Boards.size() > 1 || HasBoardSettings(schedule.Boards.front())) {
        if (!ShowSchedule(schedule, schedule.Boards.front().Name))
            return;
        if (!read->Notes.empty()) {
            std::string notes;
            for (const std::string& note : read->Notes)
                notes += (notes.empty() ? "" : "\n") + note;
            Warn(this, Text(notes));
        }
    } else {
        // Read as the dialog reads it: its stored results stand until the next 计算.
        if (!LoadParameterSetFrom(OwnedForm(), tree, dialog.DataKey))
            return;
        ResetBoards();
    }
    Saved();
}

// The main board is stored under the name given, the sub-boards under their own names.
void CLoadScheduleWnd::SaveParametersCommand() {
    if (!HasSchedule()) {
        if (SaveParameters(OwnedForm()))
            Saved();
        return;
    }
    LoadSchedule schedule;
    if (!TakeSchedule(schedule))
        return;
    CSaveParamDlg dialog(this);
    if (dialog.DoModal() != kIdOk)
        return;
    const std::string name = SetNameOfKey(dialog.DataKey);
    if (name != kMainBoardName && schedule.Find(name) != nullptr) {
        ShowProblem("“" + name + "”是一个下级配电箱的名称，请为计算参数另取一个名称。");
        return;
    }
    if (!AgreeToLeaveOut(schedule, kMainBoardName))
        return;
    if (name != kMainBoardName)
        zelk::RenameBoard(schedule, kMainBoardName, name);
    if (SaveBoardSets(this, schedule, name))
        Saved();
}

// The project's boards go among the user's sets, and the window shows them.
void CLoadScheduleWnd::OpenProjectCommand() {
    if (!AskBeforeReplacing("打开工程文件"))
        return;
    ProjectFile opened;
    OpenProjectFile(this, &opened);
    if (!opened.Tree)
        return;
    const BoardsRead read = ReadProjectSchedule(opened);
    if (read.Fault) {
        Warn(this, Text(read.Fault.Message));
        return;
    }
    if (ShowSchedule(read.Schedule, read.Schedule.Boards.front().Name))
        Saved();
}

// With boards of the window's own the file holds them all, under the main board; otherwise the
// calculation becomes the board named after the file, as the print window writes it.
void CLoadScheduleWnd::SaveProjectCommand() {
    if (!HasSchedule()) {
        if (SaveCalculationAsProject(this, dialog_.Calculation()))
            Saved();
        return;
    }
    LoadSchedule schedule;
    if (!TakeSchedule(schedule) || !AgreeToLeaveOut(schedule, kMainBoardName))
        return;
    if (SaveProjectFile(this, schedule, kMainBoardName))
        Saved();
}

// The boards are calculated before the file is asked for: a fault is told, and no file chosen.
void CLoadScheduleWnd::ExportSchedule(const FileChoice& choice, const ScheduleWriter& write) {
    LoadSchedule schedule;
    if (!TakeSchedule(schedule))
        return;
    const ScheduleResults results = CalculateSchedule(schedule);
    if (results.Fault) {
        ShowProblem(results.Fault.Message);
        return;
    }
    const QString path = ChooseFileToSave(this, choice);
    if (path.isEmpty())
        return;
    if (const QString problem = write(path, schedule, results); !problem.isEmpty())
        Warn(this, problem);
}

void CLoadScheduleWnd::ExportXlsxCommand() {
    if (!HasSchedule()) {
        ExportLoadTable(dialog_.Calculation(), this);
        return;
    }
    ExportSchedule(kXlsxChoice, [](const QString& path, const LoadSchedule& schedule,
                                   const ScheduleResults& results) {
        const ListFault fault = WriteScheduleXlsx(ToFilePath(path), schedule, results);
        return fault ? Text(fault.Message) : QString();
    });
}

// The printed schedule, for one board as for many.
void CLoadScheduleWnd::ExportPdfCommand() {
    ExportSchedule(kPdfChoice, [](const QString& path, const LoadSchedule& schedule,
                                  const ScheduleResults& results) {
        return WriteReportPdf(path, report::ScheduleDrawing(schedule, results)) ? NotWritten(path)
                                                                                : QString();
    });
}

void CLoadScheduleWnd::OutputTextCommand() {
    if (!HasSchedule()) {
        OutputCalcFile(OwnedForm());
        return;
    }
    ExportSchedule(kTextChoice, [](const QString& path, const LoadSchedule& schedule,
                                   const ScheduleResults& results) {
        const TextReportBytes report = ScheduleReport(schedule, results);
        if (report.Fault)
            return Text(report.Fault.Message);
        const std::filesystem::path file = ToFilePath(path);
        if (const FileWriteFault fault = WriteReportFile(file, report.Bytes)) {
            LogWriteFailure("schedule report", file, fault);
            return NotWritten(path);
        }
        return QString();
    });
}

}  // namespace zelk
