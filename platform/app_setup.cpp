#include "platform/app_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>

#include "platform/dialog_units.h"

namespace zelk {

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    QApplication::setApplicationName(QStringLiteral("zelk"));
    // The desktop matches the windows to the launcher entry com.quorvane.zelk.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvane.zelk"));
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // The results are shown in disabled fields: their text must stay readable, grey as on the
    // desktop the designers know rather than the style's pale grey.
    QPalette palette = QApplication::palette();
    const QColor grayText(109, 109, 109);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grayText);
    QApplication::setPalette(palette);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qt_zh_CN gathers every Qt module's catalogue; qtbase_zh_CN alone serves where it is missing.
    for (const char* name : {"qt_zh_CN", "qtbase_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir)) {
            QApplication::installTranslator(translator);
            break;
        }
        delete translator;
    }
}

}  // namespace zelk
