#pragma once

#include "column_types.h"
#include "row_chunk.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace velmoor::da {
class Database;
}

namespace velmoor::da::detail {

// A running statement that delivers its records in order, read straight
// from the driver's native handle by each engine's own source, so that streaming a large result
// costs little more than the C API itself.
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

} // namespace velmoor::da::detail
