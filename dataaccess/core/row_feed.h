#pragma once

#include "row_chunk.h"

#include <QVariantList>

namespace velmoor::da::detail {

// The values of a record's key, in key order; empty for "before the first".
using RowKey = QVariantList;

// Where the row window gets its records from: a statement that can be
// started at a row and read on in order. Kept this narrow so that the
// window's bookkeeping is tested over a fake feed, apart from any database.
class RowFeed {
public:
    virtual ~RowFeed() = default;

    // Values in each record.
    virtual int columns() const = 0;
    // Whether records can be sought by their key (a table read in key
    // order). A feed without one can only start at a row number.
    virtual bool keyed() const = 0;
    // Starts delivering records from row number `row`. A keyed feed given
    // `after` (the key of record row-1) seeks past it; without it the feed
    // skips `row` records its own way. Raises Error.
    virtual void start(int row, const RowKey *after) = 0;
    // Appends up to max records, stopping early once the chunk holds at
    // least byteLimit bytes (always at least one record). False once the
    // result ended. Raises Error; the records read before stay in the chunk.
    virtual bool read(RowChunk &chunk, int max, qint64 byteLimit) = 0;
    // Ends the statement or stream, so that no lock or snapshot stays.
    virtual void stop() = 0;
    virtual bool streaming() const = 0;
    // Whether the statement may run again for a new start (a restart after
    // a release, a stretch read again). A statement with side effects runs
    // once: its feed reads the rest of it before it stops, so that nothing
    // it delivers is lost and nothing it does is done twice.
    virtual bool rerunnable() const { return true; }
    // Whether the next read goes on where the last one ended without a new
    // start: the stream is open, or the rest of a once-only result was kept
    // when it stopped.
    virtual bool continues() const { return streaming(); }
    // The key of a record this feed delivered (keyed feeds only).
    virtual RowKey keyOf(const Row &row) const = 0;
};

} // namespace velmoor::da::detail
