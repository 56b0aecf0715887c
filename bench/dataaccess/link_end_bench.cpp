// What ending a short LIMITed PostgreSQL statement early costs: the rest
// cancelled (PQcancel opens a connection of its own to the server) against
// the rest read to its end, both straight on libpq in the same iteration
// (which goes first alternates); ratio = cancelled / read to the end, in
// wall time. A link of 128 records left after 36, as the layer's second
// link is when a first screen of 100 records is read.
#include "bench_data.h"
#include "bench_support.h"

#include <libpq-fe.h>

namespace velmoor::bench {

namespace {

constexpr int kLinkRows = 128;
constexpr int kTakenRows = 36;

void readLink(PGconn *conn, bool cancel) {
    const QByteArray sql =
        QByteArrayLiteral("SELECT * FROM big ORDER BY id LIMIT ") + QByteArray::number(kLinkRows);
    PQsendQuery(conn, sql.constData());
    PQsetSingleRowMode(conn);
    int taken = 0;
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE && ++taken == kTakenRows && cancel) {
            PGcancel *c = PQgetCancel(conn);
            char message[256];
            PQcancel(c, message, sizeof message);
            PQfreeCancel(c);
        }
        PQclear(r);
    }
}

void BM_PostgresShortLinkEndedByCancel(benchmark::State &state) {
    if (benchData().pgConnInfo.isEmpty())
        return state.SkipWithError("VELMOOR_TEST_PG is not set: no PostgreSQL server");
    PGconn *conn = PQconnectdb(benchData().pgConnInfo.toUtf8().constData());
    Comparison c;
    for (auto _ : state)
        c.both([&] { readLink(conn, true); }, [&] { readLink(conn, false); });
    PQfinish(conn);
    c.report(state, kLinkRows);
}

} // namespace

BENCHMARK(BM_PostgresShortLinkEndedByCancel)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace velmoor::bench
