#pragma once

// A connect as the benchmarks time it.
#include <QString>

#include <benchmark/benchmark.h>

namespace velmoor::bench {

// Connects to the alias and closes it again, inside a long call (where the
// connect is watched) against without one, alternating which goes first.
void watchedAgainstPlainConnect(benchmark::State &state, const QString &alias);

} // namespace velmoor::bench
