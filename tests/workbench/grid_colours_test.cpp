// The grids' text colours by field type.
#include "browse_fixture.h"

#include "window/app_builder.h"
#include "table/grid_colours.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableView>

namespace velmoor::workbench::test {
namespace {

// Each row pairs a group of field types with the colour fieldTextColour must return for every type
// in it. The rows with nullopt list types that get no colour, and those cells keep the grid's
// normal text colour.
TEST(GridColoursTest, EachFieldTypeHasItsColour) {
    using namespace da;
    const QColor blue(0, 0, 255), teal(0, 128, 128), fuchsia(255, 0, 255), purple(128, 0, 128),
        maroon(128, 0, 0), silver(192, 192, 192);
    const std::vector<std::pair<std::vector<FieldType>, std::optional<QColor>>> table = {
        {{ftString, ftWideString}, blue},
        {{ftSmallint, ftInteger, ftWord, ftAutoInc, ftFixedChar, ftLargeint}, teal},
        {{ftBoolean}, fuchsia},
        {{ftFloat}, purple},
        {{ftDate, ftTime, ftDateTime}, maroon},
        {{ftBlob, ftMemo, ftGraphic, ftFmtMemo}, silver},
        {{ftUnknown, ftCurrency, ftBCD, ftBytes, ftVarBytes, ftParadoxOle, ftDBaseOle,
          ftTypedBinary, ftCursor, ftADT, ftArray, ftReference, ftDataSet, FieldType(40)},
         std::nullopt},
    };
    // Each type is checked on its own. The failure message carries fieldTypeName, so a mismatch
    // names the type that failed rather than a bare enum value.
    for (const auto &[types, colour] : table)
        for (FieldType t : types)
            EXPECT_EQ(fieldTextColour(t), colour) << fieldTypeName(t).toStdString();
}

// The delegate's choice for one cell, as the grid would paint it.
class ShownColours : public ColorDBGrid {
public:
    using ColorDBGrid::ColorDBGrid;
    // The option's Text colour is preset to black, so black read back means the delegate left the
    // cell alone. The selected flag lets the test see whether selected cells are coloured.
    QColor textOf(const QModelIndex &index, bool selected) const {
        QStyleOptionViewItem option;
        option.palette.setColor(QPalette::Text, Qt::black);
        if (selected)
            option.state |= QStyle::State_Selected;
        // initStyleOption is the delegate step that writes a cell's colour into the option before
        // painting. Calling it directly reads the choice without drawing anything.
        initStyleOption(&option, index);
        return option.palette.color(QPalette::Text);
    }
};

using GridColoursGridTest = BrowseTest;

// The test runs once per database kind. varchar is expected blue and integer teal, as in the type
// table above.
TEST_P(GridColoursGridTest, SelectedCellsKeepTheSelectionColours) {
    exec(QStringLiteral("CREATE TABLE g (name varchar(10), price numeric(10,2), n integer)"));
    exec(QStringLiteral("INSERT INTO g VALUES ('a', 1.5, 1), ('b', 2.5, 2)"));
    connectWindow();
    w->TableBox->setCurrentIndex(w->TableBox->findText(QStringLiteral("g")));
    // Picking "g" in the box and calling TableBoxChange opens the table in TableDBGrid. The ASSERT
    // then checks that the grid's delegate is a ColorDBGrid.
    w->TableBoxChange();
    ASSERT_TRUE(qobject_cast<ColorDBGrid *>(w->TableDBGrid->itemDelegate()));
    QAbstractItemModel *model = w->TableDBGrid->model();
    // A separate ShownColours reads colours from indexes of the grid's own model, so it gives the
    // same choice as the grid's delegate.
    ShownColours colours;
    EXPECT_EQ(colours.textOf(model->index(1, 0), false), QColor(0, 0, 255));
    // The same string column, once selected, stays black: the selection colours are left to the
    // style.
    EXPECT_EQ(colours.textOf(model->index(0, 0), true), QColor(Qt::black));
    EXPECT_EQ(colours.textOf(model->index(0, 2), false), QColor(0, 128, 128));
    // A type outside the table keeps the normal text colour (SQLite's
    // numeric is a float, PostgreSQL's a BCD).
    const QColor price = colours.textOf(model->index(0, 1), false);
    EXPECT_TRUE(price == QColor(Qt::black) || price == QColor(128, 0, 128));
}

// kindName names each instance, so a failure shows which database kind it came from.
INSTANTIATE_TEST_SUITE_P(Kinds, GridColoursGridTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL), kindName);

} // namespace
} // namespace velmoor::workbench::test
