/*
 * Forwards a data set's dataChange signals as its own, keeping one connection at a time;
 * setDataSet swaps it and announces the new set, which may be null.
 */
#include "velmoor/dataaccess/data_source.h"

#include "velmoor/dataaccess/data_set.h"

namespace velmoor::da {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

void DataSource::setDataSet(DataSet *dataSet) {
    if (dataSet == dataSet_)
        return;
    // Drop the old link first, so a replaced data set's changes stop arriving here.
    disconnect(connection_);
    dataSet_ = dataSet;
    if (dataSet)
        connection_ = connect(dataSet, &DataSet::dataChange, this, &DataSource::relay);
    emit dataSetChanged(dataSet);
}

void DataSource::relay(DataChange change) {
    // While controls are off, changes are dropped, not queued.
    if (dataSet_ && dataSet_->controlsDisabled())
        return;
    emit dataChange(change);
}

} // namespace velmoor::da
