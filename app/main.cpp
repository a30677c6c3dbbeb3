#include <optional>

#include <QApplication>

#include "app/command_line.h"
#include "app/shown_probe.h"
#include "app/zelk_app.h"
#include "calc/load_calc_dlg.h"
#include "platform/app_setup.h"

int main(int argc, char** argv) {
    // zelk calc, --help and --version run without a display, before any window exists.
    if (auto status = zelk::RunCommandLine(argc, argv))
        return *status;
    QApplication qtApp(argc, argv);
    zelk::SetUpApplication(qtApp);
    std::optional<zelk::IconImageReader> icon;
    CZelkApp app;
    // A start that hands over to the running instance needs no icon.
    app.BeforeFirstWindow = [&icon] {
        icon.emplace();  // beside the dialog's making
    };
    if (!app.InitInstance())
        return app.ExitCode();
    QObject::connect(&app, &CZelkApp::Ended, &qtApp, [] { QCoreApplication::exit(0); });
    zelk::SetWindowIconOnceShown(*app.Dialog());
    zelk::ExitWhenShownIfAsked(*app.Dialog());  // start-up measurements only
    return QApplication::exec();
}
