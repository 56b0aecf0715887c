// A status bar of fixed-width text panels, addressed by index. A panel may
// host a widget instead of text (the progress bar).
#pragma once

#include <QStatusBar>

#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QRect;

namespace velmoor::workbench {

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget *parent = nullptr);

    // Appends a panel; returns its index.
    int addPanel(int width, Qt::Alignment alignment, const QString &text = QString());
    int panelCount() const { return static_cast<int>(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    int panelWidth(int index) const;
    // Appends a panel that shows no text: draw paints it, inside its frame,
    // whenever it needs painting. Returns its index.
    using DrawPanel = std::function<void(QPainter &painter, int index, const QRect &rect)>;
    int addDrawnPanel(int width, DrawPanel draw);
    // Places widget inside panel index, filling it.
    void hostWidget(int index, QWidget *widget);

private:
    std::vector<QLabel *> panels_;
};

} // namespace velmoor::workbench
