// The about box.
#include "workbench_fixture.h"

#include "about/about_box.h"
#include "window/app_builder.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace velmoor::workbench::test {
namespace {

using AboutBoxTest = WorkbenchTest;

TEST_F(AboutBoxTest, TheAboutCommandShowsNameAndVersion) {
    auto w = makeWindow();
    QString product, version;
    answers_->onDialog = [&](QDialog &dialog) {
        auto &box = dynamic_cast<TAboutBox &>(dialog);
        product = box.ProductName->text();
        version = box.lVersion->text();
        EXPECT_EQ(box.parentWidget(), w.get());
        return 1;
    };
    w->mnAbout->trigger();
    EXPECT_EQ(answers_->dialogTitles, QStringList{QStringLiteral("About ...")});
    EXPECT_EQ(product, QStringLiteral("Quenmar Vendril "));
    EXPECT_EQ(version, QStringLiteral("Version 3.33"));
    EXPECT_LE(version.size(), 13);
}

TEST_F(AboutBoxTest, ItsLinesAreStackedAndItIsCentredOnTheScreen) {
    auto w = makeWindow();
    w->move(0, 0);
    TAboutBox box(w.get());
    // Top to bottom, one line each.
    const QList<QLabel *> lines{box.ProductName, box.Label2,   box.Label1, box.RxLabel1,
                                box.Label3,      box.RxLabel2, box.Label4};
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_GE(lines[i]->y(), lines[i - 1]->y() + lines[i - 1]->height() - 2)
            << lines[i]->text().toStdString();
    EXPECT_EQ(box.lVersion->y(), box.ProductName->y());
    EXPECT_EQ(box.lVersion->x(), 176);
    EXPECT_LE(box.Label4->geometry().bottom(), box.Panel1->height());
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_EQ(box.geometry().center(), screen.center());
}

TEST_F(AboutBoxTest, LinkLabelsLightUpUnderTheMouse) {
    TAboutBox box;
    const QColor navy(0, 0, 128), blue(0, 0, 255);
    const QColor plain = TAboutBox::textColor(box.Label2);
    for (QLabel *link : {box.Label1, box.RxLabel1, box.RxLabel2}) {
        EXPECT_EQ(TAboutBox::textColor(link), navy);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(link, &enter);
        EXPECT_EQ(TAboutBox::textColor(link), blue);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        EXPECT_EQ(TAboutBox::textColor(link), navy);
    }
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(box.Label2, &enter);
    EXPECT_EQ(TAboutBox::textColor(box.Label2), plain);
}

TEST_F(AboutBoxTest, EnterEscapeAndOkCloseTheBox) {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        TAboutBox box;
        box.show();
        QTest::keyClick(&box, key);
        EXPECT_FALSE(box.isVisible());
    }
    TAboutBox box;
    box.show();
    box.OKButton->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), 1);
    TAboutBox other;
    other.show();
    QTest::keyClick(&other, Qt::Key_X);
    EXPECT_TRUE(other.isVisible()) << "other keys do nothing";
}

} // namespace
} // namespace velmoor::workbench::test
