#pragma once
// "Informace o shlédnutí": the date a film was last seen and how many times it was seen.
#include <QDialog>

class QDateEdit;
class QPushButton;
class QSpinBox;

class TFaddshlednuto : public QDialog {
    Q_OBJECT
public:
    explicit TFaddshlednuto(QWidget* parent = nullptr);

    QDateEdit* Datum = nullptr;
    QSpinBox* SEkrat = nullptr;
    QPushButton* SBvytvor = nullptr;
    QPushButton* SBstorno = nullptr;
    bool Accepted = false;

    void SBvytvorClick();
};
