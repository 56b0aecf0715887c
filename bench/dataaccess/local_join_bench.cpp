// Joining a 3,218-record Paradox table with a 610-record dBASE table on a
// key, through a folder alias, against the same rows in plain SQLite tables
// without an index (SQLite makes an automatic index for such a join), both
// through the layer as a query read to its end. Once with the connections
// open (the local tables keep their column indexes), once connecting first
// each time (the index is made in the timed part, as SQLite's automatic one).
#include "bench_support.h"

#include "velmoor/dataaccess/query.h"
#include "velmoor/dataaccess/session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>
#include <sqlite3.h>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace velmoor::bench {

namespace {

constexpr int kTitles = 3218;
constexpr int kAuthors = 610;

// The rows, alike in both kinds of table: every title has an author, most
// authors several titles.
int authorOf(int title) {
    return 1 + (title * 37) % kAuthors;
}
std::string titleText(int title) {
    return "Title number " + std::to_string(title);
}
std::string authorName(int author) {
    return "Author " + std::to_string(author);
}
std::string cityOf(int author) {
    return "City " + std::to_string(author % 97);
}

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "bench data: %s\n", what);
    std::exit(1);
}

void writeTitles(const QString &path) {
    pxdoc_t *doc = PX_new();
    // pxlib keeps the field list and frees it with the document.
    auto *fields = static_cast<pxfield_t *>(std::calloc(4, sizeof(pxfield_t)));
    fields[0] = {PX_strdup(doc, "ID"), pxfLong, 4, 0};
    fields[1] = {PX_strdup(doc, "AUTHOR"), pxfLong, 4, 0};
    fields[2] = {PX_strdup(doc, "TITLE"), pxfAlpha, 40, 0};
    fields[3] = {PX_strdup(doc, "PRICE"), pxfNumber, 8, 0};
    if (PX_create_file(doc, fields, 4, QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) !=
        0)
        fail("cannot create the Paradox table");
    PX_set_value(doc, "codepage", 1252);
    for (int i = 1; i <= kTitles; ++i) {
        char record[56] = {};
        std::string title = titleText(i);
        PX_put_data_long(doc, record, 4, i);
        PX_put_data_long(doc, record + 4, 4, authorOf(i));
        PX_put_data_alpha(doc, record + 8, 40, title.data());
        PX_put_data_double(doc, record + 48, 8, i * 0.25);
        if (PX_put_record(doc, record) < 0)
            fail("cannot write the Paradox table");
    }
    PX_close(doc);
    PX_delete(doc);
}

void writeAuthors(const QString &path) {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/87");
    if (!h)
        fail("cannot create the dBASE table");
    DBFAddNativeFieldType(h, "ID", 'N', 6, 0);
    DBFAddNativeFieldType(h, "NAME", 'C', 40, 0);
    DBFAddNativeFieldType(h, "CITY", 'C', 30, 0);
    for (int i = 1; i <= kAuthors; ++i) {
        DBFWriteIntegerAttribute(h, i - 1, 0, i);
        DBFWriteStringAttribute(h, i - 1, 1, authorName(i).c_str());
        DBFWriteStringAttribute(h, i - 1, 2, cityOf(i).c_str());
    }
    DBFClose(h);
}

void exec(sqlite3 *db, const char *sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
}

