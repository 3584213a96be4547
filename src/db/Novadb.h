#pragma once
// The dialog of a new database: an SQLite file (page TSsqlite) or a database on a MySQL server (page
// TSmysql), and the owner's data, whose group moves to whichever page is active. The page active when the
// dialog closes decides the kind of database.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFnovadb : public QDialog {
    Q_OBJECT
public:
    explicit TFnovadb(QWidget* parent = nullptr);

    QPushButton* SBok = nullptr;
    QPushButton* SBstorno = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* TSsqlite = nullptr;
    QWidget* TSmysql = nullptr;
    QLineEdit* Efilename = nullptr;
    QLineEdit* Edirectory = nullptr; // folder edit; its button asks for a folder
    QComboBox* CBtyp = nullptr;      // "MySQL", "PostgreSQL"; disabled: a server database is always MySQL
    QLineEdit* EmyslqlServer = nullptr;
    QLineEdit* EmyslqlDatabase = nullptr;
    QLineEdit* EmyslqlPort = nullptr;
    QLineEdit* EmyslqlJmeno = nullptr;
    QLineEdit* EmyslqlHeslo = nullptr;
    QLineEdit* Edpicture = nullptr; // folder edit
    QGroupBox* GBinfo = nullptr;
    QLineEdit *Ejmeno = nullptr, *Eprijmeni = nullptr, *Eulice = nullptr, *Eobec = nullptr, *Epsc = nullptr,
              *Eemail = nullptr, *Eicq = nullptr, *Ewww = nullptr, *Mpoznamka = nullptr;
    bool Confirmed = false;

    void FormCreate();
    void SBokClick();
    void SBstornoClick();
    void PCChange();
    bool FileDatabase() const; // TSsqlite is the active page

private:
    QWidget* FolderEdit(QWidget* parent, QLineEdit*& edit, const char* name);
    QWidget* sqliteInfoSlot_ = nullptr;
    QWidget* mysqlInfoSlot_ = nullptr;
};
