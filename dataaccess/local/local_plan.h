#pragma once

#include <sqlite3.h>

namespace velmoor::da::detail {

// The plans of the local tables' xBestIndex, as idxNum: which arguments
// xFilter gets, in this order.
enum LocalPlan : int {
    kRowidEq = 1,
    kRowidLower = 2,
    kRowidUpper = 4,
    kRowidPlans = kRowidEq | kRowidLower | kRowidUpper,
    // The last argument is a column's value ("=" or IS), looked up in the
    // column's index; the column is idxNum >> kColumnShift. IS NULL looks
    // up the column's NULLs, with no argument.
    kColumnEq = 8,
    kColumnIs = 16,
    kColumnIsNull = 32,
    kColumnPlans = kColumnEq | kColumnIs | kColumnIsNull,
    // Ours alone, never SQLite's: one run of records a lookup visits, handed
    // to the format's xFilter as a RecordRun in place of the arguments.
    kGivenRun = 64,
    kColumnShift = 8,
};

// Records from `first` (0-based) to before `end`. Aligned as the pointer
// it travels as.
struct alignas(sqlite3_value *) RecordRun {
    sqlite3_int64 first = 0;
    sqlite3_int64 end = 0;
};

} // namespace velmoor::da::detail
