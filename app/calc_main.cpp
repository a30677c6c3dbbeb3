// zelk-calc: what `zelk calc` does, without Qt, in a console program of its own. `zelk-calc
// LIST.csv [options]` takes the options of `zelk calc`; --help and --version as the program.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "lists/calc_command.h"
#include "platform/code_page.h"

namespace {

// The PDF is drawn by the windows' layer, which this program leaves out.
zelk::ListFault RefusePdf(const LoadCalculation&, const std::string& path) {
    zelk::ListFault fault;
    fault.What = zelk::ListFaultKind::Unwritable;
    fault.Message =
        "无法写入文件" + zelk::QuotedFileName(path) + "：zelk-calc 不能生成 PDF，请用 zelk calc。";
    return fault;
}

int Run(std::vector<std::string> args) {
    const bool ownOption =
        !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version");
    if (!ownOption)
        args.insert(args.begin(), "calc");
    const std::optional<int> status = zelk::RunArguments(args, std::cout, std::cerr, RefusePdf);
    return status.value_or(zelk::kExitUsage);
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    zelk::UseUtf8Console();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(zelk::WideToUtf8(argv[i]));
    return Run(std::move(args));
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
