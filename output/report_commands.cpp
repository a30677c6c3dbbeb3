#include "output/report_commands.h"

#include <filesystem>
#include <string>

#include <QString>

#include "calc/load_calc_form.h"
#include "output/report_file.h"
#include "output/text_report.h"
#include "platform/file_choice.h"
#include "platform/message_box.h"

namespace zelk {
namespace {

constexpr FileChoice kReportChoice{"另存为", "文本文件(*.txt)", "Zelkcal.txt", "txt"};
constexpr const char* kFileFailed = "打开文件失败!";

}  // namespace

void OutputCalcFile(LoadCalcForm& form) {
    QWidget* owner = form.Window();
    const QString path = ChooseFileToSave(owner, kReportChoice);
    if (path.isEmpty())
        return;
    // Results that cannot be calculated have been named in a message; a report of them would
    // print the results of an earlier calculation as if they were these.
    if (!form.CalculateAndShow())
        return;
    const TextReportBytes report = TextReport(form.Calculation());
    if (report.Fault) {
        ShowMessage(owner, QString::fromStdString(report.Fault.Message), MessageButtons::Ok,
                    MessageIcon::Warning);
        return;
    }
    const std::filesystem::path file = ToFilePath(path);
    if (const FileWriteFault fault = WriteReportFile(file, report.Bytes)) {
        LogWriteFailure("text report", file, fault);
        ShowMessage(owner, QString::fromUtf8(kFileFailed), MessageButtons::Ok, MessageIcon::None);
    }
}

}  // namespace zelk
