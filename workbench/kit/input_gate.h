// Keeps the user's input away from a window while it waits for work that
// runs the event loop (as a modal dialog would), except for one control
// that must still answer: the Stop button. A dialog that the work itself
// opens modally meanwhile (the login prompt of a reconnect) is the user's
// to answer, and takes input as usual.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace velmoor::workbench {

class InputGate : public QObject {
public:
    // Pressing Escape in window calls onStop; closing it calls onClose
    // instead (onStop when none is given), and the window stays.
    InputGate(QWidget *window, QWidget *open, std::function<void()> onStop,
              std::function<void()> onClose = {});
    ~InputGate() override;
    InputGate(const InputGate &) = delete;
    InputGate &operator=(const InputGate &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inside(const QObject *watched, const QWidget *widget) const;
    // Whether watched belongs to a modal dialog opened over window.
    bool inDialog(const QObject *watched) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> open_;
    std::function<void()> onStop_;
    std::function<void()> onClose_;
};

} // namespace velmoor::workbench
