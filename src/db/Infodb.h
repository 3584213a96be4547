#pragma once
// The database information dialog: the format version of the database and the version of the program that
// made it, and the owner's data of the one-row table info, which the user can change.
#include <QDialog>
#include <QHash>
#include <QStringList>

#include "db/InfoRow.h"

class Connection;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

class TFinfodb : public QDialog {
    Q_OBJECT
public:
    // dbWindow: the database window whose database is described (the active child when the command ran);
    // the dialog reads and writes on its connection.
    explicit TFinfodb(QWidget* dbWindow, QWidget* parent = nullptr);

    QLabel* Ldbver = nullptr;
    QLabel* Lverdb = nullptr;
    QLabel* Lpver = nullptr;
    QLabel* Lverapp = nullptr;
    QLineEdit *Ejmeno = nullptr, *Eprijmeni = nullptr, *Eulice = nullptr, *Eobec = nullptr, *Epsc = nullptr,
              *Eemail = nullptr, *Eicq = nullptr, *Ewww = nullptr, *Mpoznamka = nullptr;
    QPushButton* SBuloz = nullptr;
    QPushButton* SBstorno = nullptr;
    QAction* f21 = nullptr; // F2

    void FormCreate();
    // Fills the dialog from the database; the command runs it before showing the dialog.
    void FormShow();
    void SBulozClick();
    void SBstornoClick();
    void f21Click();

private:
    QLineEdit* EditOf(const QString& column) const;
    Connection* Conn() const;
    QWidget* dbWindow_;
};
