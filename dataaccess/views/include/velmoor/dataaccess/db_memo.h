#pragma once

#include "velmoor/dataaccess/data_change.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/post_runner.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace velmoor::da {

class DataSource;

// A data-aware memo: shows one field of the current record of its data
// source's data set; where the data set can be modified, an edit is posted
// when the memo loses focus.
//
// A value of many megabytes would take the window for a minute to lay out
// (and a long enough line is beyond what a text layout can measure, so it
// showed as empty): the memo shows a bounded first part at once and the
// next part each time the user scrolls to the end of what it shows. While
// part of a value is missing, the memo is read-only: posting the part
// would cut the value.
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
    // Runs every post from now on.
    void setPostRunner(PostRunner runner) { postRunner_ = std::move(runner); }

    // The most characters shown at once, and added by each scroll to the end.
    static constexpr qsizetype kShownPart = 256 * 1024;
    // Whether part of the field's value is not shown yet.
    bool partShown() const { return !rest_.isEmpty(); }

signals:
    // Posting on leaving the memo failed: the database's own message. The
    // text stays, so the user can try again.
    void postFailed(const QString &message);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onDataChange(DataChange change);
    void reload();
    // Adds the next part of the value when the view is at its end.
    void showMoreAtEnd();
    void setShown(const QString &text);

    QPointer<DataSource> source_;
    QString field_;
    QMetaObject::Connection connection_;
    QMetaObject::Connection setConnection_;
    bool loading_ = false;
    QString rest_; // the value beyond what is shown
    bool modifiable_ = false;
    PostRunner postRunner_;
};

} // namespace velmoor::da
