// Qt needs its application object before any SQL driver loads, and a
// platform even without a display.
#include "test_databases.h"
#include "velmoor/dataaccess/session.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Before any ODBC call: no test may see the machine's data sources.
    velmoor::da::test::OdbcSetup::instance();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    velmoor::da::Session::defaultSession().closeAll();
    return result;
}
