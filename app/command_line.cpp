#include "app/command_line.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include "lists/calc_command.h"
#include "output/print_job.h"

namespace zelk {
namespace {

// The printed report through the print window's job routine into a PDF. Qt draws without a
// display on its offscreen platform, and no window is made.
ListFault WritePdf(const LoadCalculation& calc, const std::string& path) {
    std::unique_ptr<QGuiApplication> app;
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zelk";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    ListFault fault;
    if (const PrintFault printed = WriteReportPdf(QString::fromStdString(path), calc)) {
        fault.What = ListFault::Kind::Unwritable;
        fault.Step = printed.Step;
        fault.Errno = printed.Errno;
        fault.Message = "无法写入文件" + QuotedFileName(path) + "。";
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
