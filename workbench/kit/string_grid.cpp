#include "string_grid.h"

#include <QHeaderView>

namespace velmoor::workbench {

StringGrid::StringGrid(QWidget *parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void StringGrid::setRows(int rows) {
    setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (!item(row, column))
                setItem(row, column, new QTableWidgetItem);
    styleAll();
}

QString StringGrid::cell(int column, int row) const {
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString &text) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    it->setText(text);
    styleCell(column, row);
}

QStringList StringGrid::columnTexts(int column) const {
    QStringList texts;
    for (int row = 0; row < rowCount(); ++row)
        texts << cell(column, row);
    return texts;
}

void StringGrid::setFixedRows(int rows) {
    fixedRows_ = rows;
    styleAll();
}

void StringGrid::setFixedCols(int columns) {
    fixedCols_ = columns;
    styleAll();
}

void StringGrid::setDefaultRowHeight(int height) {
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
}

void StringGrid::setEditing(bool on) {
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    styleAll();
}

void StringGrid::clearColumn(int column) {
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem *it = item(row, column))
            it->setText(QString());
}

void StringGrid::styleCell(int column, int row) {
    QTableWidgetItem *it = item(row, column);
    if (!it)
        return;
    const bool fixed = row < fixedRows_ || column < fixedCols_;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!fixed && editing_)
        flags |= Qt::ItemIsEditable;
    it->setFlags(flags);
    it->setBackground(fixed ? palette().button() : palette().base());
}

void StringGrid::styleAll() {
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            styleCell(column, row);
}

} // namespace velmoor::workbench
