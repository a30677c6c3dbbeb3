#include "explain/explain_dlg.h"

#include "explain/explain_pane.h"
#include "explain/shuo_ming_view.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_141_ids.h"
#include "storage/host_path.h"

using namespace zelk::res::dlg141;

CExplainDlg::CExplainDlg(QWidget* owner)
    : zelk::TemplateDialog(zelk::res::IDD_EXPLAIN, owner),
      pane_(new CExplainPane(Control(kPane))) {}

bool CExplainDlg::OnInitDialog() {
    zelk::TemplateDialog::OnInitDialog();
    setWindowTitle(PageTitle);
    pane_->CreateView();
    // Named by the page's title: the template's caption "Dialog" is never shown.
    for (QWidget* named :
         {Control(kPane), static_cast<QWidget*>(pane_), static_cast<QWidget*>(pane_->View())})
        named->setAccessibleName(PageTitle);
    // The view is read by keyboard after 返回, the one control of the template.
    setTabOrder(Control(kReturnButton), pane_->View());
    // The dialog is not shown yet: a message about the file stands over the dialog's owner.
    QWidget* messageOwner = parentWidget() != nullptr ? parentWidget() : this;
    pane_->OpenFile(QString::fromStdString(zelk::HostPath(PagePath.toStdString())), messageOwner);
    return true;
}
