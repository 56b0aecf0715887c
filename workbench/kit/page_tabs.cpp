#include "page_tabs.h"

#include <QEvent>

namespace velmoor::workbench {

QSize CachedTabBar::tabSizeHint(int index) const {
    // The window's tab captions tell their tabs apart: a caption always
    // comes with the same icon or none.
    const QString key = tabText(index);
    auto it = sizes_.constFind(key);
    if (it == sizes_.cend())
        it = sizes_.insert(key, QTabBar::tabSizeHint(index));
    return *it;
}

void CachedTabBar::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        sizes_.clear();
    QTabBar::changeEvent(event);
}

PageTabs::PageTabs(QWidget *parent) : QTabWidget(parent) {
    setTabBar(new CachedTabBar(this));
}

} // namespace velmoor::workbench
