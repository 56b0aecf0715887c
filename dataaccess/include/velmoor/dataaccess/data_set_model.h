#pragma once

#include "velmoor/dataaccess/data_change.h"
#include "velmoor/dataaccess/data_source.h"

#include <QAbstractTableModel>
#include <QPointer>

class QAbstractItemView;

namespace velmoor::da {

class DataSource;
class DataSet;

// A table model over a data source for QTableView. The row count is the
// data set's record count; rows are read by the data set in chunks as the
// view asks for them. Editable where the data set can be modified.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSource *source, QObject *parent = nullptr);

    DataSource *dataSource() const { return source_; }
    DataSet *dataSet() const;

    // Sets this model on the view and keeps the view's current row and the
    // data set's cursor in step, both ways.
    void bindView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Posts the edit; a failure is reported by postFailed (an exception must
    // not cross the view's event handling) and answers false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The database refused an edit from the view: its own message.
    void postFailed(const QString &message);

private:
    void onDataChange(DataChange change);
    void onDataSetChanged();
    void followCursor();

    QPointer<DataSource> source_;
    QPointer<QAbstractItemView> view_;
    int rows_ = 0;
    int columns_ = 0;
    bool syncing_ = false;
};

} // namespace velmoor::da
