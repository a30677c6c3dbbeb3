#include "platform/app_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/dialog_units.h"
#include "platform/message_box.h"

namespace zelk {

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QStringLiteral("zelk"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir)) {
            QApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
    app.setProperty("zelkTitle", QString::fromUtf8(kAppTitle));
}

}  // namespace zelk
