#include "odbc_test.h"

#include "odbc/odbc_catalog.h"
#include "odbc/odbc_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/session.h"

#include <QSqlIndex>
#include <QSqlRecord>

namespace velmoor::da::test {
namespace {

class OdbcCatalog : public OdbcBoth {};

// Our own catalog calls answer as Qt's driver did for the same name: the
// key in key order, the columns in table order, however the name is
// written (quoted, in another case, qualified, unknown).
TEST_P(OdbcCatalog, KeyAndColumnsAsQtsDriverGivesThem) {
    db_->exec(QStringLiteral("CREATE TABLE pairs (a INTEGER, b INTEGER, c VARCHAR(5), "
                             "PRIMARY KEY (b, a))"));
    db_->exec(QStringLiteral("CREATE TABLE loose (x INTEGER, y INTEGER)"));
    db_->exec(
        QStringLiteral("CREATE TABLE \"Mixed Name\" (\"Id\" INTEGER PRIMARY KEY, v INTEGER)"));
    QSqlDatabase connection =
        Session::defaultSession().openDatabase(QStringLiteral("odbcdb")).connection();
    void *dbc = detail::odbcConnection(connection);
    ASSERT_NE(dbc, nullptr);
    const QStringList names = {
        QStringLiteral("pairs"),          QStringLiteral("PAIRS"),   QStringLiteral("\"pairs\""),
        QStringLiteral("public.pairs"),   QStringLiteral("loose"),   QStringLiteral("Mixed Name"),
        QStringLiteral("\"Mixed Name\""), QStringLiteral("missing"), QStringLiteral("a.b.c.d"),
    };
    for (const QString &name : names) {
        const QSqlIndex index = connection.primaryIndex(name);
        QStringList qtKey;
        for (int i = 0; i < index.count(); ++i)
            qtKey << index.fieldName(i);
        EXPECT_EQ(detail::odbcPrimaryKey(dbc, name), qtKey) << name.toStdString();
        const QSqlRecord record = connection.record(name);
        QStringList qtColumns;
        for (int i = 0; i < record.count(); ++i)
            qtColumns << record.fieldName(i);
        EXPECT_EQ(detail::odbcColumnNames(dbc, name), qtColumns) << name.toStdString();
    }
    // Not nothing: both sides finding no key would pass the loop too. (SQLite's
    // driver names the key's columns in table order.)
    QStringList key = detail::odbcPrimaryKey(dbc, QStringLiteral("pairs"));
    key.sort();
    EXPECT_EQ(key, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
}

// Inside a long call the lookups are the call's: a stopped call stops them
// rather than let a table pass for one without a key.
TEST_P(OdbcCatalog, AStoppedLongCallStopsTheLookups) {
    db_->exec(QStringLiteral("CREATE TABLE pairs (a INTEGER, b INTEGER, PRIMARY KEY (b, a))"));
    void *dbc = detail::odbcConnection(
        Session::defaultSession().openDatabase(QStringLiteral("odbcdb")).connection());
    LongCall call([](LongCall &) {});
    call.cancel();
    EXPECT_EQ(errorOf([&] { detail::odbcPrimaryKey(dbc, QStringLiteral("pairs")); }),
              QStringLiteral("The statement was stopped"));
    EXPECT_EQ(errorOf([&] { detail::odbcColumnNames(dbc, QStringLiteral("pairs")); }),
              QStringLiteral("The statement was stopped"));
}

VELMOOR_BOTH_DATABASES(OdbcCatalog);

} // namespace
} // namespace velmoor::da::test
