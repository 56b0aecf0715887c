// What reading through ODBC costs: the same table opened (first 100 rows)
// and walked whole (every field as UTF-8, as the export takes it) through
// an ODBC data source and through the layer's own driver, in the same
// iteration; the ratio is ODBC's time over the native one's. SQLite through
// libsqlite3odbc, and PostgreSQL through psqlodbc when VELMOOR_TEST_PG names
// a server.
#include "bench_connect.h"
#include "bench_data.h"
#include "bench_reads.h"
#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace velmoor::bench {

namespace {

// The driver's library in a folder where distributions put ODBC drivers.
QString findDriver(const QString &file) {
    QStringList folders;
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString &arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << lib.filePath(arch + QStringLiteral("/odbc"));
    folders << QStringLiteral("/usr/lib/odbc") << QStringLiteral("/usr/local/lib/odbc");
    for (const QString &folder : folders)
        if (QFileInfo(QDir(folder).filePath(file)).isFile())
            return QDir(folder).filePath(file);
    return {};
}

struct OdbcSources {
    bool sqlite = false;
    bool postgres = false;
};

// The run's own ODBC configuration (never the machine's), made before the
// first ODBC call: data sources "odbcbig" and "odbcpgbig" over the bench
// data, which the session lists as aliases.
const OdbcSources &odbcSources() {
    static QTemporaryDir dir;
    static const OdbcSources sources = [] {
        OdbcSources s;
        const QString sqliteDriver = findDriver(QStringLiteral("libsqlite3odbc.so"));
        const QString pgDriver = findDriver(QStringLiteral("psqlodbcw.so"));
        QString ini;
        if (!sqliteDriver.isEmpty()) {
            // StepAPI: records are stepped as they are fetched.
            ini += QStringLiteral("[odbcbig]\nDriver=%1\nDatabase=%2\nStepAPI=1\n\n")
                       .arg(sqliteDriver, benchData().sqliteFile);
            s.sqlite = true;
        }
        const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
        if (!pgDriver.isEmpty() && !benchData().pgConnInfo.isEmpty()) {
            ini += QStringLiteral("[odbcpgbig]\nDriver=%1\nServername=%2\nPort=%3\nDatabase=%4\n"
                                  "Username=postgres\nSSLmode=disable\n\n")
                       .arg(pgDriver, server.section(u':', 0, 0), server.section(u':', 1, 1),
                            benchData().pgDatabase);
            s.postgres = true;
        }
        QFile sys(dir.filePath(QStringLiteral("odbc.ini")));
        QFile inst(dir.filePath(QStringLiteral("odbcinst.ini")));
        QFile user(dir.filePath(QStringLiteral("user-odbc.ini")));
        if (!sys.open(QIODevice::WriteOnly) || !inst.open(QIODevice::WriteOnly) ||
            !user.open(QIODevice::WriteOnly))
            return OdbcSources{};
        user.write(ini.toUtf8());
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", QFile::encodeName(user.fileName()));
        return s;
    }();
    return sources;
}

void compare(benchmark::State &state, const QString &odbc, const QString &native, int64_t limit) {
    Comparison c;
    int64_t odbcBytes = 0, nativeBytes = 0;
    // Connected outside the measurement, both.
    layerRead(odbc, 1, Text::Utf8);
    layerRead(native, 1, Text::Utf8);
    for (auto _ : state)
        c.both([&] { odbcBytes = layerRead(odbc, limit, Text::Utf8); },
               [&] { nativeBytes = layerRead(native, limit, Text::Utf8); });
    // The same text either way, or the ratio compares different work.
    if (odbcBytes != nativeBytes)
        return state.SkipWithError("ODBC and the native driver read different text");
    c.report(state, limit < 0 ? kRows : limit);
}

void BM_OdbcSqliteOpenFirst100Rows(benchmark::State &state) {
    if (!odbcSources().sqlite)
        return state.SkipWithError("libsqlite3odbc.so (libsqliteodbc) is not installed");
    compare(state, QStringLiteral("odbcbig"), QStringLiteral("big"), 100);
}

void BM_OdbcSqliteWalkAllRowsUtf8(benchmark::State &state) {
    if (!odbcSources().sqlite)
        return state.SkipWithError("libsqlite3odbc.so (libsqliteodbc) is not installed");
    compare(state, QStringLiteral("odbcbig"), QStringLiteral("big"), -1);
}

void BM_OdbcPostgresOpenFirst100Rows(benchmark::State &state) {
    if (!odbcSources().postgres)
        return state.SkipWithError("no PostgreSQL server, or psqlodbcw.so is not installed");
    compare(state, QStringLiteral("odbcpgbig"), QStringLiteral("pgbig"), 100);
}

void BM_OdbcPostgresWalkAllRowsUtf8(benchmark::State &state) {
    if (!odbcSources().postgres)
        return state.SkipWithError("no PostgreSQL server, or psqlodbcw.so is not installed");
    compare(state, QStringLiteral("odbcpgbig"), QStringLiteral("pgbig"), -1);
}

// A psqlODBC connect inside a long call (a watched probe connects first)
// against one without.
void BM_OdbcPostgresWatchedConnect(benchmark::State &state) {
    if (!odbcSources().postgres)
        return state.SkipWithError("no PostgreSQL server, or psqlodbcw.so is not installed");
    watchedAgainstPlainConnect(state, QStringLiteral("odbcpgbig"));
}

} // namespace

BENCHMARK(BM_OdbcPostgresWatchedConnect)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OdbcSqliteOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_OdbcSqliteWalkAllRowsUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdbcPostgresOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OdbcPostgresWalkAllRowsUtf8)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace velmoor::bench
