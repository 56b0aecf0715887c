// A grid of text cells addressed as (column, row), with fixed (heading)
// columns and rows that are drawn greyed and cannot be edited. The row and
// column headers of Qt's table are not used: a heading is an ordinary row.
//
// The cells live in the grid's own small model, which the view takes up
// only when the grid is first shown: a grid on a page that is never opened
// costs no view-model wiring. Every accessor works before that.
#pragma once

#include <QStringList>
#include <QTableView>

namespace velmoor::workbench {

class StringGridModel;

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    int rowCount() const;
    int columnCount() const;
    // Sets the number of rows; every cell exists, empty until written.
    void setRows(int rows);
    void setColumnCount(int columns);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Whether the user may select or edit the cell; no flags outside the grid.
    Qt::ItemFlags cellFlags(int column, int row) const;

    // The cells of one column from row 0 down.
    QStringList columnTexts(int column) const;

    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int rows);
    void setFixedCols(int columns);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    void setDefaultRowHeight(int height);
    // Whether cells outside the fixed rows and columns may be edited.
    void setEditing(bool on);
    bool editing() const { return editing_; }

    // Empties every cell of a column.
    void clearColumn(int column);
    // Writes a column from row 0 down in one change; rows past the texts are
    // emptied, texts past the last row dropped. Cells that keep their text
    // are not reported as changed.
    void setColumnTexts(int column, const QStringList &texts);

    // What the user is still typing in a cell becomes the cell's text, and
    // the cell editor closes. Whatever reads the cells on the user's behalf
    // (running a statement, saving) calls this first: a value typed without
    // Enter is what the user sees in the cell.
    void commitEdit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindModel();

    StringGridModel *cells_;
    class EditorWatch;
    EditorWatch *editors_;
    QList<int> widths_; // by column; -1 = the header's default
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    bool editing_ = false;
};

} // namespace velmoor::workbench
