// "column = value" on local tables is looked up in an index of the column:
// the rows must be exactly those that reading every record finds, whatever
// the types and affinities on either side, in joins too, and after the file
// changed, by us or by another program.
#include "local_table_fixture.h"
#include "test_databases.h"

#include "local/local_folder.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <shapefil.h>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace velmoor::da::test {
namespace {

// One dBASE record: TXT C(10), INT N(6), NUM N(8,2), DAY D; nullopt leaves
// a number or date empty (NULL), and `deleted` marks the record deleted.
struct DbfRow {
    const char *txt;
    std::optional<int> integer;
    std::optional<double> num;
    const char *day;
    bool deleted = false;
};

// Duplicates, NULLs, numbers as text and a deleted record holding 5.
const DbfRow kDbfRows[] = {
    {"5", 5, 5.0, "20200101"},    {"5.0", 5, 0.3, nullptr},    {" 5", {}, 5.5, "20200101"},
    {"abc", 7, {}, "20210202"},   {"0.3", 3, 0.3, nullptr},    {"", 5, 5.0, "20200101"},
    {"5", 5, 5.0, nullptr, true}, {"05", 105, 105.0, nullptr}, {"ABC", 7, 7.0, nullptr},
};

// One Paradox record: TXT A(10), INT I, NUM N, SML S; nullopt / nullptr
// leave the field empty (NULL).
struct DbRow {
    const char *txt;
    std::optional<int> integer;
    std::optional<double> num;
    std::optional<int> small;
};

const DbRow kDbRows[] = {
    {"5", 5, 5.0, 5},   {"0.3", 3, 0.1 + 0.2, 3}, {nullptr, {}, {}, {}},
    {"abc", 7, 7.5, 7}, {"5", 5, 5.0, 5},         {"7", 105, 0.3, {}},
};

void writeDbf(const QString &path, const DbfRow *rows, size_t count) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    ASSERT_NE(h, nullptr);
    DBFAddField(h, "TXT", FTString, 10, 0);
    DBFAddField(h, "INT", FTInteger, 6, 0);
    DBFAddField(h, "NUM", FTDouble, 8, 2);
    DBFAddNativeFieldType(h, "DAY", 'D', 8, 0);
    for (size_t i = 0; i < count; ++i) {
        const DbfRow &r = rows[i];
        const int record = int(i);
        DBFWriteStringAttribute(h, record, 0, r.txt);
        if (r.integer)
            DBFWriteIntegerAttribute(h, record, 1, *r.integer);
        else
            DBFWriteNULLAttribute(h, record, 1);
        if (r.num)
            DBFWriteDoubleAttribute(h, record, 2, *r.num);
        else
            DBFWriteNULLAttribute(h, record, 2);
        DBFWriteStringAttribute(h, record, 3, r.day ? r.day : "");
        if (r.deleted)
            DBFMarkRecordDeleted(h, record, 1);
    }
    DBFClose(h);
}