void writePlain(const QString &path) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        fail("cannot create the SQLite file");
    exec(db, "CREATE TABLE titles(ID INTEGER, AUTHOR INTEGER, TITLE VARCHAR(40), PRICE FLOAT);"
             "CREATE TABLE authors(ID INTEGER, NAME VARCHAR(40), CITY VARCHAR(30));"
             "BEGIN");
    sqlite3_stmt *title = nullptr, *author = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO titles VALUES (?, ?, ?, ?)", -1, &title, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO authors VALUES (?, ?, ?)", -1, &author, nullptr);
    for (int i = 1; i <= kTitles; ++i) {
        sqlite3_bind_int(title, 1, i);
        sqlite3_bind_int(title, 2, authorOf(i));
        sqlite3_bind_text(title, 3, titleText(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(title, 4, i * 0.25);
        sqlite3_step(title);
        sqlite3_reset(title);
    }
    for (int i = 1; i <= kAuthors; ++i) {
        sqlite3_bind_int(author, 1, i);
        sqlite3_bind_text(author, 2, authorName(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(author, 3, cityOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(author);
        sqlite3_reset(author);
    }
    sqlite3_finalize(title);
    sqlite3_finalize(author);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Files changed a moment ago get their index anew at every statement (they
// may still change unseen); the user's files are older than that.
void backdate(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime))
        fail("cannot set a file's time");
}

// Made on first use, in a folder of their own: the alias "localjoin" names
// the folder of the two files, "plainjoin" the SQLite file.
void makeTables() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (folder)
        return;
    folder = std::make_unique<QTemporaryDir>();
    const QString local = folder->filePath(QStringLiteral("local"));
    if (!QDir().mkpath(local))
        fail("cannot make the folder");
    writeTitles(local + QStringLiteral("/titles.db"));
    writeAuthors(local + QStringLiteral("/authors.dbf"));
    backdate(local + QStringLiteral("/titles.db"));
    backdate(local + QStringLiteral("/authors.dbf"));
    const QString plain = folder->filePath(QStringLiteral("plain.sqlite"));
    writePlain(plain);
    QFile aliases(qEnvironmentVariable("VELMOOR_ALIASES"));
    if (!aliases.open(QIODevice::Append))
        fail("cannot add the aliases");
    aliases.write(QStringLiteral("\n[localjoin]\nTYPE=STANDARD\nPATH=%1\n"
                                 "[plainjoin]\nTYPE=SQLITE\nPATH=%2\n")
                      .arg(local, plain)
                      .toUtf8());
}

const QString kLocalJoin = QStringLiteral(
    R"(SELECT t.ID, t.TITLE, a.NAME FROM "titles.db" t JOIN "authors.dbf" a ON a.ID = t.AUTHOR)");
const QString kPlainJoin =
    QStringLiteral("SELECT t.ID, t.TITLE, a.NAME FROM titles t JOIN authors a ON a.ID = t.AUTHOR");

// The join read to its end, every field's text taken; the rows read.
int64_t joined(const char *alias, const QString &sql) {
    da::Query q;
    q.setDatabaseName(QLatin1String(alias));
    q.setSqlText(sql);
    q.open();
    q.disableControls(); // as the export does
    int64_t rows = 0, bytes = 0;
    const int fields = q.fieldCount();
    for (q.first(); !q.eof(); q.next(), ++rows)
        for (int i = 0; i < fields; ++i)
            bytes += q.fieldText(i).size();
    q.enableControls();
    q.close();
    benchmark::DoNotOptimize(bytes);
    if (rows != kTitles)
        fail("the join lost rows");
    return rows;
}

void BM_LocalJoin3218x610(benchmark::State &state) {
    makeTables();
    // Both connected, the files in the page cache, the indexes made.
    joined("localjoin", kLocalJoin);
    joined("plainjoin", kPlainJoin);
    Comparison c;
    for (auto _ : state)
        c.both([] { joined("localjoin", kLocalJoin); }, [] { joined("plainjoin", kPlainJoin); });
    c.report(state, kTitles);
}

void BM_LocalJoin3218x610Connecting(benchmark::State &state) {
    makeTables();
    joined("localjoin", kLocalJoin);
    Comparison c;
    for (auto _ : state) {
        c.alternate(
            [&] {
                da::Session::defaultSession().closeAll();
                c.layer([] { joined("localjoin", kLocalJoin); });
            },
            [&] {
                da::Session::defaultSession().closeAll();
                c.baseline([] { joined("plainjoin", kPlainJoin); });
            });
    }
    c.report(state, kTitles);
}

} // namespace

BENCHMARK(BM_LocalJoin3218x610)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LocalJoin3218x610Connecting)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace velmoor::bench
