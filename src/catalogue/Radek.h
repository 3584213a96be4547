#pragma once
// "Editace": one line of text (a name, a role) with an optional check box. The opener sets the caption, the
// label, a preset text, shows the check box or allows an empty text, runs it and reads back Accepted,
// Edit and Check.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFradek : public QDialog {
    Q_OBJECT
public:
    explicit TFradek(QWidget* parent = nullptr);

    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    QCheckBox* Check = nullptr; // "Hlavní role", hidden unless the opener shows it
    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;

    bool AllowEmpty = false;
    bool Accepted = false;

    void SBsaveClick();
    void SBstornoClick();
};
