// Qt needs its application object before any SQL driver loads, and a
// platform even without a display.
#include "velmoor/dataaccess/session.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    velmoor::da::Session::defaultSession().closeAll();
    return result;
}