void writeDb(const QString &path, const DbRow *rows, size_t count) {
    pxdoc_t *doc = PX_new();
    // pxlib keeps the field list and frees it with the document.
    auto *fields = static_cast<pxfield_t *>(std::calloc(4, sizeof(pxfield_t)));
    fields[0] = {PX_strdup(doc, "TXT"), pxfAlpha, 10, 0};
    fields[1] = {PX_strdup(doc, "INT"), pxfLong, 4, 0};
    fields[2] = {PX_strdup(doc, "NUM"), pxfNumber, 8, 0};
    fields[3] = {PX_strdup(doc, "SML"), pxfShort, 2, 0};
    ASSERT_EQ(
        PX_create_file(doc, fields, 4, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB),
        0);
    PX_set_value(doc, "codepage", 1252);
    for (size_t i = 0; i < count; ++i) {
        const DbRow &r = rows[i];
        char record[24] = {}; // all zero: every field empty
        if (r.txt) {
            QByteArray txt(r.txt);
            PX_put_data_alpha(doc, record, 10, txt.data());
        }
        if (r.integer)
            PX_put_data_long(doc, record + 10, 4, *r.integer);
        if (r.num)
            PX_put_data_double(doc, record + 14, 8, *r.num);
        if (r.small)
            PX_put_data_short(doc, record + 22, 2, short(*r.small));
        EXPECT_GE(PX_put_record(doc, record), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

// Files whose contents changed an hour ago, so that their indexes are kept
// between statements (a file changed just now gets its index anew each
// time).
void age(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
}

class LocalLookups : public ::testing::Test {
protected:
    void SetUp() override {
        writeDbf(dir.filePath(QStringLiteral("a.dbf")), kDbfRows, std::size(kDbfRows));
        writeDb(dir.filePath(QStringLiteral("b.db")), kDbRows, std::size(kDbRows));
        age(dir.filePath(QStringLiteral("a.dbf")));
        age(dir.filePath(QStringLiteral("b.db")));
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(detail::registerLocalModules(db), SQLITE_OK);
        QStringList names;
        QString leftOut;
        ASSERT_TRUE(detail::attachFolderTables(db, dir.path(), names, leftOut).isEmpty());
        ASSERT_EQ(names.size(), 2) << leftOut.toStdString();
    }
    void TearDown() override { sqlite3_close(db); }

    // Each row's values joined by "|", NULL as "-".
    QStringList rows(const QString &sql) {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                values << (sqlite3_column_type(stmt, i) == SQLITE_NULL
                               ? QStringLiteral("-")
                               : QString::fromUtf8(
                                     reinterpret_cast<const char *>(sqlite3_column_text(stmt, i))));
            out << values.join(u'|');
        }
        EXPECT_EQ(sqlite3_finalize(stmt), SQLITE_OK) << sql.toStdString() << sqlite3_errmsg(db);
        return out;
    }

    // Whether the plan of `sql` looks a column up (idxNum 8, 16 or 32).
    bool looksUp(const QString &sql) {
        static const QRegularExpression index(QStringLiteral("VIRTUAL TABLE INDEX (\\d+):"));
        for (const QString &line : rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const auto m = index.match(line);
            if (m.hasMatch() && (m.captured(1).toInt() & 56))
                return true;
        }
        return false;
    }

    QTemporaryDir dir;
    sqlite3 *db = nullptr;
};

// Every column crossed with values of every type, "=" and IS: the lookup
// finds what a test of every record (the same comparison inside a function,
// which no plan looks up) finds.
TEST_F(LocalLookups, ALookupFindsWhatReadingEveryRecordFinds) {
    const char *columns[][2] = {{"a.dbf", "TXT"}, {"a.dbf", "INT"}, {"a.dbf", "NUM"},
                                {"a.dbf", "DAY"}, {"b.db", "TXT"},  {"b.db", "INT"},
                                {"b.db", "NUM"},  {"b.db", "SML"}};
    const char *probes[] = {"5",           "'5'",   "5.0", "'5.0'",        "' 5'",  "'05'",
                            "0.1+0.2",     "'0.3'", "0.3", "NULL",         "'abc'", "x'35'",
                            "7",           "'7'",   "5.5", "'2020-01-01'", "''",    "105",
                            "nullif(1, 1)"};
    int found = 0;
    for (const auto &[table, column] : columns) {
        for (const char *op : {"=", "IS"}) {
            for (const char *probe : probes) {
                const QString test = QStringLiteral("\"%1\" %2 %3").arg(column, op, probe);
                const QString from = QStringLiteral("SELECT rowid FROM \"%1\" WHERE ").arg(table);
                const QString lookup = from + test + QStringLiteral(" ORDER BY rowid");
                const QStringList expected =
                    rows(from + QStringLiteral("coalesce(%1, 0) ORDER BY rowid").arg(test));
                EXPECT_EQ(rows(lookup), expected) << table << " " << test.toStdString();
                EXPECT_TRUE(looksUp(lookup)) << lookup.toStdString();
                found += int(expected.size());
            }
        }
    }
    EXPECT_GT(found, 60); // the cases find rows, not only nothing
}

// The rules that decide, spelled out, the deleted record and a lookup within
// rowid bounds among them; a collation other than BINARY is not looked up.
TEST_F(LocalLookups, LookupsKeepSqlitesAffinityAndNullRules) {
    struct Case {
        const char *sql;
        QStringList rowids;
    };
    const Case cases[] = {
        // An integer column converts the text; the deleted record 7 is not read.
        {R"(SELECT rowid FROM "a.dbf" WHERE INT = '5')", {"1", "2", "6"}},
        // A text column compares the integer's text.
        {R"(SELECT rowid FROM "a.dbf" WHERE TXT = 5)", {"1"}},
        // REAL and INTEGER of one value are equal.
        {R"(SELECT rowid FROM "a.dbf" WHERE NUM = 5)", {"1", "6"}},
        {R"(SELECT rowid FROM "b.db" WHERE INT = 5.0)", {"1", "5"}},
        // The real 0.1 + 0.2 is not 0.3, but its text is "0.3".
        {R"(SELECT rowid FROM "b.db" WHERE NUM = 0.1 + 0.2)", {"2"}},
        {R"(SELECT rowid FROM "b.db" WHERE TXT = 0.1 + 0.2)", {"2"}},
        // NULL equals nothing; IS NULL finds the empty fields.
        {R"(SELECT rowid FROM "a.dbf" WHERE INT = NULL)", {}},
        {R"(SELECT rowid FROM "a.dbf" WHERE INT IS NULL)", {"3"}},
        {R"(SELECT rowid FROM "b.db" WHERE TXT IS NULL)", {"3"}},
        // Within rowid bounds, in rowid order.
        {R"(SELECT rowid FROM "a.dbf" WHERE INT = 5 AND rowid > 1 ORDER BY rowid)", {"2", "6"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), c.rowids) << c.sql;
        EXPECT_TRUE(looksUp(QString::fromUtf8(c.sql))) << c.sql;
    }
    const QString noCase =
        QStringLiteral(R"(SELECT rowid FROM "a.dbf" WHERE TXT = 'abc' COLLATE NOCASE)");
    EXPECT_EQ(rows(noCase), (QStringList{QStringLiteral("4"), QStringLiteral("9")}));
    EXPECT_FALSE(looksUp(noCase));
}

// A .dbf joined with a .db on columns of every pairing of types, both ways
// round: the pairs are those of the join read by nested scans.
TEST_F(LocalLookups, JoinsOfADbaseAndAParadoxTableFindEveryPair) {
    const char *pairs[][2] = {{"INT", "INT"}, {"TXT", "TXT"}, {"TXT", "INT"}, {"INT", "TXT"},
                              {"NUM", "NUM"}, {"NUM", "SML"}, {"TXT", "NUM"}, {"DAY", "TXT"}};
    for (const auto &[left, right] : pairs) {
        for (const bool dbaseFirst : {true, false}) {
            const QString on = QStringLiteral("a.\"%1\" = b.\"%2\"").arg(left, right);
            const QString from = dbaseFirst ? QStringLiteral(R"(FROM "a.dbf" a JOIN "b.db" b ON )")
                                            : QStringLiteral(R"(FROM "b.db" b JOIN "a.dbf" a ON )");
            const QString join = QStringLiteral("SELECT a.rowid, b.rowid ") + from + on +
                                 QStringLiteral(" ORDER BY 1, 2");
            const QString scans = QStringLiteral("SELECT a.rowid, b.rowid ") + from +
                                  QStringLiteral("coalesce(%1, 0) ORDER BY 1, 2").arg(on);
            EXPECT_EQ(rows(join), rows(scans)) << join.toStdString();
            EXPECT_TRUE(looksUp(join)) << join.toStdString();
        }
    }
    // The integers: 5 (three records, two), 7 (two, one), 3 and 105 (one, one).
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT a.rowid || '-' || b.rowid FROM "a.dbf" a )"
                                  R"(JOIN "b.db" b ON a.INT = b.INT ORDER BY 1)")),
              (QStringList{"1-1", "1-5", "2-1", "2-5", "4-4", "5-2", "6-1", "6-5", "8-6", "9-4"}));
}

