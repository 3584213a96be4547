#pragma once
// "Přidej/edituj cenu": one prize of a film. The opener sets the year, the note and the ids of the
// competition and category, runs the dialog and, when Accepted, reads them back and writes the prize.
#include "film/FilmItemDialog.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class TFdb;

class TFaddceny : public FilmItemDialog {
    Q_OBJECT
public:
    // The combo boxes are filled from db's code lists, which the small buttons beside them edit.
    TFaddceny(QWidget* parent, TFdb& db);

    TFdb& DbWindow;
    QString CategoryId;    // id of the c_kategorie row
    QString CompetitionId; // id of the c_soutez row

    QSpinBox* SErok = nullptr;
    QComboBox* CBsoutez = nullptr;
    QComboBox* CBkategorie = nullptr;
    QToolButton* SBsoutez = nullptr;
    QToolButton* SBkategorie = nullptr;
    QPlainTextEdit* Minfo = nullptr;

    // Fills both lists with the active rows, choosing the ids set by the opener.
    void FormShow() override;
    void SBvytvorClick() override;
    void SBsoutezClick();
    void SBkategorieClick();
};
