// The main of the type-name tests: an offscreen QGuiApplication in the Japanese locale,
// with the icon theme set up as the program does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <QGuiApplication>
#include <QLocale>

#include "kinds/IconTheme.h"

int main(int argc, char** argv) {
    // ctest's test discovery runs the binary without the test's environment.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QGuiApplication app(argc, argv);
    kinds::setupIconTheme();
    return RUN_ALL_TESTS();
}
