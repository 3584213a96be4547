#pragma once
// "Přidej/edituj cenu": one prize of a film. The opener sets the year, the note and the ids of the
// competition and category, runs the dialog and, when Accepted, reads them back and writes the prize.
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TFdb;

class TFaddceny : public QDialog {
    Q_OBJECT
public:
    // The combo boxes are filled from db's code lists, which the small buttons beside them edit.
    TFaddceny(QWidget* parent, TFdb& db);

    TFdb& DbWindow;
    QString CategoryId;    // id of the c_kategorie row
    QString CompetitionId; // id of the c_soutez row
    bool Accepted = false;

    QSpinBox* SErok = nullptr;
    QComboBox* CBsoutez = nullptr;
    QComboBox* CBkategorie = nullptr;
    QToolButton* SBsoutez = nullptr;
    QToolButton* SBkategorie = nullptr;
    QPlainTextEdit* Minfo = nullptr;
    QPushButton* SBvytvor = nullptr;
    QPushButton* SBstorno = nullptr;

    // Fills both lists with the active rows, choosing the ids set by the opener.
    void FormShow();
    void SBvytvorClick();
    void SBsoutezClick();
    void SBkategorieClick();

protected:
    void showEvent(QShowEvent* event) override;
};
