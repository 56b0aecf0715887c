#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmoor::da::detail {

// The records of a local table by the value one of its columns holds, so
// that "column = value" finds its rows without reading the whole file (a
// join reads the inner table once per outer row otherwise).
//
// A lookup answers every record that SQLite's "=" or IS could find equal to
// the value, under any affinity the comparison takes (none, NUMERIC on both
// sides, TEXT on both sides), and may answer a few more: the caller lets
// SQLite compare each answer again, so a hash collision costs a record read,
// never a wrong row. Each value is kept under the keys of the classes of
// values it can equal (see keysOf); text and blobs by their bytes, which
// holds for the BINARY collation alone (the planner offers no lookup under
// another). NULL equals nothing, but IS NULL finds it.
class ValueIndex {
public:
    // Adds record `record` (0-based) holding `value`; records are added in
    // ascending order.
    void add(int record, sqlite3_value *value);
    // Readies the index for lookups; nothing is added after it.
    void finish();

    // The records that may hold a value equal to `probe` ("=", or IS when
    // `isOperator`, which also matches NULL with NULL; a null pointer is
    // NULL), in ascending order, within [first, end).
    void find(sqlite3_value *probe, bool isOperator, int first, int end,
              std::vector<int> &records) const;

    // Records added (those holding NULL included).
    std::size_t recordCount() const { return recordCount_; }
    // The records a lookup of a value present finds, on average (for the
    // planner); 0 when no record holds a value.
    double recordsPerValue() const { return recordsPerValue_; }

private:
    struct Entry {
        std::uint64_t key;
        int record;
        bool operator<(const Entry &other) const {
            return key != other.key ? key < other.key : record < other.record;
        }
    };

    // The keys of the classes `value` belongs to (one or two); none for NULL.
    int keysOf(sqlite3_value *value, std::uint64_t keys[2]) const;

    std::vector<Entry> entries_; // sorted by key, then record, after finish()
    std::vector<int> nulls_;
    std::size_t recordCount_ = 0;
    double recordsPerValue_ = 0;
    mutable std::string scratch_; // a key's bytes, reused
};

} // namespace velmoor::da::detail
