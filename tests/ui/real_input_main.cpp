// Window tests with real input: they run on an X server only when ZELK_TEST_X11 asks for it (the
// test runner starts them under Xvfb), so that no test moves the pointer of a desktop in use.
// Without it they run offscreen and skip.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/app_setup.h"

int main(int argc, char** argv) {
    const bool x11 =
        !qEnvironmentVariableIsEmpty("ZELK_TEST_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
