#pragma once

#include "velmoor/dataaccess/data_change.h"
#include "velmoor/dataaccess/data_set.h"

#include <QObject>
#include <QPointer>

namespace velmoor::da {

class DataSet;

// Links views (grids, memos) to a data set and passes its notifications on,
// except while the data set's controls are switched off.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);

    DataSet *dataSet() const { return dataSet_; }
    void setDataSet(DataSet *dataSet);

signals:
    // Opened, cursor moved, record changed, filter applied, closed.
    void dataChange(velmoor::da::DataChange change);
    // Another data set (or none) is now shown.
    void dataSetChanged(velmoor::da::DataSet *dataSet);

private:
    void relay(DataChange change);
    QPointer<DataSet> dataSet_;
    QMetaObject::Connection connection_;
};

} // namespace velmoor::da
