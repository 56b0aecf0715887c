#include "core/column_types.h"
#include "core/database_state.h"
#include "core/row_source.h"
#include "odbc_api.h"
#include "odbc_block.h"
#include "odbc_native.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/type_mapping.h"

namespace velmoor::da::detail {

namespace {

// How a column's values are taken from the driver, chosen once from its
// SQL type: numbers as numbers, text as UTF-16 (the one encoding every
// Unicode driver gives the same way) or as UTF-8 where the driver is known
// to keep it, the rest as the driver writes it.
enum class Fetch { Integer, Bit, NumberText, Ascii, Wide, Utf8, Binary };

Fetch fetchFor(SQLSMALLINT type, bool utf8) {
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Fetch::Integer;
    case SQL_BIT:
        return Fetch::Bit;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Fetch::NumberText;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_GUID:
        return Fetch::Ascii;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Fetch::Binary;
    default:
        return utf8 ? Fetch::Utf8 : Fetch::Wide;
    }
}

class OdbcRows : public RowSource {
public:
    OdbcRows(SQLHDBC dbc, const QString &sql, const QVariantList &values, StatementWatch watch)
        : dbc_(dbc), watch_(std::move(watch)) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_)))
            throw Error(odbcMessage(SQL_HANDLE_DBC, dbc));
        if (watch_)
            watch_(stmt_);
        try {
            run(sql, values);
            SQLSMALLINT columns = 0;
            if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_, &columns)))
                fail();
            // Not a query: it ran all the same, then there is nothing to browse.
            if (columns == 0)
                throw Error(QString::fromLatin1(kNoCursorMessage));
            describe(columns, odbcCharIsUtf8(dbc));
            bound_ = block_.bind(dbc_, stmt_, boundColumns());
        } catch (...) {
            // No destructor runs when a constructor throws.
            release();
            throw;
        }
    }
    ~OdbcRows() override { release(); }

    // Reading and skipping wait on the driver as executing does: a long
    // call watches the whole stretch (see awaitOdbc).
    bool read(RowChunk &chunk, int max, qint64 byteLimit) override {
        bool more = true;
        awaitOdbc(stmt_, [&] {
            for (int got = 0; got < max && (got == 0 || chunk.bytes() < byteLimit); ++got) {
                if (bound_) {
                    if (!block_.next()) {
                        more = false;
                        return;
                    }
                    chunk.beginRow();
                    for (int i = 0; i < int(fetch_.size()); ++i)
                        addBoundValue(chunk, i);
                    continue;
                }
                if (!fetch()) {
                    more = false;
                    return;
                }
                chunk.beginRow();
                for (SQLUSMALLINT i = 0; i < SQLUSMALLINT(fetch_.size()); ++i)
                    addValue(chunk, i);
            }
        });
        return more;
    }

    bool skip(qint64 rows) override {
        bool more = true;
        // The records are stepped over without their values being taken.
        awaitOdbc(stmt_, [&] {
            if (bound_) {
                more = block_.skip(rows);
                return;
            }
            for (qint64 i = 0; i < rows && more; ++i)
                more = fetch();
        });
        return more;
    }

