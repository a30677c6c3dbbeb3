#include "app/command_line.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include "lists/calc_command.h"
#include "output/print_job.h"
#include "storage/durable_file.h"

namespace zelk {
namespace {

// The PDF being written while Qt's platform starts, and the message handler before ours.
std::string g_startingPdf;
QtMessageHandler g_previousHandler = nullptr;

// Qt ends the program when its platform plugin cannot be loaded or started: a fatal message,
// then abort. That message comes here first: its text goes to the log, the user is told in
// Chinese which file was not written, and the program ends with status 1. The PDF is the last
// file `zelk calc` writes, so the others are written by then. Other messages go on to Qt's
// handler.
void EndWhenThePlatformFails(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    if (type != QtFatalMsg) {
        if (g_previousHandler != nullptr)
            g_previousHandler(type, context, text);
        return;
    }
    std::cout.flush();
    LogWriteFailure("PDF report", g_startingPdf,
                    "Qt platform \"offscreen\": " + text.simplified().toStdString());
    std::cerr << "zelk: 无法写入文件" << QuotedFileName(g_startingPdf)
              << "：无法加载Qt的offscreen平台插件，不能生成PDF。\n";
    std::cerr.flush();
    std::_Exit(kExitFileFailed);
}

// Qt's platform for drawing without a display, started once.
std::unique_ptr<QGuiApplication> StartOffscreen(const std::string& path) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zelk";
    static char* argv[] = {name, nullptr};
    g_startingPdf = path;
    g_previousHandler = qInstallMessageHandler(EndWhenThePlatformFails);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    return app;
}

// The printed report through the print window's job routine into a PDF. Qt draws without a
// display on its offscreen platform, and no window is made. A fault is worded as those of the
// other files, with its cause.
ListFault WritePdf(const LoadCalculation& calc, const std::string& path) {
    std::unique_ptr<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr)
        app = StartOffscreen(path);
    const PrintFault printed = WriteReportPdf(QString::fromStdString(path), calc);
    if (printed.What == PrintFaultKind::NotWritten)
        return WriteFault(path, FileWriteFailure(printed.Step, printed.Errno));
    ListFault fault;
    if (printed) {
        fault.What = ListFault::Kind::Unwritable;
        fault.Message = "无法写入文件" + QuotedFileName(path) + "：打印报表无法绘制。";
    }
    return fault;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return RunArguments(args, std::cout, std::cerr, WritePdf);
}

}  // namespace zelk
