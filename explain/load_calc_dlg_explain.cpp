// ?容量计算说明, ?单相设备负荷确定说明 and 帮助 of the main dialog: the explanation pages and the
// help book, from the suite's system directory.
#include <QString>

#include "calc/load_calc_dlg.h"
#include "explain/explain_dlg.h"
#include "explain/help_book.h"
#include "explain/help_viewer.h"
#include "explain/page_file.h"
#include "storage/install_path.h"

namespace {

constexpr const char* kCapacityTitle = "容量计算说明";
constexpr const char* kSinglePhaseTitle = "单相设备负荷确定说明";

void ShowExplanation(QWidget* owner, const char* title, const char* fileName) {
    CExplainDlg dialog(owner);
    dialog.PageTitle = QString::fromUtf8(title);
    dialog.PagePath =
        QString::fromStdString(zelk::SuiteDirectory(zelk::kSystemDirectoryValue) + fileName);
    dialog.DoModal();
}

}  // namespace

void CLoadCalcDlg::OnCapacityExplain() {
    ShowExplanation(this, kCapacityTitle, zelk::kCapacityPageName);
}

void CLoadCalcDlg::OnSinglePhaseExplain() {
    ShowExplanation(this, kSinglePhaseTitle, zelk::kSinglePhasePageName);
}

void CLoadCalcDlg::OnHelp() {
    ShowHelp(this, QString::fromStdString(zelk::SystemFilePath(zelk::kHelpBookName)),
             zelk::kProgramHelpTopic);
}
