#pragma once
// The update panel of the status bar: either a progress bar with a text (downloads, "Používáte aktualní
// verzi") or an animated hint that something can be updated; a click on it runs the version check.
#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

class TUpdatePanel : public QObject {
    Q_OBJECT
public:
    enum Style { ProgressStyle, AnimationStyle };

    // panel: the status-bar panel the bar and the hint are drawn in.
    explicit TUpdatePanel(QLabel* panel);

    void SetStyle(Style style);
    Style CurrentStyle() const { return style_; }
    void SetText(const QString& text);
    QString Text() const { return text_; }
    void SetMaximum(qint64 maximum);
    void SetPosition(qint64 position);
    qint64 Maximum() const { return maximum_; }
    qint64 Position() const { return position_; }
    // The hint's picture changes every delay milliseconds while animating.
    void SetAnimationDelay(int ms);
    void StartAnimation();
    void StopAnimation();
    bool Animating() const;

private:
    void Redraw();
    void NextFrame();
    QLabel* panel_;
    QProgressBar* bar_;
    QTimer* animation_;
    Style style_ = ProgressStyle;
    QString text_;
    qint64 maximum_ = 0;
    qint64 position_ = 0;
    int frame_ = 0;
};
