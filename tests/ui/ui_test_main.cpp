// Window tests run offscreen with one application object for the whole run, set up as the
// program sets itself up.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/app_setup.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zelk::SetUpApplication(app);  // as the program starts: fonts and translations
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
