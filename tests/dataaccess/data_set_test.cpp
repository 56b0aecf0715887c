/*
 * Tests the data sets that a Table or Query gives: opening, walking and closing, record counts,
 * filters, locate, bookmarks, large results read in chunks, late row failures, disconnects and the
 * notifications a DataSource passes on. Each DataSets test runs once on SQLite and once on
 * PostgreSQL, with the five-row books table made first. prepare() points the member Table at that
 * table through the alias "db", and each test opens it itself. The last test needs no database and
 * checks that other file paths are not opened as local tables.
 */
#include "both_databases.h"

#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

namespace velmoor::da::test {
namespace {

// Fixture whose books Table is named but not opened.
class DataSets : public BothDatabasesWithBooks {
protected:
    // Runs after makeBooks(), so the table already exists whenever a test opens books.
    void prepare() override {
        books.setDatabaseName(QStringLiteral("db"));
        books.setTableName(QStringLiteral("books"));
    }

    // Walks from first to eof with any filter in force, so the result follows the filter. It moves
    // the cursor and leaves it on the last record.
    QStringList column(DataSet &ds, const QString &field) {
        QStringList out;
        // The field is looked up once, then read by position in the loop.
        const int i = ds.fieldByName(field).index();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldText(i);
        return out;
    }

