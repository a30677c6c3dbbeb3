#include "platform/app_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/dialog_units.h"

namespace zelk {

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    QApplication::setApplicationName(QStringLiteral("zelk"));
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
