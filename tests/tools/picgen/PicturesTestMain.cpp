// Test main: the shape solvers render pictures, which needs a GUI application (offscreen) and
// the picture fonts.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "draw/Canvas.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    erudion::picgen::LoadPictureFonts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
