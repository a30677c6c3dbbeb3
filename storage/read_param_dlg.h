// 读入计算参数: lists the stored parameter sets, deletes sets, and hands back the one chosen.
// The deletions reach the data file when the dialog closes, by 确认 or by 取消.
#pragma once

#include <string>
#include <vector>

#include "platform/template_dialog.h"
#include "storage/oxlin_dp_data.h"

class QListWidget;
class QPushButton;

class CReadParamDlg : public zelk::TemplateDialog {
    Q_OBJECT
public:
    explicit CReadParamDlg(QWidget* owner = nullptr);

    // Set once a set has been deleted.
    bool Modified = false;
    // The data file's tree while the dialog is open; its root's keys are the list's items.
    COxlinDpData Tree;
    QPushButton* DeleteButton;
    QListWidget* NameList;
    // After 确认: the chosen name as shown (UTF-8) and as the data file's key (GBK).
    std::string DataName;
    std::string DataKey;

protected:
    void DoDataExchange(zelk::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillList();
    // 删除 and 确认 are enabled while a name is selected.
    void UpdateButtons();
    void OnDelete();
    // Writes the tree, with the deletions, to the data file; says so when that fails.
    void SaveTree();

    int Selected_ = -1;
    // The keys of the sets deleted, in the order they were deleted.
    std::vector<std::string> Deleted_;
    // The data file exists but was refused: it is never written over from here, and nothing that
    // it lists is deleted.
    bool FileRefused_ = false;
};