    Table books;
};

TEST_P(DataSets, OpenWalkAndClose) {
    books.open();
    ASSERT_TRUE(books.active());
    EXPECT_EQ(books.fieldNames(),
              (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("author"),
                           QStringLiteral("year"), QStringLiteral("notes")}));
    // Field lookup ignores case: "TITLE" finds title.
    EXPECT_EQ(books.fieldByName(QStringLiteral("TITLE")).dataType(), ftString);
    // The notes column, made with each database's memoType, maps to ftMemo.
    EXPECT_EQ(books.fieldByName(QStringLiteral("notes")).dataType(), ftMemo);
    // recNo counts from 1, while moveTo, currentRow and textAt count from 0, as later tests show.
    EXPECT_EQ(books.recNo(), 1);
    EXPECT_TRUE(books.bof());
    EXPECT_EQ(books.fieldByName(QStringLiteral("notes")).asString(),
              QStringLiteral("line one\nline two"));
    books.next();
    // Row two's notes are NULL: isNull holds and asString gives an empty string, not an error.
    EXPECT_TRUE(books.fieldByName(QStringLiteral("notes")).isNull());
    EXPECT_EQ(books.fieldByName(QStringLiteral("notes")).asString(), QString());
    EXPECT_EQ(
        column(books, QStringLiteral("title")),
        (QStringList{QStringLiteral("Smith Papers"), QStringLiteral("smith lower"),
                     QStringLiteral("Other"), QStringLiteral("Smyth"), QStringLiteral("Zed")}));
    // After the walk the cursor stays on the last record.
    EXPECT_TRUE(books.eof());
    // eof is true, yet the fields read are still those of record 5 (year 2020).
    EXPECT_EQ(books.recNo(), 5);
    EXPECT_EQ(books.fieldByName(QStringLiteral("year")).asString(), QStringLiteral("2020"));
    books.close();
    EXPECT_FALSE(books.active());
    // Closing drops the field list, and moving a closed data set raises.
    EXPECT_EQ(books.fieldCount(), 0);
    EXPECT_FALSE(errorOf([&] { books.next(); }).isEmpty());
}

TEST_P(DataSets, OpeningAMissingTableRaisesTheDatabaseText) {
    books.setTableName(QStringLiteral("no_such_table"));
    // The error carries the database's own text, which names the table.
    EXPECT_TRUE(errorOf([&] { books.open(); }).contains(QStringLiteral("no_such_table")));
    EXPECT_FALSE(books.active());
}

TEST_P(DataSets, RecordCountIsCountedOncePerOpenRefreshOrFilter) {
    books.open();
    EXPECT_EQ(books.recordCount(), 5);
    // The row is added behind the open data set's back.
    db_->exec(QStringLiteral("INSERT INTO books (title) VALUES ('late')"));
    books.next();
    EXPECT_EQ(books.recordCount(), 5); // no new count for a cursor move
    // Filtering counts again. Of the original books, 2001, 2005, 2010 and 2020 pass; the new row's
    // year is NULL, so it fails too, giving 4.
    books.setFilter(QStringLiteral("year > 2000"));
    books.setFiltered(true);
    EXPECT_EQ(books.recordCount(), 4);
    books.setFiltered(false);
    // Dropping the filter counts once more and now sees the sixth row.
    EXPECT_EQ(books.recordCount(), 6);
    db_->exec(QStringLiteral("DELETE FROM books WHERE title = 'late'"));
    // refresh counts again too: 5 after the delete.
    books.refresh();
    EXPECT_EQ(books.recordCount(), 5);
}

TEST_P(DataSets, FilterAppliedAndRejected) {
    books.open();
    books.setFilter(QStringLiteral("year > 2000 AND author <> 'Jones'"));
    // Setting the text alone filters nothing; setFiltered applies it.
    EXPECT_FALSE(books.filtered());
    books.setFiltered(true);
    EXPECT_TRUE(books.filtered());
    // year > 2000 leaves four books, and author <> 'Jones' drops Other.
    EXPECT_EQ(column(books, QStringLiteral("title")),
              (QStringList{QStringLiteral("smith lower"), QStringLiteral("Smyth"),
                           QStringLiteral("Zed")}));
    books.setFiltered(false);
    EXPECT_EQ(books.recordCount(), 5);
    EXPECT_EQ(books.filter(), QStringLiteral("year > 2000 AND author <> 'Jones'"));

    books.setFilter(QStringLiteral("no_such_column > 1"));
    // The database rejects the filter, so setFiltered raises with its text. The data set stays
    // open and unfiltered, with all five rows.
    EXPECT_TRUE(
        errorOf([&] { books.setFiltered(true); }).contains(QStringLiteral("no_such_column")));
    EXPECT_FALSE(books.filtered());
    EXPECT_TRUE(books.active());
    EXPECT_EQ(books.recordCount(), 5);
    EXPECT_EQ(column(books, QStringLiteral("title")).size(), 5);
}

TEST_P(DataSets, RejectedFilterReplacingAnAppliedOneLeavesTheDataSetUnfiltered) {
    books.open();
    books.setFilter(QStringLiteral("year > 2000"));
    books.setFiltered(true);
    // With a filter already applied, setFilter runs the new text at once. A bad text raises there
    // and leaves the data set unfiltered rather than keeping the old filter.
    EXPECT_FALSE(errorOf([&] { books.setFilter(QStringLiteral("year >")); }).isEmpty());
    EXPECT_FALSE(books.filtered());
    EXPECT_EQ(books.recordCount(), 5);
}

// One locate case: an optional filter, the field and value sought, the options and the title
// expected.
struct LocateCase {
    const char *filter;
    const char *field;
    const char *value;
    LocateOptions options;
    const char *expectTitle; // nullptr: not found
};

TEST_P(DataSets, Locate) {
    // Case matters without loCaseInsensitive, so "Sm" and "sm" find different books. Without
    // loPartialKey the whole value must match, so "Ze" fails. "200" on year matches 2001's text.
    // Under year > 2001, smith lower is filtered out, so "sm" finds nothing and "Sm" finds Smyth.
    const LocateCase cases[] = {
        {"", "title", "Sm", loPartialKey, "Smith Papers"},
        {"", "title", "sm", loPartialKey, "smith lower"},
        {"", "title", "SMY", loPartialKey | loCaseInsensitive, "Smyth"},
        {"", "title", "Zed", {}, "Zed"},
        {"", "title", "Ze", {}, nullptr},
        {"", "title", "Q", loPartialKey, nullptr},
        {"", "year", "200", loPartialKey, "smith lower"},
        {"year > 2001", "title", "Sm", loPartialKey, "Smyth"},
        {"year > 2001", "title", "sm", loPartialKey, nullptr},
    };
    books.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + c.field + " " + c.value);
        books.setFilter(QString::fromLatin1(c.filter));
        // An empty filter text turns filtering off.
        books.setFiltered(*c.filter != 0);
        // moveTo counts from 0, so the cursor sits on the second record. "Sm" still finding Smith
        // Papers, the first, shows that locate searches from the top.
        books.moveTo(1);
        const QString before = books.fieldByName(QStringLiteral("title")).asString();
        const bool found =
            books.locate(QString::fromLatin1(c.field), QString::fromLatin1(c.value), c.options);
        EXPECT_EQ(found, c.expectTitle != nullptr);
        // Found: the cursor is on it; not found: it stays where it was.
        EXPECT_EQ(books.fieldByName(QStringLiteral("title")).asString(),
                  c.expectTitle ? QString::fromLatin1(c.expectTitle) : before);
    }
    // An unknown field name raises instead of returning false.
    EXPECT_FALSE(
        errorOf([&] { books.locate(QStringLiteral("nope"), QStringLiteral("x"), {}); }).isEmpty());
}

