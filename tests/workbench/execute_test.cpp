// Execute runs the window modally through the library a host loads, and the
// window's state lands in the settings file when the user closes it.
#include "workbench_fixture.h"

#include <velmoor/plugin.h>

#include <QApplication>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velmoor::workbench::test {
namespace {

using ExecuteTest = WorkbenchTest;

TEST_F(ExecuteTest, ShowsTheWindowModallyAndStoresItsStateAtClose) {
    writeAliases(QStringLiteral("[A]\nTYPE=SQLITE\n[B]\nTYPE=SQLITE\n"));
    store(QStringLiteral("SQL Scripts count"), QStringLiteral("3"));
    store(QStringLiteral("Page index"), QStringLiteral("2"));
    store(QStringLiteral("DB"), QStringLiteral("B"));

    QLibrary library(QStringLiteral(VENDRIL_LIBRARY));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto execute = reinterpret_cast<VelmoorToolExecuteFn>(library.resolve("Execute"));
    ASSERT_TRUE(execute);

    for (uint32_t argument : {0u, 0xFFFFFFFFu}) {
        QString shownTitle;
        bool wasModal = false;
        // Building the window may run the event loop before the modal loop
        // starts, so look again until the modal window is there.
        int looks = 0;
        std::function<void()> closeWhenShown = [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window) {
                if (++looks < 10000)
                    QTimer::singleShot(1, closeWhenShown);
                return;
            }
            shownTitle = window->windowTitle();
            wasModal = window->isModal();
            window->close();
        };
        QTimer::singleShot(0, closeWhenShown);
        execute(argument);
        EXPECT_EQ(shownTitle, QStringLiteral("Vendril"));
        EXPECT_TRUE(wasModal);
        EXPECT_EQ(stored(QStringLiteral("Page index")).toString(), QStringLiteral("2"));
        EXPECT_EQ(stored(QStringLiteral("DB")).toString(), QStringLiteral("B"));
        EXPECT_EQ(stored(QStringLiteral("SQL2 - Query")).toString(), QStringLiteral("!"));
        EXPECT_EQ(stored(QStringLiteral("SQL3 - Query")).toString(), QStringLiteral("!"))
            << "never shown: a new page's values";
        EXPECT_EQ(stored(QStringLiteral("Path")).toString(), QStringLiteral("c:"));
        store(QStringLiteral("Page index"), QStringLiteral("2"));
    }
}

} // namespace
} // namespace velmoor::workbench::test
