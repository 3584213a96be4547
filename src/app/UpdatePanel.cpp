/*
 * Shows either a progress bar or a blinking text in the label it is given. The setters for style,
 * text, maximum and position store their value and call Redraw, which rebuilds the display from
 * the stored fields, so they may be called in any order. The timer only advances a frame counter,
 * whose parity Redraw turns into bold or plain text.
 */
#include "app/UpdatePanel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TUpdatePanel::TUpdatePanel(QLabel* panel) : QObject(panel), panel_(panel) {
    setObjectName(QStringLiteral("UpdatePanel"));
    auto* layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QProgressBar(panel_);
    bar_->setObjectName(QStringLiteral("UpdateProgress"));
    bar_->setTextVisible(true);
    bar_->setAlignment(Qt::AlignCenter);
    bar_->setRange(0, 0);
    bar_->hide();
    // Clicks go to the panel underneath, which runs the version check.
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(bar_);
    animation_ = new QTimer(this);
    animation_->setInterval(25000);
    connect(animation_, &QTimer::timeout, this, &TUpdatePanel::NextFrame);
    Redraw();
}

void TUpdatePanel::SetStyle(Style style) {
    style_ = style;
    Redraw();
}

void TUpdatePanel::SetText(const QString& text) {
    text_ = text;
    Redraw();
}

void TUpdatePanel::SetMaximum(qint64 maximum) {
    maximum_ = maximum;
    Redraw();
}

void TUpdatePanel::SetPosition(qint64 position) {
    position_ = position;
    Redraw();
}

void TUpdatePanel::SetAnimationDelay(int ms) {
    animation_->setInterval(ms);
}

void TUpdatePanel::StartAnimation() {
    frame_ = 0;
    // Started before Redraw, which asks Animating(): frame 0 is even, so the hint is bold at once.
    animation_->start();
    Redraw();
}

void TUpdatePanel::StopAnimation() {
    // Stopped before Redraw, so that the text goes back to plain.
    animation_->stop();
    frame_ = 0;
    Redraw();
}

bool TUpdatePanel::Animating() const {
    return animation_->isActive();
}

void TUpdatePanel::NextFrame() {
    ++frame_;
    Redraw();
}

void TUpdatePanel::Redraw() {
    if (style_ == ProgressStyle) {
        // QProgressBar counts in int; scale large sizes down so the bar still moves.
        qint64 max = maximum_, pos = std::min(position_, maximum_);
        // A maximum of 3221225472 becomes 3145728 in one round; the position is divided alike, so
        // the ratio stays.
        while (max > INT_MAX)
            max /= 1024, pos /= 1024;
        // A range of 0 to 0 would make QProgressBar show a busy indicator; 0 to 1 shows an empty
        // bar.
        bar_->setRange(0, int(std::max<qint64>(max, 1)));
        bar_->setValue(max > 0 ? int(pos) : 0);
        bar_->setFormat(text_);
        bar_->show();
        panel_->setText(QString());
        panel_->setPixmap(QPixmap());
        return;
    }
    bar_->hide();
    // The hint blinks while animating, so an available update catches the eye.
    QFont font = panel_->font();
    font.setBold(Animating() && frame_ % 2 == 0);
    panel_->setFont(font);
    panel_->setText(text_);
}
