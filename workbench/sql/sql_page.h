// One SQL page of the window. Its tab and its query exist from the start;
// its controls (editor, parameter grid, outcome box, result grid, memo view
// and the rest) are built from its stored state when the page is first
// shown or a command first reaches one of them. A page never built is its
// stored state alone: at close the settings keep what they hold for it, and
// each value they lack is written as a new page would write it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QsciScintilla;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class QWidget;

namespace velmoor::da {
class DbMemo;
class Query;
} // namespace velmoor::da

namespace velmoor::workbench {

class SettingsStore;
class StringGrid;
class TAppBuilder;

class SqlPage : public QObject {
    Q_OBJECT
public:
    // Adds page N's tab to the window's page control and makes its query;
    // reads the page's stored state.
    SqlPage(TAppBuilder &window, int N);
    // Removes the tab with everything on it, and the query.
    ~SqlPage() override;

    int number() const { return N_; }
    bool built() const { return built_; }
    // Builds the controls once; later calls do nothing.
    void build();
    // Writes the controls' state to the settings (a page never built only
    // completes its stored state).
    void save();

    QPointer<QWidget> tsSQL; // the tab sheet
    QPointer<da::Query> q;
    // The controls, once built.
    QTabWidget *pcSQL = nullptr;
    QWidget *tsScript = nullptr;
    QWidget *tsResult = nullptr;
    QsciScintilla *SQLScript = nullptr;
    StringGrid *ParamGrid = nullptr;
    QTextEdit *Errors = nullptr;
    QCheckBox *cbEditable = nullptr;
    QCheckBox *cbDebug = nullptr;
    QToolButton *btnOpenScript = nullptr;
    QToolButton *btnSaveScript = nullptr;
    QToolButton *btnHelpSQL = nullptr;
    QToolButton *btnExecScript = nullptr;
    QLineEdit *Filter = nullptr;
    QLineEdit *FindEdit = nullptr;
    QComboBox *FindCombo = nullptr;
    QToolButton *btnFilter = nullptr;
    QToolButton *btnFind = nullptr;
    QComboBox *MemoCombo = nullptr;
    QCheckBox *cbDisplayMemo = nullptr;
    QCheckBox *cbWordWarp = nullptr;
    QTableView *DBGrid = nullptr;
    da::DbMemo *DBMemo = nullptr;

private:
    void buildTabRow(const SettingsStore &settings);
    void buildScriptTab(const SettingsStore &settings);
    void buildResultTab(const SettingsStore &settings);
    void connectHandlers();

    TAppBuilder &w_;
    int N_;
    bool built_ = false;
};

} // namespace velmoor::workbench
