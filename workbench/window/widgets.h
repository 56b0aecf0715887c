// Small helpers that build the window's controls the way its pages lay them
// out: at a fixed place inside a panel, with a component name.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace velmoor::workbench::widgets {

inline QLineEdit *edit(QWidget *parent, int left, int top, int width, const QString &text) {
    auto *e = new QLineEdit(text, parent);
    e->setGeometry(left, top, width, 21);
    return e;
}

inline QComboBox *list(QWidget *parent, int left, int top, int width) {
    auto *c = new QComboBox(parent);
    c->setGeometry(left, top, width, 21);
    c->setMaxVisibleItems(30);
    return c;
}

inline QCheckBox *check(QWidget *parent, int left, int top, const QString &caption, bool checked) {
    auto *c = new QCheckBox(caption, parent);
    c->setChecked(checked);
    c->move(left, top);
    c->adjustSize();
    return c;
}

// A flat button with its glyph left of the caption (or the glyph alone).
inline QToolButton *speedButton(QWidget *parent, int left, int top, int width, int height,
                                const QString &caption, const QPixmap &glyph) {
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setText(caption);
    b->setIcon(QIcon(glyph));
    b->setIconSize(glyph.size());
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                            : Qt::ToolButtonTextBesideIcon);
    b->setGeometry(left, top, width, height);
    return b;
}

inline QLabel *label(QWidget *parent, int left, int top, const QString &caption) {
    auto *l = new QLabel(caption, parent);
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace velmoor::workbench::widgets
