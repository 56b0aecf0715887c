#include "velmoor/dataaccess/data_set.h"

#include "busy_cursor.h"
#include "column_types.h"
#include "data_set_state.h"
#include "database_state.h"
#include "engine.h"
#include "row_source.h"
#include "sql_shape.h"
#include "sql_text.h"
#include "statement_feed.h"
#include "velmoor/dataaccess/database.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/session.h"
#include "velmoor/dataaccess/table.h"

namespace velmoor::da {

using detail::DataSetState;

DataSet::DataSet(QObject *parent) : QObject(parent), d_(std::make_unique<DataSetState>()) {}

DataSet::~DataSet() {
    try {
        d_->rows.reset();
    } catch (...) {
    }
}

QString DataSet::databaseName() const {
    return d_->databaseName;
}

void DataSet::setDatabaseName(const QString &name) {
    if (d_->active && name != d_->databaseName)
        close();
    d_->databaseName = name;
}

Database *DataSet::database() const {
    return d_->active ? d_->db.data() : nullptr;
}
bool DataSet::active() const {
    return d_->active;
}
void DataSet::setActive(bool on) {
    on ? open() : close();
}

namespace {

void requireActive(const DataSetState &d) {
    if (!d.active)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

} // namespace

// Stops a count under way; its late answer, if any, is dropped.
static void stopCounting(DataSetState &d) {
    d.counter.reset();
    ++d.generation;
}

// Runs the read statement with the current filter and takes the fields from it.
static void startReading(DataSet *self, DataSetState &d, Database &db) {
    stopCounting(d);
    const detail::Engine &engine = detail::engineFor(db.kind());
    const detail::SelectPlan spec = d.spec;
    const QString filter = d.activeFilter();
    // The filter goes between the brackets of a WHERE the layer writes: text
    // that closes them or ends the statement is not a filter.
    if (!filter.trimmed().isEmpty() && !detail::isOneCondition(filter, db.kind()))
        throw Error(QStringLiteral("The filter must be one condition, without ';' and with "
                                   "its brackets closed: %1")
                        .arg(filter));
    // Before the stream starts: a catalog lookup would interrupt it.
    const std::vector<detail::ColumnType> described =
        engine.describe(db, detail::readStatement(spec, filter), int(spec.values.size()));
    auto feed = std::make_unique<detail::StatementFeed>(db, spec, filter);
    const detail::StatementFeed &statement = *feed;
    auto rows = std::make_unique<detail::RowWindow>(std::move(feed));
    // Runs the statement: its columns, and the first screenful of records.
    const detail::Row *first = rows->row(0);
    const QStringList names = statement.names();
    std::vector<detail::ColumnType> columns = described.empty() ? statement.types() : described;
    columns.resize(size_t(names.size()));
    detail::typeFromValues(columns, first);
    if (described.empty())
        engine.markSerialColumns(db, columns);

    d.fields.clear();
    d.keyIndexes.clear();
    const int visible = int(names.size()) - spec.hiddenColumns;
    for (int i = 0; i < visible; ++i)
        d.fields.push_back(std::make_unique<Field>(self, i, names.at(i), columns[size_t(i)].type,
                                                   columns[size_t(i)].size));
    // By position: a user column may share the name of the layer's own.
    for (int key : spec.keyPositions)
        if (visible >= 0 && visible + key < int(names.size()))
            d.keyIndexes << visible + key;
    d.rows = std::move(rows);
    d.current = d.rows->row(0) ? 0 : -1;
    d.bof = true;
    d.eof = d.current < 0;
    d.count = -1;
    d.held = true;
}

void DataSet::open() {
    if (d_->active)
        return;
    detail::BusyCursor busy;
    // A table named by its path without an alias is a local file, read
    // through the session's local database.
    const auto *table = qobject_cast<Table *>(this);
    const bool local =
        d_->databaseName.trimmed().isEmpty() && table && !table->tableName().isEmpty();
    Database &db = local ? Session::defaultSession().localDatabase()
                         : Session::defaultSession().openDatabase(d_->databaseName);
    d_->spec = selectPlan(db);
    startReading(this, *d_, db);
    d_->db = &db;
    if (!d_->idle) {
        d_->idle = new QTimer(this);
        connect(d_->idle, &QTimer::timeout, this, &DataSet::checkIdle);
    }
    // Half a second at most between the last read and the release.
    d_->idle->start(250);
    auto &sets = detail::stateOf(db).dataSets;
    if (!sets.contains(this))
        sets << this;
    d_->active = true;
    emit dataChange(DataChange::Opened);
}

void DataSet::close() {
    if (!d_->active)
        return;
    stopCounting(*d_);
    if (d_->idle)
        d_->idle->stop();
    d_->held = false;
    d_->rows.reset();
    d_->fields.clear();
    d_->keyIndexes.clear();
    d_->active = false;
    d_->current = -1;
    d_->eof = d_->bof = true;
    d_->count = -1;
    if (d_->db)
        detail::stateOf(*d_->db).dataSets.removeAll(this);
    emit dataChange(DataChange::Closed);
}

void DataSet::closeForDisconnect() {
    d_->db = nullptr; // the database forgets its data sets itself
    close();
}

void DataSet::refresh() {
    requireActive(*d_);
    close();
    open();
}

int DataSet::fieldCount() const {
    return int(d_->fields.size());
}

const Field &DataSet::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Field index out of range"));
    return *d_->fields[size_t(index)];
}

const Field *DataSet::findField(const QString &name) const {
    for (const auto &f : d_->fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

const Field &DataSet::fieldByName(const QString &name) const {
    if (const Field *f = findField(name))
        return *f;
    throw Error(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto &f : d_->fields)
        out << f->name();
    return out;
}

void DataSet::first() {
    requireActive(*d_);
    const int before = d_->current;
    d_->current = d_->rows->row(0) ? 0 : -1;
    d_->bof = true;
    d_->eof = d_->current < 0;
    if (before != d_->current)
        emit dataChange(DataChange::CursorMoved);
}

void DataSet::next() {
    requireActive(*d_);
    if (d_->current < 0 || !d_->rows->row(d_->current + 1)) {
        d_->eof = true; // the cursor stays on the last record
        return;
    }
    ++d_->current;
    d_->bof = false;
    if (d_->controlsOff == 0) // nobody listens while controls are off
        emit dataChange(DataChange::CursorMoved);
}

void DataSet::prior() {
    requireActive(*d_);
    if (d_->current <= 0) {
        d_->bof = true;
        return;
    }
    --d_->current;
    d_->eof = false;
    emit dataChange(DataChange::CursorMoved);
}

void DataSet::last() {
    requireActive(*d_);
    const int count = recordCount();
    moveTo(count - 1);
    d_->eof = true;
}

bool DataSet::eof() const {
    return d_->eof;
}
bool DataSet::bof() const {
    return d_->bof;
}
bool DataSet::isEmpty() const {
    return !d_->active || d_->current < 0;
}
int DataSet::recNo() const {
    return d_->current + 1;
}
int DataSet::currentRow() const {
    return d_->current;
}

void DataSet::moveTo(int row) {
    requireActive(*d_);
    if (row < 0)
        row = 0;
    int target = row;
    if (!d_->rows->row(target)) {
        // Past the end: the last record, wherever that is.
        target = recordCount() - 1;
        if (target >= 0 && !d_->rows->row(target))
            target = -1;
    }
    const bool moved = target != d_->current;
    d_->current = target;
    d_->bof = target <= 0;
    d_->eof = target < 0;
    if (moved)
        emit dataChange(DataChange::CursorMoved);
}

const detail::Row *DataSet::viewRow(int row) const {
    if (!LongCall::pumping())
        return d_->rows->row(row);
    // A long call runs the event loop from inside a database wait: the
    // connection is busy, so a view gets what is in memory, and is told to
    // read again once the call has ended.
    const detail::Row *r = d_->rows->held(row);
    if (!r && !d_->missedRows) {
        d_->missedRows = true;
        LongCall::current()->afterwards([self = QPointer<const DataSet>(this)] {
            if (!self)
                return;
            self->d_->missedRows = false;
            if (self->d_->active)
                emit const_cast<DataSet *>(self.data())->dataChange(DataChange::RowsReadable);
        });
    }
    return r;
}

QVariant DataSet::fieldValue(int field) const {
    if (!d_->active || d_->current < 0 || field < 0 || field >= fieldCount())
        return {};
    const detail::Row *r = viewRow(d_->current);
    return r ? r->value(field) : QVariant();
}

QString DataSet::fieldText(int field) const {
    if (!d_->active || d_->current < 0 || field < 0 || field >= fieldCount())
        return {};
    const detail::Row *r = viewRow(d_->current);
    return r ? r->text(field, d_->fields[size_t(field)]->dataType()) : QString();
}

QByteArrayView DataSet::fieldUtf8(int field, QByteArray &buffer) const {
    if (!d_->active || d_->current < 0 || field < 0 || field >= fieldCount())
        return {};
    const detail::Row *r = viewRow(d_->current);
    return r ? r->utf8(field, d_->fields[size_t(field)]->dataType(), buffer) : QByteArrayView();
}

void DataSet::fieldsUtf8(std::vector<QByteArrayView> &views,
                         std::vector<QByteArray> &buffers) const {
    const size_t fields = size_t(fieldCount());
    views.resize(fields);
    buffers.resize(fields);
    const detail::Row *r = d_->active && d_->current >= 0 ? viewRow(d_->current) : nullptr;
    for (size_t i = 0; i < fields; ++i)
        views[i] = r ? r->utf8(int(i), d_->fields[i]->dataType(), buffers[i]) : QByteArrayView();
}

QVariant DataSet::valueAt(int row, int field) {
    if (!d_->active || field < 0 || field >= fieldCount())
        return {};
    const detail::Row *r = viewRow(row);
    return r ? r->value(field) : QVariant();
}

QString DataSet::textAt(int row, int field) {
    if (!d_->active || field < 0 || field >= fieldCount())
        return {};
    const detail::Row *r = viewRow(row);
    return r ? r->text(field, d_->fields[size_t(field)]->dataType()) : QString();
}

void DataSet::checkIdle() {
    // A long call waits on the database: ending a statement now would use
    // the connection under it. The next look comes soon enough.
    if (!d_->active || !d_->rows || LongCall::pumping())
        return;
    // Nobody asked for a record since the last look: let go of the
    // statement, so that others can write. A walk reads between looks.
    if (d_->rows->streaming() && !d_->rows->takeTouched())
        d_->rows->park();
    d_->rows->takeTouched();
    if (!d_->rows->rerunnable() && !d_->rows->streaming() && d_->count < 0 &&
        d_->rows->knownCount() < 0) {
        // A statement run once kept the rest of its result when it stopped:
        // its count is what it delivered, known without the database.
        try {
            d_->rows->readAll();
        } catch (const std::exception &) {
            // The failed record reports itself when it is shown.
        }
        if (d_->rows->knownCount() >= 0)
            emit dataChange(DataChange::CountKnown);
    }
    const bool held = d_->rows->streaming() || (d_->counter && !d_->counter->finished());
    if (d_->held && !held) {
        d_->held = false;
        emit released();
    } else if (held) {
        d_->held = true;
    }
}

// Takes a count's answer: the number, and the keys that make any record
// one seek away.
static void takeCount(DataSetState &d, const detail::CountResult &result) {
    d.count = result.count;
    d.rows->setCount(result.count);
    d.rows->addResumePoints(result.keysBefore);
}

void DataSet::requestRecordCount() {
    if (!d_->active || knownRecordCount() >= 0 || d_->counter)
        return;
    // A statement that changes data is never run again to be counted: its
    // count is known once its records are read, at the latest when the
    // window goes idle.
    if (!d_->rows->rerunnable())
        return;
    const int generation = d_->generation;
    QPointer<DataSet> self(this);
    d_->counter = std::make_unique<detail::RecordCounter>(
        *d_->db, d_->spec, d_->activeFilter(), [self, generation](const detail::CountResult &) {
            // On the counter's thread: the answer is taken on the data set's.
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation] {
                    if (!self)
                        return;
                    DataSetState &d = self->state();
                    if (d.generation != generation || !d.counter || d.count >= 0)
                        return;
                    const detail::CountResult &result = d.counter->wait();
                    if (!result.ok)
                        return; // recordCount() counts on the data set's own connection
                    takeCount(d, result);
                    emit self->dataChange(DataChange::CountKnown);
                },
                Qt::QueuedConnection);
        });
    d_->held = true;
}

int DataSet::knownRecordCount() const {
    if (!d_->active)
        return -1;
    return d_->count >= 0 ? d_->count : d_->rows->knownCount();
}

int DataSet::rowsRead() const {
    return d_->active ? d_->rows->rowsRead() : 0;
}

int DataSet::recordCount() {
    if (!d_->active)
        return 0;
    if (d_->count >= 0)
        return d_->count;
    if (d_->rows->knownCount() >= 0) {
        d_->count = d_->rows->knownCount();
        return d_->count;
    }
    detail::BusyCursor busy;
    if (!d_->rows->rerunnable()) {
        d_->rows->readAll();
        if (d_->rows->knownCount() < 0)
            throw Error(QStringLiteral("The records of this result could not be read to its end"));
        d_->count = d_->rows->knownCount();
        return d_->count;
    }
    requestRecordCount();
    const detail::CountResult &result = d_->counter->wait();
    if (result.ok) {
        takeCount(*d_, result);
        return d_->count;
    }
    // The counter could not connect (a server that takes one login only,
    // say): count on the data set's own connection.
    const QStringList counted = detail::lookupColumn(
        *d_->db, detail::countStatement(d_->spec, d_->activeFilter()), d_->spec.values);
    d_->count = counted.isEmpty() ? 0 : counted.front().toInt();
    d_->rows->setCount(d_->count);
    return d_->count;
}

QString DataSet::filter() const {
    return d_->filter;
}

void DataSet::setFilter(const QString &expression) {
    if (expression == d_->filter)
        return;
    d_->filter = expression;
    if (d_->active && d_->filtered)
        setFiltered(true); // re-read with the new expression
}

bool DataSet::filtered() const {
    return d_->filtered;
}

void DataSet::setFiltered(bool on) {
    if (!d_->active) {
        d_->filtered = on;
        return;
    }
    const bool was = d_->filtered;
    d_->filtered = on;
    detail::BusyCursor busy;
    try {
        startReading(this, *d_, *d_->db);
    } catch (...) {
        // The database rejected the expression: the flag stays off. Rows read
        // under an older expression are read again without one.
        d_->filtered = false;
        if (was) {
            startReading(this, *d_, *d_->db);
            emit dataChange(DataChange::FilterApplied);
        }
        throw;
    }
    emit dataChange(DataChange::FilterApplied);
}

bool DataSet::locate(const QString &fieldName, const QString &value, LocateOptions options) {
    requireActive(*d_);
    const Field &f = fieldByName(fieldName);
    const Qt::CaseSensitivity cs =
        options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(loPartialKey);
    const QByteArray utf8 = value.toUtf8();
    const auto matches = [&](const detail::Row &r, int column) {
        if (cs == Qt::CaseSensitive)
            return r.textMatches(column, f.dataType(), utf8, partial);
        const QString text = r.text(column, f.dataType());
        return partial ? text.startsWith(value, cs) : text.compare(value, cs) == 0;
    };
    detail::BusyCursor busy;
    const int column = f.index();
    // A scan of its own runs the statement again: only a table read by its
    // key meets its records there under the same numbers. A query's
    // numbers are those of its own reading, and a statement that changes
    // data runs once.
    const bool ownScan = d_->spec.isTable && !d_->spec.seekColumns.isEmpty();
    if (d_->rows->hasMovedRecords() || !ownScan) {
        // An edited record keeps its place here but not in the table: only
        // the data set's own records give the number its views show.
        for (int row = 0;; ++row) {
            const detail::Row *r = d_->rows->row(row);
            if (!r)
                return false;
            if (matches(*r, column)) {
                moveTo(row);
                return true;
            }
        }
    }
    // A scan of its own in the same order and filter, so that the records
    // kept for the views stay; it reads only the one column and the key,
    // whose remembered places it hands on to the data set.
    detail::SelectPlan plan = d_->spec;
    plan.selectList = d_->db->quoteIdentifier(f.name()) + QStringLiteral(", ") +
                      plan.seekColumns.join(QStringLiteral(", "));
    plan.hiddenColumns = int(plan.seekColumns.size());
    plan.seekAt = 0;
    detail::RowWindow scan(
        std::make_unique<detail::StatementFeed>(*d_->db, plan, d_->activeFilter()));
    for (int row = 0;; ++row) {
        const detail::Row *r = scan.row(row);
        if (!r || matches(*r, 0)) {
            d_->rows->addResumePoints(scan.resumePoints());
            if (!r)
                return false;
            scan.park();
            moveTo(row);
            return true;
        }
    }
}

void DataSet::prepareWalk() {
    requireActive(*d_);
    if (!d_->rows->walkNeedsNewRun()) {
        first();
        return;
    }
    // The reading was interrupted (records dropped, or its stream let go):
    // one new run from the first record is the only reading whose records
    // all belong together.
    stopCounting(*d_);
    d_->rows->reset();
    d_->count = -1;
    d_->current = d_->rows->row(0) ? 0 : -1;
    d_->bof = true;
    d_->eof = d_->current < 0;
    d_->held = true;
    emit dataChange(DataChange::RowsChanged);
}

void DataSet::disableControls() {
    ++d_->controlsOff;
}

void DataSet::enableControls() {
    if (d_->controlsOff > 0 && --d_->controlsOff == 0)
        emit dataChange(DataChange::ControlsEnabled);
}

bool DataSet::controlsDisabled() const {
    return d_->controlsOff > 0;
}

Bookmark DataSet::bookmark() const {
    Bookmark mark;
    if (!d_->active || d_->current < 0)
        return mark;
    mark.row = d_->current;
    if (const detail::Row *r = d_->rows->row(d_->current))
        for (int k : d_->keyIndexes)
            mark.key << r->value(k);
    return mark;
}

void DataSet::gotoBookmark(const Bookmark &mark) {
    requireActive(*d_);
    if (!mark.isValid())
        throw Error(QStringLiteral("Invalid bookmark"));
    // The same record when it is still where it was, else its position by key.
    int row = mark.row;
    const auto keyAt = [&](int at) {
        QVariantList key;
        if (const detail::Row *r = d_->rows->row(at))
            for (int k : d_->keyIndexes)
                key << r->value(k);
        return key;
    };
    if (!mark.key.isEmpty() && keyAt(row) != mark.key && !d_->spec.orderBy.isEmpty()) {
        QStringList conditions;
        QVariantList values = d_->spec.values;
        QString lhs, rhs;
        for (int i = 0; i < d_->spec.keyColumns.size(); ++i) {
            lhs += (i ? QStringLiteral(", ") : QStringLiteral("")) + d_->spec.keyColumns.at(i);
            values << mark.key.value(i);
            rhs += (i ? QStringLiteral(", ") : QStringLiteral("")) +
                   detail::engineFor(d_->db->kind()).placeholder(values.size());
        }
        QString where =
            QStringLiteral("(") + lhs + QStringLiteral(") < (") + rhs + QStringLiteral(")");
        if (!d_->activeFilter().isEmpty())
            where += QStringLiteral(" AND (") + d_->activeFilter() + QStringLiteral(")");
        // Watched like the reading: a count over a large table takes a while.
        const QStringList before =
            detail::lookupColumn(*d_->db,
                                 QStringLiteral("SELECT COUNT(*) FROM ") + d_->spec.source +
                                     QStringLiteral(" WHERE ") + where,
                                 values);
        if (!before.isEmpty())
            row = before.front().toInt();
    }
    moveTo(row);
}

void DataSet::freeBookmark(Bookmark &mark) {
    mark = Bookmark{};
}

} // namespace velmoor::da
