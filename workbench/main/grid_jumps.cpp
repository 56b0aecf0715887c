#include "grid_jumps.h"

#include "app_builder.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_set_model.h>
#include <velmoor/dataaccess/long_call.h>

#include <QPointer>
#include <QScrollBar>
#include <QTableView>

#include <memory>

namespace velmoor::workbench {

namespace {

struct JumpState {
    int shown = 0;          // the scroll position whose rows were read
    bool goingBack = false; // the grid returns there after a stop
};

} // namespace

void watchGridJumps(QTableView *grid, TAppBuilder *window) {
    QScrollBar *bar = grid->verticalScrollBar();
    // A dragged thumb moves the rows once it is let go: followed live, the
    // first far position would start the long call with the button still
    // down, and the call keeps the release from the bar.
    bar->setTracking(false);
    auto state = std::make_shared<JumpState>();
    state->shown = bar->value();
    QPointer<TAppBuilder> owner(window);
    // Connected after the view's own handler: the view has moved to the
    // new rows (and asked for a paint) when this runs.
    QObject::connect(bar, &QScrollBar::valueChanged, grid, [grid, bar, owner, state](int value) {
        const auto *model = qobject_cast<const da::DataSetModel *>(grid->model());
        da::DataSet *ds = model ? model->dataSet() : nullptr;
        // Inside a long call the rows are not read now anyway.
        if (state->goingBack || !owner || !ds || !ds->active() || da::LongCall::current()) {
            state->shown = value;
            return;
        }
        const int top = std::max(0, grid->rowAt(0));
        int bottom = grid->rowAt(grid->viewport()->height() - 1);
        if (bottom < 0)
            bottom = model->rowCount() - 1;
        bool stopped = false;
        try {
            owner->RunLong([&] {
                ds->textAt(top, 0);
                if (bottom > top)
                    ds->textAt(bottom, 0);
                stopped = da::LongCall::current()->cancelled();
            });
        } catch (const std::exception &) {
            stopped = true; // the view reports a failed read itself
        }
        if (!stopped) {
            state->shown = value;
            return;
        }
        state->goingBack = true;
        bar->setValue(state->shown);
        state->goingBack = false;
    });
}

} // namespace velmoor::workbench
