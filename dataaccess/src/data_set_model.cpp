#include "velmoor/dataaccess/data_set_model.h"

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/error.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace velmoor::da {

namespace {
constexpr qsizetype kDisplayLimit = 1000;
}

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), source_(source) {
    connect(source, &DataSource::dataChange, this, &DataSetModel::onDataChange);
    connect(source, &DataSource::dataSetChanged, this, &DataSetModel::onDataSetChanged);
    onDataSetChanged();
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
                try {
                    ds->moveTo(current.row());
                } catch (const Error &) {
                    // The view moved; a failing read shows as empty cells.
                }
                syncing_ = false;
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
    try {
        const QString text = ds->textAt(index.row(), index.column());
        // A cell shows the start of a long memo; the memo view shows all of it.
        if (role == Qt::DisplayRole && text.size() > kDisplayLimit)
            return QString(text.left(kDisplayLimit) + QChar(0x2026));
        return text;
    } catch (const Error &) {
        return {}; // a server that went away: empty cells, the window goes on
    }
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
        ds->setFieldValue(index.row(), index.column(), value);
    } catch (const Error &e) {
        emit postFailed(e.message());
        return false;
    }
    return true;
}

void DataSetModel::onDataSetChanged() {
    beginResetModel();
    DataSet *ds = dataSet();
    const bool active = ds && ds->active();
    try {
        rows_ = active ? ds->recordCount() : 0;
    } catch (const Error &) {
        rows_ = 0;
    }
    columns_ = active ? ds->fieldCount() : 0;
    endResetModel();
    followCursor();
}

void DataSetModel::onDataChange(DataChange change) {
    switch (change) {
    case DataChange::CursorMoved:
        followCursor();
        break;
    case DataChange::RecordChanged: {
        DataSet *ds = dataSet();
        const int row = ds ? ds->currentRow() : -1;
        if (row >= 0 && columns_ > 0)
            emit dataChanged(index(row, 0), index(row, columns_ - 1));
        break;
    }
    default: // the rows themselves are new
        onDataSetChanged();
        break;
    }
}

void DataSetModel::followCursor() {
    DataSet *ds = dataSet();
    if (!view_ || !view_->selectionModel() || !ds || !ds->active() || syncing_)
        return;
    const int row = ds->currentRow();
    if (row < 0 || row >= rows_)
        return;
    syncing_ = true;
    const int column = std::max(0, view_->currentIndex().column());
    view_->selectionModel()->setCurrentIndex(index(row, column),
                                             QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

} // namespace velmoor::da
