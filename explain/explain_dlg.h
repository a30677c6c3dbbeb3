// The explanation dialog (template 141): one explanation page, read-only, under the page's title;
// 返回 ends it, as do Esc on the button and the close box.
#pragma once

#include <QString>

#include "platform/template_dialog.h"

class CExplainPane;

class CExplainDlg : public zelk::TemplateDialog {
    Q_OBJECT
public:
    explicit CExplainDlg(QWidget* owner);

    // Set by the caller before the dialog runs.
    QString PageTitle;  // the caption
    QString PagePath;   // the RTF file: a suite path ("C:\Olx30\Image\Rljs.RTF") or a host path

    CExplainPane* Pane() const { return pane_; }

protected:
    bool OnInitDialog() override;

private:
    CExplainPane* pane_;
};