// A change through the layer, and one another program makes in place, are
// seen by the next lookup of the same connection.
TEST_F(LocalLookups, TheNextLookupSeesAChange) {
    AliasFolder aliases;
    aliases.write(QStringLiteral("[shelf]\nTYPE=STANDARD\nPATH=%1\n").arg(dir.path()));
    Query q;
    q.setDatabaseName(QStringLiteral("shelf"));
    const auto count = [&](const char *sql) {
        q.setSqlText(QString::fromUtf8(sql));
        q.open();
        const QString n = q.fieldText(0);
        q.close();
        return n.toInt();
    };
    const auto change = [&](const char *sql) {
        q.setSqlText(QString::fromUtf8(sql));
        q.execSql();
    };
    EXPECT_EQ(count(R"(SELECT count(*) FROM "a.dbf" WHERE INT = 7)"), 2);
    change(R"(UPDATE "a.dbf" SET INT = 7 WHERE INT = 3)");
    EXPECT_EQ(count(R"(SELECT count(*) FROM "a.dbf" WHERE INT = 7)"), 3);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "b.db" WHERE TXT = 'abc')"), 1);
    change(R"(UPDATE "b.db" SET TXT = 'abc' WHERE INT = 105)");
    EXPECT_EQ(count(R"(SELECT count(*) FROM "b.db" WHERE TXT = 'abc')"), 2);

    // Another program writes a record in place (the size stays) and a
    // deleted record comes back.
    age(dir.filePath(QStringLiteral("a.dbf")));
    EXPECT_EQ(count(R"(SELECT count(*) FROM "a.dbf" WHERE INT = 5)"), 3);
    DBFHandle h = DBFOpen(QFile::encodeName(dir.filePath(QStringLiteral("a.dbf"))), "r+b");
    ASSERT_NE(h, nullptr);
    DBFWriteIntegerAttribute(h, 3, 1, 5);
    DBFMarkRecordDeleted(h, 6, 0);
    DBFClose(h);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "a.dbf" WHERE INT = 5)"), 5);
    Session::defaultSession().closeAll();
}

} // namespace
} // namespace velmoor::da::test
