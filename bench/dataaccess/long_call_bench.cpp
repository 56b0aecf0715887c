// What watching a statement costs: opening a small table and reading its
// first 100 rows inside a long call (the path the window takes, where Stop
// can cancel) against the same without one, in the same iteration; and a
// PostgreSQL connect inside a long call (a watched handshake of its own
// first) against one without.
#include "bench_connect.h"
#include "bench_data.h"
#include "bench_reads.h"
#include "bench_support.h"

#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/query.h"

namespace velmoor::bench {

namespace {

using velmoor::da::LongCall;

// "small": the first 1,000 rows of "big", keyed by id; made on first use.
void makeSmall(const QString &alias, bool postgres) {
    da::Query q;
    q.setDatabaseName(alias);
    q.setSqlText(QStringLiteral("DROP TABLE IF EXISTS small"));
    q.execSql();
    q.setSqlText(QStringLiteral("CREATE TABLE small AS SELECT * FROM big WHERE id <= 1000"));
    q.execSql();
    if (postgres) {
        q.setSqlText(QStringLiteral("ALTER TABLE small ADD PRIMARY KEY (id)"));
        q.execSql();
    }
}

int64_t firstRows(const QString &alias) {
    return layerRead(alias, 100, Text::QString, QStringLiteral("small"));
}

void watchedAgainstDirect(benchmark::State &state, const QString &alias, bool postgres) {
    makeSmall(alias, postgres);
    firstRows(alias); // connected outside the measurement
    Comparison c;
    int pumps = 0;
    for (auto _ : state) {
        c.layer([&] {
            LongCall call([&](LongCall &) { ++pumps; });
            benchmark::DoNotOptimize(firstRows(alias));
        });
        c.baseline([&] { benchmark::DoNotOptimize(firstRows(alias)); });
    }
    c.report(state, 100);
    state.counters["pumps"] = pumps;
}

void BM_SqliteWatchedOpenFirst100Rows(benchmark::State &state) {
    watchedAgainstDirect(state, QStringLiteral("big"), false);
}

void BM_PostgresWatchedOpenFirst100Rows(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    watchedAgainstDirect(state, QStringLiteral("pgbig"), true);
}

void BM_PostgresWatchedConnect(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    watchedAgainstPlainConnect(state, QStringLiteral("pgbig"));
}

} // namespace

BENCHMARK(BM_PostgresWatchedConnect)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SqliteWatchedOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(BM_PostgresWatchedOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace velmoor::bench
