#include "velmoor/dataaccess/db_memo.h"

#include "velmoor/dataaccess/data_set.h"
#include "velmoor/dataaccess/data_source.h"
#include "velmoor/dataaccess/error.h"
#include "velmoor/dataaccess/wait_cursor.h"

#include <QScrollBar>
#include <QTextCursor>

namespace velmoor::da {

namespace {

// Where to cut text near at so that no surrogate pair is split.
qsizetype cutAt(const QString &text, qsizetype at) {
    if (at >= text.size())
        return text.size();
    return text.at(at - 1).isHighSurrogate() ? at - 1 : at;
}

} // namespace

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent) {
    installWaitCursor();
    setReadOnly(true);
    // Reaching the end either way (scrolling, Ctrl+End, the caret walking
    // down) brings the next part of a long value.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DbMemo::showMoreAtEnd);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DbMemo::showMoreAtEnd);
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
    modifiable_ = f && ds->canModify();
    setShown(text);
}

void DbMemo::setShown(const QString &text) {
    const qsizetype cut = cutAt(text, kShownPart);
    rest_ = text.mid(cut);
    loading_ = true;
    setReadOnly(!modifiable_ || partShown());
    setPlainText(cut < text.size() ? text.left(cut) : text);
    document()->setModified(false);
    loading_ = false;
}

void DbMemo::showMoreAtEnd() {
    if (loading_ || !partShown())
        return;
    const QScrollBar *down = verticalScrollBar();
    const QScrollBar *across = horizontalScrollBar();
    const bool atEnd = (down->maximum() > 0 && down->value() == down->maximum()) ||
                       (across->maximum() > 0 && across->value() == across->maximum());
    if (!atEnd)
        return;
    const qsizetype cut = cutAt(rest_, kShownPart);
    const QString part = rest_.left(cut);
    rest_.remove(0, cut);
    loading_ = true;
    // Kept out of the undo history: it is not the user's edit.
    document()->setUndoRedoEnabled(false);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(part);
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    setReadOnly(!modifiable_ || partShown());
    loading_ = false;
    if (rest_.isEmpty())
        rest_.squeeze();
}

void DbMemo::post() {
    DataSet *ds = source_ ? source_->dataSet() : nullptr;
    const Field *f = ds && ds->active() && !field_.isEmpty() ? ds->findField(field_) : nullptr;
    if (!f || loading_ || isReadOnly() || !document()->isModified() || ds->currentRow() < 0)
        return;
    document()->setModified(false);
    const auto write = [&] { ds->setFieldValue(ds->currentRow(), f->index(), toPlainText()); };
    if (postRunner_)
        postRunner_(write);
    else
        write();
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
