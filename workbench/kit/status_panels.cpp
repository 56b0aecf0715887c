#include "status_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velmoor::workbench {

namespace {

// A panel its owner paints: the frame is the label's, the inside the owner's.
class DrawnPanel : public QLabel {
public:
    DrawnPanel(int index, StatusPanels::DrawPanel draw, QWidget *parent)
        : QLabel(parent), index_(index), draw_(std::move(draw)) {}

protected:
    void paintEvent(QPaintEvent *event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        draw_(painter, index_, contentsRect());
    }

private:
    int index_;
    StatusPanels::DrawPanel draw_;
};

} // namespace

StatusPanels::StatusPanels(QWidget *parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

int StatusPanels::addPanel(int width, Qt::Alignment alignment, const QString &text) {
    auto *panel = new QLabel(text, this);
    panel->setFixedWidth(width);
    panel->setAlignment(alignment | Qt::AlignVCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    addWidget(panel);
    panels_.push_back(panel);
    return panelCount() - 1;
}

int StatusPanels::addDrawnPanel(int width, DrawPanel draw) {
    auto *panel = new DrawnPanel(panelCount(), std::move(draw), this);
    panel->setFixedWidth(width);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    addWidget(panel);
    panels_.push_back(panel);
    return panelCount() - 1;
}

QString StatusPanels::panelText(int index) const {
    return index >= 0 && index < panelCount() ? panels_[index]->text() : QString();
}

void StatusPanels::setPanelText(int index, const QString &text) {
    if (index >= 0 && index < panelCount())
        panels_[index]->setText(text);
}

int StatusPanels::panelWidth(int index) const {
    return index >= 0 && index < panelCount() ? panels_[index]->width() : 0;
}

void StatusPanels::hostWidget(int index, QWidget *widget) {
    if (index < 0 || index >= panelCount())
        return;
    auto *layout = new QHBoxLayout(panels_[index]);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(widget);
}

} // namespace velmoor::workbench
