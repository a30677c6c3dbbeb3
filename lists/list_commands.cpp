#include "lists/list_commands.h"

#include <filesystem>

#include <QFileDialog>

#include "calc/load_calc_dlg.h"
#include "lists/equipment_list.h"
#include "lists/load_table_xlsx.h"
#include "platform/message_box.h"

namespace zelk {
namespace {

constexpr const char* kImportTitle = "导入设备表";
constexpr const char* kImportFilter = "设备表 (*.csv *.txt);;所有文件 (*)";
constexpr const char* kExportTitle = "导出Excel表格";
constexpr const char* kExportFilter = "Excel 工作簿(*.xlsx)";
constexpr const char* kExportName = "负荷计算表.xlsx";

// Qt's own dialog rather than the desktop's, so that it speaks Chinese with the program's
// translations whatever language the desktop speaks. Empty when the user cancels.
QString ChooseFile(QWidget* owner, const char* title, const char* filter, bool save) {
    QFileDialog dialog(owner, QString::fromUtf8(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(filter));
    if (save) {
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        dialog.selectFile(QString::fromUtf8(kExportName));
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

std::filesystem::path ToFilePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

bool ImportEquipmentList(CLoadCalcDlg& dialog, QWidget* owner) {
    const QString path = ChooseFile(owner, kImportTitle, kImportFilter, false);
    return !path.isEmpty() && ImportEquipmentListFile(dialog, path, owner);
}

bool ImportEquipmentListFile(CLoadCalcDlg& dialog, const QString& path, QWidget* owner) {
    const EquipmentList list = ReadEquipmentList(ToFilePath(path));
    if (list.Fault) {
        ShowMessage(owner, QString::fromStdString(list.Fault.Message), MessageButtons::Ok,
                    MessageIcon::Warning);
        return false;
    }
    const QString question = QStringLiteral("导入的%1组设备将替换现有的%2组设备，是否继续?")
                                 .arg(list.Rows.size())
                                 .arg(dialog.Groups.size());
    if (ShowMessage(owner, question, MessageButtons::YesNo, MessageIcon::Question) != kIdYes)
        return false;
    ReplaceGroups(dialog, list.Rows);
    dialog.UpdateData(false);
    dialog.ShowGroup();
    dialog.UpdateGroupButtons();
    return true;
}

void ExportLoadTable(const CLoadCalcDlg& dialog, QWidget* owner) {
    const QString path = ChooseFile(owner, kExportTitle, kExportFilter, true);
    if (!path.isEmpty())
        ExportLoadTableFile(dialog, path, owner);
}

bool ExportLoadTableFile(const CLoadCalcDlg& dialog, const QString& path, QWidget* owner) {
    const ListFault fault = WriteLoadTableXlsx(ToFilePath(path), dialog);
    if (fault) {
        ShowMessage(owner, QString::fromStdString(fault.Message), MessageButtons::Ok,
                    MessageIcon::Warning);
    }
    return !fault;
}

}  // namespace zelk
