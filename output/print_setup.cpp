#include "output/print_setup.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>

namespace zelk {
namespace {

constexpr const char* kTitle = "打印设置";
constexpr const char* kOk = "确定";

}  // namespace

bool RunPrintSetup(QPrinter& printer, QWidget* owner) {
    // The print dialog without its page choice: it is where a printer and its paper are chosen.
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QString::fromUtf8(kTitle));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Its OK button says 打印; here it only takes the choice.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QString::fromUtf8(kOk));
    }
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace zelk
