#include "kit/splitter_share.h"

#include <QSplitter>

namespace velmoor::workbench {

void setSplitterShare(QWidget *pane, int size) {
    auto *splitter = qobject_cast<QSplitter *>(pane->parentWidget());
    const int index = splitter ? splitter->indexOf(pane) : -1;
    if (index < 0 || splitter->count() != 2)
        return;
    QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int part : sizes)
        total += part;
    if (total <= size)
        total = size + 1000; // not laid out yet
    sizes[index] = size;
    sizes[1 - index] = total - size;
    splitter->setSizes(sizes);
}

} // namespace velmoor::workbench
