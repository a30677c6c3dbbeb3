// 输出计算文件 of the main dialog: asks for a file, calculates, and writes the text report there.
#include <filesystem>
#include <string>

#include <QString>

#include "calc/load_calc_dlg.h"
#include "output/report_file.h"
#include "output/text_report.h"
#include "platform/file_choice.h"
#include "platform/message_box.h"

namespace {

constexpr zelk::FileChoice kReportChoice{"另存为", "文本文件(*.txt)", "Zelkcal.txt", "txt"};
constexpr const char* kFileFailed = "打开文件失败!";

}  // namespace

void CLoadCalcDlg::OnOutputCalcFile() {
    const QString path = zelk::ChooseFileToSave(this, kReportChoice);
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
    const std::filesystem::path file = zelk::ToFilePath(path);
    if (const zelk::FileWriteResult written = zelk::WriteReportFile(file, report); !written) {
        zelk::LogWriteFailure("text report", file, written);
        zelk::ShowMessage(this, QString::fromUtf8(kFileFailed), zelk::MessageButtons::Ok,
                          zelk::MessageIcon::None);
    }
}
