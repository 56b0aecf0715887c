#include "string_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>

namespace velmoor::workbench {

// The cells, row by row; flags and the fixed cells' grey come from the grid.
class StringGridModel : public QAbstractTableModel {
public:
    explicit StringGridModel(StringGrid *grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : columns_;
    }

    bool contains(int column, int row) const {
        return row >= 0 && column >= 0 && row < rows_ && column < columns_;
    }
    const QString &text(int column, int row) const {
        return cells_[qsizetype(row) * columns_ + column];
    }
    void setText(int column, int row, const QString &text) {
        cells_[qsizetype(row) * columns_ + column] = text;
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    }

    // Writes one column; one change report for the stretch of rows whose
    // text differs.
    void setColumn(int column, const QStringList &texts) {
        if (column < 0 || column >= columns_)
            return;
        int first = -1, last = -1;
        for (int row = 0; row < rows_; ++row) {
            QString &cell = cells_[qsizetype(row) * columns_ + column];
            const QString &wanted = row < texts.size() ? texts[row] : QString();
            if (cell == wanted)
                continue;
            cell = wanted;
            if (first < 0)
                first = row;
            last = row;
        }
        if (first >= 0)
            emit dataChanged(index(first, column), index(last, column),
                             {Qt::DisplayRole, Qt::EditRole});
    }

    void resize(int rows, int columns) {
        rows = qMax(rows, 0);
        columns = qMax(columns, 0);
        if (rows == rows_ && columns == columns_)
            return;
        beginResetModel();
        QList<QString> cells(qsizetype(rows) * columns);
        for (int row = 0; row < qMin(rows, rows_); ++row)
            for (int column = 0; column < qMin(columns, columns_); ++column)
                cells[qsizetype(row) * columns + column] = text(column, row);
        cells_ = std::move(cells);
        rows_ = rows;
        columns_ = columns;
        endResetModel();
    }

    // The grid's fixed rows or columns, or its editing switch, changed.
    void restyle() {
        if (rows_ > 0 && columns_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::BackgroundRole});
    }

    Qt::ItemFlags cellFlags(int column, int row) const {
        if (!contains(column, row))
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!fixed(column, row) && grid_->editing())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return cellFlags(index.column(), index.row());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!contains(index.column(), index.row()))
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(index.column(), index.row());
        case Qt::BackgroundRole:
            return fixed(index.column(), index.row()) ? grid_->palette().button()
                                                      : grid_->palette().base();
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        setText(index.column(), index.row(), value.toString());
        return true;
    }

private:
    bool fixed(int column, int row) const {
        return row < grid_->fixedRows() || column < grid_->fixedCols();
    }

    StringGrid *grid_;
    QList<QString> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

// The view opens and closes cell editors itself and tells nobody which one
// is open; the delegate that makes them remembers the last. It also watches
// the editor's keys (the view has it filter them): Alt with a key types
// nothing into a cell but travels on to the grid, as it would from the
// grid itself, so that whatever handles the grid's keys sees it.
class StringGrid::EditorWatch : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        open_ = editor;
        return editor;
    }

    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Alt with Ctrl is AltGr, which types characters.
            if ((key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier)) {
                key->ignore(); // handled here, not taken: it goes on to the parents
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    mutable QPointer<QWidget> open_;
};

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent), cells_(new StringGridModel(this)), editors_(new EditorWatch(this)) {
    setItemDelegate(editors_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int StringGrid::rowCount() const {
    return cells_->rowCount();
}

int StringGrid::columnCount() const {
    return cells_->columnCount();
}

void StringGrid::setRows(int rows) {
    cells_->resize(rows, columnCount());
}

void StringGrid::setColumnCount(int columns) {
    cells_->resize(rowCount(), columns);
    widths_.resize(qMax(columns, 0), -1);
}

QString StringGrid::cell(int column, int row) const {
    return cells_->contains(column, row) ? cells_->text(column, row) : QString();
}

void StringGrid::setCell(int column, int row, const QString &text) {
    if (cells_->contains(column, row))
        cells_->setText(column, row, text);
}

Qt::ItemFlags StringGrid::cellFlags(int column, int row) const {
    return cells_->cellFlags(column, row);
}

QStringList StringGrid::columnTexts(int column) const {
    QStringList texts;
    for (int row = 0; row < rowCount(); ++row)
        texts << cell(column, row);
    return texts;
}

void StringGrid::setFixedRows(int rows) {
    if (rows == fixedRows_)
        return; // nothing to restyle: the script pages set this on every keystroke
    fixedRows_ = rows;
    cells_->restyle();
}

void StringGrid::setFixedCols(int columns) {
    fixedCols_ = columns;
    cells_->restyle();
}

int StringGrid::columnWidth(int column) const {
    if (model())
        return QTableView::columnWidth(column);
    if (column < 0 || column >= widths_.size())
        return 0;
    return widths_[column] >= 0 ? widths_[column] : horizontalHeader()->defaultSectionSize();
}

void StringGrid::setColumnWidth(int column, int width) {
    if (column < 0 || column >= widths_.size())
        return;
    widths_[column] = width;
    if (model())
        QTableView::setColumnWidth(column, width);
}

void StringGrid::setDefaultRowHeight(int height) {
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void StringGrid::setEditing(bool on) {
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    cells_->restyle();
}

void StringGrid::clearColumn(int column) {
    cells_->setColumn(column, {});
}

void StringGrid::setColumnTexts(int column, const QStringList &texts) {
    cells_->setColumn(column, texts);
}

void StringGrid::commitEdit() {
    QWidget *editor = editors_->open_;
    editors_->open_ = nullptr;
    // An editor the view closed itself (Enter, Escape, focus gone) is hidden
    // and waiting to be deleted: what it held was taken or thrown away then.
    if (!editor || editor->isHidden())
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void StringGrid::showEvent(QShowEvent *event) {
    bindModel();
    QTableView::showEvent(event);
}

void StringGrid::bindModel() {
    if (model())
        return;
    setModel(cells_);
    for (int column = 0; column < widths_.size(); ++column)
        if (widths_[column] >= 0)
            QTableView::setColumnWidth(column, widths_[column]);
}

} // namespace velmoor::workbench
