// The statement generator: a modal dialog that writes skeleton SELECT,
// INSERT, UPDATE and DELETE statements for one table from a choice of its
// fields. It ends with kOverwrite (replace the script), kAdd (add at the
// caret) or kCancel; the statement is the lines of SQL.
#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QsciScintilla;
class QToolButton;

namespace velmoor::workbench {

class TAppBuilder;

class TGenerator : public QDialog {
    Q_OBJECT
public:
    enum Result { kOverwrite = 1, kCancel = 2, kAdd = 8 };
    // Rows of FieldsBox before the fields.
    enum Row { kAllFields = 0, kSeparator = 1, kFirstField = 2 };

    explicit TGenerator(QWidget *owner = nullptr);

    QListWidget *TablesBox = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *FieldsBox = nullptr;
    QToolButton *OKBtn = nullptr;
    QToolButton *CancelBtn = nullptr;
    QsciScintilla *SQL = nullptr;
    QLabel *Label3 = nullptr;
    QGroupBox *TypeRg = nullptr;
    QToolButton *AddBtn = nullptr;
    QToolButton *ShowBtn = nullptr;
    QCheckBox *WCB = nullptr;
    // The window that opened the dialog: its database and its settings.
    TAppBuilder *AppBuilder = nullptr;

    void FormShow();
    void FormClose();
    void FormKeyDown(QObject *sender, int key);
    // Lists the fields of the table the user selected.
    void TablesBoxClick();
    // Flips the row the user clicked (or pressed the space bar on).
    void FieldsBoxClick(int row);
    void MakeUpSQL();
    void ShowBtnClick();

    // The selected statement type (TypeRg's item index, 0 to 3).
    int typeIndex() const;
    void setTypeIndex(int index);
    // The lines of SQL.
    QStringList resultLines() const;
    // The table the user selected, or an empty text.
    QString chosenTable() const;

    // Every way of ending the dialog writes its two settings first.
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QButtonGroup *types_ = nullptr;
    bool closed_ = false;
};

} // namespace velmoor::workbench
