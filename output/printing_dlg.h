// The status window of a print run (template 30722): which document goes to which printer and
// port, the page being printed, and 取消, which stops the run after the page at hand.
#pragma once

#include <QString>

#include "platform/template_dialog.h"

class CPrintingDlg : public zelk::TemplateDialog {
    Q_OBJECT
public:
    // Modeless and application-modal: while it is up only its 取消 takes input.
    CPrintingDlg(const QString& document, const QString& printer, QWidget* owner);

    // "于 %1": the printer's port (or its location); "到 %1": the file printed into.
    void SetPort(const QString& port);
    void SetFile(const QString& path);
    // "第 %u 页".
    void SetPage(int page);

    bool Cancelled() const { return cancelled_; }

protected:
    // 取消, Esc and the close box ask the run to stop; the run closes the window.
    void OnCancel() override;

private:
    void SetText(int id, const QString& text);

    bool cancelled_ = false;
};
