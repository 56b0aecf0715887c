#pragma once

#include "local_value_index.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmoor::da::detail {

// A file's identity and version as the system reports them: a file replaced
// by a rename (as our writers replace theirs) has another inode, one
// written in place another size, modification or change time.
struct FileStamp {
    bool valid = false; // the file could be looked at
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    // Two stamps that cannot be told apart; never so for an invalid one.
    bool sameAs(const FileStamp &other) const;
};

FileStamp stampOf(const QString &path);

// The wall clock as file times count it.
std::int64_t wallClockNs();

// The column indexes of one local table, kept for the life of the table
// object (the connection's) so that every join after the first finds them
// made. Each is the index of the file as one stamp saw it; a cursor that
// opened another version of the file gets it made again, and our own
// changes drop them all. A file whose contents changed within the last
// kSettleNs may be written again within the same tick of the file system's
// clock, unseen by its stamp: its index serves the cursor that asked (for the statement) but
// is not kept. The making itself is the caller's (`Build`), so that this
// holds no file open and can be tested over a fake.
class IndexCache {
public:
    struct Built {
        std::shared_ptr<const ValueIndex> index; // null when it could not be made
        FileStamp stamp;                         // of the file it was made from
        bool usable = true; // false: the column is of a kind that gets no index
    };
    using Build = std::function<Built(int column)>;
    static constexpr std::int64_t kSettleNs = 2'000'000'000;

    // The index of `column` for a cursor that opened the file as `stamp`
    // says, made by `build` when none of that version is kept; null when
    // none can serve it (the column gets no index, the making failed, or the
    // file changed meanwhile), and the cursor then reads every record.
    // `nowNs` is the wall clock, in the stamps' nanoseconds since 1970.
    std::shared_ptr<const ValueIndex> find(int column, const FileStamp &stamp, std::int64_t nowNs,
                                           const Build &build);

    // Drops every index: the file was changed by us.
    void clear();

    // The records of the file as the last index made found them; -1 before.
    std::int64_t knownRecords() const { return knownRecords_; }
    // The records a lookup in `column` found on average when its index was
    // last made; -1 before.
    double recordsPerValue(int column) const;

private:
    struct Entry {
        std::shared_ptr<const ValueIndex> index;
        FileStamp stamp;
        bool unusable = false;
        double recordsPerValue = -1; // kept when the index is not
    };
    std::vector<Entry> entries_; // by column
    std::int64_t knownRecords_ = -1;
};

} // namespace velmoor::da::detail
