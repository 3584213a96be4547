#include "platform/ui/SlidingPanel.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

SlidingPanel::SlidingPanel(QWidget* panel, int openHeight, QObject* parent)
    : QObject(parent), panel_(panel), openHeight_(openHeight), opening_(new QTimer(this)),
      closing_(new QTimer(this)) {
    opening_->setInterval(TickMs);
    closing_->setInterval(TickMs);
    connect(opening_, &QTimer::timeout, this, &SlidingPanel::OpenTick);
    connect(closing_, &QTimer::timeout, this, &SlidingPanel::CloseTick);
    panel_->setFixedHeight(0);
    panel_->hide();
}

bool SlidingPanel::IsOpening() const {
    return opening_->isActive();
}
bool SlidingPanel::IsClosing() const {
    return closing_->isActive();
}

void SlidingPanel::Open() {
    closing_->stop();
    panel_->setFixedHeight(0);
    panel_->show();
    opening_->start();
}

void SlidingPanel::Close() {
    opening_->stop();
    closing_->start();
}

void SlidingPanel::OpenTick() {
    if (panel_->height() >= openHeight_) {
        opening_->stop();
        return;
    }
    panel_->setFixedHeight(panel_->height() + StepPixels);
}

void SlidingPanel::CloseTick() {
    if (panel_->height() > 2) {
        panel_->setFixedHeight(std::max(0, panel_->height() - StepPixels));
        return;
    }
    closing_->stop();
    panel_->hide();
}
