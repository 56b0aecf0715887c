// Keeps the user's input away from a window while it waits for work that
// runs the event loop (as a modal dialog would), except for one control
// that must still answer: the Stop button.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace velmoor::workbench {

class InputGate : public QObject {
public:
    // Closing window, or pressing Escape in it, calls onStop instead.
    InputGate(QWidget *window, QWidget *open, std::function<void()> onStop);
    ~InputGate() override;
    InputGate(const InputGate &) = delete;
    InputGate &operator=(const InputGate &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inside(const QObject *watched, const QWidget *widget) const;

    QPointer<QWidget> window_;
    QPointer<QWidget> open_;
    std::function<void()> onStop_;
};

} // namespace velmoor::workbench
