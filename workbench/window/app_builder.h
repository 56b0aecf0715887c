// The workbench's main window: tool bar, menus, the page control with the
// "Table" page and the numbered SQL pages, and the status bar. Every command
// of the window is a method of this class; the shared commands reach the
// shown page only through the current-page references, which PCChange sets.
#pragma once

#include "kit/dialogs.h"
#include "kit/settings_store.h"

#include <velmoor/dataaccess/data_source.h>
#include <velmoor/dataaccess/database.h>
#include <velmoor/dataaccess/db_memo.h>
#include <velmoor/dataaccess/long_call.h>
#include <velmoor/dataaccess/query.h>
#include <velmoor/dataaccess/table.h>

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPainter;
class QRect;
class QProgressBar;
class QsciScintilla;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;
class QWidget;

namespace velmoor::workbench {

class HighlightScheme;
class ImageList;
class SqlPage;
class StatusPanels;
class StringGrid;

// The text an error shows: the database's own message, or the exception's.
QString errorText(std::exception_ptr error);

// "Quenmar Vendril " and the version: the window title and the about box.
inline constexpr const char *kProductName = "Quenmar Vendril ";
inline constexpr const char *kVersion = "3.33";
QString productTitle();

class TAppBuilder : public QDialog {
    Q_OBJECT
public:
    // Builds the window from the settings store (FormCreate); shows nothing.
    explicit TAppBuilder(QWidget *parent = nullptr);
    ~TAppBuilder() override;

    // --- Start and stop -------------------------------------------------
    void FormShow();
    // Writes the window's state to the settings store; runs once, at the
    // first close (also when the window closes without having been shown).
    void FormClose();

    // --- SQL pages ------------------------------------------------------
    void CreateSQLPage(int N);
    void SaveSQLPage(int N);
    // Page N (1 .. ScriptCount), or nullptr.
    SqlPage *Page(int N) const;
    // Removes the highest page, its tab and its query.
    void RemoveLastSQLPage();

    // --- Page switching and connection -----------------------------------
    void PCChange();
    void ConnectBtnClick();

    // --- Commands served by the table browser ----------------------------
    void TableBoxChange();
    void OpenTable();
    void RefreshData();
    void OpenLocTable();
    void EmptyTableBtnClick();
    void DSDataChange();
    void FilterEditKeyPress(QObject *sender, QChar key);
    void FindEditKeyPress(QObject *sender, QChar key);
    void SetFilter();
    void ChangeFindField();
    void FindIT();
    void ChooseMemoField();
    void SetMemoDisplay(QObject *sender);
    void MemoWordWarp();
    void SaveDataBtnClick();
    void StopBtnClick();
    // Panel 5 of SB is drawn here: the image of the hidden progress bar PB,
    // or the busy bar of a long call.
    void SBDrawPanel(QPainter &painter, int panel, const QRect &rect);
    // An export is writing the shown data set to a file. The commands that
    // would change, move or close that data set (page switch, table choice,
    // execute, connect, refresh, empty, filter, find) are disabled meanwhile
    // and do nothing when reached by a key.
    bool ExportRunning() const { return exportRunning_; }
    // Runs database work the user may have to wait for (opening, refreshing,
    // filtering, locating, emptying, counting for an export): the window
    // keeps painting and takes no other command meanwhile; once it has run
    // for a moment, Stop is enabled and a busy bar moves in the status bar,
    // and Stop (or Escape, or closing the window) cancels the statement,
    // which then fails with the database's message. Nested calls add nothing.
    void RunLong(const std::function<void()> &work);
    // Whether the busy bar shows (a long call has run for a moment).
    bool BusyShown() const { return longCall_ && busyShown_; }

    // --- Script commands -------------------------------------------------
    void ExecuteSQL();
    void ScriptChange();
    void ScriptKeyUp(QObject *sender);
    void ScriptMouseUp(QObject *sender);
    void ScriptPopupMenuPopup();
    void PopUpClick(QObject *sender);
    void OpenBtnClick();
    void SaveBtnClick();
    // The result controls of the shown page after its data set opened: the
    // find and memo lists refilled (their handlers not run), the memo
    // controls shown only when there is a memo or blob field.
    void FillResultControls();
    void mnOptClick(QObject *sender);
    // The SQL pages become count (1 to 255): new pages from their stored
    // state, removed ones saved first, highest first.
    void SetScriptCount(int count);
    void SQLStatements();
    // The window-wide keyboard commands; Key is a Qt key code.
    void EvntKeyDown(QObject *sender, int Key, Qt::KeyboardModifiers Shift);

    void AboutBtnClick();

    // Runs a command; an error it does not handle itself is shown in a
    // message box and the window goes on.
    template <class F> void Guarded(F &&command) {
        try {
            command();
        } catch (...) {
            ShowError(std::current_exception());
        }
    }

