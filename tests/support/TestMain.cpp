// The main of the widget test programs: an offscreen application object made before any test.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "kinds/IconTheme.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    // ctest's test discovery runs the binary without the test's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    kinds::setupIconTheme();
    return RUN_ALL_TESTS();
}
