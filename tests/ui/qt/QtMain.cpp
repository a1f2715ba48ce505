// One QApplication for every widget test, on the offscreen platform (with a 1280 x 1024 desk)
// unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/qt/QtBackend.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", ERUDION_OFFSCREEN);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vcl::QtBackend::EnsureTahoma();
    return RUN_ALL_TESTS();
}
