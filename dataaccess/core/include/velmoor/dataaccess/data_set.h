#pragma once

#include "velmoor/dataaccess/bookmark.h"
#include "velmoor/dataaccess/data_change.h"
#include "velmoor/dataaccess/field.h"
#include "velmoor/dataaccess/locate_options.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace velmoor::da {

class Database;
namespace detail {
class Row;
struct SelectPlan;
struct DataSetState;
} // namespace detail

// What tables and queries have in common: a set of records read from a
// database in chunks as the cursor or a view needs them, with fields, a
// cursor, bookmarks, a record count, a filter and locate.
//
// Every failure raises velmoor::da::Error with the database's own message.
// Rows are numbered from 0; recNo() is the 1-based number of the original.
class DataSet : public QObject {
    Q_OBJECT
public:
    ~DataSet() override;

    // The alias name of the database the data set reads; the session opens
    // that database when the data set opens.
    QString databaseName() const;
    void setDatabaseName(const QString &name);
    // The database the data set is open on, or nullptr while closed.
    Database *database() const;

    void open();
    void close();
    bool active() const;
    void setActive(bool on);
    // Close and open again, keeping filter; the cursor goes to the first record.
    void refresh();

    int fieldCount() const;
    const Field &field(int index) const;
    const Field *findField(const QString &name) const;   // ignoring letter case
    const Field &fieldByName(const QString &name) const; // raises when absent
    QStringList fieldNames() const;

    // Cursor.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const; // after next() ran past the last record, or empty
    bool bof() const;
    bool isEmpty() const;
    int recNo() const;      // 1-based; 0 when there is no current record
    int currentRow() const; // 0-based; -1 when there is no current record
    void moveTo(int row);   // to the nearest existing record

    // Values of the current record.
    QVariant fieldValue(int field) const;
    QString fieldText(int field) const;
    // The same text as UTF-8 without a copy where the layer keeps it as
    // text: a view of the data set's own storage (or of buffer), valid until
    // the cursor moves or buffer changes. For the export loop.
    QByteArrayView fieldUtf8(int field, QByteArray &buffer) const;
    // Every field of the current record at once, as fieldUtf8 gives each:
    // a walk over millions of records looks the record up once rather than
    // once per field. views[i] is field i's text, valid until the cursor
    // moves or buffers change; buffers keeps one buffer per field.
    void fieldsUtf8(std::vector<QByteArrayView> &views, std::vector<QByteArray> &buffers) const;

    // Random access for views: reads the chunk that holds the row when it is
    // not in memory. Invalid QVariant beyond the last record.
    QVariant valueAt(int row, int field);
    QString textAt(int row, int field);

    // The number of records. Counting runs off the caller's thread on a
    // connection of its own; recordCount() starts it when needed and waits
    // for it (the export's progress needs the number). Views never wait:
    // they ask with requestRecordCount() and take the number from
    // knownRecordCount() once dataChange(CountKnown) arrives.
    int recordCount();
    // Starts counting in the background unless the count is known or under
    // way; answers at once.
    void requestRecordCount();
    // The count once known since the last open, refresh or filter change; -1 before.
    int knownRecordCount() const;
    // How many records from the first have been read so far (a view shows
    // at least these while the count is not known yet).
    int rowsRead() const;

    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark &mark);
    void freeBookmark(Bookmark &mark);

    // A boolean SQL expression that the database applies to the rows.
    QString filter() const;
    void setFilter(const QString &expression);
    bool filtered() const;
    // Switching it on raises the database's error when it rejects the
    // expression; the flag then stays off.
    void setFiltered(bool on);

    // First record, from the start in the current order and filter, whose
    // field text equals (or with loPartialKey begins with) the value. Moves
    // the cursor there and answers true; answers false and leaves the cursor
    // when there is none.
    bool locate(const QString &fieldName, const QString &value, LocateOptions options);

    // Before a walk over every record (an export): a result read by
    // position whose reading was interrupted is read anew from its first
    // record, so that the walk never joins records of two runs of its
    // statement. The cursor is then on the first record.
    void prepareWalk();

    // Attached views stop following the cursor until enableControls(); calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Editing. canModify() tells whether the data set can be changed; the
    // changes are posted at once, by the table's key (the rowid for SQLite).
    virtual bool canModify() const;
    void setFieldValue(int row, int field, const QVariant &value);
    void appendRecord(const QVariantList &values); // the cursor goes to the new record
    void deleteRecord();                           // the current record

signals:
    void dataChange(velmoor::da::DataChange change);
    // The data set let go of its statement or stream on the database (the
    // window was idle), so that others can write the database.
    void released();

protected:
    explicit DataSet(QObject *parent = nullptr);

    // The statement the subclass reads from, without filter.
    virtual detail::SelectPlan selectPlan(Database &db) const = 0;
    // Called after the database connection closed under the data set.
    void closeForDisconnect();

    detail::DataSetState &state() const { return *d_; }

private:
    friend class Database;
    void checkIdle();
    // The record for a view or the cursor's values (see LongCall).
    const detail::Row *viewRow(int row) const;
    std::unique_ptr<detail::DataSetState> d_;
};

} // namespace velmoor::da
