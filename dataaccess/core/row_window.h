#pragma once

#include "row_chunk.h"
#include "row_feed.h"

#include <QList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace velmoor::da::detail {

// The records of one result as the cursor and the views ask for them, read
// from a feed in chunks of consecutive records. It must never show a gap or
// a record at the wrong number: a chunk always holds the records from its
// own first one on, and a missing stretch is read from its own start.
//
// Memory is bounded by bytes and by chunk count; a chunk dropped is read
// again when asked for, by key where the feed has one (the key before each
// chunk and before every 256th record is remembered), else by position.
//
// Read by position (a query), the records may come back in another order
// or changed when the statement runs again, and a statement with side
// effects must not run again at all. So such a window meets its records in
// the order of one reading only: a record never read is read on to from the
// last one read, never skipped to; every record read leaves a fingerprint,
// and a record read again (after a release, or a chunk dropped) must match
// its own, the one before a restart included, else the read fails with
// kResultChanged rather than show a record twice or miss one. A feed that
// must not run again drops no chunk: its records are all kept.
class RowWindow {
public:
    // Takes the feed; reads nothing until a record is asked for.
    explicit RowWindow(std::unique_ptr<RowFeed> feed);
    ~RowWindow();
    RowWindow(const RowWindow &) = delete;
    RowWindow &operator=(const RowWindow &) = delete;

    // nullptr beyond the last record; valid until the next call. Raises
    // Error when reading fails; the records read before it stay.
    const Row *row(int index);
    // The record when it is in memory, else nullptr; reads nothing.
    const Row *held(int index) const;
    // The number of records once known (end of the result reached, or a
    // count given), -1 before.
    int knownCount() const { return end_; }
    // Records held from the first without a gap.
    int rowsRead() const;

    // A count from elsewhere (the background counter), with the keys before
    // every 256th record it saw, so that any record is one seek away.
    void setCount(int count);
    void addResumePoints(const std::map<int, RowKey> &keysBefore);
    const std::map<int, RowKey> &resumePoints() const { return resume_; }

    // Ends the feed's statement, keeping every chunk: another statement
    // needs the connection, or the window went idle.
    void park();
    bool streaming() const { return feed_->streaming(); }
    // Whether a record was asked for since the last call (the idle check).
    bool takeTouched() {
        const bool was = touched_;
        touched_ = false;
        return was;
    }
    // Forgets every record (after records were added or deleted).
    void reset();

    // Whether the records may be read again from the database (see RowFeed).
    bool rerunnable() const { return feed_->rerunnable(); }
    // Reads every record not read yet; the number of records.
    int readAll();
    // Whether a walk over every record from the first would take records of
    // more than one run of a statement read by position (some were dropped,
    // or its stream was let go before the end): starting anew is then the
    // one reading that holds together.
    bool walkNeedsNewRun() const;

    // Puts the record as stored after an edit in place of the one shown at
    // index, which stays at its place (its chunk is kept until reset) even
    // when its key changed; the record is then passed over where the feed
    // meets it again under its new key.
    void replaceRow(int index, const Row &stored);

    // Whether an edited record changed its key, so that this window's
    // numbers differ from a fresh reading's.
    bool hasMovedRecords() const { return !moved_.isEmpty(); }
    qint64 bytesHeld() const { return bytes_; }

    static constexpr int kBlock = 256;           // records between remembered keys
    static constexpr int kFirstRows = 64;        // read first after a fresh start: a screenful
    static constexpr int kMaxStep = 16 * kBlock; // stepping farther than this restarts instead
    static constexpr size_t kMaxChunks = 256;
    static constexpr qint64 kChunkBytes = 8 << 20;   // a chunk stops growing here
    static constexpr qint64 kBudgetBytes = 64 << 20; // all chunks together

private:
    struct Slot {
        std::unique_ptr<RowChunk> rows;
        uint64_t used = 0;
        bool pinned = false; // holds an edited record: kept until reset
    };
    using Slots = std::map<int, Slot>;

    Slots::iterator find(int index);
    void fill(int index);
    // Whether a restart at the row can seek by a remembered key near it.
    bool seekNear(int row) const;
    void fillGap(int index);
    void ensureStreamAt(int row);
    // Reads from the feed, passing over records met again under a new key.
    bool readRows(RowChunk &chunk, int max, qint64 byteLimit);
    void keep(int start, std::unique_ptr<RowChunk> rows);
    void noteKeys(int start, const RowChunk &rows);
    // Records the fingerprints of records read by position, or checks those
    // read before; raises Error(kResultChanged) on a difference.
    void verify(int start, const RowChunk &rows);
    int readEnd() const { return int(digests_.size()); }
    void forgetLast();

    std::unique_ptr<RowFeed> feed_;
    Slots slots_;
    std::map<int, RowKey> resume_; // row -> key of the record before it
    QList<RowKey> moved_;          // keys of edited records that changed key
    int streamNext_ = -1;          // row the open stream delivers next
    bool fresh_ = false;           // the stream was just started
    int readNext_ = kBlock;        // records to read next on this stream
    qint64 valueBytesPerRow_ = 0;  // as the last chunk read had them
    int end_ = -1;
    qint64 bytes_ = 0;
    uint64_t clock_ = 0;
    bool touched_ = false;
    // The chunk asked for last: walks and views ask for the same one often.
    int lastStart_ = -1;
    const RowChunk *last_ = nullptr;
    // Feeds read by position: the fingerprint of every record read so far,
    // by number (so also how far the reading came), and whether a chunk of
    // them was dropped.
    std::vector<uint32_t> digests_;
    bool dropped_ = false;
};

// The message of a result that came back different when read again.
extern const char kResultChanged[];

} // namespace velmoor::da::detail
