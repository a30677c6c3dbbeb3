// Window tests read through AT-SPI as a screen reader reads them: on an X server only (the test
// runner starts them under Xvfb; Qt's accessibility bridge works on X), with a D-Bus session and
// accessibility bus of their own, started before the application so that its bridge joins them.
// Without an X server or when the buses cannot be started the program runs none of them and says
// so in one line, which the test runner reads as a skip.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include <QApplication>

#include "platform/app_setup.h"
#include "tests/support/atspi_bus.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("ZELK_TEST_X11") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("zelk: screen-reader tests not run: no X server\n");
        return 0;
    }
    zelk::test::AtSpiBus bus;
    const std::string missing = bus.Start();
    if (!missing.empty()) {
        std::printf("zelk: screen-reader tests not run: %s\n", missing.c_str());
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
