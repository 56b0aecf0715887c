#include "velmoor/dataaccess/long_call.h"

namespace velmoor::da {

namespace {

// Per thread: the record counter's threads never see the window's call.
thread_local LongCall *openCall = nullptr;

} // namespace

LongCall::LongCall(Pump pump) : pump_(std::move(pump)), outer_(openCall == nullptr) {
    clock_.start();
    if (outer_)
        openCall = this;
}

LongCall::~LongCall() {
    if (!outer_)
        return;
    openCall = nullptr;
    // Taken out first: what runs now may open another call.
    const std::vector<std::function<void()>> after = std::move(afterwards_);
    for (const auto &fn : after)
        fn();
}

LongCall *LongCall::current() {
    return openCall;
}

bool LongCall::pumping() {
    return openCall && openCall->inPump_;
}

void LongCall::cancel() {
    // The waits look at the flag: a SQLite statement is stopped by its
    // progress handler, a PostgreSQL one by PQcancel from the result wait.
    if (outer_)
        cancelled_ = true;
    else if (openCall)
        openCall->cancel();
}

void LongCall::pump() {
    if (!outer_) {
        if (openCall)
            openCall->pump();
        return;
    }
    const qint64 now = clock_.elapsed();
    if (inPump_ || now - lastPump_ < kPumpEveryMs || !pump_)
        return;
    inPump_ = true;
    try {
        pump_(*this);
    } catch (...) {
        // The pump runs inside a driver's callback: nothing may unwind
        // through it. A failing pump stops the call instead.
        cancelled_ = true;
    }
    inPump_ = false;
    lastPump_ = clock_.elapsed();
}

void LongCall::afterwards(std::function<void()> fn) {
    if (!outer_ && openCall)
        openCall->afterwards(std::move(fn));
    else
        afterwards_.push_back(std::move(fn));
}

} // namespace velmoor::da
