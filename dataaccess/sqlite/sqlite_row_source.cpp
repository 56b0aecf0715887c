#include "core/database_state.h"
#include "core/row_source.h"
#include "sqlite_native.h"
#include "sqlite_real_text.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

namespace velmoor::da::detail {

static_assert(kSqliteRealTextSize <= kRealTextSize, "a chunk makes room for SQLite's text");

namespace {

// Whether the text after the first statement holds another one (not just
// blanks, semicolons and comments).
bool hasMoreStatements(sqlite3 *db, const char *tail, const char *end) {
    while (tail && tail < end) {
        sqlite3_stmt *next = nullptr;
        const char *after = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &next, &after) != SQLITE_OK)
            return true;
        const bool statement = next != nullptr;
        sqlite3_finalize(next);
        if (statement)
            return true;
        if (after == tail)
            break;
        tail = after;
    }
    return false;
}

class SqliteRows : public RowSource {
public:
    SqliteRows(sqlite3 *db, const QString &sql, const QVariantList &values) : db_(db) {
        try {
            const QByteArray text = sql.toUtf8();
            const char *tail = nullptr;
            if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, &tail) !=
                SQLITE_OK)
                fail();
            if (!stmt_)
                throw Error(QStringLiteral("The statement is empty"));
            // SQLite compiles one statement; running only the first of several
            // would pass the rest over in silence.
            if (hasMoreStatements(db, tail, text.constData() + text.size()))
                throw Error(QStringLiteral("Unable to execute multiple statements at a time"));
            bind(values);
            if (sqlite3_column_count(stmt_) == 0) {
                // Not a query: it runs all the same, then there is nothing to browse.
                const int rc = sqlite3_step(stmt_);
                if (rc != SQLITE_DONE && rc != SQLITE_ROW)
                    fail();
                throw Error(QString::fromLatin1(kNoCursorMessage));
            }
            for (int i = 0; i < sqlite3_column_count(stmt_); ++i)
                names_ << QString::fromUtf8(sqlite3_column_name(stmt_, i));
            columns_ = sqliteColumns(stmt_);
        } catch (...) {
            // No destructor runs when a constructor throws: a statement left
            // unfinalized keeps the connection, and its file, open after the
            // disconnect. (A failed prepare left none; finalizing null is
            // harmless, as after fail().)
            sqlite3_finalize(stmt_);
            throw;
        }
    }
    ~SqliteRows() override { sqlite3_finalize(stmt_); }

    bool readOnly() const override { return stmt_ && sqlite3_stmt_readonly(stmt_); }

    bool read(RowChunk &chunk, int max, qint64 byteLimit) override {
        // A step after the end would start the statement again (SQLite
        // resets it by itself), running an UPDATE ... RETURNING twice.
        if (done_)
            return false;
        const int n = chunk.columns();
        chunk.setRealWriter(&sqliteRealText);
        for (int got = 0; got < max && (got == 0 || chunk.bytes() < byteLimit); ++got) {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_DONE) {
                done_ = true;
                return false;
            }
            if (rc != SQLITE_ROW)
                fail();
            chunk.beginRow();
            for (int i = 0; i < n; ++i) {
                // Each sqlite3_column_* call takes the connection's mutex;
                // the value taken once is read without it. Only this thread
                // uses the connection, so nothing changes the value meanwhile.
                sqlite3_value *value = sqlite3_column_value(stmt_, i);
                switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER:
                    chunk.addInteger(sqlite3_value_int64(value));
                    break;
                case SQLITE_FLOAT:
                    // Its text is SQLite's rendering, made when it is asked
                    // for: asking SQLite for it costs more than the step.
                    chunk.addReal(sqlite3_value_double(value), Cell::WrittenReal);
                    break;
                case SQLITE_NULL:
                    chunk.addNull();
                    break;
                case SQLITE_BLOB: {
                    const void *data = sqlite3_value_blob(value);
                    chunk.addBytes(static_cast<const char *>(data), sqlite3_value_bytes(value),
                                   Cell::Blob);
                    break;
                }
                default: {
                    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
                    chunk.addBytes(data, sqlite3_value_bytes(value), Cell::Text);
                    break;
                }
                }
            }
        }
        return true;
    }

private:
    [[noreturn]] void fail() {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw Error(message);
    }

    void bind(const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            const int at = i + 1;
            int rc;
            if (isNullValue(v)) {
                rc = sqlite3_bind_null(stmt_, at);
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::Bool:
                    rc = sqlite3_bind_int64(stmt_, at, v.toLongLong());
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(stmt_, at, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob(stmt_, at, b.constData(), int(b.size()),
                                           SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text(stmt_, at, t.constData(), int(t.size()),
                                           SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK)
                fail();
        }
    }

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    bool done_ = false;
};

} // namespace

std::unique_ptr<RowSource> openSqliteRows(Database &db, const QString &sql,
                                          const QVariantList &values) {
    sqlite3 *handle = sqliteConnection(db.connection());
    if (!handle)
        throwNotConnected(db);
    return std::make_unique<SqliteRows>(handle, sql, values);
}

std::unique_ptr<RowSource> openSqliteRows(sqlite3 *handle, const QString &sql,
                                          const QVariantList &values) {
    return std::make_unique<SqliteRows>(handle, sql, values);
}

} // namespace velmoor::da::detail
