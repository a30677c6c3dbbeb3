#include <QApplication>

#include "calc/load_calc_dlg.h"
#include "platform/app_setup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);
    auto* dialog = new CLoadCalcDlg();
    QObject::connect(dialog, &CLoadCalcDlg::Left, &app, &QApplication::quit);
    return app.exec();
}
