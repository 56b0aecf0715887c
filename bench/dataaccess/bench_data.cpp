#include "bench_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace velmoor::bench {

namespace {

BenchData data;
std::unique_ptr<QTemporaryDir> folder;

// Rows are made by the database itself: names, cities and notes vary with
// the row number so that nothing compresses into a trivial case.
constexpr const char *kSqliteFill =
    "CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(30), "
    "amount REAL, note TEXT);"
    "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %d) "
    "INSERT INTO big SELECT g, 'Name ' || g, 'City ' || (g %% 997), g * 1.25, "
    "'Note number ' || g || ' of the benchmark' FROM s;";

// The same rows for the 10,000,000-row table, one statement in the one
// transaction sqlite3_exec gives it; no journal or syncing, since the file
// is thrown away after the run.
constexpr const char *kSqliteJumpFill =
    "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
    "CREATE TABLE jump (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(30), "
    "amount REAL, note TEXT);"
    "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %d) "
    "INSERT INTO jump SELECT g, 'Name ' || g, 'City ' || (g %% 997), g * 1.25, "
    "'Note number ' || g || ' of the benchmark' FROM s;";

constexpr const char *kPostgresFill =
    "CREATE TABLE big (id integer PRIMARY KEY, name varchar(40), city varchar(30), "
    "amount float8, note text);"
    "INSERT INTO big SELECT g, 'Name ' || g, 'City ' || (g %% 997), g * 1.25, "
    "'Note number ' || g || ' of the benchmark' FROM generate_series(1, %d) g;";

// Rows without a primary key, unique constraint or index: the layer can
// then only read them in the table's physical order.
constexpr const char *kPostgresNoKeyFill =
    "CREATE TABLE nokey (id integer, name varchar(40), city varchar(30), "
    "amount float8, note text);"
    "INSERT INTO nokey SELECT g, 'Name ' || g, 'City ' || (g %% 997), g * 1.25, "
    "'Note number ' || g || ' of the benchmark' FROM generate_series(1, %d) g;";

void fail(const char *what, const char *message) {
    std::fprintf(stderr, "bench data: %s: %s\n", what, message);
    std::exit(1);
}

void fillSqlite(const QString &file, const char *fill, int rows) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        fail("sqlite", sqlite3_errmsg(db));
    char sql[1024];
    std::snprintf(sql, sizeof sql, fill, rows);
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        fail("sqlite", error);
    sqlite3_close(db);
}

void makeSqlite() {
    data.sqliteFile = folder->filePath(QStringLiteral("big.db"));
    fillSqlite(data.sqliteFile, kSqliteFill, kRows);
}

PGconn *connectPostgres(const QString &database) {
    const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
    const QString info = QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
                             .arg(server.section(u':', 0, 0), server.section(u':', 1, 1), database);
    PGconn *conn = PQconnectdb(info.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        fail("postgres", PQerrorMessage(conn));
    return conn;
}

void execPostgres(PGconn *conn, const QByteArray &sql) {
    PGresult *r = PQexec(conn, sql.constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail("postgres", PQerrorMessage(conn));
    PQclear(r);
}

void makePostgres() {
    const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
    if (server.isEmpty())
        return;
    data.pgDatabase = QStringLiteral("velmoor_bench_%1").arg(QCoreApplication::applicationPid());
    PGconn *admin = connectPostgres(QStringLiteral("postgres"));
    execPostgres(admin, "CREATE DATABASE " + data.pgDatabase.toUtf8());
    PQfinish(admin);
    PGconn *conn = connectPostgres(data.pgDatabase);
    char sql[1024];
    std::snprintf(sql, sizeof sql, kPostgresFill, kRows);
    execPostgres(conn, sql);
    execPostgres(conn, "VACUUM ANALYZE big"); // not inside the fill's implicit transaction
    PQfinish(conn);
    data.pgConnInfo =
        QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
            .arg(server.section(u':', 0, 0), server.section(u':', 1, 1), data.pgDatabase);
}

void writeAliases() {
    const QString path = folder->filePath(QStringLiteral("aliases.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail("aliases", "cannot write the alias file");
    // The jump file is named now and made when first asked for; nothing
    // opens the alias before that.
    data.jumpFile = folder->filePath(QStringLiteral("jump.db"));
    QString text = QStringLiteral("[big]\nTYPE=SQLITE\nPATH=%1\n[jump]\nTYPE=SQLITE\nPATH=%2\n")
                       .arg(data.sqliteFile, data.jumpFile);
    const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
    if (!data.pgDatabase.isEmpty())
        text += QStringLiteral("[pgbig]\nTYPE=POSTGRESQL\nSERVER NAME=%1\nPORT=%2\n"
                               "DATABASE NAME=%3\nUSER NAME=postgres\n")
                    .arg(server.section(u':', 0, 0), server.section(u':', 1, 1), data.pgDatabase);
    f.write(text.toUtf8());
    qputenv("VELMOOR_ALIASES", path.toLocal8Bit());
}

} // namespace

const BenchData &setUpBenchData() {
    folder = std::make_unique<QTemporaryDir>();
    makeSqlite();
    makePostgres();
    writeAliases();
    return data;
}

const QString &jumpTable() {
    static const bool made = [] {
        std::fprintf(stderr, "bench data: making the %d-row table jump...\n", kJumpRows);
        fillSqlite(data.jumpFile, kSqliteJumpFill, kJumpRows);
        return true;
    }();
    (void)made;
    return data.jumpFile;
}

bool noKeyTable() {
    if (data.pgConnInfo.isEmpty())
        return false;
    static const bool made = [] {
        PGconn *conn = connectPostgres(data.pgDatabase);
        char sql[1024];
        std::snprintf(sql, sizeof sql, kPostgresNoKeyFill, kRows);
        execPostgres(conn, sql);
        execPostgres(conn, "VACUUM ANALYZE nokey");
        PQfinish(conn);
        return true;
    }();
    return made;
}

const BenchData &benchData() {
    return data;
}

void tearDownBenchData() {
    if (!data.pgDatabase.isEmpty()) {
        PGconn *admin = connectPostgres(QStringLiteral("postgres"));
        execPostgres(admin,
                     "DROP DATABASE IF EXISTS " + data.pgDatabase.toUtf8() + " WITH (FORCE)");
        PQfinish(admin);
    }
    folder.reset();
}

} // namespace velmoor::bench
