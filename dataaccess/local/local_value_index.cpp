#include "local_value_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>

namespace velmoor::da::detail {

namespace {

// A copy of a value for SQLite's conversions, which change the value they
// are given: the caller's must stay as it was (SQLite compares it again).
using ValueCopy = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;

ValueCopy copyOf(sqlite3_value *value) {
    return ValueCopy(sqlite3_value_dup(value), &sqlite3_value_free);
}

// Whether NUMERIC affinity could make `text` a number: SQLite's conversion
// skips white space and then needs a sign, a digit or a point. Anything
// else stays text, and is taken as text without asking SQLite.
bool mayBeNumber(std::string_view text) {
    for (char ch : text) {
        if (ch == ' ' || (ch >= '\t' && ch <= '\r'))
            continue;
        return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
    }
    return false;
}

std::string_view textOf(sqlite3_value *value) {
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

// The bytes that name a class of equal values: a tag, then the value.
// Integral reals are integers, so that 5 and 5.0 share one.
void numberKey(std::string &out, sqlite3_int64 i) {
    out.assign(1, 'I');
    out.append(reinterpret_cast<const char *>(&i), sizeof i);
}

void realKey(std::string &out, double d) {
    // Every integral double in this range is exactly an int64; -0.0 is 0.
    if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        numberKey(out, sqlite3_int64(d));
        return;
    }
    out.assign(1, 'R');
    out.append(reinterpret_cast<const char *>(&d), sizeof d);
}

void bytesKey(std::string &out, char tag, std::string_view bytes) {
    out.assign(1, tag);
    out.append(bytes);
}

std::uint64_t hashOf(const std::string &key) {
    return std::hash<std::string_view>()(key);
}

// Whether `text` could be the text SQLite makes of a REAL: that always has
// a decimal point (or an exponent), an integer's never does.
bool mayBeRealText(std::string_view text) {
    return text.find_first_of(".eE") != std::string_view::npos;
}

} // namespace

// The classes, by the comparison that can make two values equal:
// - as they are: equal numbers share their number's key, equal texts and
//   blobs their bytes';
// - NUMERIC affinity on both sides: text that becomes a number is keyed by
//   that number, as SQLite's own conversion (on a copy) makes it;
// - TEXT affinity on both sides: an integer's text names the integer again,
//   so its number's key serves; a REAL's text may not (0.3 for
//   0.30000000000000004), so a REAL is also keyed by its text, as SQLite
//   writes it, and so is text that could be such a text.
int ValueIndex::keysOf(sqlite3_value *value, std::uint64_t keys[2]) const {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        numberKey(scratch_, sqlite3_value_int64(value));
        keys[0] = hashOf(scratch_);
        return 1;
    case SQLITE_FLOAT: {
        realKey(scratch_, sqlite3_value_double(value));
        keys[0] = hashOf(scratch_);
        ValueCopy copy = copyOf(value);
        if (!copy || !sqlite3_value_text(copy.get()))
            return 1; // out of memory: SQLite's own comparison fails alike
        bytesKey(scratch_, 'T', textOf(copy.get()));
        keys[1] = hashOf(scratch_);
        return 2;
    }
    case SQLITE_TEXT: {
        const std::string_view text = textOf(value);
        bytesKey(scratch_, 'T', text);
        keys[0] = hashOf(scratch_);
        if (!mayBeNumber(text))
            return 1;
        ValueCopy copy = copyOf(value);
        switch (copy ? sqlite3_value_numeric_type(copy.get()) : SQLITE_TEXT) {
        case SQLITE_INTEGER:
            numberKey(scratch_, sqlite3_value_int64(copy.get()));
            break;
        case SQLITE_FLOAT:
            realKey(scratch_, sqlite3_value_double(copy.get()));
            break;
        default:
            return 1;
        }
        const std::uint64_t number = hashOf(scratch_);
        if (!mayBeRealText(text)) {
            keys[0] = number;
            return 1;
        }
        keys[1] = number;
        return 2;
    }
    default: {
        const auto *blob = static_cast<const char *>(sqlite3_value_blob(value));
        bytesKey(scratch_, 'B',
                 blob ? std::string_view(blob, size_t(sqlite3_value_bytes(value)))
                      : std::string_view());
        keys[0] = hashOf(scratch_);
        return 1;
    }
    }
}

void ValueIndex::add(int record, sqlite3_value *value) {
    ++recordCount_;
    std::uint64_t keys[2];
    const int n = keysOf(value, keys);
    if (n == 0)
        nulls_.push_back(record);
    for (int i = 0; i < n; ++i)
        entries_.push_back({keys[i], record});
}

void ValueIndex::finish() {
    std::sort(entries_.begin(), entries_.end());
    std::size_t keys = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        keys += i == 0 || entries_[i].key != entries_[i - 1].key;
    recordsPerValue_ = keys > 0 ? double(entries_.size()) / double(keys) : 0;
    entries_.shrink_to_fit();
    nulls_.shrink_to_fit();
}

void ValueIndex::find(sqlite3_value *probe, bool isOperator, int first, int end,
                      std::vector<int> &records) const {
    records.clear();
    const auto within = [&](int record) { return record >= first && record < end; };
    std::uint64_t keys[2];
    const int n = probe ? keysOf(probe, keys) : 0;
    if (n == 0) {
        // "= NULL" is never true; "IS NULL" finds the NULLs.
        if (isOperator)
            std::copy_if(nulls_.begin(), nulls_.end(), std::back_inserter(records), within);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const auto from = std::lower_bound(entries_.begin(), entries_.end(), Entry{keys[i], first});
        for (auto it = from; it != entries_.end() && it->key == keys[i] && it->record < end; ++it)
            records.push_back(it->record);
    }
    if (n > 1) {
        // Two classes: their records merged in order, each once.
        std::sort(records.begin(), records.end());
        records.erase(std::unique(records.begin(), records.end()), records.end());
    }
}

} // namespace velmoor::da::detail
