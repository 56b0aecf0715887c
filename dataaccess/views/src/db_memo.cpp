#include "velmoor/dataaccess/db_memo.h"

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/wait_cursor.h"

namespace velmoor::da {

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent) {
    installWaitCursor();
    setReadOnly(true);
}

void DbMemo::setDataSource(DataSource *source) {
    if (source == source_)
        return;
    disconnect(connection_);
    disconnect(setConnection_);
    source_ = source;
    if (source) {
        connection_ = connect(source, &DataSource::dataChange, this, &DbMemo::onDataChange);
        setConnection_ = connect(source, &DataSource::dataSetChanged, this, &DbMemo::reload);
    }
    reload();
}

void DbMemo::setDataField(const QString &name) {
    field_ = name;
    reload();
}

void DbMemo::onDataChange(DataChange) {
    reload();
}

void DbMemo::reload() {
    DataSet *ds = source_ ? source_->dataSet() : nullptr;
    const Field *f = ds && ds->active() && !field_.isEmpty() ? ds->findField(field_) : nullptr;
    QString text;
    try {
        text = f ? f->asString() : QString();
    } catch (const Error &) {
        text.clear(); // the data set cannot be read now; show nothing
    }
    loading_ = true;
    setReadOnly(!f || !ds->canModify());
    setPlainText(text);
    document()->setModified(false);
    loading_ = false;
}

void DbMemo::post() {
    DataSet *ds = source_ ? source_->dataSet() : nullptr;
    const Field *f = ds && ds->active() && !field_.isEmpty() ? ds->findField(field_) : nullptr;
    if (!f || loading_ || isReadOnly() || !document()->isModified() || ds->currentRow() < 0)
        return;
    document()->setModified(false);
    ds->setFieldValue(ds->currentRow(), f->index(), toPlainText());
}

void DbMemo::focusOutEvent(QFocusEvent *event) {
    QPlainTextEdit::focusOutEvent(event);
    try {
        post();
    } catch (const Error &e) {
        // An exception must not cross the event handling: report it instead.
        document()->setModified(true);
        emit postFailed(e.message());
    }
}

} // namespace velmoor::da
