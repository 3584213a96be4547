#pragma once
// The contact picker "Přehled kontaktů": the user chooses the contact to whom one medium is lent. It shows
// the database window's own contact list, so its letter bar, filters, search and sort stay on that list
// after it closes; contacts can be added, edited and deleted on the spot.
#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;
class TFdb;
class TMyAppConfig;

class TFvyberzak : public QDialog {
    Q_OBJECT
public:
    TFvyberzak(QWidget* parent, TFdb& db, const TMyAppConfig& config);

    QString MediumId;     // the medium to lend; written by the caller
    float Price = 0;      // its rental price, passed to the loan
    bool Changed = false; // set after a successful loan
    TFdb* DbWindow = nullptr;

    QTableView* DBGvzak = nullptr;
    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;
    QToolBar* ATBzakaznik = nullptr;
    QAction* SBaddzakaznik = nullptr;
    QAction* SBeditujzakaznik = nullptr;
    QAction* SBsmazzakaznik = nullptr;
    QToolBar* ATBpismena = nullptr;
    QList<QAction*> LetterButtons; // "A" … "H", "CH", "I" … "Z", "#", "0" … "9"
    QAction* TBPismenaZVse = nullptr;
    QToolBar* ATBfiltr = nullptr;
    QAction* SBhledejzakaznik = nullptr;
    QAction* SBZdefiltr = nullptr;
    QLineEdit* Ehledejzakaznik = nullptr;
    QLineEdit* EFZprijmeni = nullptr;
    QCheckBox* CheckFZprijmeni = nullptr;
    QLineEdit* EFZckod = nullptr;
    QCheckBox* CheckFZckod = nullptr;

    // FormShow, then the modal run.
    int Execute();

    void FormShow();
    void SBsaveClick();
    void SBaddzakaznikClick();
    void SBeditujzakaznikClick();
    void SBsmazzakaznikClick();
    void AdvToolBarButton2Click(QAction* button);
    void EhledejzakaznikChange(const QString& text);
    void SBhledejzakaznikClick();
    void EFZprijmeniChange(const QString& text);
    void EFZckodChange(const QString& text);
    void CheckFZckodClick();
    void SBZdefiltrClick();
    void FilterCustomers();
    void DBGvzakSortColumn(int column);

protected:
    void done(int result) override;

private:
    void EditContact(bool edit);
    void SyncGridToList();
    const TMyAppConfig& config_;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    bool syncing_ = false;
};
