// Opening a 1,000,000-row table and reading its first 100 rows, and walking
// all its rows taking every field's text (the export path), against the C
// APIs doing the same; and opening a PostgreSQL table without any key, which
// the layer reads in physical order.
#include "bench_data.h"
#include "bench_reads.h"
#include "bench_support.h"
#include "raw_baselines.h"

namespace velmoor::bench {

namespace {

template <typename Raw>
void openFirstRows(benchmark::State &state, const QString &alias, Raw &raw,
                   const char *table = "big") {
    Comparison c;
    const QString name = QString::fromLatin1(table);
    // Connect outside the measurement, as the baseline is connected.
    layerRead(alias, 1, Text::QString, name);
    for (auto _ : state)
        c.both([&] { benchmark::DoNotOptimize(layerRead(alias, 100, Text::QString, name)); },
               [&] { benchmark::DoNotOptimize(raw.readRows(100, table)); });
    c.report(state, 100);
}

template <typename Raw>
void walkAll(benchmark::State &state, const QString &alias, Raw &raw, Text as) {
    Comparison c;
    layerRead(alias, 1);
    int64_t dataBytes = 0;
    int64_t peak = 0;
    for (auto _ : state)
        c.alternate(
            [&] {
                const int64_t before = currentMemory();
                resetPeakMemory();
                c.layer([&] { benchmark::DoNotOptimize(layerRead(alias, -1, as)); });
                peak = std::max(peak, peakMemory() - before);
            },
            [&] { c.baseline([&] { dataBytes = raw.readRows(-1).bytes; }); });
    c.report(state, kRows);
    state.counters["data_mb"] = double(dataBytes) / (1 << 20);
    state.counters["layer_peak_growth_mb"] = double(peak) / (1 << 20);
}

void BM_SqliteOpenFirst100Rows(benchmark::State &state) {
    RawSqlite raw(benchData().sqliteFile);
    openFirstRows(state, QStringLiteral("big"), raw);
}

void BM_SqliteWalkAllRows(benchmark::State &state) {
    RawSqlite raw(benchData().sqliteFile);
    walkAll(state, QStringLiteral("big"), raw, Text::QString);
}

void BM_SqliteWalkAllRowsUtf8(benchmark::State &state) {
    RawSqlite raw(benchData().sqliteFile);
    walkAll(state, QStringLiteral("big"), raw, Text::Utf8);
}

void BM_PostgresOpenFirst100Rows(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    openFirstRows(state, QStringLiteral("pgbig"), raw);
}

void BM_PostgresNoKeyOpenFirst100Rows(benchmark::State &state) {
    if (!noKeyTable())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    openFirstRows(state, QStringLiteral("pgbig"), raw, "nokey");
}

void BM_PostgresWalkAllRows(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    walkAll(state, QStringLiteral("pgbig"), raw, Text::QString);
}

// The walk above times fieldText() against libpq alone, which makes no
// QString: this one gives libpq the QStrings too, so that the ratio shows
// what the layer adds over the same work.
void BM_PostgresWalkAllRowsQStringBaseline(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    Comparison c;
    layerRead(QStringLiteral("pgbig"), 1);
    for (auto _ : state)
        c.both(
            [&] {
                benchmark::DoNotOptimize(layerRead(QStringLiteral("pgbig"), -1, Text::QString));
            },
            [&] { benchmark::DoNotOptimize(raw.readRowsAsQString(-1)); });
    c.report(state, kRows);
}

void BM_PostgresWalkAllRowsUtf8(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    RawPostgres raw(benchData().pgConnInfo);
    walkAll(state, QStringLiteral("pgbig"), raw, Text::Utf8);
}

} // namespace

BENCHMARK(BM_SqliteOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_SqliteWalkAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteWalkAllRowsUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostgresOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PostgresNoKeyOpenFirst100Rows)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PostgresWalkAllRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostgresWalkAllRowsQStringBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PostgresWalkAllRowsUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace velmoor::bench