    // --- Components -------------------------------------------------------
    // Public like a form's published components, so that the commands of
    // other dialogs and the tests reach them by their names.
    QToolBar *ToolBar = nullptr;
    QLabel *dbLabel = nullptr;
    QComboBox *DBBox = nullptr;
    QToolButton *ConnectBtn = nullptr;
    QToolButton *RefreshBtn = nullptr;
    QToolButton *SaveDataBtn = nullptr;
    QToolButton *StopBtn = nullptr;
    QTabWidget *PC = nullptr;
    StatusPanels *SB = nullptr;
    QProgressBar *PB = nullptr;
    da::DataSource *DS = nullptr;
    da::Table *Table = nullptr;
    // The current database; empty until the first connect opens one.
    QPointer<da::Database> DB;
    FileDialogSetup OpenDialog;
    FileDialogSetup SaveDialog;
    QFont FontDialog; // the font the font dialog starts with
    ImageList *MyImages = nullptr;
    QMenuBar *MainMenu = nullptr;
    QMenu *ScriptPopupMenu = nullptr;
    HighlightScheme *SMP = nullptr;

    QMenu *mnDatabase = nullptr;
    QAction *mnConnect = nullptr;
    QMenu *mnParams = nullptr;
    QMenu *mnTable = nullptr;
    QAction *Openlocaltable = nullptr;
    QAction *mnEmtyCurrentTable = nullptr;
    QMenu *mnSQL = nullptr;
    QAction *mnOpenSQL = nullptr;
    QAction *mnSaveSQL = nullptr;
    QAction *SQLScripts = nullptr;
    QAction *mnExecute = nullptr;
    QMenu *Data = nullptr;
    QAction *mnSaveData2File = nullptr;
    QAction *mnRefresh = nullptr;
    QMenu *mnOptions = nullptr;
    QAction *mnSQLFont = nullptr;
    QAction *mnEFont = nullptr;
    QAction *mnSQLCnt = nullptr;
    QAction *mnHighlight = nullptr;
    QAction *mnAbout = nullptr;
    QAction *mnCut = nullptr;
    QAction *mnCopy = nullptr;
    QAction *mnPaste = nullptr;
    QAction *mnSelectall = nullptr;

    // --- State ------------------------------------------------------------
    std::unique_ptr<SettingsStore> Settings;
    QString LastDir;
    bool StopFlag = false;
    std::uint8_t ScriptCount = 1;

    // The Table page's controls.
    QWidget *TableSheet = nullptr;
    QWidget *TablePanel = nullptr;
    QComboBox *TableBox = nullptr;
    QLineEdit *TableFilterEdit = nullptr;
    QLineEdit *TableFindEdit = nullptr;
    QComboBox *TableFindCombo = nullptr;
    QComboBox *TableMemoCombo = nullptr;
    QCheckBox *TableDisplayMemo = nullptr;
    QCheckBox *TableWordWarp = nullptr;
    da::DbMemo *TableDBMemo = nullptr;
    QTableView *TableDBGrid = nullptr;
    QToolButton *TableFilterBtn = nullptr;
    QToolButton *TableFindBtn = nullptr;

    // The current-page references; only PCChange sets them.
    QPointer<da::Query> CurQuery;
    QPointer<QsciScintilla> CurScript;
    QPointer<QTextEdit> CurErrors;
    QPointer<StringGrid> CurParamGrid;
    QPointer<QCheckBox> CurEditable;
    QPointer<QCheckBox> CurDebug;
    QPointer<QWidget> CurScriptSheet;
    QPointer<QWidget> CurResultSheet;
    QPointer<QTabWidget> CurPages;
    QPointer<QToolButton> CurExecBtn;
    QPointer<QToolButton> CurHelpBtn;
    QPointer<QLineEdit> CurFilterEdit;
    QPointer<QLineEdit> CurFindEdit;
    QPointer<QComboBox> CurFindCombo;
    QPointer<QToolButton> CurFilterBtn;
    QPointer<QComboBox> CurMemoCombo;
    QPointer<QCheckBox> CurDisplayMemo;
    QPointer<QCheckBox> CurWordWarp;
    QPointer<da::DbMemo> CurDBMemo;

    // The component of SQL page N named prefix + N, or nullptr; reaching a
    // control of a page builds the page's controls.
    QObject *PageComponent(const char *prefix, int N) const;
    template <class T> T *PageControl(const char *prefix, int N) const {
        return qobject_cast<T *>(PageComponent(prefix, N));
    }

    // Connected state of DB; false while there is none.
    bool Connected() const;
    // The name data sets use for DB: its alias, or the placeholder's "mybase".
    QString DatabaseName() const;

    // Every way of closing the window ends here; FormClose runs first.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void BuildWindow();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildTablePage();
    void FillAliases();
    void ApplyEnabling();
    void SetConnectLook(bool connected);

    // Key handling of a control: EvntKeyDown sees its key presses.
    void AttachKeys(QWidget *control);
    void ShowError(std::exception_ptr error);

    bool closed_ = false;
    std::vector<SqlPage *> pages_; // page N at N - 1; children of the window

    friend class SqlPage; // builds its controls with the window's handlers

    // The table browser's export: whether one runs, and the page it shows.
    bool exportRunning_ = false;
    // The window was closed during the export: it closes once that ends.
    bool closeAfterExport_ = false;
    // Closing during an export stops it and defers the close; true then.
    bool CloseAfterExport();
    // The long call under way, and whether its busy bar shows.
    da::LongCall *longCall_ = nullptr;
    bool busyShown_ = false;
    void PumpLong(da::LongCall &call);
    void DrawBusyBar(QPainter &painter, const QRect &rect);
    int exportPage_ = 0;
    // The memo view of the page whose Display check box is sender.
    da::DbMemo *MemoOf(QObject *sender) const;
};

} // namespace velmoor::workbench
