#include "deferred_polish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace velmoor::workbench {

void deferPolish(QWidget *root) {
    QCoreApplication::removePostedEvents(root, QEvent::PolishRequest);
    for (QWidget *child : root->findChildren<QWidget *>())
        QCoreApplication::removePostedEvents(child, QEvent::PolishRequest);
}

} // namespace velmoor::workbench
