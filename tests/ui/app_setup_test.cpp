#include "platform/app_setup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>

#include "tests/support/message_boxes.h"

namespace {

TEST(AppSetup, QtsOwnDialogsSpeakChinese) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("文件名称(&N)："));
}

TEST(AppSetup, TheTemplateFontIsAChineseFont) {
    const QFontInfo info(QFont(QStringLiteral("宋体"), 9));
    EXPECT_TRUE(info.family().contains(QStringLiteral("CJK"))) << info.family().toStdString();
}

// The desktop ties the windows to the launcher entry by this name; a name without its file leaves
// the windows without the entry's icon and name in the task bar.
TEST(AppSetup, WindowsBelongToTheInstalledDesktopEntry) {
    const QString entry =
        QStringLiteral(ZELK_PACKAGING_DIR "/%1.desktop").arg(QGuiApplication::desktopFileName());
    EXPECT_TRUE(QFile::exists(entry)) << entry.toStdString();
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)));
}

}  // namespace
