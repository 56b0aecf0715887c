/*
 * Runs the same editing checks against each database backend from the shared books fixture. A
 * Table over one stored table takes field edits, appends and deletes straight into the database. A
 * query's rows accept edits only when live and drawn from a single table with a record address.
 * Results are checked by reading the table back through a separate query.
 */
#include "both_databases.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/table.h"

namespace velmoor::da::test {
namespace {

// titles() opens its own Query, so it shows what the database holds after each edit, not what the
// edited data set has buffered.
class Editing : public BothDatabasesWithBooks {
protected:
    QStringList titles() {
        Query read;
        read.setDatabaseName(QStringLiteral("db"));
        read.setSqlText(QStringLiteral("SELECT title FROM books ORDER BY id"));
        read.open();
        QStringList out;
        for (; !read.eof(); read.next())
            out << read.fieldText(0);
        return out;
    }
};

TEST_P(Editing, TableChangesAppendsAndDeletes) {
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    t.setTableName(QStringLiteral("books"));
    t.open();
    ASSERT_TRUE(t.canModify());
    t.setFieldValue(2, t.fieldByName(QStringLiteral("title")).index(), QStringLiteral("Changed"));
    // The id is left null so the database assigns the next key; with five fixture rows that key is
    // 6, and the cursor lands on the new record.
    t.appendRecord({QVariant(), QStringLiteral("Appended"), QStringLiteral("New"), 2024});
    EXPECT_EQ(t.fieldByName(QStringLiteral("title")).asString(), QStringLiteral("Appended"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("id")).asString(), QStringLiteral("6"));
    EXPECT_EQ(t.recordCount(), 6);
    t.moveTo(0);
    // Deleting the current record moves the cursor to the record that followed it, which the next
    // checks rely on.
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.fieldByName(QStringLiteral("title")).asString(), QStringLiteral("smith lower"));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("smith lower"), QStringLiteral("Changed"),
                                     QStringLiteral("Smyth"), QStringLiteral("Zed"),
                                     QStringLiteral("Appended")}));
}

TEST_P(Editing, TableNamesAreQuotedIdentifiers) {
    db_->exec(
        QStringLiteral("CREATE TABLE \"odd \"\"name\" (k INTEGER PRIMARY KEY, v VARCHAR(9))"));
    db_->exec(QStringLiteral("INSERT INTO \"odd \"\"name\" VALUES (1, 'a')"));
    Table t;
    t.setDatabaseName(QStringLiteral("db"));
    // The name is given raw, with its inner quote undoubled, so the table must quote it itself to
    // reach the table created above.
    t.setTableName(QStringLiteral("odd \"name"));
    t.open();
    t.setFieldValue(0, 1, QStringLiteral("b"));
    t.refresh();
    EXPECT_EQ(t.fieldText(1), QStringLiteral("b"));
}

TEST_P(Editing, QueriesAreReadOnlyUnlessLiveOverOneTable) {
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    q.setSqlText(QStringLiteral("SELECT title, year FROM books WHERE year > 2000 ORDER BY year"));
    q.open();
    EXPECT_FALSE(q.canModify());
    EXPECT_FALSE(errorOf([&] { q.setFieldValue(0, 0, QStringLiteral("x")); }).isEmpty());

    q.close();
    // A live request reopens the same single-table select as editable.
    q.setRequestLive(true);
    q.open();
    ASSERT_TRUE(q.canModify());
    EXPECT_EQ(q.fieldCount(), 2); // the record's address stays hidden
    q.setFieldValue(1, 0, QStringLiteral("Edited"));
    EXPECT_TRUE(titles().contains(QStringLiteral("Edited")));

    db_->exec(QStringLiteral("CREATE VIEW recent AS SELECT title FROM books WHERE year > 2000"));
    q.setSqlText(QStringLiteral("SELECT title FROM recent"));
    q.open(); // a view has no record address: it opens read-only
    EXPECT_FALSE(q.canModify());
    EXPECT_EQ(q.recordCount(), 4);
    q.setSqlText(
        QStringLiteral("SELECT a.title, b.title FROM books a JOIN books b ON a.id = b.id"));
    q.open();
    // Two tables joined give no single record to write back, so the edit is refused.
    EXPECT_FALSE(errorOf([&] { q.setFieldValue(0, 0, QStringLiteral("x")); }).isEmpty());
    q.setSqlText(QStringLiteral("SELECT COUNT(*) FROM books"));
    q.open();
    // An aggregate row maps to no stored record, so deleting it is refused.
    EXPECT_FALSE(errorOf([&] { q.deleteRecord(); }).isEmpty());
}

// Instantiates every Editing test once per database backend.
VELMOOR_BOTH_DATABASES(Editing);

} // namespace
} // namespace velmoor::da::test
