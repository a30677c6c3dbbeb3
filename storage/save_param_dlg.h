// 保存计算参数: asks for the name under which the calculation is stored.
#pragma once

#include <string>

#include "platform/template_dialog.h"

class QLineEdit;

class CSaveParamDlg : public zelk::TemplateDialog {
    Q_OBJECT
public:
    explicit CSaveParamDlg(QWidget* owner = nullptr);

    QLineEdit* NameEdit;
    // The name exactly as typed, leading and trailing blanks included (UTF-8).
    std::string DataName;
    // After 确认: the name as the data file's key (GBK).
    std::string DataKey;

protected:
    void DoDataExchange(zelk::DataExchange& dx) override;
    bool OnInitDialog() override;
    // Refuses a name that cannot be stored, saying why; the dialog stays open then.
    void OnOK() override;

private:
    // 确认 is enabled while the name has something other than blanks.
    void UpdateOkButton();
};
