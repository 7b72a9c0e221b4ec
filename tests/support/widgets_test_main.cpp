#include <QApplication>

#include <gtest/gtest.h>

#include "window_kit/persian_dialogs.h"

// Window tests need a QApplication, on the offscreen platform unless another is chosen.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // As the program does: Qt's own dialogs in Persian.
    stampora::InstallPersianTranslation(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
