// The window between commands and during long calls: an idle window does
// no work, and a dialog the work opens (the login prompt of a reconnect)
// is the user's to answer although the window takes only Stop.
#include "workbench_fixture.h"

#include "kit/qt_dialogs.h"
#include "window/app_builder.h"

#include <velmoor/dataaccess/long_call.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace velmoor::workbench::test {
namespace {

// Counts the paints of every widget of the application.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++paints;
        return false;
    }
};

// Lets the event loop run idle for a number of turns of a slow timer: any
// repaint the window schedules for itself happens in between.
void idleTurns(int turns) {
    QEventLoop loop;
    QTimer tick;
    int left = turns;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (--left == 0)
            loop.quit();
    });
    tick.start(20);
    loop.exec();
}

TEST_F(WorkbenchTest, AnIdleWindowPaintsNothing) {
    // The blinking text cursor is the one paint an idle window may make.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    idleTurns(5); // the first paints and the deferred polish
    PaintCounter counter;
    idleTurns(10);
    EXPECT_EQ(counter.paints, 0);
    QApplication::setCursorFlashTime(flash);
}

TEST_F(WorkbenchTest, ADialogOpenedDuringALongCallTakesTheUsersInput) {
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QString user, password;
    int accepted = -1, escaped = -1;
    bool cancelled = true;
    w->RunLong([&] {
        const auto prompt = makeLoginDialog(QStringLiteral("db"), QString());
        prompt->setWindowModality(Qt::ApplicationModal);
        prompt->show();
        auto *userEdit = prompt->findChild<QLineEdit *>(QStringLiteral("UserName"));
        auto *passwordEdit = prompt->findChild<QLineEdit *>(QStringLiteral("Password"));
        QTest::keyClicks(userEdit, QStringLiteral("alice"));
        QTest::keyClicks(passwordEdit, QStringLiteral("s3cret"));
        QTest::mouseClick(prompt->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        accepted = prompt->result();
        user = userEdit->text();
        password = passwordEdit->text();

        // Escape cancels the dialog, not the call that opened it.
        const auto again = makeLoginDialog(QStringLiteral("db"), user);
        again->setWindowModality(Qt::ApplicationModal);
        again->show();
        QTest::keyClick(again->findChild<QLineEdit *>(QStringLiteral("Password")), Qt::Key_Escape);
        escaped = again->isVisible() ? -1 : again->result();
        cancelled = da::LongCall::current()->cancelled();
    });
    EXPECT_EQ(user, QStringLiteral("alice"));
    EXPECT_EQ(password, QStringLiteral("s3cret"));
    EXPECT_EQ(accepted, QDialog::Accepted);
    EXPECT_EQ(escaped, QDialog::Rejected);
    EXPECT_FALSE(cancelled);
}

} // namespace
} // namespace velmoor::workbench::test