TEST_P(DataSets, BookmarksSurviveARefreshAndFollowTheirRecord) {
    books.open();
    // Index 2 is record 3, "Other".
    books.moveTo(2);
    Bookmark mark = books.bookmark();
    ASSERT_TRUE(mark.isValid());
    books.refresh();
    // refresh puts the cursor back on the first row.
    EXPECT_EQ(books.currentRow(), 0);
    books.gotoBookmark(mark);
    EXPECT_EQ(books.recNo(), 3);
    EXPECT_EQ(books.fieldByName(QStringLiteral("title")).asString(), QStringLiteral("Other"));
    // A record removed before it: the bookmark finds its record by key.
    db_->exec(QStringLiteral("DELETE FROM books WHERE title = 'Smith Papers'"));
    books.refresh();
    // Other is now record 2, and the bookmark still lands on it.
    books.gotoBookmark(mark);
    EXPECT_EQ(books.fieldByName(QStringLiteral("title")).asString(), QStringLiteral("Other"));
    // freeBookmark invalidates the mark it is given, and a freed mark can no longer be used.
    books.freeBookmark(mark);
    EXPECT_FALSE(mark.isValid());
    EXPECT_FALSE(errorOf([&] { books.gotoBookmark(mark); }).isEmpty());
}

TEST_P(DataSets, LargeTableIsReadInChunksBothWays) {
    // Enough rows that the walk goes through several chunks and drops earlier ones.
    makeNumbers(20000);
    Table numbers;
    numbers.setDatabaseName(QStringLiteral("db"));
    numbers.setTableName(QStringLiteral("numbers"));
    numbers.open();
    int rows = 0;
    qint64 sum = 0;
    for (numbers.first(); !numbers.eof(); numbers.next()) {
        ++rows;
        sum += numbers.fieldValue(0).toLongLong();
    }
    EXPECT_EQ(rows, 20000);
    // 1 + … + 20000 = 20000 × 20001 / 2 = 200010000, so every row was read exactly once.
    EXPECT_EQ(sum, qint64(20000) * 20001 / 2);
    // Back to chunks that were dropped while walking.
    EXPECT_EQ(numbers.textAt(0, 1), QStringLiteral("row 1"));
    EXPECT_EQ(numbers.textAt(10000, 1), QStringLiteral("row 10001"));
    EXPECT_EQ(numbers.textAt(19999, 0), QStringLiteral("20000"));
    // Index 20000 is one past the last row: it gives an invalid value, not an error.
    EXPECT_FALSE(numbers.valueAt(20000, 0).isValid());
    // Moving past the end stops on the last record.
    numbers.moveTo(25000);
    EXPECT_EQ(numbers.recNo(), 20000);
    // locate reaches row 15000 by its text, through chunks already dropped.
    EXPECT_TRUE(numbers.locate(QStringLiteral("t"), QStringLiteral("row 15000"), {}));
    EXPECT_EQ(numbers.recNo(), 15000);
    EXPECT_EQ(numbers.recordCount(), 20000);
}

