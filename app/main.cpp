#include <optional>

#include <QApplication>
#include <QScopeGuard>

#include "app/command_line.h"
#include "app/shown_probe.h"
#include "app/zelk_app.h"
#include "calc/load_calc_dlg.h"
#include "platform/app_setup.h"
#include "platform/font_warm_up.h"

int main(int argc, char** argv) {
    // zelk calc, --help and --version run without a display, before any window exists.
    if (auto status = zelk::RunCommandLine(argc, argv))
        return *status;
    zelk::FontConfigWarmUp fonts;  // beside Qt's start
    QApplication qtApp(argc, argv);
    // Qt's font database lets go of the font configuration when QApplication ends; a start that
    // ends early (handing over to the running instance) must not have it do so while the thread
    // is still reading the configuration.
    const auto fontsReadBeforeQtEnds = qScopeGuard([&fonts] { fonts.Wait(); });
    zelk::SetUpApplication(qtApp);
    std::optional<zelk::IconImageReader> icon;
    CZelkApp app;
    // A start that hands over to the running instance needs neither.
    app.BeforeFirstWindow = [&fonts, &icon] {
        icon.emplace();  // beside the dialog's making
        fonts.Wait();
    };
    if (!app.InitInstance())
        return app.ExitCode();
    QObject::connect(&app, &CZelkApp::Ended, &qtApp, [] { QCoreApplication::exit(0); });
    zelk::SetWindowIconOnceShown(*app.Dialog());
    zelk::ExitWhenShownIfAsked(*app.Dialog());  // start-up measurements only
    return QApplication::exec();
}
