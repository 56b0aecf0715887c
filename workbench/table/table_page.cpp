// The "Table" page: one table of the connected database, or a local table
// file, in a grid, with its filter, find and memo controls above it.

#include "window/app_builder.h"

#include "data_views.h"
#include "grid_jumps.h"
#include "kit/image_list.h"
#include "kit/settings_store.h"
#include "window/settings_names.h"
#include "window/widgets.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/db_memo.h>

#include <QHBoxLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velmoor::workbench {

// Appends the Table page to PC. The filter and find edits and the filter button start disabled,
// and the memo controls start hidden; OpenTable enables and shows them once Table has opened.
void TAppBuilder::BuildTablePage() {
    using namespace widgets;
    using names::s;

    TableSheet = new QWidget;
    PC->addTab(TableSheet, QStringLiteral("Table"));
    auto *sheetLayout = new QVBoxLayout(TableSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);

    TablePanel = new QWidget(TableSheet);
    // The height is fixed because the panel has no layout: its controls sit at fixed positions in
    // two rows.
    TablePanel->setFixedHeight(50);
    sheetLayout->addWidget(TablePanel);

    TableBox = list(TablePanel, 25, 0, 160);
    QFont bold = TableBox->font();
    bold.setBold(true);
    TableBox->setFont(bold);

    // The last filter and find texts come back from the settings store, or stay empty when nothing
    // is stored.
    TableFilterEdit =
        edit(TablePanel, 190, 0, 160, Settings->ReadString(s(names::kTableFilter), {}));
    TableFilterEdit->setEnabled(false);
    TableFindCombo = list(TablePanel, 25, 24, 160);
    TableFindEdit =
        edit(TablePanel, 190, 24, 160, Settings->ReadString(s(names::kTableFindStr), {}));
    TableFindEdit->setEnabled(false);
    TableFilterBtn = speedButton(TablePanel, 355, 0, 110, 22, QStringLiteral("SET FILTER"),
                                 MyImages->glyph(QStringLiteral("FILTER")));
    TableFilterBtn->setEnabled(false);
    TableFindBtn = speedButton(TablePanel, 355, 24, 110, 22, QStringLiteral("FIND VALUE"),
                               MyImages->glyph(QStringLiteral("FIND")));
    label(TablePanel, 470, 4, QStringLiteral("Memo:"));
    TableMemoCombo = list(TablePanel, 505, 0, 150);
    TableMemoCombo->hide();
    TableDisplayMemo = check(TablePanel, 470, 26, QStringLiteral("Display"), false);
    TableDisplayMemo->hide();
    // Checked when nothing is stored. Like the memo list and the Display box, it stays hidden
    // until OpenTable finds a memo or blob field.
    TableWordWarp = check(TablePanel, 555, 26, QStringLiteral("Word warp"),
                          Settings->ReadBool(s(names::kTableWordWarp), true));
    TableWordWarp->hide();
    // This button is kept in no member, so after this method it is reached only by its object name
    // or through the click handler wired below.
    auto *openTableBtn = speedButton(TablePanel, 0, 0, 22, 22, QString(),
                                     MyImages->glyph(QStringLiteral("OPENTABLE")));
    openTableBtn->setObjectName(QStringLiteral("OpenTableBtn"));
    openTableBtn->setToolTip(QStringLiteral("Open local table"));
    auto *emptyTableBtn = speedButton(TablePanel, 0, 25, 22, 22, QString(),
                                      MyImages->glyph(QStringLiteral("DROPTABLE")));
    emptyTableBtn->setObjectName(QStringLiteral("EmptyTableBtn"));
    emptyTableBtn->setToolTip(QStringLiteral("Empty Current Table"));

    // Grid on the left, then the splitter, then the (collapsed) memo.
    auto *splitter = new QSplitter(Qt::Horizontal, TableSheet);
    // The memo and the grid both show DS. Each is made without a parent and gets one when the
    // splitter takes it.
    TableDBMemo = makeDataMemo(DS, true, nullptr);
    TableDBGrid = makeDataGrid(DS, nullptr);
    watchGridJumps(TableDBGrid, this);
    splitter->addWidget(TableDBGrid);
    splitter->addWidget(TableDBMemo);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The splitter scales these sizes to its real width: nearly all of it goes to the grid and 1
    // pixel to the memo, the width of a collapsed memo. The stretch factors give any later growth
    // to the grid alone.
    splitter->setSizes({10000, 1});
    sheetLayout->addWidget(splitter, 1);

    // Handlers last, so that setting the initial values ran none of them.
    auto click = [this](QToolButton *b, void (TAppBuilder::*handler)()) {
        connect(b, &QToolButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    // activated fires only on the user's choice, so a list filled or set in code runs no handler.
    connect(TableBox, &QComboBox::activated, this,
            [this] { Guarded([this] { TableBoxChange(); }); });
    // Enter reaches the key handler as character 13, with the edit as sender.
    connect(TableFilterEdit, &QLineEdit::returnPressed, this,
            [this] { Guarded([this] { FilterEditKeyPress(TableFilterEdit, QChar(13)); }); });
    connect(TableFindCombo, &QComboBox::activated, this,
            [this] { Guarded([this] { ChangeFindField(); }); });
    connect(TableFindEdit, &QLineEdit::returnPressed, this,
            [this] { Guarded([this] { FindEditKeyPress(TableFindEdit, QChar(13)); }); });
    click(TableFilterBtn, &TAppBuilder::SetFilter);
    click(TableFindBtn, &TAppBuilder::FindIT);
    connect(TableMemoCombo, &QComboBox::activated, this,
            [this] { Guarded([this] { ChooseMemoField(); }); });
    // This uses clicked, not toggled: OpenTable's setChecked(false) starts nothing here, and
    // OpenTable calls SetMemoDisplay itself.
    connect(TableDisplayMemo, &QCheckBox::clicked, this,
            [this] { Guarded([this] { SetMemoDisplay(TableDisplayMemo); }); });
    connect(TableWordWarp, &QCheckBox::clicked, this,
            [this] { Guarded([this] { MemoWordWarp(); }); });
    click(openTableBtn, &TAppBuilder::OpenLocTable);
    click(emptyTableBtn, &TAppBuilder::EmptyTableBtnClick);
    // Each of these controls hands its key presses to EvntKeyDown, and none of them takes Alt with
    // a letter or digit as typed text. The buttons are left out.
    for (QWidget *control : std::initializer_list<QWidget *>{
             TableBox, TableFilterEdit, TableFindCombo, TableFindEdit, TableMemoCombo,
             TableDisplayMemo, TableWordWarp, TableDBMemo, TableDBGrid})
        AttachKeys(control);
}

} // namespace velmoor::workbench
