#include "platform/app_setup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>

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

}  // namespace
