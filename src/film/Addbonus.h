#pragma once
// "Přidej/edituj bonus": one bonus item of a film. The opener sets the fields, runs the dialog and, when
// Accepted, reads them back and writes the item.
#include "film/FilmItemDialog.h"

#include <array>

class FieldErrorHint;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TFdb;

class TFaddbonus : public FilmItemDialog {
    Q_OBJECT
public:
    TFaddbonus(QWidget* parent, TFdb& db);

    TFdb& DbWindow;
    QString GenreId; // id of the c_bonus row: the kind of the item
    int Rating = 0;  // the number of lit stars written on confirm, 0 for "N/A"

    QSpinBox* SEcislo = nullptr;
    QLineEdit* Enazev = nullptr;
    FieldErrorHint* NameError = nullptr;
    QSpinBox* SEdelka = nullptr;
    QComboBox* CBzanr = nullptr;
    QToolButton* SBzanr = nullptr;
    std::array<QToolButton*, 5> Stars{}; // star n lights the stars 1 to n
    QToolButton* SBnehodnoceno = nullptr;
    QCheckBox* Checkcz_zvuk = nullptr;
    QCheckBox* Checkcz_tit = nullptr;
    QCheckBox* Checkshlednuto = nullptr;
    QPlainTextEdit* Minfo = nullptr;

    // Lights the stars 1 to n (0 or any other value: none, "N/A").
    void SetStars(int n);
    int LitStars() const;
    void FormShow() override;
    void SBvytvorClick() override;
    void SBzanrClick();
};
