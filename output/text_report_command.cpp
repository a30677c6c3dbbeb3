// 输出计算文件 of the main dialog: asks for a file, calculates, and writes the text report there.
#include <filesystem>
#include <string>

#include <QFileDialog>
#include <QString>

#include "calc/load_calc_dlg.h"
#include "output/report_file.h"
#include "output/text_report.h"
#include "platform/message_box.h"

namespace {

constexpr const char* kDialogTitle = "另存为";
constexpr const char* kDefaultFileName = "Zelkcal.txt";
constexpr const char* kFilter = "文本文件(*.txt)";
constexpr const char* kDefaultSuffix = "txt";
constexpr const char* kFileFailed = "打开文件失败!";

// The save-file dialog. Qt's own dialog rather than the desktop's, so that it is Chinese with the
// program's translations whatever language the desktop speaks; it asks before an existing file
// is replaced. Empty when the user leaves it other than by its OK button.
QString ChooseReportFile(QWidget* owner) {
    QFileDialog dialog(owner, QString::fromUtf8(kDialogTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(kFilter));
    dialog.setDefaultSuffix(QString::fromUtf8(kDefaultSuffix));
    dialog.selectFile(QString::fromUtf8(kDefaultFileName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

std::filesystem::path ToFilePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

void CLoadCalcDlg::OnOutputCalcFile() {
    const QString path = ChooseReportFile(this);
    if (path.isEmpty())
        return;
    // Results that cannot be calculated have been named in a message; a report of them would
    // print the results of an earlier calculation as if they were these.
    if (!CalculateAndShow())
        return;
    std::string report;
    try {
        report = zelk::TextReport(*this);
    } catch (const zelk::ReportEncodingError& error) {
        zelk::ShowMessage(this, QString::fromUtf8(error.what()), zelk::MessageButtons::Ok,
                          zelk::MessageIcon::Warning);
        return;
    }
    const std::filesystem::path file = ToFilePath(path);
    if (const zelk::FileWriteResult written = zelk::WriteReportFile(file, report); !written) {
        zelk::LogWriteFailure("text report", file, written);
        zelk::ShowMessage(this, QString::fromUtf8(kFileFailed), zelk::MessageButtons::Ok,
                          zelk::MessageIcon::None);
    }
}
