// exit_probe: a process that ends with a database still open, the ways a
// host can end. The exit tests run it and look at how it ended.
//
//   exit_probe core                  the layer alone, in a Qt program
//   exit_probe plugin-unload LIB     the host's QApplication; the plug-in is
//                                    unloaded before the host exits
//   exit_probe plugin-keep LIB       the host's QApplication; the plug-in is
//                                    still loaded at exit
//   exit_probe own-keep LIB          a host without Qt: the plug-in makes its
//                                    own QApplication, loaded at exit
//   exit_probe own-unload LIB        the same, unloaded before the exit
//
// The plug-in modes connect through the window's Connect button to the
// first alias. Prints "connected" once a database is open.
#include <velmoor/dataaccess/database.h>
#include <velmoor/dataaccess/session.h>
#include <velmoor/dataaccess/table.h>
#include <velmoor/plugin.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

int coreAlone(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    auto &session = velmoor::da::Session::defaultSession();
    const QString alias = session.aliasNames().value(0);
    // A data set the application object owns: it is still open when the
    // application goes.
    auto *books = new velmoor::da::Table(&app);
    books->setDatabaseName(alias);
    books->setTableName(QStringLiteral("books"));
    books->open();
    if (session.findDatabase(alias) && session.findDatabase(alias)->connected())
        std::puts("connected");
    return 0;
}

// Clicks Connect in the workbench's window once it shows, then closes it.
// Any other modal window (an error message) is closed and named, so the
// probe never waits on it.
void connectAndCloseWindow() {
    static int looks = 0;
    QWidget *window = QApplication::activeModalWidget();
    if (!window || window->windowTitle() != QStringLiteral("Vendril")) {
        if (window) {
            std::fprintf(stderr, "unexpected window: %s\n", qPrintable(window->windowTitle()));
            window->close();
        }
        if (++looks < 10000)
            QTimer::singleShot(1, &connectAndCloseWindow);
        return;
    }
    auto *connect = window->findChild<QToolButton *>(QStringLiteral("ConnectBtn"));
    if (connect)
        connect->click();
    // The title names the server once the database is open.
    if (window->windowTitle().contains(QStringLiteral("(User:")))
        std::puts("connected");
    std::fflush(stdout);
    window->close();
}

void startScript() {
    QTimer::singleShot(0, &connectAndCloseWindow);
}

int runPlugin(const std::string &mode, const char *library) {
    void *handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    auto execute = reinterpret_cast<VelmoorToolExecuteFn>(::dlsym(handle, "Execute"));
    if (!execute)
        return 3;
    // Without an application of ours, the plug-in makes its own; the script
    // starts from its constructor.
    qAddPreRoutine(&startScript);
    execute(0);
    if (mode.ends_with("-unload"))
        ::dlclose(handle);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "core")
        return coreAlone(argc, argv);
    if (argc < 3)
        return 2;
    if (mode == "own-keep" || mode == "own-unload")
        return runPlugin(mode, argv[2]);
    if (mode == "plugin-keep" || mode == "plugin-unload") {
        QApplication app(argc, argv);
        return runPlugin(mode, argv[2]);
    }
    return 2;
}
