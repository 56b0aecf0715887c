// A jump far into a 10,000,000-row SQLite table once it is counted (the
// count remembers a key before every 256th record), reading 100 rows from
// there, against one keyed seek on a fresh statement reading the same rows.
#include "bench_data.h"
#include "bench_support.h"
#include "raw_baselines.h"

#include "velmoor/dataaccess/table.h"

#include <chrono>

namespace velmoor::bench {

namespace {

using velmoor::da::Table;

constexpr int kJumpTo = 9000000; // row number from 0; its id is kJumpTo + 1
constexpr int kReadRows = 100;

// Moves to the row and takes the text of every field of it and the 99 after.
int64_t layerJump(Table &t) {
    int64_t bytes = 0;
    const int fields = t.fieldCount();
    t.moveTo(kJumpTo);
    for (int r = 0; r < kReadRows && !t.eof(); ++r) {
        if (r > 0)
            t.next();
        for (int i = 0; i < fields; ++i)
            bytes += t.fieldText(i).size();
    }
    return bytes;
}

void BM_SqliteJumpTo9000000(benchmark::State &state) {
    const QString file = jumpTable();
    RawSqlite raw(file);
    Comparison c;
    double countSeconds = 0;
    int64_t round = 0;
    std::unique_ptr<Table> t;
    for (auto _ : state) {
        // A fresh table each round, so that no row is held from the last one;
        // the count (which also remembers the keys) is waited for untimed.
        state.PauseTiming();
        t.reset();
        t = std::make_unique<Table>();
        t->setDatabaseName(QStringLiteral("jump"));
        t->setTableName(QStringLiteral("jump"));
        t->open();
        const auto counting = std::chrono::steady_clock::now();
        if (t->recordCount() != kJumpRows)
            return state.SkipWithError("the jump table does not have its rows");
        countSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - counting).count();
        state.ResumeTiming();

        Scan scan;
        const auto layer = [&] { benchmark::DoNotOptimize(layerJump(*t)); };
        const auto baseline = [&] { scan = raw.seekRows("jump", kJumpTo, kReadRows); };
        // Whoever reads first may warm pages for the other: take turns.
        if (round++ % 2 == 0) {
            c.layer(layer);
            c.baseline(baseline);
        } else {
            c.baseline(baseline);
            c.layer(layer);
        }
        if (scan.rows != kReadRows || t->currentRow() != kJumpTo + kReadRows - 1 ||
            t->fieldText(0) != QString::number(kJumpTo + kReadRows))
            return state.SkipWithError("the layer and the baseline read different rows");
    }
    c.report(state, kReadRows);
    state.counters["count_s"] = countSeconds / double(state.iterations());
}

} // namespace

BENCHMARK(BM_SqliteJumpTo9000000)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace velmoor::bench
