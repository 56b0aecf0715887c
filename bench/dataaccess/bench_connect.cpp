#include "bench_connect.h"

#include "bench_support.h"

#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/session.h"

namespace velmoor::bench {

void watchedAgainstPlainConnect(benchmark::State &state, const QString &alias) {
    auto &session = da::Session::defaultSession();
    const auto connect = [&] {
        session.openDatabase(alias);
        session.findDatabase(alias)->close();
    };
    Comparison c;
    for (auto _ : state)
        c.both(
            [&] {
                da::LongCall call([](da::LongCall &) {});
                connect();
            },
            connect);
    c.report(state, 1);
}

} // namespace velmoor::bench
