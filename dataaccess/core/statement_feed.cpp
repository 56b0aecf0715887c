#include "statement_feed.h"

#include "database_state.h"
#include "engine.h"
#include "row_source.h"
#include "sql_shape.h"
#include "sql_text.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"

#include <utility>

namespace velmoor::da::detail {

namespace {

// The first link holds the first two screenfuls: a view that scrolls at
// all asks for the second one at once, and a second statement for it costs
// a round trip (and, where a driver reads a statement with values whole, a
// whole link read at once).
constexpr qint64 kFirstLimit = 128;
constexpr qint64 kLargestLimit = 65536;

} // namespace

std::unique_ptr<RowSource> openRowSource(Database &db, const QString &sql,
                                         const QVariantList &values, bool script) {
    if (!db.connected())
        throwNotConnected(db);
    return engineFor(db.kind()).openRows(db, sql, values, script);
}

StatementFeed::StatementFeed(Database &db, SelectPlan plan, QString filter)
    : db_(&db), plan_(std::move(plan)), filter_(std::move(filter)), engine_(&engineFor(db.kind())),
      linked_(engine_->readsInLinks(db)) {}

StatementFeed::~StatementFeed() {
    if (source_ && !rerunnable_)
        finishOnce(false);
    closeSource();
}

QString StatementFeed::keyCondition(const SelectPlan &plan, const Engine &engine,
                                    int firstPlaceholder) {
    QStringList marks;
    for (int i = 0; i < plan.seekColumns.size(); ++i)
        marks << engine.placeholder(firstPlaceholder + i);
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
    if (after && engine_->restartsByStepping())
        where << spelledKeyCondition();
    else if (after)
        where << keyCondition(plan_, *engine_, int(plan_.values.size()) + 1);
    else if (!plan_.addressScan.isEmpty())
        where << plan_.addressScan;
    QString sql =
        QStringLiteral("SELECT ") + plan_.selectList + QStringLiteral(" FROM ") + plan_.source;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // An address scan already delivers in address order; a filter may let
    // the planner use another index, so then the order is asked for.
    if (plan_.addressScan.isEmpty() || !filter_.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + plan_.seekColumns.join(QStringLiteral(", "));
    if (linked_)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit_);
    if (offset > 0)
        sql += (engine_->offsetNeedsLimit() ? QStringLiteral(" LIMIT -1 OFFSET ")
                                            : QStringLiteral(" OFFSET ")) +
               QString::number(offset);
    return sql;
}

void StatementFeed::open(const QString &sql, const QVariantList &values) {
    if (started_ && !rerunnable_)
        throw Error(QStringLiteral("The rest of this result cannot be read: its statement "
                                   "changes data and is not run a second time"));
    stop();
    kept_ = false;
    rest_.clear();
    if (!db_)
        throw Error(QStringLiteral("The database was closed"));
    claimConnection(*db_, this, false);
    // The user's own statement runs as he wrote it the first time; every
    // later run, and everything built around it, is one statement.
    const bool script = !started_ && !plan_.isTable && sql == plan_.source;
    if (started_ && !plan_.isTable)
        rerunClosing_ = engine_->beginRerun(*db_);
    try {
        source_ = openRowSource(*db_, sql, values, script);
    } catch (...) {
        closeSource();
        throw;
    }
    stateOf(*db_).streaming = this;
    if (!started_) {
        started_ = true;
        names_ = source_->names();
        types_ = source_->columns();
        rerunnable_ = judgeRerunnable();
    }
    delivered_ = 0;
}

bool StatementFeed::judgeRerunnable() const {
    // The layer's own reads of a table: a filter is one condition.
    if (plan_.isTable)
        return true;
    // SQLite says itself whether a statement writes.
    if (engine_->sourceTellsReadOnly())
        return source_->readOnly();
    return readsOnly(plan_.source, db_->kind());
}

void StatementFeed::openSkipping(const QString &sql, const QVariantList &values, qint64 skip) {
    open(sql, values);
    if (skip > 0 && !source_->skip(skip))
        stop(); // fewer records than that: nothing to read
}

void StatementFeed::start(int row, const RowKey *after) {
    if (engine_->restartsByStepping()) {
        // Only keyed reads come in links; a query's one statement has no LIMIT.
        limit_ = linked_ && keyed() ? kFirstLimit : 0;
        if (!keyed())
            openSkipping(readStatement(plan_, filter_), plan_.values, row);
        else if (after && !after->isEmpty())
            openSkipping(keyedStatement(true, 0), plan_.values + spelledKeyValues(*after), 0);
        else
            openSkipping(keyedStatement(false, 0), plan_.values, row);
        return;
    }
    if (!keyed()) {
        open(readStatementFrom(plan_, filter_, row, engine_->offsetNeedsLimit()), plan_.values);
        limit_ = 0;
        return;
    }
    limit_ = linked_ ? kFirstLimit : 0;
    QVariantList values = plan_.values;
    if (after && !after->isEmpty()) {
        values += *after;
        open(keyedStatement(true, 0), values);
    } else {
        open(keyedStatement(false, row), values);
    }
}

bool StatementFeed::read(RowChunk &chunk, int max, qint64 byteLimit) {
    if (kept_)
        return readKept(chunk, max, byteLimit);
    const int first = chunk.size();
    while (source_) {
        const int before = chunk.size();
        bool more;
        try {
            more = source_->read(chunk, max - (before - first), byteLimit);
        } catch (...) {
            // The stream broke: nothing more can come of it.
            closeSource();
            throw;
        }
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
        values += engine_->restartsByStepping() ? spelledKeyValues(lastKey_) : lastKey_;
        source_.reset();
        limit_ = next;
        open(keyedStatement(true, 0), values);
        const int read = chunk.size() - first;
        if (read >= max || (read > 0 && chunk.bytes() >= byteLimit))
            return true;
    }
    closeSource(); // the result ended: nothing is left to finish
    return false;
}

void StatementFeed::stop() {
    if (source_ && !rerunnable_)
        finishOnce(true);
    closeSource();
}

void StatementFeed::closeSource() {
    // Letting the source go ends its statement: a stream cancels what the
    // server has not sent yet, a finalized statement ends its read
    // transaction and so its lock. A LIMITed link tells how much it can
    // have left.
    if (source_ && limit_ > 0)
        source_->restAtMost(std::max<qint64>(limit_ - delivered_, 0));
    source_.reset();
    if (db_) {
        if (!rerunClosing_.isEmpty())
            engine_->endRerun(*db_, rerunClosing_);
        releaseConnection(*db_, this);
    }
    rerunClosing_.clear();
}

void StatementFeed::finishOnce(bool keep) {
    // Cancelling a stream that changes data may undo the change (the
    // statement fails), and running it again would do it twice: the only
    // sound end is its own.
    try {
        bool more = true;
        while (more) {
            auto chunk = std::make_unique<RowChunk>(int(names_.size()), 256);
            more = source_->read(*chunk, 256, qint64(8) << 20);
            if (keep && chunk->size() > 0)
                rest_.push_back(std::move(chunk));
        }
    } catch (const Error &e) {
        restError_ = e.message();
    } catch (const std::exception &e) {
        restError_ = QString::fromLocal8Bit(e.what());
    }
    kept_ = keep;
    restAt_ = 0;
    restRow_ = 0;
}

bool StatementFeed::readKept(RowChunk &chunk, int max, qint64 byteLimit) {
    int got = 0;
    while (restAt_ < rest_.size() && got < max && (got == 0 || chunk.bytes() < byteLimit)) {
        const RowChunk &kept = *rest_[restAt_];
        chunk.appendRow(*kept.row(restRow_++));
        ++got;
        if (restRow_ == kept.size()) {
            rest_[restAt_].reset(); // handed on: the window keeps it now
            ++restAt_;
            restRow_ = 0;
        }
    }
    if (restAt_ < rest_.size())
        return true;
    kept_ = false;
    rest_.clear();
    if (!restError_.isEmpty())
        throw Error(std::exchange(restError_, QString()));
    return false;
}

RowKey StatementFeed::keyOf(const Row &row) const {
    RowKey key;
    const int at = row.columnCount() - plan_.hiddenColumns + plan_.seekAt;
    for (int i = 0; i < plan_.seekColumns.size(); ++i)
        key << row.value(at + i);
    return key;
}

} // namespace velmoor::da::detail
