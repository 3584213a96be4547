#pragma once
// "Vrátit zapůjčené": the user picks which of a contact's open items come back, by medium or by film. The
// dialog changes nothing itself; the caller reads the page, the selection and the current rows.
#include "catalogue/PickerDialog.h"

#include <QString>

class DataSet;
class QPushButton;
class QTabWidget;
class QTableView;
class TFdb;

class TFvratit : public PickerDialog {
    Q_OBJECT
public:
    TFvratit(QWidget* parent, TFdb& db);

    QString ContactId; // the contact whose items are listed; a whole number
    bool Accepted = false;
    TFdb* DbWindow = nullptr;

    QTabWidget* PC = nullptr;
    QWidget* TSmedium = nullptr; // "Podle médií"
    QWidget* TSfilm = nullptr;   // "Podle filmů"
    DataSet* UQpujceneM = nullptr;
    DataSet* UQpujcene = nullptr;
    QTableView* DBGM = nullptr;
    QTableView* DBGF = nullptr;
    QPushButton* SBsave = nullptr;

    int Execute();
    void FormShow();
    void LoadMediumItems();
    void LoadFilmItems();
    void SBsaveClick();
    // The save button follows the row count of the page shown.
    void UpdateSave();
    bool MediumPage() const;
};