private:
    [[noreturn]] void fail() { throw Error(odbcMessage(SQL_HANDLE_STMT, stmt_)); }

    void release() {
        if (stmt_ == SQL_NULL_HSTMT)
            return;
        // Told first, so that nobody cancels a statement that is gone.
        if (watch_)
            watch_(nullptr);
        // Freeing the statement closes its cursor: the driver lets go of
        // whatever read transaction or lock the result held.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        stmt_ = SQL_NULL_HSTMT;
    }

    void run(const QString &sql, const QVariantList &values) {
        awaitOdbc(stmt_, [&] { execute(sql, values); });
    }

    void execute(const QString &sql, const QVariantList &values) {
        SQLRETURN rc;
        if (values.isEmpty()) {
            rc = SQLExecDirectW(stmt_, const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS);
        } else {
            if (!SQL_SUCCEEDED(SQLPrepareW(stmt_, const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS)))
                fail();
            bind(values);
            rc = SQLExecute(stmt_);
        }
        // SQL_NO_DATA: a statement that touched no record, which is no error.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            fail();
    }

    // The values live in params_ until the statement is freed: the driver
    // reads them when the statement runs.
    void bind(const QVariantList &values) {
        params_.resize(size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            Param &p = params_[size_t(i)];
            SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR;
            SQLULEN size = 1;
            if (isNullValue(v)) {
                p.indicator = SQL_NULL_DATA;
                cType = SQL_C_CHAR;
                sqlType = SQL_VARCHAR;
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                    p.data.resize(sizeof(qint64));
                    *reinterpret_cast<qint64 *>(p.data.data()) = v.toLongLong();
                    cType = SQL_C_SBIGINT;
                    sqlType = SQL_BIGINT;
                    break;
                case QMetaType::Bool:
                    p.data = QByteArray(1, v.toBool() ? 1 : 0);
                    cType = SQL_C_BIT;
                    sqlType = SQL_BIT;
                    break;
                case QMetaType::Double:
                    p.data.resize(sizeof(double));
                    *reinterpret_cast<double *>(p.data.data()) = v.toDouble();
                    cType = SQL_C_DOUBLE;
                    sqlType = SQL_DOUBLE;
                    break;
                case QMetaType::QByteArray:
                    p.data = v.toByteArray();
                    cType = SQL_C_BINARY;
                    sqlType = SQL_LONGVARBINARY;
                    size = SQLULEN(std::max<qsizetype>(p.data.size(), 1));
                    break;
                default: {
                    const QString text = v.toString();
                    p.data =
                        QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
                    size = SQLULEN(std::max<qsizetype>(text.size(), 1));
                    // Long text as long text: some drivers cut a VARCHAR.
                    if (text.size() > 4000)
                        sqlType = SQL_WLONGVARCHAR;
                    break;
                }
                }
                p.indicator = SQLLEN(p.data.size());
            }
            const SQLRETURN rc =
                SQLBindParameter(stmt_, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType, sqlType, size,
                                 0, p.data.data(), SQLLEN(p.data.size()), &p.indicator);
            if (!SQL_SUCCEEDED(rc))
                fail();
        }
    }

    void describe(SQLSMALLINT count, bool utf8) {
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
            std::vector<SQLWCHAR> name(256);
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            for (;;) {
                if (!SQL_SUCCEEDED(SQLDescribeColW(stmt_, i, name.data(), SQLSMALLINT(name.size()),
                                                   &nameLength, &type, &size, &digits, &nullable)))
                    fail();
                if (nameLength < SQLSMALLINT(name.size()))
                    break;
                name.resize(size_t(nameLength) + 1); // a longer name came cut
            }
            SQLLEN autoUnique = SQL_FALSE;
            SQLColAttributeW(stmt_, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr,
                             &autoUnique);
            names_ << QString::fromUtf16(reinterpret_cast<const char16_t *>(name.data()),
                                         nameLength);
            ColumnType column;
            column.type = odbcFieldType(type, autoUnique == SQL_TRUE);
            if (column.type == ftString || column.type == ftFixedChar || column.type == ftBytes ||
                column.type == ftVarBytes)
                column.size = int(std::min<SQLULEN>(size, 1 << 30));
            columns_.push_back(column);
            fetch_.push_back(fetchFor(type, utf8));
            sizes_.push_back(size);
        }
    }

    bool fetch() {
        const SQLRETURN rc = SQLFetch(stmt_);
        if (rc == SQL_NO_DATA)
            return false;
        if (!SQL_SUCCEEDED(rc))
            fail();
        return true;
    }

    // The whole value into buffer_, in pieces where it is long; false for NULL.
    bool getData(SQLUSMALLINT column, SQLSMALLINT cType, qsizetype &length) {
        const qsizetype terminator = cType == SQL_C_WCHAR ? 2 : cType == SQL_C_CHAR ? 1 : 0;
        if (buffer_.size() < 4096)
            buffer_.resize(4096);
        length = 0;
        for (;;) {
            const qsizetype room = buffer_.size() - length;
            SQLLEN indicator = 0;
            const SQLRETURN rc =
                SQLGetData(stmt_, column, cType, buffer_.data() + length, SQLLEN(room), &indicator);
            if (rc == SQL_NO_DATA) // the last piece came with the call before
                return true;
            if (!SQL_SUCCEEDED(rc))
                fail();
            if (indicator == SQL_NULL_DATA)
                return false;
            // Whole: the indicator is what this call delivered.
            if (indicator != SQL_NO_TOTAL && indicator <= SQLLEN(room - terminator)) {
                length += indicator;
                return true;
            }
            // Cut: the buffer is full but for the terminator; more room for the rest.
            length += room - terminator;
            const qsizetype wanted = indicator == SQL_NO_TOTAL
                                         ? buffer_.size() * 2
                                         : length + (indicator - (room - terminator)) + terminator;
            buffer_.resize(std::max(wanted, buffer_.size() + 4096));
        }
    }

    static SQLSMALLINT cTypeFor(Fetch how) {
        switch (how) {
        case Fetch::Integer:
            return SQL_C_SBIGINT;
        case Fetch::Bit:
            return SQL_C_BIT;
        case Fetch::Binary:
            return SQL_C_BINARY;
        case Fetch::Wide:
            return SQL_C_WCHAR;
        default:
            return SQL_C_CHAR;
        }
    }

    // Each column's buffer holds its declared size where that is short; a
    // longer value is taken whole by SQLGetData (see addBoundValue).
    std::vector<OdbcBlock::Column> boundColumns() const {
        std::vector<OdbcBlock::Column> bound;
        for (size_t i = 0; i < fetch_.size(); ++i) {
            OdbcBlock::Column c;
            c.cType = cTypeFor(fetch_[i]);
            const SQLLEN units = SQLLEN(std::clamp<SQLULEN>(sizes_[i], 32, kBoundUnits)) + 1;
            // A character takes up to three bytes of UTF-8 (four for two
            // UTF-16 units).
            c.width = c.cType == SQL_C_SBIGINT   ? SQLLEN(sizeof(SQLBIGINT))
                      : c.cType == SQL_C_BIT     ? 1
                      : c.cType == SQL_C_WCHAR   ? units * 2
                      : fetch_[i] == Fetch::Utf8 ? units * 3
                                                 : units;
            bound.push_back(c);
        }
        return bound;
    }

    void addBoundValue(RowChunk &chunk, int i) {
        if (block_.isNull(i)) {
            chunk.addNull();
            return;
        }
        const char *data = block_.data(i);
        const Fetch how = fetch_[size_t(i)];
        if (how == Fetch::Integer) {
            chunk.addInteger(*reinterpret_cast<const SQLBIGINT *>(data));
            return;
        }
        if (how == Fetch::Bit) {
            chunk.addInteger(*reinterpret_cast<const unsigned char *>(data) != 0, Cell::Boolean);
            return;
        }
        qsizetype length = block_.length(i);
        if (length < 0) { // longer than the buffer: taken whole
            block_.position();
            if (!getData(SQLUSMALLINT(i + 1), cTypeFor(how), length)) {
                chunk.addNull();
                return;
            }
            data = buffer_.constData();
        }
        addText(chunk, how, data, length);
    }

    void addText(RowChunk &chunk, Fetch how, const char *data, qsizetype length) {
        if (how == Fetch::Wide) {
            utf8_.resize(0); // keeps its room: clear() would free it for every value
            appendUtf8(reinterpret_cast<const char16_t *>(data), length / 2, utf8_);
            chunk.addBytes(utf8_.constData(), utf8_.size(), Cell::Text);
            return;
        }
        chunk.addBytes(data, length,
                       how == Fetch::Binary       ? Cell::Blob
                       : how == Fetch::NumberText ? Cell::NumberText
                                                  : Cell::Text);
    }

    void addValue(RowChunk &chunk, SQLUSMALLINT i) {
        const SQLUSMALLINT column = i + 1;
        SQLLEN indicator = 0;
        switch (fetch_[i]) {
        case Fetch::Integer: {
            SQLBIGINT v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(stmt_, column, SQL_C_SBIGINT, &v, 0, &indicator)))
                fail();
            indicator == SQL_NULL_DATA ? chunk.addNull() : chunk.addInteger(v);
            return;
        }
        case Fetch::Bit: {
            unsigned char v = 0;
            if (!SQL_SUCCEEDED(SQLGetData(stmt_, column, SQL_C_BIT, &v, 0, &indicator)))
                fail();
            indicator == SQL_NULL_DATA ? chunk.addNull() : chunk.addInteger(v != 0, Cell::Boolean);
            return;
        }
        default:
            break;
        }
        const Fetch how = fetch_[i];
        qsizetype length = 0;
        if (!getData(column, cTypeFor(how), length)) {
            chunk.addNull();
            return;
        }
        addText(chunk, how, buffer_.constData(), length);
    }

    struct Param {
        QByteArray data;
        SQLLEN indicator = 0;
    };

    // Characters a bound buffer holds at most; longer values are rare in a
    // browsed table and come by SQLGetData.
    static constexpr SQLULEN kBoundUnits = 255;

    SQLHDBC dbc_;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    StatementWatch watch_;
    OdbcBlock block_;
    bool bound_ = false;
    std::vector<SQLULEN> sizes_;
    std::vector<Param> params_;
    std::vector<Fetch> fetch_;
    QByteArray buffer_;
    QByteArray utf8_;
};

} // namespace

std::unique_ptr<RowSource> openOdbcRows(Database &db, const QString &sql,
                                        const QVariantList &values) {
    void *dbc = odbcConnection(db.connection());
    if (!dbc)
        throwNotConnected(db);
    return std::make_unique<OdbcRows>(static_cast<SQLHDBC>(dbc), sql, values, StatementWatch());
}

std::unique_ptr<RowSource> openOdbcRows(void *dbc, const QString &sql, const QVariantList &values,
                                        StatementWatch watch) {
    return std::make_unique<OdbcRows>(static_cast<SQLHDBC>(dbc), sql, values, std::move(watch));
}

} // namespace velmoor::da::detail
