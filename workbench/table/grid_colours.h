// The grids' cell colours: each value's text coloured by its field's type.
#pragma once

#include <velmoor/dataaccess/field_type.h>

#include <QColor>
#include <QStyledItemDelegate>

#include <optional>

class QTableView;

namespace velmoor::workbench {

// The text colour of a field type; nothing for the types that keep the
// grid's normal text colour.
std::optional<QColor> fieldTextColour(da::FieldType type);

// Draws every data cell of a grid over a DataSetModel (the grids' draw-data-
// cell handler, ColorDBGrid): cells that are not selected get their field
// type's text colour; selected ones keep the selection colours. The cell
// itself is drawn the default way.
class ColorDBGrid : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Puts the colouring on a grid.
void colourByFieldType(QTableView *grid);

} // namespace velmoor::workbench
