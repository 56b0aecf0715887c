#pragma once

#include "column_types.h"
#include "row_chunk.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct pg_conn;
typedef struct pg_conn PGconn;

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

// A running statement that delivers its records in order, read straight
// from the driver's native handle (the sqlite3 statement; libpq in
// single-row mode), so that streaming a large result costs little more
// than the C API itself.
class RowSource {
public:
    virtual ~RowSource() = default;
    const QStringList &names() const { return names_; }
    const std::vector<ColumnType> &columns() const { return columns_; }
    // Appends up to max records to the chunk, stopping early once it holds
    // byteLimit bytes (at least one record); false once the result ended.
    // Raises Error with the database's text when reading fails.
    virtual bool read(RowChunk &chunk, int max, qint64 byteLimit) = 0;
    // Passes over the next records (a restart where the database has no
    // OFFSET); false once the result ended. Raises Error.
    // Whether the database itself says running the statement changes
    // nothing (SQLite knows; the others cannot tell).
    virtual bool readOnly() const { return false; }
    virtual bool skip(qint64 rows) {
        RowChunk scratch(int(names_.size()), 256);
        while (rows > 0) {
            scratch.clear();
            const bool more = read(scratch, int(std::min<qint64>(rows, 256)), qint64(1) << 30);
            rows -= scratch.size();
            if (!more)
                return false;
        }
        return true;
    }
    // Told before the source is let go: at most `rows` records of its
    // result were left unread (a LIMITed statement), so that ending it
    // early may read them rather than stop the server.
    virtual void restAtMost(qint64 rows) { (void)rows; }

protected:
    QStringList names_;
    std::vector<ColumnType> columns_;
};

// Invalid, null, or a null QString: bound as SQL NULL. An empty string
// that is not null is a value.
inline bool isNullValue(const QVariant &v) {
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().isNull());
}

// Runs the statement with its values bound to the numbered placeholders.
// Raises Error with the database's text, or with kNoCursorMessage after
// running a statement that returns no result set. Only a script the user
// wrote (script) may hold several statements; everything the layer builds
// around user text goes as one statement, so that text cannot add another.
std::unique_ptr<RowSource> openRowSource(Database &db, const QString &sql,
                                         const QVariantList &values, bool script = false);
std::unique_ptr<RowSource> openSqliteRows(Database &db, const QString &sql,
                                          const QVariantList &values);
// PostgreSQL: the result columns of a statement without running it, with
// serial columns marked. Done before a row stream starts, so that the
// catalog lookup does not interrupt the stream. Empty when the statement
// cannot be described alone (several statements, or an error).
std::vector<ColumnType> describePostgres(Database &db, const QString &sql, int parameters);
std::unique_ptr<RowSource> openPostgresRows(Database &db, const QString &sql,
                                            const QVariantList &values, bool script = false);
// A statement run again on the database's connection runs inside a
// read-only block, so that a write hidden in it (a function with side
// effects) fails instead of happening twice, and without synchronised or
// parallel scans, so that it meets its rows in the same order as before.
// Answers what ends the block (for endPostgresRerun); empty when the
// connection cannot take one. Raises Error.
QByteArray beginPostgresRerun(Database &db);
void endPostgresRerun(Database &db, const QByteArray &closing);
// Runs statements without values on the database's connection with
// libpq's own calls, so that a long call can watch and cancel them; the
// number of records the last one changed. Raises Error with the server's
// text.
qint64 execPostgres(Database &db, const QString &sql);
// One statement with its values as parameters (a record's UPDATE, INSERT or
// DELETE), the same way; the number of records it changed.
qint64 writePostgres(Database &db, const QString &sql, const QVariantList &values);
// The same on a native handle of its own (the background counter's).
std::unique_ptr<RowSource> openSqliteRows(sqlite3 *handle, const QString &sql,
                                          const QVariantList &values);
std::unique_ptr<RowSource> openPostgresRows(PGconn *conn, const QString &sql,
                                            const QVariantList &values);
// ODBC: read through a statement of its own on the connection QODBC opened
// (or another one: the record counter's). The watch is told the statement
// handle (SQLHSTMT) once it exists and nullptr before it is freed, so that
// another thread may cancel it in between.
using StatementWatch = std::function<void(void *statement)>;
std::unique_ptr<RowSource> openOdbcRows(Database &db, const QString &sql,
                                        const QVariantList &values);
std::unique_ptr<RowSource> openOdbcRows(void *connection, const QString &sql,
                                        const QVariantList &values, StatementWatch watch);

} // namespace velmoor::da::detail
