#include "input_gate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velmoor::workbench {

InputGate::InputGate(QWidget *window, QWidget *open, std::function<void()> onStop,
                     std::function<void()> onClose)
    : window_(window), open_(open), onStop_(std::move(onStop)), onClose_(std::move(onClose)) {
    if (!onClose_)
        onClose_ = onStop_;
    qApp->installEventFilter(this);
}

InputGate::~InputGate() {
    qApp->removeEventFilter(this);
}

bool InputGate::inside(const QObject *watched, const QWidget *widget) const {
    if (!widget || !watched->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(watched);
    return w == widget || widget->isAncestorOf(w);
}

bool InputGate::inDialog(const QObject *watched) const {
    if (!watched->isWidgetType())
        return false;
    const QWidget *dialog = QApplication::activeModalWidget();
    return dialog && dialog != window_ && inside(watched, dialog);
}

bool InputGate::eventFilter(QObject *watched, QEvent *event) {
    // The dialog's keys, clicks and shortcuts are its own; the window
    // under it is blocked by the dialog itself.
    if (inDialog(watched))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as the focus widget's own key, so that no menu command's
        // shortcut fires; the key itself is dropped below.
        event->accept();
        return true;
    case QEvent::Shortcut: // sent to actions too, which are no widgets
        return true;
    default:
        break;
    }
    // Input reaches the platform window first and is passed on to the widget
    // under it: only the widget's own copy is judged, so that the open
    // control still gets its clicks.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (watched != window_)
            return false;
        // The window stays until the work has ended; closing asks it to stop.
        event->ignore();
        if (onClose_)
            onClose_();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && onStop_ &&
            inside(watched, window_))
            onStop_();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return !inside(watched, open_);
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace velmoor::workbench