// A row far down the result fails when the database computes it: opening
// and reading the first rows work, so nothing read that far ahead; reaching
// it raises the database's own error, and the rows before stay readable.
TEST_P(DataSets, RowsAreReadAsNeededAndALateFailureRaisesThen) {
    makeNumbers(20000);
    Query q;
    q.setDatabaseName(QStringLiteral("db"));
    // Row 15000 divides by zero on PostgreSQL. On SQLite, abs of the smallest 64-bit integer
    // overflows.
    q.setSqlText(isPostgres()
                     ? QStringLiteral("SELECT n, CASE WHEN n = 15000 THEN 1 / (n - n) ELSE 0 END "
                                      "AS boom FROM numbers ORDER BY n")
                     : QStringLiteral("SELECT n, CASE WHEN n = 15000 THEN abs(-9223372036854775807 "
                                      "- 1) ELSE 0 END AS boom FROM numbers ORDER BY n"));
    q.open();
    // The first hundred rows come back without the database reaching row 15000.
    for (int i = 0; i < 100; ++i, q.next())
        ASSERT_EQ(q.fieldText(0), QString::number(i + 1));
    // Index 15100 lies past the failing row, so getting there forces it to be computed.
    const QString message = errorOf([&] { q.moveTo(15100); });
    EXPECT_TRUE(message.contains(isPostgres() ? QStringLiteral("division by zero")
                                              : QStringLiteral("integer overflow")))
        << message.toStdString();
    // The error leaves the query open.
    EXPECT_TRUE(q.active());
    // Index 10 is the eleventh row, read before the failure and still there.
    q.moveTo(10);
    EXPECT_EQ(q.fieldText(0), QStringLiteral("11"));
}

TEST_P(DataSets, DisconnectClosesEveryDataSetOfTheDatabase) {
    books.open();
    DataSource source;
    source.setDataSet(&books);
    QList<DataChange> seen;
    // Records every change the source passes on.
    QObject::connect(&source, &DataSource::dataChange, [&](DataChange c) { seen << c; });
    Database *db = books.database();
    ASSERT_NE(db, nullptr);
    // Disconnecting the database closes books and sends exactly one Closed change.
    db->setConnected(false);
    EXPECT_FALSE(books.active());
    EXPECT_EQ(seen, QList<DataChange>{DataChange::Closed});
    books.open(); // reconnects through the session
    EXPECT_TRUE(db->connected());
    // Reopened, the table counts its five rows again.
    EXPECT_EQ(books.recordCount(), 5);
}

TEST_P(DataSets, FieldNamesWithoutOpening) {
    // The column names are read without opening the table.
    EXPECT_EQ(books.definedFieldNames(),
              (QStringList{QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("author"),
                           QStringLiteral("year"), QStringLiteral("notes")}));
    EXPECT_FALSE(books.active());
    Table missing;
    missing.setDatabaseName(QStringLiteral("db"));
    missing.setTableName(QStringLiteral("nothing_here"));
    // A missing table raises here too.
    EXPECT_FALSE(errorOf([&] { missing.definedFieldNames(); }).isEmpty());
}

TEST_P(DataSets, ControlsOffSilenceTheDataSource) {
    books.open();
    DataSource source;
    source.setDataSet(&books);
    QList<DataChange> seen;
    QObject::connect(&source, &DataSource::dataChange, [&](DataChange c) { seen << c; });
    // While controls are disabled, the walk sends no changes.
    books.disableControls();
    for (books.first(); !books.eof(); books.next()) {
    }
    EXPECT_TRUE(seen.isEmpty());
    books.enableControls();
    // Enabling sends one ControlsEnabled, not the moves made while disabled.
    EXPECT_EQ(seen, QList<DataChange>{DataChange::ControlsEnabled});
    books.moveTo(1);
    // From then on, a move is sent as CursorMoved again.
    EXPECT_EQ(seen.last(), DataChange::CursorMoved);
}

// Runs every DataSets test on SQLite and on PostgreSQL.
VELMOOR_BOTH_DATABASES(DataSets);

// dBASE and Paradox files open (dbase_table_test.cpp, paradox_table_test.cpp);
// other files by path do not.
TEST(LocalTables, OtherFilesAreNotTables) {
    AliasFolder folder;
    Table t;
    t.setTableName(QStringLiteral("/some/where/books.xls"));
    // Any other extension is refused with this exact message, which names the path.
    EXPECT_EQ(errorOf([&] { t.open(); }),
              QStringLiteral("/some/where/books.xls is not a dBASE (.dbf) or Paradox (.db) table"));
}

} // namespace
} // namespace velmoor::da::test
