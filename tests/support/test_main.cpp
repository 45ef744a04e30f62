#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // gtest discovery and hand runs have no CTest environment; widgets need a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
