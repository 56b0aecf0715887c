#include "about_box.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

namespace velmoor::workbench {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);

void setTextColor(QLabel *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *plainLabel(QWidget *parent, const QString &text, int left, int top, bool bold = false) {
    auto *label = new QLabel(text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("About ..."));
    setFixedSize(343, 165);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(4, 4, 335, 130);

    // One line each, top to bottom: name and version, the notice, the
    // credit, the web page, the thanks, the kit's page, what the kit gave.
    ProductName = plainLabel(Panel1, QString(), 10, 6, true);
    lVersion = plainLabel(Panel1, QString(), 176, 6, true);
    Label2 = plainLabel(Panel1, QStringLiteral("Copyright (C) the Velmoor project contributors"),
                        10, 23);
    Label1 = linkLabel(QStringLiteral("Workbench for the Velmoor home library"),
                       QStringLiteral("E-mail me!"), 39);
    RxLabel1 =
        linkLabel(QStringLiteral("www.velmoor.example.org"), QStringLiteral("Home Page"), 55);
    Label3 = plainLabel(Panel1, QStringLiteral("Special thanks to"), 10, 72);
    RxLabel2 =
        linkLabel(QStringLiteral("www.syntax-kit.example.org"), QStringLiteral("Home Page"), 88);
    Label4 = plainLabel(Panel1, QStringLiteral("for text highlighting component (TSyntaxMemo)"), 10,
                        105);

    OKButton = new QToolButton(this);
    OKButton->setText(QStringLiteral("OK"));
    OKButton->setIcon(QIcon(QStringLiteral(":/vendril/images/ok.svg")));
    OKButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    OKButton->setAutoRaise(true);
    OKButton->setGeometry(0, 138, 343, 27);
    connect(OKButton, &QToolButton::clicked, this, &TAboutBox::OKButtonClick);

    // Centred on the screen, not on the window that opens it.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

QLabel *TAboutBox::linkLabel(const QString &text, const QString &hint, int top) {
    QLabel *label = plainLabel(Panel1, text, 10, top);
    setTextColor(label, kNavy);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
    label->installEventFilter(this);
    return label;
}

QColor TAboutBox::textColor(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

void TAboutBox::OKButtonClick() {
    done(1);
}

void TAboutBox::FormKeyPress(QChar key) {
    if (key == QChar(13) || key == QChar(27))
        reject();
}

void TAboutBox::RxLabel1MouseEnter(QLabel *sender) {
    setTextColor(sender, kBlue);
}

void TAboutBox::RxLabel1MouseLeave(QLabel *sender) {
    setTextColor(sender, kNavy);
}

void TAboutBox::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FormKeyPress(QChar(13));
        break;
    case Qt::Key_Escape:
        FormKeyPress(QChar(27));
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event) {
    if (auto *label = qobject_cast<QLabel *>(watched)) {
        if (event->type() == QEvent::Enter)
            RxLabel1MouseEnter(label);
        else if (event->type() == QEvent::Leave)
            RxLabel1MouseLeave(label);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmoor::workbench
