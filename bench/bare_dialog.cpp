// The frame for the program's start-up: a bare Qt dialog with one Chinese label, shown the same
// way, ended the same way once it is on the screen.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shown_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("负荷计算"), &dialog));
    dialog.show();
    zelk::ExitWhenShownIfAsked(dialog);
    return app.exec();
}
