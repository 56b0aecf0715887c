// The workbench tests run on Qt's offscreen platform, with the application
// made before any SQL driver loads.
#include "test_databases.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Before any ODBC call: the alias lists must not show the machine's own
    // data sources.
    velmoor::da::test::OdbcSetup::instance();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
