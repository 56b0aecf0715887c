// Database work the user may have to wait for. It runs on the window's
// thread (Qt SQL keeps a connection on the thread that opened it), and the
// layer calls back from inside its waits: the window paints, only Stop takes
// input, and after a moment Stop is enabled and a busy bar moves.

#include "app_builder.h"

#include "kit/input_gate.h"
#include "kit/status_panels.h"

#include <QCoreApplication>
#include <QPainter>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

// A call shorter than this shows nothing: no flicker of Stop for the
// everyday statement.
constexpr qint64 kBusyAfterMs = 300;
// The busy bar: a block this many pixels wide, crossing the panel once
// every kSweepMs.
constexpr int kBlockWidth = 40;
constexpr qint64 kSweepMs = 1500;

} // namespace

void TAppBuilder::RunLong(const std::function<void()> &work) {
    if (da::LongCall::current()) {
        work(); // the outer call watches this part too
        return;
    }
    da::LongCall call([this](da::LongCall &c) { PumpLong(c); });
    // Every way to stop ends in Stop's own command; a close during an
    // export also closes the window once the export has ended.
    InputGate gate(
        this, StopBtn, [this] { StopBtnClick(); },
        [this] {
            if (!CloseAfterExport())
                StopBtnClick();
        });
    longCall_ = &call;
    busyShown_ = false;
    struct Restore {
        TAppBuilder &w;
        bool stopWas;
        ~Restore() {
            w.longCall_ = nullptr;
            if (w.busyShown_) {
                w.busyShown_ = false;
                w.StopBtn->setEnabled(stopWas);
                w.SB->update();
            }
        }
    } restore{*this, StopBtn->isEnabled()};
    work();
}

void TAppBuilder::PumpLong(da::LongCall &call) {
    if (!busyShown_ && call.elapsed() >= kBusyAfterMs) {
        busyShown_ = true;
        StopBtn->setEnabled(true);
    }
    if (busyShown_)
        SB->update(); // the bar moves
    QCoreApplication::processEvents();
}

void TAppBuilder::DrawBusyBar(QPainter &painter, const QRect &rect) {
    const int room = std::max(1, rect.width() - kBlockWidth);
    const qint64 phase = longCall_->elapsed() % (2 * kSweepMs);
    // Back and forth, so that the block never jumps.
    const qint64 along = phase < kSweepMs ? phase : 2 * kSweepMs - phase;
    const int x = rect.left() + int(along * room / kSweepMs);
    painter.fillRect(QRect(x, rect.top() + 2, kBlockWidth, rect.height() - 4),
                     palette().color(QPalette::Highlight));
}

} // namespace velmoor::workbench
