#pragma once

// Records taken from an ODBC statement a block at a time into bound
// buffers: one driver call per block instead of one per value. A value
// longer than its column's buffer is flagged, and the caller takes it whole
// with SQLGetData after positioning on its record.
#include "odbc_api.h"

#include <vector>

namespace velmoor::da::detail {

class OdbcBlock {
public:
    struct Column {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLLEN width = 0; // bytes per record, the terminator included
    };

    // Binds the columns; false (nothing bound) where the driver cannot give
    // blocks with a whole value still reachable by SQLGetData.
    bool bind(SQLHDBC dbc, SQLHSTMT stmt, const std::vector<Column> &columns);

    // The next record of the block, fetching a new block when it is used
    // up; false at the end. Throws Error when the driver fails.
    bool next();
    // Steps over records without the driver converting their values.
    bool skip(qint64 rows);

    // The current record's value: null, or its bytes in the bound buffer.
    bool isNull(int column) const { return indicator(column) == SQL_NULL_DATA; }
    const char *data(int column) const {
        return columns_[size_t(column)].data.data() + current_ * columns_[size_t(column)].width;
    }
    // The value's length in bytes, or -1 when it did not fit the buffer.
    SQLLEN length(int column) const;
    // Makes the current record the one SQLGetData reads.
    void position();

private:
    struct Bound : Column {
        std::vector<char> data;
        std::vector<SQLLEN> indicators;
    };
    SQLLEN indicator(int column) const { return columns_[size_t(column)].indicators[current_]; }
    bool fetchBlock();
    void setRows(SQLULEN rows);
    [[noreturn]] void fail() const;

    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    std::vector<Bound> columns_;
    std::vector<SQLUSMALLINT> status_;
    SQLULEN capacity_ = 1;  // records the buffers hold
    SQLULEN blockRows_ = 1; // records asked for by the next fetch
    SQLULEN fetched_ = 0;   // records the last fetch gave
    size_t current_ = 0;
    bool started_ = false;
};

} // namespace velmoor::da::detail
