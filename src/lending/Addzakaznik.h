#pragma once
// The contact editor "Přidej zákazníka": adds a contact or rewrites the one on which the database window's
// contact list stands. The caller sets EditMode (and, for a new contact, the defaults of the settings),
// runs Execute and reads Saved; it then refreshes or reopens the contact list.
#include "lending/ContactRecord.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TFdb;
class TMyAppConfig;

class TFaddzakaznik : public QDialog {
    Q_OBJECT
public:
    TFaddzakaznik(QWidget* parent, TFdb& db);

    bool EditMode = false;
    bool Saved = false;
    qint64 ContactId = -1; // after a save: the id of the saved contact, where the database tells it
    // A contact that exists already as the editor read it when shown; the save asks before it overwrites
    // what another user changed since.
    QVariantMap StoredAtOpen;
    TFdb* DbWindow = nullptr;

    // "Základní údaje"
    QLineEdit* Eckod = nullptr;
    QLineEdit* Ejmeno = nullptr;
    QLineEdit* Eprijmeni = nullptr;
    QLineEdit* Eemail = nullptr;
    QLineEdit* Eweb = nullptr;
    // "Další údaje"
    QLineEdit* Eulice = nullptr;
    QLineEdit* Eobec = nullptr;
    QLineEdit* Epsc = nullptr;
    QLineEdit* Etelefon = nullptr;
    QLineEdit* Eicq = nullptr;
    // "Poznámka"
    QPlainTextEdit* Minfo = nullptr;
    // "Půjčovna"
    QCheckBox* CheckSpol = nullptr;
    QCheckBox* CheckNovinky = nullptr;
    QSpinBox* SEsleva = nullptr;
    QLineEdit* Eusername = nullptr;
    QLineEdit* Eheslo = nullptr;
    QPushButton* SBodkryj = nullptr;
    QLabel* Lpe1 = nullptr;
    QLabel* Lpe = nullptr;
    // The validators' error marks beside the surname and the discount; their hint is the message.
    QLabel* RFV1 = nullptr;
    QLabel* JvRangeValidator1 = nullptr;

    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;
    QPushButton* SBZhesla = nullptr;

    // A new contact's reliability, news and discount from the settings (section NZakaznik).
    void SetNewContactDefaults(const TMyAppConfig& config);
    // FormShow, then the modal run; returns the dialog's result code.
    int Execute();

    void FormShow();
    void SBsaveClick();
    void SBstornoClick();
    void SBZheslaClick();
    void SBodkryjClick();

    // The record as the controls hold it now.
    ContactRecord Record() const;

protected:
    void done(int result) override;

private:
    bool Validate();
    // Before the save after one whose commit lost its answer: finds out whether the server holds it, and
    // when it does, the editor goes on from the stored contact. False when the save is not to go on.
    bool SettleLostSave();
    // What a save whose commit lost its answer wrote.
    LostCommit::Pending LostRows;
};
