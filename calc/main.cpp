#include <QApplication>

#include "calc/load_calc_dlg.h"
#include "lists/command_line.h"
#include "platform/app_setup.h"
#include "platform/shown_probe.h"
#include "storage/suite_resources.h"

int main(int argc, char** argv) {
    // zelk calc, --help and --version run without a display, before any window exists.
    if (auto status = zelk::RunCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);
    // A missing system directory is made and filled as the suite's installer did; a failure is
    // shown, and the file operations that need the directory report their own failures.
    zelk::InstallSuiteAtStart();
    auto* dialog = new CLoadCalcDlg();
    zelk::ExitWhenShownIfAsked(*dialog);  // start-up measurements only
    QObject::connect(dialog, &CLoadCalcDlg::Left, &app, &QApplication::quit);
    return app.exec();
}
