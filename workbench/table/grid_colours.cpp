#include "grid_colours.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_set_model.h>

#include <QTableView>

namespace velmoor::workbench {

std::optional<QColor> fieldTextColour(da::FieldType type) {
    using namespace da;
    switch (type) {
    case ftString:
    case ftWideString:
        return QColor(0, 0, 255); // clBlue
    // A fixed-length character field takes the integers' colour.
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFixedChar:
    case ftLargeint:
        return QColor(0, 128, 128); // clTeal
    case ftBoolean:
        return QColor(255, 0, 255); // clFuchsia
    case ftFloat:
        return QColor(128, 0, 128); // clPurple
    case ftDate:
    case ftTime:
    case ftDateTime:
        return QColor(128, 0, 0); // clMaroon
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
        return QColor(192, 192, 192); // clSilver
    default:
        // Currency, BCD, bytes, the OLE and cursor types and everything
        // from 26 on keep the normal text colour.
        return std::nullopt;
    }
}

void ColorDBGrid::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected)
        return;
    const auto *model = qobject_cast<const da::DataSetModel *>(index.model());
    const da::DataSet *ds = model ? model->dataSet() : nullptr;
    if (!ds || !ds->active() || index.column() < 0 || index.column() >= ds->fieldCount())
        return;
    if (const auto colour = fieldTextColour(ds->field(index.column()).dataType()))
        option->palette.setColor(QPalette::Text, *colour);
}

void colourByFieldType(QTableView *grid) {
    grid->setItemDelegate(new ColorDBGrid(grid));
}

} // namespace velmoor::workbench
