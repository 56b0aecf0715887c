#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace velmoor::bench {

// Times the layer and its baseline in the same iteration and reports both,
// their ratio (layer / baseline) and rows per second of each.
class Comparison {
public:
    template <typename F> void layer(F &&f) { layer_ += timed(f); }
    template <typename F> void baseline(F &&f) { baseline_ += timed(f); }
    // Runs both sides, which goes first alternating from one call to the
    // next, so that neither always meets a cold cache; each side calls
    // layer() or baseline() itself (what it does around them is not timed).
    template <typename L, typename B> void alternate(L &&layerSide, B &&baselineSide) {
        if (layerFirst_) {
            layerSide();
            baselineSide();
        } else {
            baselineSide();
            layerSide();
        }
        layerFirst_ = !layerFirst_;
    }
    // Both timed as they are.
    template <typename L, typename B> void both(L &&l, B &&b) {
        alternate([&] { layer(l); }, [&] { baseline(b); });
    }
    void report(benchmark::State &state, int64_t rowsPerIteration) const;
    double layerSeconds() const { return layer_; }

private:
    template <typename F> static double timed(F &&f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double layer_ = 0;
    double baseline_ = 0;
    bool layerFirst_ = true;
};

// Peak resident memory since the last reset, in bytes (Linux).
void resetPeakMemory();
int64_t peakMemory();
int64_t currentMemory();

} // namespace velmoor::bench
