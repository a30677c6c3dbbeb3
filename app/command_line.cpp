#include "app/command_line.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QString>

#include "lists/calc_command.h"
#include "lists/list_fault.h"
#include "output/print_job.h"
#include "output/report_drawing.h"
#include "output/report_file.h"
#include "output/schedule_drawing.h"
#include "storage/durable_file.h"

namespace zelk {
namespace {

// The PDF being written while Qt's platform starts, and the message handler before ours.
std::string g_startingPdf;
QtMessageHandler g_previousHandler = nullptr;
// Qt's other messages while the PDF is made: passed on after the user's own message.
QList<std::pair<QtMsgType, QString>> g_heldMessages;
bool g_holding = false;

// Qt ends the program when its platform plugin cannot be loaded or started: a fatal message,
// then abort. That message comes here first: the user is told in Chinese which file was not
// written, its text goes to the log after that, and the program ends with status 1. The PDF is
// the last file `zelk calc` writes, so the others are written by then. Other messages (such as
// the run-time folder's warning) are held until the PDF is done.
void EndWhenThePlatformFails(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        g_heldMessages.append({type, text});
        return;
    }
    std::cout.flush();
    std::cerr << "zelk: 无法写入文件" << QuotedFileName(g_startingPdf)
              << "：无法加载Qt的offscreen平台插件，不能生成PDF。\n";
    LogWriteFailure("PDF report", g_startingPdf,
                    "Qt platform \"offscreen\": " + text.simplified().toStdString());
    std::cerr.flush();
    std::_Exit(kExitFileFailed);
}

// Qt's messages held while the PDF was made, to the handler before ours.
void PassOnHeldMessages() {
    if (!g_holding)
        return;
    g_holding = false;
    qInstallMessageHandler(g_previousHandler);
    for (const auto& [type, text] : std::as_const(g_heldMessages))
        qt_message_output(type, QMessageLogContext(), text);
    g_heldMessages.clear();
}

// Qt's platform for drawing without a display, started once.
std::unique_ptr<QGuiApplication> StartOffscreen(const std::string& path) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zelk";
    static char* argv[] = {name, nullptr};
    g_startingPdf = path;
    g_previousHandler = qInstallMessageHandler(EndWhenThePlatformFails);
    g_holding = true;
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The printed report through the print window's job routine into a PDF, written under the very
// bytes of its name as the other files are. Qt draws without a display on its offscreen
// platform, and no window is made. A fault is worded as those of the other files, with its
// cause.
ListFault WriteDrawingPdf(const report::Drawing& drawing, const std::string& path) {
    std::unique_ptr<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr)
        app = StartOffscreen(path);
    QByteArray bytes;
    const PrintFault printed = MakeReportPdf(bytes, drawing);
    ListFault fault;
    if (printed) {
        fault.What = ListFault::Kind::Unwritable;
        fault.Message = "无法写入文件" + QuotedFileName(path) + "：打印报表无法在PDF的页面上绘制。";
    } else {
        fault =
            WriteFault(path, WriteReportFile(std::filesystem::path(path),
                                             std::string_view(bytes.constData(), bytes.size())));
    }
    return fault;
}

ListFault WritePdf(const LoadCalculation& calc, const std::string& path) {
    return WriteDrawingPdf(report::CalculationDrawing(calc), path);
}

ListFault WriteSchedulePdf(const LoadSchedule& schedule, const ScheduleResults& results,
                           const std::string& path) {
    return WriteDrawingPdf(report::ScheduleDrawing(schedule, results), path);
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const std::optional<int> status =
        RunArguments(args, std::cout, std::cerr, WritePdf, WriteSchedulePdf);
    PassOnHeldMessages();
    return status;
}

}  // namespace zelk
