#pragma once
// The saved server connections: the list dialog TFconnectdb (add, edit, delete, choose one to connect to)
// and the editor of one connection, TFeditconnect. Both read and write pripojeni.ini key by key, nothing is
// kept between uses.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TFeditconnect : public QDialog {
    Q_OBJECT
public:
    explicit TFeditconnect(QWidget* parent = nullptr);

    QLineEdit* Enazev = nullptr;
    QComboBox* CBtyp = nullptr; // "MySQL", "PostgreSQL"; disabled: the type is never changed here
    QLineEdit* Eserver = nullptr;
    QLineEdit* Edatabase = nullptr;
    QLineEdit* Eport = nullptr;
    QLineEdit* Ejmeno = nullptr;
    QLineEdit* Eheslo = nullptr;
    QPushButton* SBapp = nullptr;
    QPushButton* SBstorno = nullptr;
    bool Confirmed = false;

    void FormCreate();
    void SBappClick();
    void SBstornoClick();
};

class TFconnectdb : public QDialog {
    Q_OBJECT
public:
    // fileName: pripojeni.ini; passphrase: the one of the stored passwords.
    TFconnectdb(const QString& fileName, const QString& passphrase, QWidget* parent = nullptr);

    QTreeWidget* Tree = nullptr;
    QPushButton* SBok = nullptr;
    QPushButton* SBadd = nullptr;
    QPushButton* SBedit = nullptr;
    QPushButton* SBsmaz = nullptr;
    QPushButton* SBstorno = nullptr;
    bool Confirmed = false;

    void FormCreate();
    // Adds a connection when the sender is SBadd, else edits the selected one.
    void SBaddClick(QObject* sender);
    void SBeditClick();
    void SBsmazClick();
    void SBokClick();
    void SBstornoClick();

    // The position of the selected connection, which is its section number; -1 when none is selected.
    int SelectedIndex() const;

private:
    void UpdateButtons();
    QString fileName_;
    QString passphrase_;
};
