// Locate over 1,000,000 rows (a match in the last row), and the record count
// while the cursor moves, against the C APIs.
#include "bench_data.h"
#include "bench_support.h"
#include "raw_baselines.h"

#include "velmoor/dataaccess/table.h"

namespace velmoor::bench {

namespace {

using velmoor::da::Table;

std::unique_ptr<Table> openBig(const QString &alias) {
    auto t = std::make_unique<Table>();
    t->setDatabaseName(alias);
    t->setTableName(QStringLiteral("big"));
    t->open();
    return t;
}

const QByteArray kLastName = QByteArrayLiteral("Name 1000000");

template <typename Raw> void locateLast(benchmark::State &state, const QString &alias, Raw &raw) {
    auto t = openBig(alias);
    Comparison c;
    for (auto _ : state) {
        c.layer([&] {
            if (!t->locate(QStringLiteral("name"), QString::fromLatin1(kLastName),
                           velmoor::da::loPartialKey))
                state.SkipWithError("locate found nothing");
        });
        c.baseline([&] { benchmark::DoNotOptimize(raw.locate(1, kLastName)); });
    }
    c.report(state, kRows);
}

// 1,000 cursor moves with a record count after each: the count is one
// query per open, so this costs about one raw COUNT(*).
template <typename Raw>
void countWhileMoving(benchmark::State &state, const QString &alias, Raw &raw) {
    Comparison c;
    for (auto _ : state) {
        auto t = openBig(alias);
        c.layer([&] {
            for (int i = 0; i < 1000; ++i) {
                t->moveTo(i);
                benchmark::DoNotOptimize(t->recordCount());
            }
        });
        c.baseline([&] { benchmark::DoNotOptimize(raw.count()); });
    }
    c.report(state, 0);
}

void BM_SqliteLocateLastRow(benchmark::State &state) {
    RawSqlite raw(benchData().sqliteFile);
    locateLast(state, QStringLiteral("big"), raw);
}

void BM_SqliteCountWhileMoving(benchmark::State &state) {
    RawSqlite raw(benchData().sqliteFile);
    countWhileMoving(state, QStringLiteral("big"), raw);
}

void BM_PostgresLocateLastRow(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    locateLast(state, QStringLiteral("pgbig"), raw);
}

void BM_PostgresCountWhileMoving(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    countWhileMoving(state, QStringLiteral("pgbig"), raw);
}

} // namespace

BENCHMARK(BM_SqliteLocateLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteCountWhileMoving)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PostgresLocateLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostgresCountWhileMoving)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace velmoor::bench
