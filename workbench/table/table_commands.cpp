// The Table page's commands: choosing and opening a table, opening a local
// table file, refreshing the shown data set, emptying the table, and the
// record count in the status bar.

#include "window/app_builder.h"

#include "kit/dialogs.h"
#include "kit/status_panels.h"
#include "scripts/elapsed_time.h"
#include "scripts/folder_rule.h"

#include <velmoor/dataaccess/data_set.h>
#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/database.h>
#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/field_type.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/session.h>
#include <velmoor/dataaccess/table.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

// Status panels written here.
constexpr int kCountPanel = 2;
constexpr int kTimePanel = 3;

// Index of "DBase files (*.dbf)" in the open dialog's filter list.
constexpr int kDbaseFilter = 4;

// Only these two types show in the memo view; every other one, the other
// large-object types included, can be searched.
bool isMemoField(da::FieldType type) {
    return type == da::ftBlob || type == da::ftMemo;
}

} // namespace

void TAppBuilder::TableBoxChange() {
    // The box is disabled while an export runs; a change arriving anyway
    // must not close the table being written.
    if (ExportRunning())
        return;
    // The memo must read nothing while the table changes under it.
    TableDBMemo->setDataSource(nullptr);
    Table->setFilter(QString());
    Table->close();
    Table->setFiltered(false);
    Table->setDatabaseName(DatabaseName());
    Table->setTableName(TableBox->currentText());
    OpenTable();
}

void TAppBuilder::OpenTable() {
    // A failed open raises before anything below changes: the lists and
    // enabled states keep what they showed.
    QElapsedTimer clock;
    clock.start();
    RunLong([this] { Table->open(); });
    SB->setPanelText(kTimePanel, ElapsedText(clock.elapsed()));

    const bool open = Table->active();
    for (QAction *a : {mnRefresh, mnSaveData2File})
        a->setEnabled(open);
    for (QWidget *w : std::initializer_list<QWidget *>{RefreshBtn, TableFindBtn, TableFilterBtn,
                                                       TableFindEdit, TableFilterEdit, SaveDataBtn})
        w->setEnabled(open);

    TableFindCombo->clear();
    TableMemoCombo->clear();
    // Unchecking in code runs the same collapse as the user's click.
    TableDisplayMemo->setChecked(false);
    SetMemoDisplay(TableDisplayMemo);

    for (int i = 0; i < Table->fieldCount(); ++i) {
        const da::Field &f = Table->field(i);
        (isMemoField(f.dataType()) ? TableMemoCombo : TableFindCombo)->addItem(f.name());
    }
    TableMemoCombo->setCurrentIndex(TableMemoCombo->count() > 0 ? 0 : -1);
    TableFindCombo->setCurrentIndex(TableFindCombo->count() > 0 ? 0 : -1);

    const bool memos = TableMemoCombo->count() > 0;
    TableMemoCombo->setVisible(memos);
    TableDisplayMemo->setVisible(memos);
    TableWordWarp->setVisible(memos);
}

void TAppBuilder::RefreshData() {
    if (ExportRunning())
        return;
    da::DataSet *ds = DS->dataSet();
    if (!ds || !ds->active())
        return;
    // No current record gives no bookmark: the cursor then stays on the
    // first record of the new reading.
    da::Bookmark mark = ds->bookmark();
    const auto release = [&] { ds->freeBookmark(mark); };
    try {
        ds->close();
        QElapsedTimer clock;
        clock.start();
        RunLong([&] {
            ds->open();
            SB->setPanelText(kTimePanel, ElapsedText(clock.elapsed()));
            if (mark.isValid())
                ds->gotoBookmark(mark);
        });
    } catch (...) {
        // Released also when the re-open or the return fails.
        release();
        throw;
    }
    release();
}

void TAppBuilder::OpenLocTable() {
    if (ExportRunning())
        return;
    OpenDialog.filterIndex = kDbaseFilter;
    OpenDialog.initialDir = LastDir;
    const std::optional<QString> file = dialogs().openFile(this, OpenDialog);
    if (!file)
        return;
    TableDBMemo->setDataSource(nullptr);
    Table->setFilter(QString());
    Table->close();
    Table->setFiltered(false);
    // No database name: the layer opens the file by its path.
    Table->setDatabaseName(QString());
    Table->setTableName(*file);
    // The folder is remembered also when the file cannot be opened, since
    // the user did choose it.
    const auto rememberFolder = [&] {
        LastDir = FolderOf(*file);
        SaveDialog.initialDir = LastDir;
    };
    try {
        OpenTable();
    } catch (...) {
        rememberFolder();
        throw;
    }
    rememberFolder();
}

void TAppBuilder::EmptyTableBtnClick() {
    // Not connected: no question, no message, nothing.
    if (ExportRunning() || !Connected())
        return;
    const QString name = Table->tableName();
    if (!dialogs().confirm(this, QStringLiteral("Are you sure to EMPTY table ") + name +
                                     QLatin1Char('?')))
        return;
    try {
        QElapsedTimer clock;
        clock.start();
        // The name goes quoted as an identifier, so that a blank, a quote or
        // a keyword in it empties that table and nothing else can ride on
        // it. A local file's path has no schema part: it is quoted whole,
        // by the rules of the database that reads local files, whatever
        // the connected one quotes with.
        const QString target =
            Table->databaseName().isEmpty()
                ? da::Session::defaultSession().localDatabase().quoteIdentifier(name)
                : DB->quoteTableName(name);
        RunLong([&] {
            da::Query remove;
            remove.setDatabaseName(Table->databaseName());
            remove.setSqlText(QStringLiteral("DELETE FROM ") + target);
            remove.execSql();
            RefreshData();
        });
        SB->setPanelText(kTimePanel, ElapsedText(clock.elapsed()));
        dialogs().message(this, QStringLiteral("Table ") + name + QStringLiteral(" was emptied!"));
    } catch (const std::exception &) {
        // The database's own text is not shown here; the fixed message is.
        dialogs().message(this, QStringLiteral("Cannot empty table ") + name + QLatin1Char('!'));
        SB->setPanelText(kTimePanel, QStringLiteral("xx:xx:xxx ms"));
    }
}

void TAppBuilder::DSDataChange() {
    da::DataSet *ds = DS->dataSet();
    if (!ds || !ds->active()) {
        SB->setPanelText(kCountPanel, QString());
        return;
    }
    // Counting a table of millions of rows must not hold the window: the
    // count runs in the background and CountKnown brings us back here.
    const int count = ds->knownRecordCount();
    if (count < 0) {
        // Asked for once the event loop runs again, so that the count's
        // work does not compete with painting the first rows.
        QTimer::singleShot(0, ds, [ds] {
            if (ds->active())
                ds->requestRecordCount();
        });
        SB->setPanelText(kCountPanel, QString());
        return;
    }
    SB->setPanelText(kCountPanel, QString::number(count));
}

} // namespace velmoor::workbench
