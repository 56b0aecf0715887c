#include "statement_feed.h"

#include "database_state.h"
#include "row_source.h"
#include "sql_text.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

namespace velmoor::da::detail {

namespace {

constexpr qint64 kFirstLimit = 64;
constexpr qint64 kLargestLimit = 65536;

QString placeholder(bool postgres, qsizetype number) {
    return (postgres ? u'$' : u'?') + QString::number(number);
}

} // namespace

std::unique_ptr<RowSource> openRowSource(Database &db, const QString &sql,
                                         const QVariantList &values) {
    if (!db.connected())
        throw Error(QStringLiteral("Database %1 is not connected").arg(db.databaseName()));
    if (db.kind() == DatabaseKind::PostgreSQL)
        return openPostgresRows(db, sql, values);
    if (db.kind() == DatabaseKind::ODBC)
        return openOdbcRows(db, sql, values);
    return openSqliteRows(db, sql, values);
}

StatementFeed::StatementFeed(Database &db, SelectPlan plan, QString filter)
    : db_(&db), plan_(std::move(plan)), filter_(std::move(filter)),
      postgres_(db.kind() == DatabaseKind::PostgreSQL), odbc_(db.kind() == DatabaseKind::ODBC),
      linked_(postgres_ || (odbc_ && stateOf(db).odbcTakesLimit)) {}

StatementFeed::~StatementFeed() {
    stop();
}

QString StatementFeed::keyCondition(const SelectPlan &plan, bool postgres, int firstPlaceholder) {
    QStringList marks;
    for (int i = 0; i < plan.seekColumns.size(); ++i)
        marks << placeholder(postgres, firstPlaceholder + i);
    // A row value compares the key column by column, as ORDER BY sorts it.
    return u'(' + plan.seekColumns.join(QStringLiteral(", ")) + QStringLiteral(") > (") +
           marks.join(QStringLiteral(", ")) + u')';
}

QString StatementFeed::spelledKeyCondition() const {
    QStringList alternatives;
    for (int i = 0; i < plan_.seekColumns.size(); ++i) {
        QStringList parts;
        for (int j = 0; j < i; ++j)
            parts << plan_.seekColumns.at(j) + QStringLiteral(" = ?");
        parts << plan_.seekColumns.at(i) + QStringLiteral(" > ?");
        alternatives << u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    }
    return u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
}

QVariantList StatementFeed::spelledKeyValues(const RowKey &after) const {
    QVariantList values;
    for (int i = 0; i < plan_.seekColumns.size(); ++i)
        for (int j = 0; j <= i; ++j)
            values << after.value(j);
    return values;
}

QString StatementFeed::keyedStatement(bool after, qint64 offset) const {
    QStringList where;
    if (!filter_.trimmed().isEmpty())
        where << u'(' + filter_ + u')';
    if (after && odbc_)
        where << spelledKeyCondition();
    else if (after)
        where << keyCondition(plan_, postgres_, int(plan_.values.size()) + 1);
    else if (plan_.seekByAddress)
        // A condition on ctid makes the planner take a TID range scan, which
        // runs in physical order from the first page: a plain scan may run
        // in parallel or join another scan midway, in another order.
        where << QStringLiteral("ctid >= '(0,0)'");
    QString sql =
        QStringLiteral("SELECT ") + plan_.selectList + QStringLiteral(" FROM ") + plan_.source;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // A TID range scan already delivers in ctid order; a filter may let the
    // planner use another index, so then the order is asked for.
    if (!plan_.seekByAddress || !filter_.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + plan_.seekColumns.join(QStringLiteral(", "));
    if (linked_)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit_);
    if (offset > 0)
        sql += (postgres_ ? QStringLiteral(" OFFSET ") : QStringLiteral(" LIMIT -1 OFFSET ")) +
               QString::number(offset);
    return sql;
}

void StatementFeed::open(const QString &sql, const QVariantList &values) {
    stop();
    if (!db_)
        throw Error(QStringLiteral("The database was closed"));
    claimConnection(*db_, this, false);
    source_ = openRowSource(*db_, sql, values);
    stateOf(*db_).streaming = this;
    if (names_.isEmpty()) {
        names_ = source_->names();
        types_ = source_->columns();
    }
    delivered_ = 0;
}

void StatementFeed::openSkipping(const QString &sql, const QVariantList &values, qint64 skip) {
    open(sql, values);
    if (skip > 0 && !source_->skip(skip))
        stop(); // fewer records than that: nothing to read
}

void StatementFeed::start(int row, const RowKey *after) {
    if (odbc_) {
        limit_ = linked_ ? kFirstLimit : 0;
        if (!keyed())
            openSkipping(readStatement(plan_, filter_), plan_.values, row);
        else if (after && !after->isEmpty())
            openSkipping(keyedStatement(true, 0), plan_.values + spelledKeyValues(*after), 0);
        else
            openSkipping(keyedStatement(false, 0), plan_.values, row);
        return;
    }
    if (!keyed()) {
        open(readStatementFrom(plan_, filter_, row, !postgres_), plan_.values);
        limit_ = 0;
        return;
    }
    limit_ = postgres_ ? kFirstLimit : 0;
    QVariantList values = plan_.values;
    if (after && !after->isEmpty()) {
        values += *after;
        open(keyedStatement(true, 0), values);
    } else {
        open(keyedStatement(false, row), values);
    }
}

bool StatementFeed::read(RowChunk &chunk, int max, qint64 byteLimit) {
    const int first = chunk.size();
    while (source_) {
        const int before = chunk.size();
        const bool more = source_->read(chunk, max - (before - first), byteLimit);
        const int got = chunk.size() - before;
        delivered_ += got;
        if (got > 0 && keyed())
            lastKey_ = keyOf(*chunk.row(chunk.size() - 1));
        if (more)
            return true;
        if (limit_ == 0 || delivered_ < limit_)
            break; // the result ended
        // The link delivered its whole LIMIT: the next one goes on after its
        // last key, with a larger LIMIT.
        const qint64 next = std::min(limit_ * 2, kLargestLimit);
        QVariantList values = plan_.values;
        values += odbc_ ? spelledKeyValues(lastKey_) : lastKey_;
        source_.reset();
        limit_ = next;
        open(keyedStatement(true, 0), values);
        const int read = chunk.size() - first;
        if (read >= max || (read > 0 && chunk.bytes() >= byteLimit))
            return true;
    }
    stop();
    return false;
}

void StatementFeed::stop() {
    // A PostgreSQL stream cancels what the server has not sent yet; a SQLite
    // statement finalized ends its read transaction and so its lock.
    source_.reset();
    if (db_)
        releaseConnection(*db_, this);
}

RowKey StatementFeed::keyOf(const Row &row) const {
    RowKey key;
    const int at = row.columnCount() - plan_.hiddenColumns + plan_.seekAt;
    for (int i = 0; i < plan_.seekColumns.size(); ++i)
        key << row.value(at + i);
    return key;
}

} // namespace velmoor::da::detail
