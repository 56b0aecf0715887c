#pragma once

#include "velmoor/dataaccess/data_change.h"
#include "velmoor/dataaccess/data_source.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace velmoor::da {

class DataSource;

// A data-aware memo: shows one field of the current record of its data
// source's data set; where the data set can be modified, an edit is posted
// when the memo loses focus.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);

    DataSource *dataSource() const { return source_; }
    void setDataSource(DataSource *source); // nullptr detaches
    QString dataField() const { return field_; }
    void setDataField(const QString &name); // empty shows nothing

    // Posts the shown text to the field when it was changed; raises Error
    // when the database refuses it.
    void post();

signals:
    // Posting on leaving the memo failed: the database's own message. The
    // text stays, so the user can try again.
    void postFailed(const QString &message);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onDataChange(DataChange change);
    void reload();

    QPointer<DataSource> source_;
    QString field_;
    QMetaObject::Connection connection_;
    QMetaObject::Connection setConnection_;
    bool loading_ = false;
};

} // namespace velmoor::da
