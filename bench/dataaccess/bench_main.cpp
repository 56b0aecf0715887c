// The benchmark data is made once, before the first benchmark; the data-access
// layer needs its Qt application object before any SQL driver loads.
#include "bench_data.h"
#include "bench_support.h"

#include "velmoor/dataaccess/session.h"

#include <QCoreApplication>

#include <fstream>
#include <string>

namespace velmoor::bench {

void Comparison::report(benchmark::State &state, int64_t rowsPerIteration) const {
    const double n = double(state.iterations());
    state.counters["layer_ms"] = 1000 * layer_ / n;
    state.counters["baseline_ms"] = 1000 * baseline_ / n;
    state.counters["ratio"] = baseline_ > 0 ? layer_ / baseline_ : 0;
    if (rowsPerIteration > 0) {
        state.counters["layer_rows_per_s"] = rowsPerIteration * n / layer_;
        state.counters["baseline_rows_per_s"] = rowsPerIteration * n / baseline_;
    }
}

void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

static int64_t statusKb(const std::string &key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;
    return 0;
}

int64_t peakMemory() {
    return statusKb("VmHWM:");
}
int64_t currentMemory() {
    return statusKb("VmRSS:");
}

} // namespace velmoor::bench

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmoor::bench::setUpBenchData();
    velmoor::da::Session::defaultSession().setSqlHourGlass(false);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmoor::da::Session::defaultSession().closeAll();
    velmoor::bench::tearDownBenchData();
    return 0;
}
