#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("需用系数法负荷计算"));
    window.setWindowTitle(QStringLiteral("需用系数法负荷计算"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
