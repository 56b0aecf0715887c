#include "odbc_block.h"

#include "velmoor/dataaccess/error.h"

#include <algorithm>

namespace velmoor::da::detail {

namespace {

// The first block is small, so that a first screen waits on few records;
// each next one doubles up to the most the buffers hold.
constexpr SQLULEN kFirstBlockRows = 32;
constexpr SQLULEN kMostBlockRows = 512;
// The buffers of a block stay about this size, whatever the record width.
constexpr SQLLEN kBlockBytes = 1 << 20;

} // namespace

bool OdbcBlock::bind(SQLHDBC dbc, SQLHSTMT stmt, const std::vector<Column> &columns) {
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)) ||
        !(extensions & SQL_GD_BOUND))
        return false; // a long value could not be taken whole
    stmt_ = stmt;
    SQLLEN recordBytes = 1;
    for (const Column &c : columns)
        recordBytes += c.width + SQLLEN(sizeof(SQLLEN));
    capacity_ = 1;
    if (extensions & SQL_GD_BLOCK)
        capacity_ = std::clamp<SQLULEN>(SQLULEN(kBlockBytes / recordBytes), 1, kMostBlockRows);
    columns_.clear();
    for (const Column &c : columns) {
        Bound b;
        static_cast<Column &>(b) = c;
        b.data.resize(size_t(c.width) * capacity_);
        b.indicators.resize(capacity_);
        columns_.push_back(std::move(b));
    }
    status_.resize(capacity_);
    blockRows_ = std::min(capacity_, kFirstBlockRows);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_BIND_TYPE,
                                      reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0)))
        return false;
    if (capacity_ > 1) {
        setRows(blockRows_);
        if (blockRows_ == 1)
            capacity_ = 1; // the driver keeps to one record a fetch
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        Bound &b = columns_[i];
        if (!SQL_SUCCEEDED(SQLBindCol(stmt_, SQLUSMALLINT(i + 1), b.cType, b.data.data(), b.width,
                                      b.indicators.data()))) {
            SQLFreeStmt(stmt_, SQL_UNBIND);
            return false;
        }
    }
    return true;
}

void OdbcBlock::setRows(SQLULEN rows) {
    const SQLRETURN rc =
        SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
    if (rc == SQL_SUCCESS) {
        blockRows_ = rows;
        return;
    }
    // A driver may take a size of its own (01S02): the one it kept counts,
    // as long as the buffers hold it.
    SQLULEN kept = 1;
    if (SQL_SUCCEEDED(rc) &&
        SQL_SUCCEEDED(SQLGetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, &kept, 0, nullptr)) &&
        kept >= 1 && kept <= capacity_) {
        blockRows_ = kept;
        return;
    }
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    blockRows_ = 1;
}

void OdbcBlock::fail() const {
    throw Error(odbcMessage(SQL_HANDLE_STMT, stmt_));
}

bool OdbcBlock::fetchBlock() {
    // Grown before a fetch, never after: SQLSetPos counts in the size the
    // last fetch was made with.
    if (blockRows_ < capacity_ && started_)
        setRows(std::min(capacity_, blockRows_ * 2));
    fetched_ = 0;
    const SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        fail();
    current_ = 0;
    return fetched_ > 0;
}

bool OdbcBlock::next() {
    if (started_ && current_ + 1 < fetched_) {
        ++current_;
    } else {
        const bool got = fetchBlock();
        started_ = true;
        if (!got)
            return false;
    }
    if (status_[current_] == SQL_ROW_ERROR)
        fail();
    return true;
}

bool OdbcBlock::skip(qint64 rows) {
    // Within the block already fetched.
    if (started_) {
        const qint64 left = qint64(fetched_) - qint64(current_) - 1;
        const qint64 step = std::clamp<qint64>(left, 0, rows);
        current_ += size_t(step);
        rows -= step;
    }
    if (rows == 0)
        return true;
    // Whole blocks nobody reads: fetched without their values where the
    // driver allows it.
    const bool unread = SQL_SUCCEEDED(
        SQLSetStmtAttr(stmt_, SQL_ATTR_RETRIEVE_DATA, reinterpret_cast<SQLPOINTER>(SQL_RD_OFF), 0));
    if (unread)
        setRows(capacity_);
    while (unread && rows > qint64(blockRows_)) {
        const bool got = fetchBlock();
        started_ = true;
        if (!got) {
            SQLSetStmtAttr(stmt_, SQL_ATTR_RETRIEVE_DATA, reinterpret_cast<SQLPOINTER>(SQL_RD_ON),
                           0);
            return false;
        }
        rows -= qint64(fetched_);
        current_ = fetched_ - 1;
    }
    if (unread)
        SQLSetStmtAttr(stmt_, SQL_ATTR_RETRIEVE_DATA, reinterpret_cast<SQLPOINTER>(SQL_RD_ON), 0);
    for (; rows > 0; --rows)
        if (!next())
            return false;
    return true;
}

SQLLEN OdbcBlock::length(int column) const {
    const Bound &b = columns_[size_t(column)];
    const SQLLEN got = b.indicators[current_];
    const SQLLEN terminator = b.cType == SQL_C_WCHAR ? 2 : b.cType == SQL_C_CHAR ? 1 : 0;
    if (got == SQL_NO_TOTAL || got > b.width - terminator)
        return -1;
    return got;
}

void OdbcBlock::position() {
    // One record a block is positioned already; some drivers refuse
    // SQLSetPos on a cursor that only goes forward.
    if (blockRows_ == 1 && capacity_ == 1)
        return;
    if (!SQL_SUCCEEDED(
            SQLSetPos(stmt_, SQLSETPOSIROW(current_ + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        fail();
}

} // namespace velmoor::da::detail
