// The numbered SQL pages: page N's controls, named by prefix and N, built
// from the page's stored state and written back to it.

#include "app_builder.h"

#include "data_views.h"
#include "kit/deferred_polish.h"
#include "kit/highlight_scheme.h"
#include "kit/image_list.h"
#include "kit/settings_store.h"
#include "kit/string_grid.h"
#include "page_names.h"
#include "param_grid.h"
#include "settings_names.h"
#include "widgets.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/query.h>

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QSplitter>

#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace velmoor::workbench {

namespace {

// Far more rows than any script has parameters; a damaged stored count
// must not build a grid of millions of rows.
constexpr int kMaxStoredParams = 9999;

// The query text as stored: without the blanks, line breaks and other
// control characters around it.
QString trimmedQuery(const QString &text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QFont storedFont(const SettingsStore &settings, const char *nameValue, const char *sizeValue) {
    QFont font(settings.ReadString(names::s(nameValue), QStringLiteral("Courier New")));
    font.setStyleHint(QFont::Monospace);
    const int size = settings.ReadInteger(names::s(sizeValue), 8);
    font.setPointSize(size > 0 ? size : 8);
    return font;
}

void fillColumn(StringGrid *grid, int column, const QString &stored) {
    const QStringList lines = splitLines(stored);
    for (int row = 0; row < grid->rowCount() && row < lines.size(); ++row)
        grid->setCell(column, row, lines[row].isEmpty() ? QStringLiteral(" ") : lines[row]);
}

} // namespace

void TAppBuilder::CreateSQLPage(int N) {
    using namespace widgets;
    namespace pn = pagenames;
    auto value = [N](const char *suffix) { return names::page(N, suffix); };
    auto named = [N](QObject *object, const char *prefix) {
        object->setObjectName(pn::name(prefix, N));
    };
    const bool editable = Settings->ReadBool(value(names::kEditable), false);
    const bool wordWarp = Settings->ReadBool(value(names::kWordWarp), true);

    auto *q = new da::Query(this);
    named(q, pn::kQuery);
    q->setDatabaseName(DatabaseName());
    q->setRequestLive(editable);

    auto *tsSQL = new QWidget;
    named(tsSQL, pn::kSheet);
    PC->addTab(tsSQL, QStringLiteral("SQL - ") + QString::number(N));
    auto *sheetLayout = new QVBoxLayout(tsSQL);
    sheetLayout->setContentsMargins(0, 0, 0, 0);

    auto *pcSQL = new QTabWidget(tsSQL);
    named(pcSQL, pn::kPages);
    pcSQL->setDocumentMode(true);
    pcSQL->setFocusPolicy(Qt::NoFocus);
    sheetLayout->addWidget(pcSQL);

    // The page's buttons and boxes sit on the row of its inner tabs.
    auto *btnOpenScript =
        speedButton(pcSQL, 180, 4, 25, 22, QString(), MyImages->glyph(QStringLiteral("OPENFILE")));
    named(btnOpenScript, pn::kOpenScript);
    btnOpenScript->setToolTip(QStringLiteral("Load SQL script (Alt+O)"));
    auto *btnSaveScript =
        speedButton(pcSQL, 208, 4, 25, 22, QString(), MyImages->glyph(QStringLiteral("SAVEFILE")));
    named(btnSaveScript, pn::kSaveScript);
    btnSaveScript->setToolTip(QStringLiteral("Save SQL script (Alt+S)"));
    auto *btnHelpSQL =
        speedButton(pcSQL, 236, 4, 25, 22, QString(), MyImages->glyph(QStringLiteral("SQLHELP")));
    named(btnHelpSQL, pn::kHelpSql);
    btnHelpSQL->setToolTip(QStringLiteral("Stantart statements"));
    auto *btnExecScript =
        speedButton(pcSQL, 270, 4, 25, 22, QString(), MyImages->glyph(QStringLiteral("EXEC")));
    named(btnExecScript, pn::kExecScript);
    btnExecScript->setToolTip(QStringLiteral("Execute SQL script (F9 or Alt+E)"));
    auto *cbEditable = check(pcSQL, 315, 8, QStringLiteral("Result editable"), editable);
    named(cbEditable, pn::kEditable);
    cbEditable->setToolTip(QStringLiteral("Make results of query editable\n\r"
                                          "Works only for simple query from one table!"));
    auto *cbDebug = check(pcSQL, 430, 8, QStringLiteral("Show SQL query"), false);
    named(cbDebug, pn::kDebug);
    // 100 pixels wide, or what the caption needs in this font.
    cbDebug->resize(std::max(100, cbDebug->width()), cbDebug->height());
    cbDebug->setToolTip(QStringLiteral("Alow to view text of SQL query before execution."));

    // Script tab: the editor, the parameter grid right of it, the (collapsed)
    // error box below both. Each control is made inside its final parent, so
    // that fonts and palettes are resolved once and no finished subtree is
    // moved (and resolved) again.
    auto *tsScript = new QWidget;
    named(tsScript, pn::kScriptSheet);
    pcSQL->addTab(tsScript, MyImages->icon(ImageList::ScriptTab), QStringLiteral("SQL Script"));
    auto *scriptLayout = new QVBoxLayout(tsScript);
    scriptLayout->setContentsMargins(0, 0, 0, 0);

    auto *ESplitter = new QSplitter(Qt::Vertical, tsScript);
    named(ESplitter, pn::kErrorSplitter);
    scriptLayout->addWidget(ESplitter);
    auto *PSplitter = new QSplitter(Qt::Horizontal, ESplitter);
    named(PSplitter, pn::kParamSplitter);

    auto *SQLScript = new QsciScintilla(PSplitter);
    named(SQLScript, pn::kScript);
    const QFont scriptFont = storedFont(*Settings, names::kSqlFontName, names::kSqlFontSize);
    SQLScript->setFont(scriptFont);
    SMP->attach(SQLScript);
    SMP->setFont(scriptFont);
    SQLScript->setText(Settings->ReadString(value(names::kQuery), QStringLiteral("!")));
    SQLScript->setContextMenuPolicy(Qt::CustomContextMenu);
    SQLScript->setProperty("Tag", N);

    auto *ParamGrid = new StringGrid(PSplitter);
    named(ParamGrid, pn::kParamGrid);

    auto *Errors = new QTextEdit(ESplitter);
    named(Errors, pn::kErrors);
    Errors->setFont(storedFont(*Settings, names::kErrorsFontName, names::kErrorsFontSize));
    Errors->setTextColor(QColor(255, 0, 0));
    Errors->setLineWrapMode(QTextEdit::NoWrap);
    Errors->setMinimumHeight(0);

    PSplitter->setStretchFactor(0, 1);
    PSplitter->setStretchFactor(1, 0);
    ESplitter->setStretchFactor(0, 1);
    ESplitter->setStretchFactor(1, 0);
    ESplitter->setSizes({1000, 0});

    setUpParamGrid(ParamGrid);
    const int paramCount =
        std::min(Settings->ReadInteger(value(names::kParamCount), 0), kMaxStoredParams);
    if (paramCount < 1) {
        ParamGrid->setRows(1);
        collapseParamGrid(ParamGrid);
    } else {
        ParamGrid->setRows(paramCount + 1);
        ParamGrid->setFixedRows(1);
        openParamGrid(ParamGrid);
        fillColumn(ParamGrid, 0, Settings->ReadString(value(names::kParamNames), {}));
        fillColumn(ParamGrid, 1, Settings->ReadString(value(names::kParamValues), {}));
    }
    writeParamHeading(ParamGrid);

    // Result tab, hidden until a statement returns rows: the filter and find
    // panel, the grid and the (collapsed) memo.
    auto *tsResult = new QWidget;
    named(tsResult, pn::kResultSheet);
    const int resultIndex =
        pcSQL->addTab(tsResult, MyImages->icon(ImageList::ResultTab), QStringLiteral("Result"));
    pcSQL->setTabVisible(resultIndex, false);
    auto *resultLayout = new QVBoxLayout(tsResult);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(0);
    auto *panel = new QWidget(tsResult);
    panel->setFixedHeight(50);
    resultLayout->addWidget(panel);

    auto *Filter = edit(panel, 0, 0, 325, Settings->ReadString(value(names::kFilter), {}));
    named(Filter, pn::kFilter);
    auto *FindEdit = edit(panel, 165, 24, 160, Settings->ReadString(value(names::kFindStr), {}));
    named(FindEdit, pn::kFindEdit);
    auto *FindCombo = list(panel, 0, 24, 160);
    named(FindCombo, pn::kFindCombo);
    auto *btnFilter = speedButton(panel, 330, 0, 110, 22, QStringLiteral("SET FILTER"),
                                  MyImages->glyph(QStringLiteral("FILTER")));
    named(btnFilter, pn::kFilterBtn);
    auto *btnFind = speedButton(panel, 330, 24, 110, 22, QStringLiteral("FIND VALUE"),
                                MyImages->glyph(QStringLiteral("FIND")));
    named(btnFind, pn::kFindBtn);
    label(panel, 445, 4, QStringLiteral("Memo:"));
    auto *MemoCombo = list(panel, 480, 0, 150);
    named(MemoCombo, pn::kMemoCombo);
    MemoCombo->hide();
    auto *cbDisplayMemo = check(panel, 445, 26, QStringLiteral("Display"), false);
    named(cbDisplayMemo, pn::kDisplayMemo);
    cbDisplayMemo->hide();
    auto *cbWordWarp = check(panel, 530, 26, QStringLiteral("Word warp"), wordWarp);
    named(cbWordWarp, pn::kWordWarp);
    cbWordWarp->hide();

    auto *Splitter = new QSplitter(Qt::Horizontal, tsResult);
    named(Splitter, pn::kResultSplitter);
    // Bound to the data source when the page is first shown: a page that is
    // never shown never needs its grid's model.
    auto *DBGrid = makeDataGrid(nullptr, Splitter);
    named(DBGrid, pn::kDBGrid);
    auto *DBMemo = makeDataMemo(DS, wordWarp, Splitter);
    named(DBMemo, pn::kDBMemo);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setSizes({10000, 1});
    resultLayout->addWidget(Splitter, 1);

    // Handlers last, so that setting the initial values ran none of them.
    auto click = [this](QToolButton *b, void (TAppBuilder::*handler)()) {
        connect(b, &QToolButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    click(btnOpenScript, &TAppBuilder::OpenBtnClick);
    click(btnSaveScript, &TAppBuilder::SaveBtnClick);
    click(btnHelpSQL, &TAppBuilder::SQLStatements);
    click(btnExecScript, &TAppBuilder::ExecuteSQL);
    click(btnFilter, &TAppBuilder::SetFilter);
    click(btnFind, &TAppBuilder::FindIT);
    connect(SQLScript, &QsciScintilla::textChanged, this,
            [this] { Guarded([this] { ScriptChange(); }); });
    connect(SQLScript, &QWidget::customContextMenuRequested, this,
            [this, SQLScript](const QPoint &at) {
                ScriptPopupMenu->popup(SQLScript->mapToGlobal(at));
            });
    connect(Filter, &QLineEdit::returnPressed, this,
            [this, Filter] { Guarded([&] { FilterEditKeyPress(Filter, QChar(13)); }); });
    connect(FindEdit, &QLineEdit::returnPressed, this,
            [this, FindEdit] { Guarded([&] { FindEditKeyPress(FindEdit, QChar(13)); }); });
    connect(FindCombo, &QComboBox::activated, this,
            [this] { Guarded([this] { ChangeFindField(); }); });
    connect(MemoCombo, &QComboBox::activated, this,
            [this] { Guarded([this] { ChooseMemoField(); }); });
    connect(cbDisplayMemo, &QCheckBox::clicked, this,
            [this, cbDisplayMemo] { Guarded([&] { SetMemoDisplay(cbDisplayMemo); }); });
    connect(cbWordWarp, &QCheckBox::clicked, this, [this] { Guarded([this] { MemoWordWarp(); }); });
    for (QWidget *control : std::initializer_list<QWidget *>{
             cbEditable, cbDebug, Errors, ParamGrid, SQLScript, Filter, FindEdit, FindCombo,
             MemoCombo, cbDisplayMemo, cbWordWarp, DBMemo, DBGrid})
        AttachKeys(control);
    // The editor's viewport receives the mouse presses.
    SQLScript->viewport()->installEventFilter(this);

    pcSQL->setCurrentWidget(tsScript);
    deferPendingPolish();
}

QObject *TAppBuilder::PageComponent(const char *prefix, int N) const {
    namespace pn = pagenames;
    const QString name = pn::name(prefix, N);
    // The query belongs to the window itself, everything else to the tab
    // sheet, which sits at page index N.
    if (qstrcmp(prefix, pn::kQuery) == 0)
        return findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    const QString sheetName = pn::name(pn::kSheet, N);
    QWidget *sheet = N > 0 && N < PC->count() ? PC->widget(N) : nullptr;
    if (!sheet || sheet->objectName() != sheetName)
        sheet = findChild<QWidget *>(sheetName);
    if (!sheet || qstrcmp(prefix, pn::kSheet) == 0)
        return sheet;
    return sheet->findChild<QObject *>(name);
}

void TAppBuilder::SaveSQLPage(int N) {
    namespace pn = pagenames;
    auto value = [N](const char *suffix) { return names::page(N, suffix); };
    auto *grid = PageControl<StringGrid>(pn::kParamGrid, N);
    auto *script = PageControl<QsciScintilla>(pn::kScript, N);
    auto *filter = PageControl<QLineEdit>(pn::kFilter, N);
    auto *findEdit = PageControl<QLineEdit>(pn::kFindEdit, N);
    auto *wordWarp = PageControl<QCheckBox>(pn::kWordWarp, N);
    auto *editable = PageControl<QCheckBox>(pn::kEditable, N);
    if (!grid || !script || !filter || !findEdit || !wordWarp || !editable)
        return; // no such page

    Settings->WriteString(value(names::kParamNames), joinLines(grid->columnTexts(0)));
    Settings->WriteString(value(names::kParamValues), joinLines(grid->columnTexts(1)));
    Settings->WriteInteger(value(names::kParamCount), grid->rowCount() - 1);
    Settings->WriteString(value(names::kQuery), trimmedQuery(script->text()));
    Settings->WriteString(value(names::kFilter), filter->text());
    Settings->WriteString(value(names::kFindStr), findEdit->text());
    Settings->WriteBool(value(names::kWordWarp), wordWarp->isChecked());
    Settings->WriteBool(value(names::kEditable), editable->isChecked());
}

} // namespace velmoor::workbench
