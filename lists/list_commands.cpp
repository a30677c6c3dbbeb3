/*
 * Runs the import and export commands of the load calculation, from choosing a file to telling the
 * user of a fault. Each command has two halves: one asks for a path and passes it to the other,
 * which does the work and can also be called with a path already known. An import changes the
 * form's calculation only after the list was read without fault and the user agreed; an export
 * only reads the calculation.
 */
#include "lists/list_commands.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "calc/load_calc_form.h"
#include "lists/equipment_list.h"
#include "lists/load_table_xlsx.h"
#include "platform/file_choice.h"
#include "platform/message_box.h"

namespace zelk {
namespace {

constexpr FileChoice kImportChoice{"导入设备表", "设备表 (*.csv *.txt);;所有文件 (*)"};
constexpr FileChoice kExportChoice{"导出Excel表格", "Excel 工作簿(*.xlsx)", "负荷计算表.xlsx",
                                   "xlsx"};

// A fault of a file step also goes to the log with its error code; the user sees the message.
void LogFileFault(const char* what, const QString& path, const ListFault& fault) {
    if (fault.Step != FileStep::None)
        std::cerr << "zelk: " << what << " " << path.toStdString() << ": " << fault.Reason()
                  << '\n';
}

// The main dialog calculates one board: a list whose rows name boards is taken as one.
QString BoardsNotice(const EquipmentList& list) {
    // The set counts distinct names, and rows without a board are left out: boards A, A and an
    // empty one give 1, so no notice.
    std::set<std::string> boards;
    for (const EquipmentRow& row : list.Rows)
        if (!row.Board.empty())
            boards.insert(row.Board);
    if (boards.size() < 2)
        return {};
    return QStringLiteral(
               "设备表中的设备分属%1个配电箱；主对话框把它们作为一个配电箱的设备一起计算。")
        .arg(boards.size());
}

}  // namespace

bool ImportEquipmentList(LoadCalcForm& form, QWidget* owner) {
    const QString path = ChooseFileToOpen(owner, kImportChoice);
    // A cancelled choice gives an empty path and returns false, just as a faulty list or a
    // declined question does.
    return !path.isEmpty() && ImportEquipmentListFile(form, path, owner);
}

bool ImportEquipmentListFile(LoadCalcForm& form, const QString& path, QWidget* owner) {
    const EquipmentList list = ReadEquipmentList(ToFilePath(path));
    // Rows is empty on a fault, and ReplaceGroups must not get an empty list, so the import ends
    // here.
    if (list.Fault) {
        LogFileFault("equipment list", path, list.Fault);
        ShowMessage(owner, QString::fromStdString(list.Fault.Message), MessageButtons::Ok,
                    MessageIcon::Warning);
        return false;
    }
    QString question = QStringLiteral("导入的%1组设备将替换现有的%2组设备，是否继续?")
                           .arg(list.Rows.size())
                           .arg(form.Calculation().Groups.size());
    // What the user must know of the list is told once, before the groups are replaced.
    if (const QString boards = BoardsNotice(list); !boards.isEmpty())
        question = boards + QStringLiteral("\n\n") + question;
    // Each notice is put in front, so the user reads the list's notice, then the boards, and the
    // question last.
    if (!list.Notice.empty())
        question = QString::fromStdString(list.Notice) + QStringLiteral("\n\n") + question;
    if (ShowMessage(owner, question, MessageButtons::YesNo, MessageIcon::Question) != kIdYes)
        return false;
    ReplaceGroups(form.Calculation(), list.Rows);
    // The form is refreshed after the replacement; earlier it would have only the old groups to
    // show.
    form.ShowFields();
    form.ShowFirstGroup();
    return true;
}

void ExportLoadTable(const LoadCalculation& calc, QWidget* owner) {
    const QString path = ChooseFileToSave(owner, kExportChoice);
    // The result can be dropped because ExportLoadTableFile has already shown any fault.
    if (!path.isEmpty())
        ExportLoadTableFile(calc, path, owner);
}

bool ExportLoadTableFile(const LoadCalculation& calc, const QString& path, QWidget* owner) {
    const ListFault fault = WriteLoadTableXlsx(ToFilePath(path), calc);
    if (fault) {
        LogFileFault("load table", path, fault);
        ShowMessage(owner, QString::fromStdString(fault.Message), MessageButtons::Ok,
                    MessageIcon::Warning);
    }
    return !fault;
}

}  // namespace zelk
