/*
 * Opens the explanation pages and the help book over the form's window; a page gets a suite path
 * that its dialog turns into a host path, while the help book is passed as a host path already.
 */
#include "explain/explain_commands.h"

#include <QString>

#include "calc/load_calc_form.h"
#include "explain/explain_dlg.h"
#include "explain/help_book.h"
#include "explain/help_viewer.h"
#include "explain/page_file.h"
#include "storage/install_path.h"

namespace zelk {
namespace {

constexpr const char* kCapacityTitle = "容量计算说明";
constexpr const char* kSinglePhaseTitle = "单相设备负荷确定说明";

void ShowExplanation(QWidget* owner, const char* title, const char* fileName) {
    CExplainDlg dialog(owner);
    dialog.PageTitle = QString::fromUtf8(title);
    // No separator is added between directory and name, so one of the two must bring it.
    dialog.PagePath = QString::fromStdString(SuiteDirectory(kSystemDirectoryValue) + fileName);
    dialog.DoModal();
}

}  // namespace

void ShowCapacityExplanation(LoadCalcForm& form) {
    ShowExplanation(form.Window(), kCapacityTitle, kCapacityPageName);
}

void ShowSinglePhaseExplanation(LoadCalcForm& form) {
    ShowExplanation(form.Window(), kSinglePhaseTitle, kSinglePhasePageName);
}

void ShowProgramHelp(LoadCalcForm& form) {
    ShowHelp(form.Window(), QString::fromStdString(SystemFilePath(kHelpBookName)),
             kProgramHelpTopic);
}

}  // namespace zelk
