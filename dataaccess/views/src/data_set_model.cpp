#include "velmoor/dataaccess/data_set_model.h"

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/long_call.h"
#include "velmoor/dataaccess/wait_cursor.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTimer>

namespace velmoor::da {

namespace {

constexpr qsizetype kDisplayLimit = 1000;
// Rows added per fetchMore: at most one chunk of the data set, so the
// chunks are read in order and none is stepped over.
constexpr int kFetchRows = 256;
// failedRow_ values that are no row.
constexpr int kNoFailure = -1;
constexpr int kCountFailed = -2;

} // namespace

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), source_(source) {
    installWaitCursor();
    connect(source, &DataSource::dataChange, this, &DataSetModel::onDataChange);
    connect(source, &DataSource::dataSetChanged, this, &DataSetModel::onDataSetChanged);
    onDataSetChanged();
}

QString DataSetModel::errorMarker() {
    return QStringLiteral("#error");
}

DataSet *DataSetModel::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

void DataSetModel::bindView(QAbstractItemView *view) {
    view_ = view;
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                DataSet *ds = dataSet();
                if (syncing_ || !ds || !ds->active() || !current.isValid())
                    return;
                syncing_ = true;
                bool stopped = false;
                try {
                    ds->moveTo(current.row());
                } catch (const Error &e) {
                    // A move far into a result, stopped by the user, is no
                    // failure to report. Another failure leaves the view
                    // where it went; its cells show the marker.
                    const LongCall *call = LongCall::current();
                    stopped = call && call->cancelled();
                    if (!stopped)
                        readFailedAt(current.row(), e.message());
                }
                syncing_ = false;
                // The view goes back to the record the cursor stayed on,
                // whose rows are in memory: left on the far row, it would
                // read the whole way there to paint it.
                if (stopped)
                    followCursor();
            });
    followCursor();
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    DataSet *ds = dataSet();
    if (!ds || !ds->active() || !index.isValid() || index.column() >= ds->fieldCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    QString text;
    try {
        text = ds->textAt(index.row(), index.column());
    } catch (const Error &e) {
        // A server that went away: the window goes on, the cell says so.
        readFailedAt(index.row(), e.message());
        // An editor gets nothing to post back: the marker is no value.
        return role == Qt::DisplayRole ? QVariant(errorMarker()) : QVariant();
    }
    readSucceededAt(index.row());
    // A cell shows the start of a long memo; the memo view shows all of it.
    if (role == Qt::DisplayRole && text.size() > kDisplayLimit)
        return QString(text.left(kDisplayLimit) + QChar(0x2026));
    return text;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    DataSet *ds = dataSet();
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!ds || section >= ds->fieldCount())
        return {};
    return ds->field(section).name();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    DataSet *ds = dataSet();
    if (ds && ds->active() && ds->canModify())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    DataSet *ds = dataSet();
    if (role != Qt::EditRole || !ds || !ds->active() || !ds->canModify())
        return false;
    try {
        const auto post = [&] { ds->setFieldValue(index.row(), index.column(), value); };
        if (postRunner_)
            postRunner_(post);
        else
            post();
    } catch (const Error &e) {
        emit postFailed(e.message());
        return false;
    }
    return true;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const {
    DataSet *ds = dataSet();
    // Not while a long call waits on the database: reading on would use the
    // busy connection. RowsReadable comes when it is free again.
    return !parent.isValid() && !complete_ && ds && ds->active() && !LongCall::pumping();
}

void DataSetModel::fetchMore(const QModelIndex &parent) {
    DataSet *ds = dataSet();
    if (!canFetchMore(parent))
        return;
    const int last = rows_ + kFetchRows - 1;
    bool exists;
    try {
        // Reading the last row of the step reads every chunk up to it.
        exists = ds->fieldCount() > 0 && ds->valueAt(last, 0).isValid();
    } catch (const Error &e) {
        // Nothing more shows; scrolling on tries again.
        readFailedAt(last, e.message());
        return;
    }
    readSucceededAt(last);
    if (exists) {
        showThrough(last);
        return;
    }
    // The stream reached its end inside the step: that is the count.
    const int known = ds->knownRecordCount();
    if (known >= 0)
        takeCount(known);
    else
        complete_ = true; // nothing to read on from; the count may still come
}

