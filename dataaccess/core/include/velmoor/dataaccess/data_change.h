#pragma once

namespace velmoor::da {

// What a data set tells its data sources (and through them grids and memos).
enum class DataChange {
    Opened,          // the data set opened; fields and rows are new
    Closed,          // the data set closed
    CursorMoved,     // the current record changed
    RecordChanged,   // a field of the current record was changed and posted
    RowsChanged,     // records were appended or deleted; rows after the cursor may differ
    FilterApplied,   // the filter was switched on or off; rows are new
    ControlsEnabled, // attached views were switched on again: refresh everything
    CountKnown,      // the background count arrived: knownRecordCount() holds it
    RowsReadable,    // a long call ended: records not shown while it ran can be read now
};

} // namespace velmoor::da
