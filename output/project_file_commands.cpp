/*
 * Carries boards between the user's parameter file and project files, with the dialogs and
 * messages around that. Saving asks for a path and writes a schedule there; a calculation is first
 * made into a board, to which AddStoredSubBoards adds the boards its groups name. Opening reads
 * the chosen file and then adds its boards to the parameter file, asking about names already
 * there. A fault that stops a command is logged and shown here, so callers see only false or an
 * empty list, which also stand for a cancelled file dialog.
 */
#include "output/project_file_commands.h"

#include <filesystem>

#include <QString>
#include <QStringList>

#include "platform/file_choice.h"
#include "platform/message_box.h"
#include "storage/board_sets.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "storage/project_file.h"

namespace zelk {
namespace {

constexpr FileChoice kSaveChoice{"另存为工程文件", "工程文件 (*.oxd);;所有文件 (*)", "工程.oxd",
                                 kProjectFileSuffix};
constexpr FileChoice kOpenChoice{"打开工程文件", "工程文件 (*.oxd);;所有文件 (*)"};

void Warn(QWidget* owner, const std::string& message) {
    ShowMessage(owner, QString::fromStdString(message), MessageButtons::Ok, MessageIcon::Warning);
}

QString NameList(const std::vector<std::string>& names) {
    QStringList quoted;
    for (const std::string& name : names)
        quoted << QStringLiteral("“%1”").arg(QString::fromStdString(name));
    return quoted.join(QStringLiteral("、"));
}

// `topName` must be the name of a board in `schedule`. A fault has been logged and shown by the
// time false is returned, so callers add no message of their own.
bool WriteChosen(QWidget* owner, const std::filesystem::path& file, const LoadSchedule& schedule,
                 const std::string& topName) {
    if (const ParameterSetFault fault = WriteProjectFile(file, schedule, topName)) {
        LogParameterSetFault(fault);
        Warn(owner, fault.Message);
        return false;
    }
    return true;
}

// The boards under the calculation's groups, as the user's data file holds them.
void AddStoredSubBoards(const LoadCalculation& calc, LoadSchedule& schedule,
                        std::vector<std::string>& notes) {
    COxlinDpData tree;
    // A parameter file that cannot be read does not stop the save: the fault becomes a note, and
    // the project is written with the calculation's board alone.
    if (const ParameterSetFault fault = ReadParameterFile(ParameterFilePath(), tree)) {
        notes.push_back(fault.Message);
        return;
    }
    for (const auto& group : calc.Groups) {
        // Skips groups that take no board and boards already gathered, so two groups fed from the
        // same board cause one read.
        if (group->Source.empty() || schedule.Find(group->Source) != nullptr)
            continue;
        const SetKey key = SetKeyOfName(group->Source);
        // A name that gives no valid key is not looked up; the empty result stands in, and
        // key.Fault leads to the same note as a failed read. One missing board does not keep the
        // others out.
        const BoardsRead read = key.Fault ? BoardsRead{} : ReadBoards(tree, key.Key);
        if (key.Fault || read.Fault) {
            notes.push_back("下级配电箱“" + group->Source + "”不在参数文件中，没有写入工程文件。");
            continue;
        }
        // A read brings the boards under the named one too, and these may overlap with earlier
        // reads. If boards 甲 and 乙 both have 丙 under them, 丙 comes in with 甲 and is passed over
        // with 乙.
        for (const Board& board : read.Schedule.Boards) {
            if (schedule.Find(board.Name) == nullptr)
                schedule.Boards.push_back(board);
        }
    }
}

}  // namespace

bool SaveProjectFile(QWidget* owner, const LoadSchedule& schedule, const std::string& topName) {
    const QString path = ChooseFileToSave(owner, kSaveChoice);
    if (path.isEmpty())
        return false;
    return WriteChosen(owner, ToFilePath(path), schedule, topName);
}

bool SaveCalculationAsProject(QWidget* owner, const LoadCalculation& calc) {
    const QString path = ChooseFileToSave(owner, kSaveChoice);
    if (path.isEmpty())
        return false;
    const std::filesystem::path file = ToFilePath(path);
    // The file name without its suffix names the board: "工程.oxd" gives "工程". The same name goes to
    // WriteChosen as the top board, so the two must stay equal.
    const std::string name = file.stem().string();
    LoadSchedule schedule{{BoardOfCalculation(calc, name)}};
    std::vector<std::string> notes;
    AddStoredSubBoards(calc, schedule, notes);
    if (!WriteChosen(owner, file, schedule, name))
        return false;
    // Notes wait until the file is written, since their text says that it was; if writing failed,
    // only the fault is shown.
    if (!notes.empty()) {
        std::string text = "工程文件已写出，配电箱为“" + name + "”。";
        for (const std::string& note : notes)
            text += "\n" + note;
        ShowMessage(owner, QString::fromStdString(text), MessageButtons::Ok,
                    MessageIcon::Information);
    }
    return true;
}

std::vector<std::string> OpenProjectFile(QWidget* owner, ProjectFile* opened) {
    const QString path = ChooseFileToOpen(owner, kOpenChoice);
    if (path.isEmpty())
        return {};
    const ProjectFile project = ReadProjectFile(ToFilePath(path));
    if (project.Fault) {
        LogParameterSetFault(project.Fault);
        Warn(owner, project.Fault.Message);
        return {};
    }
    // The callback decides on one name at a time. Only a Yes replaces the stored set; any other
    // answer keeps it.
    const ProjectAdded added =
        AddProjectBoards(ParameterFilePath(), project, [owner](const std::string& name) {
            const QString question =
                QStringLiteral("参数文件中已有名为“%1”的参数。要用工程文件中的配电箱替换它吗？")
                    .arg(QString::fromStdString(name));
            return ShowMessage(owner, question, MessageButtons::YesNo, MessageIcon::Question) ==
                   kIdYes;
        });
    if (added.Fault) {
        LogParameterSetFault(added.Fault);
        Warn(owner, added.Fault.Message);
        return {};
    }
    // Set only after the boards were added, so a cancelled or failed call leaves the caller's
    // object as it was.
    if (opened != nullptr)
        *opened = project;
    QStringList told;
    if (!added.Added.empty())
        told << QStringLiteral("已读入配电箱%1。").arg(NameList(added.Added));
    if (!added.Replaced.empty())
        told << QStringLiteral("已替换配电箱%1。").arg(NameList(added.Replaced));
    if (!added.Kept.empty())
        told << QStringLiteral("保留了原有的%1。").arg(NameList(added.Kept));
    ShowMessage(owner, told.join(QLatin1Char('\n')), MessageButtons::Ok, MessageIcon::Information);
    // Boards kept as they were are named in the message but not returned: with 甲 added, 乙 replaced
    // and 丙 kept, the result is 甲, 乙.
    std::vector<std::string> names = added.Added;
    names.insert(names.end(), added.Replaced.begin(), added.Replaced.end());
    return names;
}

}  // namespace zelk
