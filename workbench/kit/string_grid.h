// A grid of text cells addressed as (column, row), with fixed (heading)
// columns and rows that are drawn greyed and cannot be edited. The row and
// column headers of Qt's table are not used: a heading is an ordinary row.
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace velmoor::workbench {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    // Sets the number of rows; every cell gets an item, so that fixed cells
    // stay read-only even while empty.
    void setRows(int rows);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    // The cells of one column from row 0 down.
    QStringList columnTexts(int column) const;

    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int rows);
    void setFixedCols(int columns);

    void setDefaultRowHeight(int height);
    // Whether cells outside the fixed rows and columns may be edited.
    void setEditing(bool on);

    // Empties every cell of a column.
    void clearColumn(int column);

private:
    void styleCell(int column, int row);
    void styleAll();

    int fixedRows_ = 0;
    int fixedCols_ = 0;
    bool editing_ = false;
};

} // namespace velmoor::workbench
