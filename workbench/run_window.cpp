#include "run_window.h"

#include "application.h"
#include "window/app_builder.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace velmoor::workbench {

void runWorkbenchWindow() {
    try {
        if (!ensureApplication()) {
            std::fputs("Vendril: the host's Qt application has no widgets; "
                       "the workbench cannot open its window.\n",
                       stderr);
            return;
        }
        TAppBuilder window;
        window.setWindowTitle(QStringLiteral("Vendril"));
        window.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Vendril: %s\n", e.what());
    }
    arrangeApplicationTeardown();
}

} // namespace velmoor::workbench
