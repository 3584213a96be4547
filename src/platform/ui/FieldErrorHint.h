#pragma once
// The error indicator beside an edit: a red mark with the hint as its tool tip that blinks a few times when
// raised and stays until cleared.
#include <QLabel>

class QTimer;

class FieldErrorHint : public QLabel {
    Q_OBJECT
public:
    explicit FieldErrorHint(QWidget* parent = nullptr);
    void Raise(const QString& hint);
    void Clear();
    bool IsRaised() const { return raised_; }
    QString Hint() const { return toolTip(); }

private:
    QTimer* blink_;
    int ticks_ = 0;
    bool raised_ = false;
};
