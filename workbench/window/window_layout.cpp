// The window's fixed frame: tool bar, menus, page control, status bar, the
// data components and the dialogs' settings.

#include "app_builder.h"

#include "kit/highlight_scheme.h"
#include "kit/image_list.h"
#include "kit/page_tabs.h"
#include "kit/status_panels.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/table.h>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmoor::workbench {

namespace {

// Captions and patterns alternate, separated by '|', so this holds five caption and pattern pairs;
// kSaveFilter below holds four.
const QString kOpenFilter =
    QStringLiteral("All files (*.*)|*.*|SQL files (*.sql)|*.sql|VIEW files (*.view)|*.view|"
                   "DBase files (*.dbf)|*.dbf|Paradox files (*.db)|*.db");
const QString kSaveFilter =
    QStringLiteral("All files (*.*)|*.*|SQL files (*.sql)|*.sql|VIEW files (*.view)|*.view|"
                   "Data files (*.dat)|*.dat");

// The window font and the smaller one of the tool bar and page control:
// "MS Sans Serif" at 13 and 11 pixels, or the nearest sans-serif face.
QFont formFont(int pixels) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A pixel size, not a point size, keeps the fonts the same height whatever the screen's DPI.
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// The order matters: MyImages must exist before BuildMenus and BuildToolBar, whose helpers take
// icons from it, and DS must exist before the connections at the end.
void TAppBuilder::BuildWindow() {
    // A top-level window with minimize, maximize and close buttons and no other title bar hints.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // It starts at 635 by 487 but may shrink to 635 by 470: its width can only grow, and its
    // height can lose 17 pixels.
    resize(635, 487);
    setMinimumSize(635, 470);
    setFont(formFont(13));

    MyImages = new ImageList(this);
    MyImages->setObjectName(QStringLiteral("MyImages"));
    setWindowIcon(MyImages->windowIcon());

    SMP = new HighlightScheme(this);
    SMP->setObjectName(QStringLiteral("SMP"));

    // DS shows the rows of Table, so views bound to DS follow whatever Table opens.
    DS = new da::DataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    Table = new da::Table(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setDatabaseName(QStringLiteral("mybase"));
    DS->setDataSet(Table);

    // Both dialogs start on filter index 2, and the save dialog adds the "dat" extension to a bare
    // file name.
    OpenDialog.filter = kOpenFilter;
    OpenDialog.filterIndex = 2;
    SaveDialog.filter = kSaveFilter;
    SaveDialog.filterIndex = 2;
    SaveDialog.defaultExt = QStringLiteral("dat");
    SaveDialog.fileName = QStringLiteral("untiteled");
    // QFont's second argument is a point size, so the font dialog starts at 8 points, unlike the
    // pixel sizes of formFont.
    FontDialog = QFont(QStringLiteral("MS Sans Serif"), 8);

    auto *layout = new QVBoxLayout(this);
    // With no margins and no spacing, the menu, tool bar, pages and status bar sit flush against
    // each other and the window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BuildMenus();
    // setMenuBar puts MainMenu above every widget the layout holds, so it needs no place in the
    // order of addWidget calls.
    layout->setMenuBar(MainMenu);
    BuildToolBar();
    layout->addWidget(ToolBar);

    PC = new PageTabs(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setFont(formFont(11));
    PC->setFocusPolicy(Qt::NoFocus);
    // Neither the page control nor its tab bar takes focus, so clicking a tab leaves keyboard
    // focus where it was.
    PC->tabBar()->setFocusPolicy(Qt::NoFocus);
    // A stretch of 1 gives the pages all the height left over by the fixed 34-pixel tool bar and
    // 19-pixel status bar.
    layout->addWidget(PC, 1);

    BuildStatusBar();
    layout->addWidget(SB);

    // The record count in the status bar follows whatever DS shows.
    const auto count = [this] { Guarded([this] { DSDataChange(); }); };
    // dataChange covers changes in the rows, and dataSetChanged covers DS switching to another
    // data set; both recount the same way.
    connect(DS, &da::DataSource::dataChange, this, count);
    connect(DS, &da::DataSource::dataSetChanged, this, count);
}

void TAppBuilder::BuildMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // A non-native bar stays inside the window, where the layout's menu bar slot can hold it, even
    // on platforms with a global menu bar.
    MainMenu->setNativeMenuBar(false);

    // The menu and its menu action get the same object name, so a lookup by that name finds either
    // one.
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = MainMenu->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // An image of -1 leaves the action without an icon, and a null handler leaves it unconnected
    // so that the caller can connect it itself.
    auto item = [this](QMenu *parent, const char *name, const QString &caption, int image,
                       auto handler) {
        QAction *a = parent->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (image >= 0)
            a->setIcon(MyImages->icon(image));
        if (handler)
            connect(a, &QAction::triggered, this,
                    [this, handler] { Guarded([&] { (this->*handler)(); }); });
        return a;
    };
    using Handler = void (TAppBuilder::*)();
    // A typed null keeps (this->*handler)() inside item well-formed; a bare nullptr would be
    // deduced as std::nullptr_t, and that call would not compile.
    const Handler none = nullptr;

    mnDatabase = menu("mnDatabase", QStringLiteral("Database"));
    // The shortcut hints are plain caption text padded with spaces; no key sequence is set on
    // these actions here.
    mnConnect = item(mnDatabase, "mnConnect", QStringLiteral("Connect              (Alt+C)"),
                     ImageList::Connect, &TAppBuilder::ConnectBtnClick);
    mnParams = mnDatabase->addMenu(QStringLiteral("Parameters"));
    mnParams->setObjectName(QStringLiteral("mnParams"));

    mnTable = menu("mnTable", QStringLiteral("Table"));
    Openlocaltable = item(mnTable, "Openlocaltable", QStringLiteral("Open local table  (Alt+L)"),
                          ImageList::OpenLocalTable, &TAppBuilder::OpenLocTable);
    mnEmtyCurrentTable = item(mnTable, "mnEmtyCurrentTable", QStringLiteral("Emty current table"),
                              ImageList::EmptyTable, &TAppBuilder::EmptyTableBtnClick);

    mnSQL = menu("mnSQL", QStringLiteral("SQL"));
    mnOpenSQL = item(mnSQL, "mnOpenSQL", QStringLiteral("Open SQL    (Alt+O)"),
                     ImageList::OpenScript, &TAppBuilder::OpenBtnClick);
    mnSaveSQL = item(mnSQL, "mnSaveSQL", QStringLiteral("Save SQL    (Alt+S)"),
                     ImageList::SaveScript, &TAppBuilder::SaveBtnClick);
    SQLScripts = item(mnSQL, "SQLScripts", QStringLiteral("SQL Scripts"), ImageList::Generator,
                      &TAppBuilder::SQLStatements);
    mnExecute = item(mnSQL, "mnExecute", QStringLiteral("Execute   (Alt+E, F9)"),
                     ImageList::Execute, &TAppBuilder::ExecuteSQL);

    Data = menu("Data", QStringLiteral("Data"));
    mnSaveData2File = item(Data, "mnSaveData2File", QStringLiteral("Save data to file     (Alt+D)"),
                           ImageList::SaveData, &TAppBuilder::SaveDataBtnClick);
    mnRefresh = item(Data, "mnRefresh", QStringLiteral("Refresh             (F5, Alt+R)"),
                     ImageList::Refresh, &TAppBuilder::RefreshData);

    mnOptions = menu("mnOptions", QStringLiteral("Options"));
    mnSQLFont = item(mnOptions, "mnSQLFont", QStringLiteral("Script font"), ImageList::Font, none);
    mnEFont = item(mnOptions, "mnEFont", QStringLiteral("Errors font"), ImageList::Font, none);
    mnSQLCnt = item(mnOptions, "mnSQLCnt", QStringLiteral("SQL Script count"),
                    ImageList::ScriptCount, none);
    mnHighlight = item(mnOptions, "mnHighlight", QStringLiteral("SQL Script editor options"),
                       ImageList::EditorOptions, none);
    // The four options share one handler, which gets the triggered action so it can tell them
    // apart.
    for (QAction *option : {mnSQLFont, mnEFont, mnSQLCnt, mnHighlight})
        connect(option, &QAction::triggered, this,
                [this, option] { Guarded([&] { mnOptClick(option); }); });

    // About is an action placed directly on the bar, with no menu of its own.
    mnAbout = MainMenu->addAction(QStringLiteral("About"));
    mnAbout->setObjectName(QStringLiteral("mnAbout"));
    connect(mnAbout, &QAction::triggered, this, [this] { Guarded([this] { AboutBtnClick(); }); });

    // The popup is only built here; it is not attached to any widget in this file.
    ScriptPopupMenu = new QMenu(this);
    ScriptPopupMenu->setObjectName(QStringLiteral("ScriptPopupMenu"));
    mnCut = item(ScriptPopupMenu, "mnCut", QStringLiteral("Cut"), ImageList::Cut, none);
    mnCopy = item(ScriptPopupMenu, "mnCopy", QStringLiteral("Copy"), ImageList::Copy, none);
    mnPaste = item(ScriptPopupMenu, "mnPaste", QStringLiteral("Paste"), ImageList::Paste, none);
    ScriptPopupMenu->addSeparator()->setObjectName(QStringLiteral("N6"));
    mnSelectall = item(ScriptPopupMenu, "mnSelectall", QStringLiteral("Select all"), -1, none);
    // The four edit actions share PopUpClick, which receives the action that was clicked.
    for (QAction *edit : {mnCut, mnCopy, mnPaste, mnSelectall})
        connect(edit, &QAction::triggered, this,
                [this, edit] { Guarded([&] { PopUpClick(edit); }); });
    // aboutToShow fires before each showing, so ScriptPopupMenuPopup can set the items' state just
    // in time.
    connect(ScriptPopupMenu, &QMenu::aboutToShow, this,
            [this] { Guarded([this] { ScriptPopupMenuPopup(); }); });
}

void TAppBuilder::BuildToolBar() {
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // The fixed height of 34 leaves room around the 26-pixel label, combo box and buttons.
    ToolBar->setFixedHeight(34);
    ToolBar->setIconSize(ImageList::kImageSize);
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar->setContentsMargins(1, 0, 0, 0);

    dbLabel = new QLabel(QStringLiteral("Database"), ToolBar);
    dbLabel->setObjectName(QStringLiteral("dbLabel"));
    dbLabel->setFixedSize(66, 26);
    dbLabel->setAlignment(Qt::AlignCenter);
    dbLabel->setFont(formFont(11));
    ToolBar->addWidget(dbLabel);

    DBBox = new QComboBox(ToolBar);
    DBBox->setObjectName(QStringLiteral("DBBox"));
    DBBox->setFixedWidth(127);
    // With click focus only, Tab never stops on the database list.
    DBBox->setFocusPolicy(Qt::ClickFocus);
    DBBox->setMaxVisibleItems(100);
    DBBox->setFont(formFont(11));
    DBBox->setStyleSheet(QStringLiteral("color: black"));
    ToolBar->addWidget(DBBox);
    AttachKeys(DBBox);

    // With an icon-only style, a button's caption is never drawn; the user sees it only as the
    // tooltip.
    auto button = [this](const char *name, const QString &caption, int image,
                         void (TAppBuilder::*handler)()) {
        auto *b = new QToolButton(ToolBar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(caption);
        b->setIcon(MyImages->icon(image));
        b->setFixedSize(30, 26);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
        ToolBar->addWidget(b);
        return b;
    };
    ConnectBtn = button("ConnectBtn", QStringLiteral("Connect              (Alt+C)"),
                        ImageList::Connect, &TAppBuilder::ConnectBtnClick);
    RefreshBtn = button("RefreshBtn", QStringLiteral("Refresh             (F5, Alt+R)"),
                        ImageList::Refresh, &TAppBuilder::RefreshData);
    SaveDataBtn = button("SaveDataBtn", QStringLiteral("Save data to file     (Alt+D)"),
                         ImageList::SaveData, &TAppBuilder::SaveDataBtnClick);
    StopBtn =
        button("StopBtn", QStringLiteral("StopBtn"), ImageList::Stop, &TAppBuilder::StopBtnClick);
    // The caption "StopBtn" appears nowhere, so only this tooltip tells the user what the button
    // does, and the button starts disabled.
    StopBtn->setToolTip(QStringLiteral("Stop saving data to file"));
    StopBtn->setEnabled(false);
}

void TAppBuilder::BuildStatusBar() {
    SB = new StatusPanels(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFixedHeight(19);
    // Panels are added left to right with fixed widths; the first two start with the texts "0:0"
    // and "Record count", and the rest start blank.
    SB->addPanel(50, Qt::AlignHCenter, QStringLiteral("0:0"));
    SB->addPanel(112, Qt::AlignLeft, QStringLiteral("Record count"));
    SB->addPanel(100, Qt::AlignLeft);
    SB->addPanel(80, Qt::AlignRight);
    SB->addPanel(80, Qt::AlignLeft);
    // The export's progress: the hidden bar PB is painted into the last
    // panel whenever that panel is drawn.
    SB->addDrawnPanel(223, [this](QPainter &painter, int panel, const QRect &rect) {
        SBDrawPanel(painter, panel, rect);
    });
    // PB is a child of SB so it can be painted into the panel's rect; it stays hidden, so only
    // that painting ever shows it.
    PB = new QProgressBar(SB);
    PB->setObjectName(QStringLiteral("PB"));
    PB->hide();
    // With a range of 0 to 100, the value reads as a percentage, and the bar starts empty with no
    // text.
    PB->setRange(0, 100);
    PB->setValue(0);
    PB->setTextVisible(false);
}

} // namespace velmoor::workbench
