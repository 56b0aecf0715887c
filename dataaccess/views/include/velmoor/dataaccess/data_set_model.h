#pragma once

#include "velmoor/dataaccess/data_change.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/post_runner.h"

#include <QAbstractTableModel>
#include <QPointer>

class QAbstractItemView;

namespace velmoor::da {

class DataSource;
class DataSet;

// A table model over a data source for QTableView. It never waits for a
// count: at open it shows the rows the data set has read so far and asks
// for the count in the background; until the count arrives it grows as the
// view scrolls (canFetchMore/fetchMore), reading on in chunks; when the
// count arrives the missing rows are inserted, so the current row and the
// scroll position stay. Editable where the data set can be modified.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSource *source, QObject *parent = nullptr);

    // What a cell shows when its row cannot be read.
    static QString errorMarker();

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
    // Runs every post of setData from now on.
    void setPostRunner(PostRunner runner) { postRunner_ = std::move(runner); }

    // More rows may follow the ones shown: the count has not arrived and the
    // data set's stream has not reached its end.
    bool canFetchMore(const QModelIndex &parent) const override;
    // Reads the next chunk and shows its rows.
    void fetchMore(const QModelIndex &parent) override;

signals:
    // The database refused an edit from the view: its own message.
    void postFailed(const QString &message);
    // Reading rows for the view failed: the database's own message. Sent
    // once (after the view's event handling, never inside a paint) until
    // the row that failed reads again or the data set reopens; the cells
    // meanwhile show errorMarker().
    void readFailed(const QString &message);

private:
    void onDataChange(DataChange change);
    void onDataSetChanged();
    void requestCount();
    void takeCount(int count);
    void showThrough(int row);
    void followCursor();
    void readFailedAt(int row, const QString &message) const;
    void readSucceededAt(int row) const;

    QPointer<DataSource> source_;
    QPointer<QAbstractItemView> view_;
    int rows_ = 0;
    int columns_ = 0;
    // rows_ holds every record: the count arrived or the stream ended.
    bool complete_ = false;
    // Counts the resets, so that a count asked for an earlier result is not
    // asked for the new one by a late call.
    unsigned generation_ = 0;
    bool syncing_ = false;
    // The row whose read failed, -1 while reads succeed: a failure is
    // reported once per episode.
    mutable int failedRow_ = -1;
    PostRunner postRunner_;
};

} // namespace velmoor::da
