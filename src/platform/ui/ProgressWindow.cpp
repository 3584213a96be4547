#include "platform/ui/ProgressWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashNovadb"));
    auto* layout = new QVBoxLayout(this);
    titleLabel_ = new QLabel(this);
    titleLabel_->setTextFormat(Qt::RichText);
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);
    linesLabel_ = new QLabel(this);
    linesLabel_->setTextFormat(Qt::RichText);
    linesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    layout->addWidget(titleLabel_);
    layout->addWidget(linesLabel_, 1);
    layout->addWidget(bar_);
    resize(420, 300);
}

void ProgressWindow::showEvent(QShowEvent* event) {
    // Over the middle of the window it works for, wherever that stands.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (!event->spontaneous() && over && over->isVisible())
        move(over->mapToGlobal(over->rect().center()) - QPoint(width() / 2, height() / 2));
    QWidget::showEvent(event);
}

void ProgressWindow::SetTitle(const QString& text) {
    title_ = text;
    Redraw();
}

void ProgressWindow::ClearLines() {
    lines_.clear();
    Redraw();
}

void ProgressWindow::AddLine(const QString& html) {
    lines_ << html;
    Redraw();
}

void ProgressWindow::SetProgress(int percent) {
    progress_ = percent;
    Redraw();
}

void ProgressWindow::BeginUpdate() {
    ++updating_;
}

void ProgressWindow::EndUpdate() {
    if (updating_ > 0) --updating_;
    Redraw();
    // The long operations run on the user-interface thread; let the window draw the step now.
    if (updating_ == 0 && isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::Redraw() {
    if (updating_ > 0) return;
    // The step that follows often runs on this thread without handling events: what it is is painted now,
    // not when the step is over. Only what changed is painted, so that a caller that tells of every file
    // pays for little more than the text it changed (the bar paints a new value at once itself).
    const bool shown = isVisible();
    const auto show = [shown](QLabel* label, const QString& text) {
        if (label->text() == text) return;
        label->setText(text);
        if (shown) label->repaint();
    };
    if (shown && titleLabel_->text() != title_) {
        titleLabel_->setText(title_);
        // A longer title than the window was sized for widens it at once, about its middle: the step that
        // follows would leave it painted cut.
        if (titleLabel_->width() < titleLabel_->sizeHint().width()) {
            const int before = width();
            layout()->activate();
            move(x() - (width() - before) / 2, y());
            repaint();
        } else {
            titleLabel_->repaint();
        }
    }
    show(titleLabel_, title_);
    show(linesLabel_, QStringLiteral("<ul>") + lines_.join(QString()) + QStringLiteral("</ul>"));
    bar_->setValue(std::clamp(progress_, 0, 100));
}
