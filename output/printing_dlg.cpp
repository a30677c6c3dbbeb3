/*
 * Fills in the labels of the print status window and remembers a request to stop. The print run
 * drives it from outside through the setters and learns of the request from Cancelled; nothing
 * here interrupts the run itself.
 */
#include "output/printing_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "res/resource_ids.h"
#include "res/strings.h"
#include "res/templates/dlg_30722_ids.h"

namespace {

using namespace zelk::res::dlg30722;

QString ResourceText(int id) {
    return QString::fromUtf8(zelk::res::LoadResourceString(id));
}

}  // namespace

CPrintingDlg::CPrintingDlg(const QString& document, const QString& printer, QWidget* owner)
    : zelk::TemplateDialog(zelk::res::IDD_PRINTING, owner) {
    InitialiseOnce();
    SetText(kDocumentName, document);
    SetText(kPrinterName, printer);
    setWindowModality(Qt::ApplicationModal);
}

// Port and file share one label, so whichever of SetPort and SetFile is called last is shown.
void CPrintingDlg::SetPort(const QString& port) {
    SetText(kPortName, ResourceText(zelk::res::IDS_PRINT_ON_PORT).arg(port));
}

void CPrintingDlg::SetFile(const QString& path) {
    SetText(kPortName, ResourceText(zelk::res::IDS_PRINT_TO_FILE).arg(path));
}

void CPrintingDlg::SetPage(int page) {
    SetText(kPageNumber, ResourceText(zelk::res::IDS_PRINT_PAGE_NUM)
                             .replace(QStringLiteral("%u"), QString::number(page)));
}

// Only the flag is set and the window stays up. The disabled button shows that the request was
// taken and cannot be pressed twice.
void CPrintingDlg::OnCancel() {
    cancelled_ = true;
    if (QWidget* button = Control(kCancelButton))
        button->setEnabled(false);
}

void CPrintingDlg::SetText(int id, const QString& text) {
    if (auto* label = ControlAs<QLabel>(id))
        label->setText(text);
}