void DataSetModel::onDataSetChanged() {
    beginResetModel();
    ++generation_;
    failedRow_ = kNoFailure; // a new result: a failure is news again
    DataSet *ds = dataSet();
    const bool active = ds && ds->active();
    const int known = active ? ds->knownRecordCount() : -1;
    columns_ = active ? ds->fieldCount() : 0;
    complete_ = !active || known >= 0;
    // The rows read so far show at once; the rest follows the count or the
    // scrolling, whichever comes first.
    rows_ = !active ? 0 : known >= 0 ? known : ds->rowsRead();
    endResetModel();
    followCursor();
    if (!complete_)
        requestCount();
}

void DataSetModel::requestCount() {
    // Asked once the event loop runs again: the first rows draw first, and a
    // caller that filters right after opening does not start a count for a
    // result it replaces. The generation drops a call meant for a result
    // that is gone.
    QTimer::singleShot(0, this, [this, generation = generation_] {
        DataSet *ds = dataSet();
        if (generation != generation_ || complete_ || !ds || !ds->active())
            return;
        try {
            ds->requestRecordCount();
        } catch (const Error &e) {
            // The grid goes on growing as it scrolls.
            readFailedAt(kCountFailed, e.message());
        }
    });
}

void DataSetModel::takeCount(int count) {
    if (count < 0)
        return;
    // Rows are added or dropped at the end, never reset, so that the
    // current row and the scroll position stay where they are.
    if (count > rows_) {
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    } else if (count < rows_) {
        // Another connection deleted rows since the stream read them.
        beginRemoveRows({}, count, rows_ - 1);
        rows_ = count;
        endRemoveRows();
    }
    complete_ = true;
    followCursor();
}

void DataSetModel::showThrough(int row) {
    if (row < rows_)
        return;
    beginInsertRows({}, rows_, row);
    rows_ = row + 1;
    endInsertRows();
}

void DataSetModel::onDataChange(DataChange change) {
    switch (change) {
    case DataChange::CursorMoved:
        followCursor();
        break;
    case DataChange::RecordChanged: {
        DataSet *ds = dataSet();
        const int row = ds ? ds->currentRow() : -1;
        if (row >= 0 && row < rows_ && columns_ > 0)
            emit dataChanged(index(row, 0), index(row, columns_ - 1));
        break;
    }
    case DataChange::CountKnown: {
        DataSet *ds = dataSet();
        if (ds && ds->active())
            takeCount(ds->knownRecordCount());
        break;
    }
    case DataChange::RowsReadable:
        // Cells drawn empty while the database was busy read again.
        if (rows_ > 0 && columns_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
        break;
    default: // the rows themselves are new
        onDataSetChanged();
        break;
    }
}

void DataSetModel::followCursor() {
    DataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    const int row = ds->currentRow();
    if (!complete_) {
        // A cursor that went to the last record read the whole result; one
        // that went past the rows shown (locate, a far move) shows up to it.
        if (const int known = ds->knownRecordCount(); known >= 0) {
            takeCount(known); // which follows the cursor itself
            return;
        }
        showThrough(row);
    }
    if (!view_ || !view_->selectionModel() || syncing_ || row < 0 || row >= rows_)
        return;
    syncing_ = true;
    const int column = std::max(0, view_->currentIndex().column());
    view_->selectionModel()->setCurrentIndex(index(row, column),
                                             QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void DataSetModel::readFailedAt(int row, const QString &message) const {
    if (failedRow_ != kNoFailure)
        return; // this episode was reported
    failedRow_ = row;
    // Queued: data() runs inside the view's paint, where the handler's
    // message box must not open.
    auto *self = const_cast<DataSetModel *>(this);
    QMetaObject::invokeMethod(
        self, [self, message] { emit self->readFailed(message); }, Qt::QueuedConnection);
}

void DataSetModel::readSucceededAt(int row) const {
    // Only the row that failed ends the episode: rows still in memory read
    // fine while the database is gone, and must not start a new one.
    if (row == failedRow_)
        failedRow_ = kNoFailure;
}

} // namespace velmoor::da
