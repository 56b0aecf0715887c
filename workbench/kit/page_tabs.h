// A page control for hundreds of pages. Qt lays all tabs out again at every
// insertion, asking each tab for its size; the tab bar here remembers the
// size of a caption, so that building 255 pages stays linear in practice.
#pragma once

#include <QHash>
#include <QTabBar>
#include <QTabWidget>

namespace velmoor::workbench {

class CachedTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit CachedTabBar(QWidget *parent = nullptr) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override;
    void changeEvent(QEvent *event) override;

private:
    mutable QHash<QString, QSize> sizes_;
};

class PageTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit PageTabs(QWidget *parent = nullptr);
};

} // namespace velmoor::workbench
