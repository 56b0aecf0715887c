// The table browser at scale, each figure against its baseline in the same
// iteration:
// - "Save data to file" through the window's own command, of a
//   1,000,000-row, 5-column table, against the sqlite3 shell
//   (`sqlite3 -tabs db 'SELECT ...' > file`) and psql
//   (`psql -At -F <TAB> -c 'SELECT ...' > file`) writing the same rows;
//   ratio = baseline time / window time (at least 1.0 wanted), cpu_ratio the
//   same in processor time (the baseline's, the window process's), and the
//   peak memory growth of the export;
// - choosing that table on the Table page until the first screen of rows is
//   painted, against the data-access layer's open + first 100 rows;
//   ratio = window time / layer time (at most 3 wanted);
// - the same against a plain QTableView over Qt's QSqlTableModel.
// The tables are made at start by the databases themselves: in a temporary
// SQLite file, and when VELMOOR_TEST_PG names a server, in a database of
// their own there (dropped at the end).
#include "kit/dialogs.h"
#include "window/app_builder.h"

#include <velmoor/dataaccess/session.h>
#include <velmoor/dataaccess/table.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

using velmoor::workbench::TAppBuilder;
namespace da = velmoor::da;

constexpr int kRows = 1000000;

struct Data {
    std::unique_ptr<QTemporaryDir> folder;
    QString sqliteFile;
    QString pgHost, pgPort, pgDatabase; // empty without a server
} data;

[[noreturn]] void fail(const QString &what) {
    std::fprintf(stderr, "browse bench: %s\n", qPrintable(what));
    std::exit(1);
}

void run(QSqlDatabase db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(sql.left(60) + QStringLiteral(": ") + q.lastError().text());
}

// Five columns of varied text and numbers, about 48 bytes a row as text.
const QString kColumns = QStringLiteral("g, 'Name ' || g, 'City ' || (g % 997), g * 1.25, "
                                        "'Note ' || (g * 7 % 100000)");

void makeSqlite() {
    data.sqliteFile = data.folder->filePath(QStringLiteral("big.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "make");
        db.setDatabaseName(data.sqliteFile);
        if (!db.open())
            fail(db.lastError().text());
        run(db, QStringLiteral("PRAGMA journal_mode = OFF"));
        run(db, QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), "
                               "city VARCHAR(30), amount REAL, note VARCHAR(20))"));
        run(db, QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s "
                               "WHERE g < %1) INSERT INTO big SELECT %2 FROM s")
                    .arg(kRows)
                    .arg(kColumns));
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
}

QSqlDatabase postgres(const QString &name, const QString &database) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(data.pgHost);
    db.setPort(data.pgPort.toInt());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(database);
    if (!db.open())
        fail(db.lastError().text());
    return db;
}

