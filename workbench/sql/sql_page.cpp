/*
 * Builds one numbered SQL page of the main window in two stages: the constructor makes only the
 * page's query and its empty outer sheet, and build() fills that sheet once with the inner tab
 * row, the script tab (editor, parameter grid, outcome box) and the hidden result tab. While
 * building, it reads stored values from the window's settings store, or from a store of its own
 * when the window's is gone, and it connects the handlers to the window's methods after all
 * controls exist. save() writes the page's state back under the page's keys, handing a never-built
 * page to saveUnbuiltPage instead. The destructor detaches the window's data source from the query
 * before deleting it.
 */
#include "sql_page.h"

#include "window/app_builder.h"
#include "table/data_views.h"
#include "table/grid_jumps.h"
#include "kit/deferred_polish.h"
#include "kit/highlight_scheme.h"
#include "kit/image_list.h"
#include "kit/settings_store.h"
#include "kit/string_grid.h"
#include "page_names.h"
#include "param_grid.h"
#include "window/settings_names.h"
#include "stored_page.h"
#include "window/widgets.h"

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
#include <memory>

namespace velmoor::workbench {

namespace {

namespace pn = pagenames;

// The largest size the font dialog takes.
constexpr int kMaxFontSize = 512;

// The query text as stored: without the blanks, line breaks and other
// control characters around it.
QString trimmedQuery(const QString &text) {
    // Trims every character at or below U+0020 from both ends, which covers blanks, tabs, CR, LF
    // and other control characters. For example, "\r\n  select 1;\n" is stored as "select 1;", and
    // an all-blank text leaves begin == end, giving "".
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QFont storedFont(const SettingsStore &settings, const char *nameValue, const char *sizeValue) {
    // Courier New is used when no family is stored. The Monospace hint makes font matching prefer
    // a fixed-width face if that family is not installed.
    QFont font(settings.ReadString(names::s(nameValue), QStringLiteral("Courier New")));
    font.setStyleHint(QFont::Monospace);
    // A size no one could have picked (a damaged or hand-edited value) is
    // brought back to the nearest one the font dialog offers.
    const int size = settings.ReadInteger(names::s(sizeValue), 8);
    // Worked values: a stored 0 or -3 gives 8, 2000 gives 512, and 10 stays 10.
    font.setPointSize(size > 0 ? std::min(size, kMaxFontSize) : 8);
    return font;
}

} // namespace

// Only the query and the outer sheet are made here; everything else waits for build(). The object
// name carries N, as in "SqlPage3".
SqlPage::SqlPage(TAppBuilder &window, int N) : QObject(&window), w_(window), N_(N) {
    setObjectName(QStringLiteral("SqlPage") + QString::number(N));
    q = new da::Query(&window);
    q->setObjectName(pn::name(pn::kQuery, N));
    q->setDatabaseName(window.DatabaseName());
    // The query's live flag comes from the same stored key the "Result editable" box later shows,
    // because that box does not exist before build(). With no settings store, the flag is off.
    q->setRequestLive(window.Settings &&
                      window.Settings->ReadBool(names::page(N, names::kEditable), false));

    tsSQL = new QWidget;
    tsSQL->setObjectName(pn::name(pn::kSheet, N));
    window.PC->addTab(tsSQL, QStringLiteral("SQL - ") + QString::number(N));
}

SqlPage::~SqlPage() {
    // If the window's data source still shows this query, it is given no data set before the query
    // is deleted, so it is never left holding a deleted one.
    if (q && w_.DS && w_.DS->dataSet() == q)
        w_.DS->setDataSet(nullptr);
    delete tsSQL; // a no-op once the window's page control took it along
    delete q;
}

void SqlPage::build() {
    // A second call leaves the already built page untouched.
    if (built_)
        return;
    built_ = true;
    auto *sheetLayout = new QVBoxLayout(tsSQL);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    pcSQL = new QTabWidget(tsSQL);
    pcSQL->setObjectName(pn::name(pn::kPages, N_));
    pcSQL->setDocumentMode(true);
    // With no focus policy, the inner tab bar never takes keyboard focus from the page's controls.
    pcSQL->setFocusPolicy(Qt::NoFocus);
    sheetLayout->addWidget(pcSQL);

    // Once the window has closed its store, a page first reached after that
    // (by an export still finishing, say) reads the file itself.
    std::unique_ptr<SettingsStore> own;
    SettingsStore *settings = w_.Settings.get();
    if (!settings) {
        // The fallback store lives in own and is destroyed when build() returns. The builders
        // below only read from it, taking it as a const reference.
        own = std::make_unique<SettingsStore>(names::s(names::kGroup));
        settings = own.get();
    }
    // Order matters: the tab row puts its buttons on pcSQL, the script tab must be added first so
    // it is tab 0 and exists for setCurrentWidget, and connectHandlers needs every control the
    // three builders set.
    buildTabRow(*settings);
    buildScriptTab(*settings);
    buildResultTab(*settings);
    connectHandlers();
    pcSQL->setCurrentWidget(tsScript);
    // Hundreds of pages must not leave thousands of polish requests behind.
    deferPendingPolish();
}

// The page's buttons and boxes sit on the row of its inner tabs.
void SqlPage::buildTabRow(const SettingsStore &settings) {
    using namespace widgets;
    // Sets prefix plus page number as the object name; pn::kOpenScript on page 2 gives
    // "btnOpenScript2".
    auto named = [this](QObject *object, const char *prefix) {
        object->setObjectName(pn::name(prefix, N_));
    };
    // Each row names the SqlPage member to fill through a pointer to member, along with its left
    // position, glyph key, name prefix and tooltip. The loop stores each new button through
    // this->*b.button.
    const struct {
        QToolButton *SqlPage::*button;
        int left;
        const char *glyph;
        const char *prefix;
        const char *hint;
    } buttons[] = {
        {&SqlPage::btnOpenScript, 180, "OPENFILE", pn::kOpenScript, "Load SQL script (Alt+O)"},
        {&SqlPage::btnSaveScript, 208, "SAVEFILE", pn::kSaveScript, "Save SQL script (Alt+S)"},
        {&SqlPage::btnHelpSQL, 236, "SQLHELP", pn::kHelpSql, "Stantart statements"},
        {&SqlPage::btnExecScript, 270, "EXEC", pn::kExecScript, "Execute SQL script (F9 or Alt+E)"},
    };
    for (const auto &b : buttons) {
        // Every button is 25 by 22 pixels at y 4 and shows only its glyph, with no text.
        QToolButton *button = speedButton(pcSQL, b.left, 4, 25, 22, QString(),
                                          w_.MyImages->glyph(QLatin1String(b.glyph)));
        named(button, b.prefix);
        button->setToolTip(QLatin1String(b.hint));
        this->*b.button = button;
    }
    // This reads the same key the constructor used for the query's live flag, so box and query
    // agree once the page is built.
    const bool editable = settings.ReadBool(names::page(N_, names::kEditable), false);
    cbEditable = check(pcSQL, 315, 8, QStringLiteral("Result editable"), editable);
    named(cbEditable, pn::kEditable);
    cbEditable->setToolTip(QStringLiteral("Make results of query editable\n\r"
                                          "Works only for simple query from one table!"));
    cbDebug = check(pcSQL, 430, 8, QStringLiteral("Show SQL query"), false);
    named(cbDebug, pn::kDebug);
    // 100 pixels wide, or what the caption needs in this font.
    cbDebug->resize(std::max(100, cbDebug->width()), cbDebug->height());
    cbDebug->setToolTip(QStringLiteral("Alow to view text of SQL query before execution."));
}

// Script tab: the editor, the parameter grid right of it, the (collapsed)
// outcome box below both. Each control is made inside its final parent, so
// that fonts and palettes are resolved once and no finished subtree is
// moved (and resolved) again.
void SqlPage::buildScriptTab(const SettingsStore &settings) {
    // Builds this page's settings key for a suffix through names::page.
    auto value = [this](const char *suffix) { return names::page(N_, suffix); };
    auto named = [this](QObject *object, const char *prefix) {
        object->setObjectName(pn::name(prefix, N_));
    };
    tsScript = new QWidget;
    named(tsScript, pn::kScriptSheet);
    pcSQL->addTab(tsScript, w_.MyImages->icon(ImageList::ScriptTab), QStringLiteral("SQL Script"));
    auto *scriptLayout = new QVBoxLayout(tsScript);
    scriptLayout->setContentsMargins(0, 0, 0, 0);

    // ESplitter stacks PSplitter over Errors, and PSplitter holds the editor left of the grid. The
    // order in which children are created is the splitter index that the stretch factors and sizes
    // below refer to.
    auto *ESplitter = new QSplitter(Qt::Vertical, tsScript);
    named(ESplitter, pn::kErrorSplitter);
    scriptLayout->addWidget(ESplitter);
    auto *PSplitter = new QSplitter(Qt::Horizontal, ESplitter);
    named(PSplitter, pn::kParamSplitter);

    SQLScript = new QsciScintilla(PSplitter);
    named(SQLScript, pn::kScript);
    const QFont scriptFont = storedFont(settings, names::kSqlFontName, names::kSqlFontSize);
    SQLScript->setFont(scriptFont);
    w_.SMP->attach(SQLScript);
    w_.SMP->setFont(scriptFont);
    // A page with no stored query starts with the text "!". No handler is connected yet, so this
    // does not rebuild the grid.
    SQLScript->setText(settings.ReadString(value(names::kQuery), QStringLiteral("!")));
    SQLScript->setContextMenuPolicy(Qt::CustomContextMenu);
    SQLScript->setProperty("Tag", N_);

    ParamGrid = new StringGrid(PSplitter);
    named(ParamGrid, pn::kParamGrid);

    Errors = new QTextEdit(ESplitter);
    named(Errors, pn::kErrors);
    Errors->setFont(storedFont(settings, names::kErrorsFontName, names::kErrorsFontSize));
    Errors->setTextColor(QColor(255, 0, 0));
    Errors->setAcceptRichText(false); // what is pasted into it stays plain text too
    Errors->setLineWrapMode(QTextEdit::NoWrap);
    // A minimum height of 0 lets ESplitter collapse the outcome box to nothing.
    Errors->setMinimumHeight(0);

    // Stretch factors 1 and 0 give extra width to the editor and extra height to the upper part,
    // so on resize the grid and the outcome box keep their sizes.
    PSplitter->setStretchFactor(0, 1);
    PSplitter->setStretchFactor(1, 0);
    ESplitter->setStretchFactor(0, 1);
    ESplitter->setStretchFactor(1, 0);
    // A 1000 to 0 share starts the outcome box collapsed; the splitter scales the numbers to its
    // real height.
    ESplitter->setSizes({1000, 0});

    setUpParamGrid(ParamGrid);
    // The grid is restored from stored rows rather than rebuilt from the text, so values typed
    // before the last save come back.
    const int paramCount = storedParamRows(settings, N_);
    if (paramCount < 1) {
        ParamGrid->setRows(1);
        collapseParamGrid(ParamGrid);
    } else {
        // One extra row holds the heading: 3 stored parameters give 4 rows, with row 0 fixed.
        const int rows = paramCount + 1;
        ParamGrid->setRows(rows);
        ParamGrid->setFixedRows(1);
        openParamGrid(ParamGrid);
        // Row 0 of each restored column is overwritten by writeParamHeading afterwards.
        ParamGrid->setColumnTexts(
            0, storedParamColumn(settings.ReadString(value(names::kParamNames), {}), rows));
        ParamGrid->setColumnTexts(
            1, storedParamColumn(settings.ReadString(value(names::kParamValues), {}), rows));
    }
    // This runs in both branches, so row 0 shows the headings whatever was stored.
    writeParamHeading(ParamGrid);
}

// Result tab, hidden until a statement returns rows: the filter and find
// panel, the grid and the (collapsed) memo.
void SqlPage::buildResultTab(const SettingsStore &settings) {
    using namespace widgets;
    auto value = [this](const char *suffix) { return names::page(N_, suffix); };
    auto named = [this](QObject *object, const char *prefix) {
        object->setObjectName(pn::name(prefix, N_));
    };
    // Read once, it sets both the checkbox and the memo's initial wrapping.
    const bool wordWarp = settings.ReadBool(value(names::kWordWarp), true);
    tsResult = new QWidget;
    named(tsResult, pn::kResultSheet);
    const int resultIndex =
        pcSQL->addTab(tsResult, w_.MyImages->icon(ImageList::ResultTab), QStringLiteral("Result"));
    // ExecuteSQL shows this tab after a successful open and hides it again on an error or a
    // statement with no cursor.
    pcSQL->setTabVisible(resultIndex, false);
    auto *resultLayout = new QVBoxLayout(tsResult);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(0);
    // A fixed 50-pixel panel holds two rows of controls, at y 0 and y 24: the filter edit and its
    // button on the first, the find combo, edit and button on the second.
    auto *panel = new QWidget(tsResult);
    panel->setFixedHeight(50);
    resultLayout->addWidget(panel);

    Filter = edit(panel, 0, 0, 325, settings.ReadString(value(names::kFilter), {}));
    named(Filter, pn::kFilter);
    FindEdit = edit(panel, 165, 24, 160, settings.ReadString(value(names::kFindStr), {}));
    named(FindEdit, pn::kFindEdit);
    FindCombo = list(panel, 0, 24, 160);
    named(FindCombo, pn::kFindCombo);
    btnFilter = speedButton(panel, 330, 0, 110, 22, QStringLiteral("SET FILTER"),
                            w_.MyImages->glyph(QStringLiteral("FILTER")));
    named(btnFilter, pn::kFilterBtn);
    btnFind = speedButton(panel, 330, 24, 110, 22, QStringLiteral("FIND VALUE"),
                          w_.MyImages->glyph(QStringLiteral("FIND")));
    named(btnFind, pn::kFindBtn);
    label(panel, 445, 4, QStringLiteral("Memo:"));
    MemoCombo = list(panel, 480, 0, 150);
    named(MemoCombo, pn::kMemoCombo);
    // FillResultControls shows the memo controls only when the result has a blob or memo field.
    MemoCombo->hide();
    cbDisplayMemo = check(panel, 445, 26, QStringLiteral("Display"), false);
    named(cbDisplayMemo, pn::kDisplayMemo);
    cbDisplayMemo->hide();
    cbWordWarp = check(panel, 530, 26, QStringLiteral("Word warp"), wordWarp);
    named(cbWordWarp, pn::kWordWarp);
    cbWordWarp->hide();

    auto *Splitter = new QSplitter(Qt::Horizontal, tsResult);
    named(Splitter, pn::kResultSplitter);
    // Bound to the data source when the page is first shown.
    DBGrid = makeDataGrid(nullptr, Splitter);
    watchGridJumps(DBGrid, &w_);
    named(DBGrid, pn::kDBGrid);
    DBMemo = makeDataMemo(w_.DS, wordWarp, Splitter);
    named(DBMemo, pn::kDBMemo);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // A 10000 to 1 share gives the grid nearly all the width and the memo a sliver until it is
    // dragged open.
    Splitter->setSizes({10000, 1});
    resultLayout->addWidget(Splitter, 1);
}

// Handlers last, so that setting the initial values ran none of them.
void SqlPage::connectHandlers() {
    // Every handler runs inside w->Guarded. Each connection takes the window as its context
    // object, so it is dropped when the window is destroyed.
    TAppBuilder *w = &w_;
    auto click = [w](QToolButton *b, void (TAppBuilder::*handler)()) {
        QObject::connect(b, &QToolButton::clicked, w,
                         [w, handler] { w->Guarded([&] { (w->*handler)(); }); });
    };
    click(btnOpenScript, &TAppBuilder::OpenBtnClick);
    click(btnSaveScript, &TAppBuilder::SaveBtnClick);
    click(btnHelpSQL, &TAppBuilder::SQLStatements);
    click(btnExecScript, &TAppBuilder::ExecuteSQL);
    click(btnFilter, &TAppBuilder::SetFilter);
    click(btnFind, &TAppBuilder::FindIT);
    // Local copies of the control pointers are captured, so no lambda captures this.
    QsciScintilla *editor = SQLScript;
    // Connected after the initial setText, so the restored grid stays until the first change of
    // the text. That change rebuilds the grid from the markers, keeping typed values by name.
    connect(editor, &QsciScintilla::textChanged, w,
            [w] { w->Guarded([w] { w->ScriptChange(); }); });
    connect(editor, &QWidget::customContextMenuRequested, w,
            [w, editor](const QPoint &at) { w->ScriptPopupMenu->popup(editor->mapToGlobal(at)); });
    QLineEdit *filter = Filter, *findEdit = FindEdit;
    // Return in either edit is passed on as character 13, carriage return, to the window's
    // key-press handler.
    connect(filter, &QLineEdit::returnPressed, w,
            [w, filter] { w->Guarded([&] { w->FilterEditKeyPress(filter, QChar(13)); }); });
    connect(findEdit, &QLineEdit::returnPressed, w,
            [w, findEdit] { w->Guarded([&] { w->FindEditKeyPress(findEdit, QChar(13)); }); });
    // activated fires only on a user's choice, so FillResultControls filling these combos runs
    // neither handler.
    connect(FindCombo, &QComboBox::activated, w,
            [w] { w->Guarded([w] { w->ChangeFindField(); }); });
    connect(MemoCombo, &QComboBox::activated, w,
            [w] { w->Guarded([w] { w->ChooseMemoField(); }); });
    QCheckBox *display = cbDisplayMemo;
    connect(display, &QCheckBox::clicked, w,
            [w, display] { w->Guarded([&] { w->SetMemoDisplay(display); }); });
    connect(cbWordWarp, &QCheckBox::clicked, w, [w] { w->Guarded([w] { w->MemoWordWarp(); }); });
    for (QWidget *control : std::initializer_list<QWidget *>{
             cbEditable, cbDebug, Errors, ParamGrid, SQLScript, Filter, FindEdit, FindCombo,
             MemoCombo, cbDisplayMemo, cbWordWarp, DBMemo, DBGrid})
        w->AttachKeys(control);
    // The editor's viewport receives the mouse presses.
    SQLScript->viewport()->installEventFilter(w);
}

void SqlPage::save() {
    if (!w_.Settings)
        return; // saved already
    if (!built_) {
        // Nothing changed: the settings keep what they hold, completed.
        saveUnbuiltPage(*w_.Settings, N_);
        return;
    }
    auto value = [this](const char *suffix) { return names::page(N_, suffix); };
    SettingsStore &settings = *w_.Settings;
    ParamGrid->commitEdit(); // a value still being typed is kept
    // Both columns include row 0, the heading. The count written is rowCount minus 1, so a
    // collapsed grid with only its heading stores 0, which buildScriptTab reads back as no
    // parameters.
    settings.WriteString(value(names::kParamNames), joinLines(ParamGrid->columnTexts(0)));
    settings.WriteString(value(names::kParamValues), joinLines(ParamGrid->columnTexts(1)));
    settings.WriteInteger(value(names::kParamCount), ParamGrid->rowCount() - 1);
    // Leading and trailing blanks, line breaks and control characters are dropped before storing.
    settings.WriteString(value(names::kQuery), trimmedQuery(SQLScript->text()));
    settings.WriteString(value(names::kFilter), Filter->text());
    settings.WriteString(value(names::kFindStr), FindEdit->text());
    settings.WriteBool(value(names::kWordWarp), cbWordWarp->isChecked());
    settings.WriteBool(value(names::kEditable), cbEditable->isChecked());
}

} // namespace velmoor::workbench
