// Window tests with real input: they run on an X server only when ZELK_TEST_X11 asks for it (the
// test runner starts them under Xvfb), so that no test moves the pointer of a desktop in use.
// Without an X server or xdotool the program runs none of them and says so in one line, which
// the test runner reads as a skip; a single test that skips for a reason of its own does not hide
// the results of the others.
#include <cstdio>
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/app_setup.h"
#include "tests/support/real_input.h"

int main(int argc, char** argv) {
    const bool x11 =
        !qEnvironmentVariableIsEmpty("ZELK_TEST_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);
    const QString missing = zelk::test::RealInput::Missing();
    if (!missing.isEmpty()) {
        std::printf("zelk: real-input tests not run: %s\n", missing.toUtf8().constData());
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
