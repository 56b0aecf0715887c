// The about box: product name, version and credits.
#pragma once

#include <QDialog>

class QLabel;
class QFrame;
class QToolButton;

namespace velmoor::workbench {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *lVersion = nullptr;
    QToolButton *OKButton = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *RxLabel1 = nullptr;
    QLabel *RxLabel2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;

    void OKButtonClick();
    void FormKeyPress(QChar key);
    void RxLabel1MouseEnter(QLabel *sender);
    void RxLabel1MouseLeave(QLabel *sender);

    // The text colour a label shows.
    static QColor textColor(const QLabel *label);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *linkLabel(const QString &text, const QString &hint, int top);
};

} // namespace velmoor::workbench
