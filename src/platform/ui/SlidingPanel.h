#pragma once
// A panel that slides open above a list and closed again: its height grows or shrinks by a few pixels on
// every tick of a short timer. The panel is shown while open and hidden once closed.
#include <QObject>

class QTimer;
class QWidget;

class SlidingPanel : public QObject {
    Q_OBJECT
public:
    // openHeight: the height at which opening stops (the last step may pass it by a few pixels).
    SlidingPanel(QWidget* panel, int openHeight, QObject* parent = nullptr);

    void Open();
    void Close();
    QWidget* Panel() const { return panel_; }
    bool IsOpening() const;
    bool IsClosing() const;

    static constexpr int StepPixels = 6;
    static constexpr int TickMs = 5;

private:
    void OpenTick();
    void CloseTick();
    QWidget* panel_;
    int openHeight_;
    QTimer* opening_;
    QTimer* closing_;
};
