#include "both_databases.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/table.h"

namespace velmoor::da::test {
namespace {

const QString kChanged = QStringLiteral("Record not found or changed by another user");
const QString kReadOnly = QStringLiteral("Cannot modify a read-only dataset");

// The column v of table t, read outside any data set under test.
QStringList valuesOfV(const QString &where = {}) {
    Query read;
    read.setDatabaseName(QStringLiteral("db"));
    read.setSqlText(QStringLiteral("SELECT v FROM t %1 ORDER BY v").arg(where));
    read.open();
    QStringList out;
    for (; !read.eof(); read.next())
        out << read.fieldText(0);
    return out;
}

// Changes the first record (v 'x') and deletes the second (v 'y') of a
// three-record t; only those two records may be touched.
void editFirstDeleteSecond(DataSet &ds) {
    const int v = ds.fieldByName(QStringLiteral("v")).index();
    ASSERT_EQ(ds.textAt(0, v), QStringLiteral("x"));
    ds.setFieldValue(0, v, QStringLiteral("edited"));
    // A changed record may move (a new ctid): find the second again.
    ASSERT_TRUE(ds.locate(QStringLiteral("v"), QStringLiteral("y"), {}));
    ds.deleteRecord();
    EXPECT_EQ(valuesOfV(), (QStringList{QStringLiteral("edited"), QStringLiteral("z")}));
}

void openTable(Table &t) {
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("t"));
    t.open();
}

// Schemas whose columns take the names of SQLite's record address, or of
// the columns the layer reads beside the fields. Each holds x, y, z in v, in
// the order of its address or key; the other columns point at other records.
struct Shadowing {
    const char *name;
    const char *create;
    const char *insert;
    bool editable;
};

const Shadowing kShadowing[] = {
    {"rowid", "CREATE TABLE t(rowid TEXT, v TEXT)",
     "INSERT INTO t VALUES ('a', 'x'), ('a', 'y'), ('b', 'z')", true},
    {"rowid and _rowid_", "CREATE TABLE t(rowid INTEGER, _rowid_ INTEGER, v TEXT)",
     "INSERT INTO t VALUES (3, 3, 'x'), (1, 1, 'y'), (2, 2, 'z')", true},
    {"the old hidden name", "CREATE TABLE t(id INTEGER PRIMARY KEY, velmoor_rowid INTEGER, v TEXT)",
     "INSERT INTO t VALUES (1, 3, 'x'), (2, 3, 'y'), (3, 1, 'z')", true},
    {"the hidden alias",
     "CREATE TABLE t(\"velmoor:hidden 0\" INTEGER, \"velmoor:hidden 1\" TEXT, v TEXT)",
     "INSERT INTO t VALUES (3, 'z', 'x'), (3, 'z', 'y'), (1, 'x', 'z')", true},
    {"all three names and a key",
     "CREATE TABLE t(rowid TEXT, _rowid_ TEXT, oid TEXT, k INTEGER PRIMARY KEY, v TEXT)",
     "INSERT INTO t VALUES ('a', 'a', 'a', 1, 'x'), ('a', 'a', 'a', 2, 'y'), "
     "('b', 'b', 'b', 3, 'z')",
     true},
    {"without rowid", "CREATE TABLE t(rowid TEXT, k TEXT PRIMARY KEY, v TEXT) WITHOUT ROWID",
     "INSERT INTO t VALUES ('a', 'k1', 'x'), ('a', 'k2', 'y'), ('b', 'k3', 'z')", true},
    {"all three names and no key", "CREATE TABLE t(rowid TEXT, _rowid_ TEXT, oid TEXT, v TEXT)",
     "INSERT INTO t VALUES ('a', 'a', 'a', 'x'), ('a', 'a', 'a', 'y'), ('b', 'b', 'b', 'z')",
     false},
};

TEST(RecordIdentity, SqliteColumnsNeverStandInForTheRecordAddress) {
    auto db = makeSqlite();
    for (const Shadowing &c : kShadowing) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("DROP TABLE IF EXISTS t"));
        db->exec(QString::fromUtf8(c.create));
        db->exec(QString::fromUtf8(c.insert));
        Table t;
        openTable(t);
        EXPECT_TRUE(t.canModify()); // a table promises editing; posting tells
        if (c.editable) {
            editFirstDeleteSecond(t);
            continue;
        }
        EXPECT_EQ(errorOf([&] { t.setFieldValue(0, 3, QStringLiteral("edited")); }), kReadOnly);
        EXPECT_EQ(errorOf([&] { t.deleteRecord(); }), kReadOnly);
        EXPECT_EQ(valuesOfV(),
                  (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    }
}

class Identity : public BothDatabases {};

// Columns named like the layer's own hidden ones, holding what would send
// an edit to another record (a rowid, a ctid), in a table without a key:
// SQLite goes by rowid, PostgreSQL by ctid, a live query the same way.
TEST_P(Identity, ColumnsNamedLikeTheHiddenOnesChangeNothingElse) {
    const QString third = isPostgres() ? QStringLiteral("(0,3)") : QStringLiteral("3");
    const QString create = QStringLiteral("CREATE TABLE t(\"velmoor:hidden 0\" VARCHAR(9), "
                                          "\"velmoor:hidden 1\" VARCHAR(9), v VARCHAR(9))");
    const QString insert = QStringLiteral("INSERT INTO t VALUES ('%1', '1', 'x'), ('%1', '1', "
                                          "'y'), ('%1', '1', 'z')")
                               .arg(third);
    db_->exec(create);
    db_->exec(insert);
    {
        Table t;
        openTable(t);
        EXPECT_EQ(t.fieldCount(), 3);
        editFirstDeleteSecond(t);
    }
    db_->exec(QStringLiteral("DROP TABLE t"));
    db_->exec(create);
    db_->exec(insert);
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setRequestLive(true);
    q.setSqlText(QStringLiteral("SELECT v, \"velmoor:hidden 0\" FROM t ORDER BY v"));
    q.open();
    ASSERT_TRUE(q.canModify());
    EXPECT_EQ(q.fieldCount(), 2);
    editFirstDeleteSecond(q);
}

// SQLite gives the rowid of the last record again once it is deleted; an
// edit or delete aimed at the record read must not land on the new one.
// Every value read is compared, exactly: a REAL that its 15-digit text does
// not give back, bytes, an empty text, a NULL.
TEST(RecordIdentity, SqliteRefusesARecordPutInPlaceOfTheOneRead) {
    auto db = makeSqlite();
    db->exec(QStringLiteral("CREATE TABLE t(v TEXT, n REAL, b BLOB, e TEXT, z TEXT)"));
    db->exec(QStringLiteral(
        "INSERT INTO t VALUES ('x', 0.1 + 0.2, x'00ff', '', NULL), ('y', 1, NULL, 'e', 'z')"));
    Table t;
    openTable(t);
    t.setFieldValue(0, 0, QStringLiteral("edited"));
    ASSERT_EQ(t.textAt(1, 0), QStringLiteral("y"));

    db->exec(QStringLiteral("DELETE FROM t WHERE v = 'y'"));
    db->exec(QStringLiteral("INSERT INTO t (v, n) VALUES ('new', 1)"));
    ASSERT_EQ(valuesOfV(QStringLiteral("WHERE rowid = 2")), QStringList{QStringLiteral("new")});

    EXPECT_EQ(errorOf([&] { t.setFieldValue(1, 0, QStringLiteral("lost")); }), kChanged);
    t.moveTo(1);
    EXPECT_EQ(errorOf([&] { t.deleteRecord(); }), kChanged);
    EXPECT_EQ(valuesOfV(), (QStringList{QStringLiteral("edited"), QStringLiteral("new")}));
}

// Without a key PostgreSQL posts by ctid; another session deletes the
// record read, vacuums and inserts one that takes the same ctid.
TEST(RecordIdentity, PostgresRefusesARecordPutAtTheCtidOfTheOneRead) {
    auto db = makePostgres();
    if (!db)
        GTEST_SKIP() << kNoServer;
    db->exec(QStringLiteral("CREATE TABLE t(v text)"));
    db->exec(QStringLiteral("INSERT INTO t VALUES ('x'), ('y')"));
    Table t;
    openTable(t);
    ASSERT_EQ(t.textAt(1, 0), QStringLiteral("y"));

    db->exec(QStringLiteral("DELETE FROM t WHERE v = 'y'"));
    db->exec(QStringLiteral("VACUUM t"));
    db->exec(QStringLiteral("INSERT INTO t VALUES ('new')"));
    ASSERT_EQ(valuesOfV(QStringLiteral("WHERE ctid = '(0,2)'")),
              QStringList{QStringLiteral("new")});

    EXPECT_EQ(errorOf([&] { t.setFieldValue(1, 0, QStringLiteral("lost")); }), kChanged);
    t.moveTo(1);
    EXPECT_EQ(errorOf([&] { t.deleteRecord(); }), kChanged);
    EXPECT_EQ(valuesOfV(), (QStringList{QStringLiteral("new"), QStringLiteral("x")}));

    // Read again, the new record is the one shown, and can be changed.
    t.refresh();
    t.setFieldValue(1, 0, QStringLiteral("edited"));
    EXPECT_EQ(valuesOfV(), (QStringList{QStringLiteral("edited"), QStringLiteral("x")}));
}

// Partitions repeat ctids, so a partitioned table needs a key to be edited.
TEST(RecordIdentity, PostgresPartitionedTableWithoutKeyIsReadOnly) {
    auto db = makePostgres();
    if (!db)
        GTEST_SKIP() << kNoServer;
    db->exec(QStringLiteral("CREATE TABLE t(p int, v text) PARTITION BY LIST (p)"));
    db->exec(QStringLiteral("CREATE TABLE t1 PARTITION OF t FOR VALUES IN (1)"));
    db->exec(QStringLiteral("CREATE TABLE t2 PARTITION OF t FOR VALUES IN (2)"));
    db->exec(QStringLiteral("INSERT INTO t VALUES (1, 'x'), (2, 'y')"));
    Table t;
    openTable(t);
    EXPECT_EQ(errorOf([&] { t.setFieldValue(0, 1, QStringLiteral("edited")); }), kReadOnly);
    EXPECT_EQ(valuesOfV(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

VELMOOR_BOTH_DATABASES(Identity);

} // namespace
} // namespace velmoor::da::test