void makePostgres() {
    const QString server = qEnvironmentVariable("VELMOOR_TEST_PG");
    if (server.isEmpty())
        return;
    data.pgHost = server.section(u':', 0, 0);
    data.pgPort = server.section(u':', 1, 1);
    data.pgDatabase = QStringLiteral("velmoor_wbench_%1").arg(QCoreApplication::applicationPid());
    {
        run(postgres("admin", QStringLiteral("postgres")),
            QStringLiteral("CREATE DATABASE ") + data.pgDatabase);
        QSqlDatabase db = postgres("make", data.pgDatabase);
        run(db, QStringLiteral("CREATE TABLE big (id integer PRIMARY KEY, name varchar(40), "
                               "city varchar(30), amount float8, note varchar(20))"));
        run(db, QStringLiteral("INSERT INTO big SELECT %1 FROM generate_series(1, %2) g")
                    .arg(kColumns)
                    .arg(kRows));
        run(db, QStringLiteral("VACUUM ANALYZE big"));
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
}

void dropPostgres() {
    if (data.pgDatabase.isEmpty())
        return;
    {
        QSqlDatabase admin = QSqlDatabase::database("admin");
        run(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + data.pgDatabase +
                       QStringLiteral(" WITH (FORCE)"));
        admin.close();
    }
    QSqlDatabase::removeDatabase("admin");
}

void writeAliases() {
    const QString path = data.folder->filePath(QStringLiteral("aliases.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the alias file"));
    QString text = QStringLiteral("[big]\nTYPE=SQLITE\nPATH=%1\n").arg(data.sqliteFile);
    if (!data.pgDatabase.isEmpty())
        text += QStringLiteral("[pgbig]\nTYPE=POSTGRESQL\nSERVER NAME=%1\nPORT=%2\n"
                               "DATABASE NAME=%3\nUSER NAME=postgres\n")
                    .arg(data.pgHost, data.pgPort, data.pgDatabase);
    f.write(text.toUtf8());
    qputenv("VELMOOR_ALIASES", path.toLocal8Bit());
}

// The save dialog answers the bench's file; a message ends the run, since
// a benchmark of a failed export measures nothing.
class BenchDialogs final : public velmoor::workbench::Dialogs {
public:
    QString saveTo;
    void message(QWidget *, const QString &text) override {
        fail(QStringLiteral("message: ") + text);
    }
    bool confirm(QWidget *, const QString &) override { return false; }
    std::optional<QString> openFile(QWidget *,
                                    const velmoor::workbench::FileDialogSetup &) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(QWidget *,
                                    const velmoor::workbench::FileDialogSetup &) override {
        return saveTo;
    }
    std::optional<QFont> chooseFont(QWidget *, const QFont &) override { return std::nullopt; }
    QString inputText(QWidget *, const QString &, const QString &, const QString &d) override {
        return d;
    }
    std::optional<velmoor::workbench::LoginAnswer> login(const QString &,
                                                         const QString &) override {
        return std::nullopt;
    }
    int execDialog(QDialog &) override { return 0; }
};
BenchDialogs *dialogs = nullptr;

// A shown window connected to the alias with the table chosen.
std::unique_ptr<TAppBuilder> tableWindow(const QString &alias) {
    auto w = std::make_unique<TAppBuilder>();
    w->show();
    QCoreApplication::processEvents();
    w->DBBox->setCurrentIndex(w->DBBox->findText(alias));
    w->ConnectBtnClick();
    w->TableBox->setCurrentIndex(w->TableBox->findText(QStringLiteral("big")));
    w->TableBoxChange();
    if (!w->Table->active())
        fail(QStringLiteral("the table did not open"));
    return w;
}

// Peak memory: the kernel's high-water mark, reset before the export.
qint64 statusKb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Processor time, so that a loaded machine's waits count on neither side:
// this process's (all its threads), and that of the children waited for.
double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &tv) {
        return double(tv.tv_sec) + double(tv.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the baseline program with its standard output in the file; seconds.
double runBaseline(const QString &program, const QStringList &args, const QString &file,
                   double &cpuSeconds) {
    const double cpuBefore = childrenCpuSeconds();
    struct CpuAfter {
        double before;
        double &total;
        ~CpuAfter() { total += childrenCpuSeconds() - before; }
    } cpuAfter{cpuBefore, cpuSeconds};
    QProcess p;
    p.setStandardOutputFile(file);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + QStringLiteral(" failed: ") +
             QString::fromLocal8Bit(p.readAllStandardError()));
    return double(t.nsecsElapsed()) / 1e9;
}

void exportBench(benchmark::State &state, const QString &alias, const QString &program,
                 const QStringList &args) {
    auto w = tableWindow(alias);
    const QString windowFile = data.folder->filePath(QStringLiteral("window.dat"));
    const QString baseFile = data.folder->filePath(QStringLiteral("baseline.dat"));
    dialogs->saveTo = windowFile;
    double windowSeconds = 0, baseSeconds = 0, growthMb = 0, windowCpu = 0, baseCpu = 0;
    bool baselineFirst = true;
    for (auto _ : state) {
        // Which goes first alternates: neither always meets a cold cache.
        if (baselineFirst)
            baseSeconds += runBaseline(program, args, baseFile, baseCpu);

        w->Table->first();
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer t;
        t.start();
        w->SaveDataBtnClick();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        windowCpu += processCpuSeconds() - cpuBefore;
        windowSeconds += seconds;
        growthMb = std::max(growthMb, double(statusKb("VmHWM:") - before) / 1024.0);

        if (!baselineFirst)
            baseSeconds += runBaseline(program, args, baseFile, baseCpu);
        baselineFirst = !baselineFirst;
        state.SetIterationTime(seconds);
    }
    const double mb = double(QFileInfo(windowFile).size()) / 1e6;
    const double n = double(state.iterations());
    state.counters["file_MB"] = mb;
    state.counters["window_MBps"] = mb * n / windowSeconds;
    state.counters["baseline_MBps"] = double(QFileInfo(baseFile).size()) / 1e6 * n / baseSeconds;
    state.counters["ratio"] = baseSeconds / windowSeconds;
    state.counters["cpu_ratio"] = baseCpu / windowCpu;
    state.counters["peak_growth_MB"] = growthMb;
}

void BM_ExportSqlite(benchmark::State &state) {
    exportBench(state, QStringLiteral("big"), QStringLiteral("sqlite3"),
                {QStringLiteral("-tabs"), data.sqliteFile,
                 QStringLiteral("SELECT id, name, city, amount, note FROM big")});
}
BENCHMARK(BM_ExportSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportPostgres(benchmark::State &state) {
    if (data.pgDatabase.isEmpty()) {
        state.SkipWithError("VELMOOR_TEST_PG is not set");
        return;
    }
    exportBench(state, QStringLiteral("pgbig"), QStringLiteral("psql"),
                {QStringLiteral("-h"), data.pgHost, QStringLiteral("-p"), data.pgPort,
                 QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"),
                 data.pgDatabase, QStringLiteral("-At"), QStringLiteral("-F"), QStringLiteral("\t"),
                 QStringLiteral("-c"),
                 QStringLiteral("SELECT id, name, city, amount, note FROM big ORDER BY id")});
}
BENCHMARK(BM_ExportPostgres)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Choosing the table until the grid's first screen is painted, against the
// layer's open and first 100 rows.
void openBench(benchmark::State &state, const QString &alias) {
    auto w = tableWindow(alias);
    double windowSeconds = 0, layerSeconds = 0;
    for (auto _ : state) {
        {
            da::Table t;
            t.setDatabaseName(alias);
            t.setTableName(QStringLiteral("big"));
            QElapsedTimer l;
            l.start();
            t.open();
            for (int i = 0; i < 100 && !t.eof(); ++i) {
                for (int f = 0; f < t.fieldCount(); ++f)
                    benchmark::DoNotOptimize(t.fieldText(f));
                t.next();
            }
            layerSeconds += double(l.nsecsElapsed()) / 1e9;
        }
        QElapsedTimer t;
        t.start();
        w->TableBoxChange();
        w->TableDBGrid->viewport()->repaint();
        windowSeconds += double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["window_ms"] = windowSeconds * 1000 / double(state.iterations());
    state.counters["layer_ms"] = layerSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = windowSeconds / layerSeconds;
}

void BM_OpenTableSqlite(benchmark::State &state) {
    openBench(state, QStringLiteral("big"));
}
BENCHMARK(BM_OpenTableSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_OpenTablePostgres(benchmark::State &state) {
    if (data.pgDatabase.isEmpty()) {
        state.SkipWithError("VELMOOR_TEST_PG is not set");
        return;
    }
    openBench(state, QStringLiteral("pgbig"));
}
BENCHMARK(BM_OpenTablePostgres)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Choosing the table on the Table page until the grid's first screen is
// painted, against what a Qt program does without the layer: a plain
// QTableView of the same size, fonts and row height over Qt's own
// QSqlTableModel of the same table, from select() until it has painted.
// ratio = window time / Qt's time (at most 1.2 wanted).
void firstScreenBench(benchmark::State &state, const QString &alias, QSqlDatabase qtDb) {
    auto w = tableWindow(alias);
    QTableView plain;
    plain.resize(w->TableDBGrid->size());
    plain.horizontalHeader()->setFont(w->TableDBGrid->horizontalHeader()->font());
    plain.verticalHeader()->setDefaultSectionSize(
        w->TableDBGrid->verticalHeader()->defaultSectionSize());
    plain.show();
    QCoreApplication::processEvents();

    const auto qtOpen = [&] {
        auto model = std::make_unique<QSqlTableModel>(nullptr, qtDb);
        QElapsedTimer t;
        t.start();
        model->setTable(QStringLiteral("big"));
        if (!model->select())
            fail(model->lastError().text());
        plain.setModel(model.get());
        plain.repaint();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        plain.setModel(nullptr);
        return seconds;
    };
    double windowSeconds = 0, qtSeconds = 0;
    bool qtFirst = true;
    for (auto _ : state) {
        // Which goes first alternates: neither always meets a cold cache.
        if (qtFirst)
            qtSeconds += qtOpen();
        QElapsedTimer t;
        t.start();
        w->TableBoxChange();
        w->TableDBGrid->repaint();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        windowSeconds += seconds;
        if (!qtFirst)
            qtSeconds += qtOpen();
        qtFirst = !qtFirst;
        state.SetIterationTime(seconds);
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = windowSeconds * 1000 / n;
    state.counters["qt_ms"] = qtSeconds * 1000 / n;
    state.counters["ratio"] = windowSeconds / qtSeconds;
}

void BM_FirstScreenSqlite(benchmark::State &state) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "qt-sqlite");
    db.setDatabaseName(data.sqliteFile);
    if (!db.open())
        fail(db.lastError().text());
    firstScreenBench(state, QStringLiteral("big"), db);
}
BENCHMARK(BM_FirstScreenSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_FirstScreenPostgres(benchmark::State &state) {
    if (data.pgDatabase.isEmpty()) {
        state.SkipWithError("VELMOOR_TEST_PG is not set");
        return;
    }
    firstScreenBench(state, QStringLiteral("pgbig"), postgres("qt-postgres", data.pgDatabase));
}
BENCHMARK(BM_FirstScreenPostgres)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    data.folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, data.folder->path());
    auto owned = std::make_unique<BenchDialogs>();
    dialogs = owned.get();
    velmoor::workbench::installDialogs(std::move(owned));
    std::fprintf(stderr, "browse bench: making the %d-row tables...\n", kRows);
    makeSqlite();
    makePostgres();
    writeAliases();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    da::Session::defaultSession().closeAll();
    dropPostgres();
    return 0;
}
