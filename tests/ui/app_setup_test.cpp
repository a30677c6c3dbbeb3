#include "platform/app_setup.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QIcon>
#include <QTest>
#include <QWidget>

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
}

// The icon's images are read once the first window is on the screen, or taken from a reader that
// read them beside it; then every window has the icon.
class ProgramIcon : public ::testing::TestWithParam<bool> {};

TEST_P(ProgramIcon, TheFirstWindowShownGivesEveryWindowTheIcon) {
    std::optional<zelk::IconImageReader> reader;
    if (GetParam())
        reader.emplace();
    QApplication::setWindowIcon(QIcon());  // as before the first window
    QWidget first;
    first.show();
    zelk::SetWindowIconOnceShown(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }));
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
    EXPECT_EQ(first.windowIcon().availableSizes(), sizes);
    QWidget later;
    EXPECT_EQ(later.windowIcon().availableSizes(), sizes);
    if (reader) {
        EXPECT_TRUE(reader->Take().empty()) << "the reader's images were taken";
    }
}

INSTANTIATE_TEST_SUITE_P(Icon, ProgramIcon, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReadBesideTheWindow"
                                                           : "ReadWhenShown");
                         });

}  // namespace
