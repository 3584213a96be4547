#pragma once
// The quick dialogs of the rental desk: lend ("Rychlé půjčení"), reserve ("Rychlá rezervace") or return
// ("Rychlé vracení") for one contact by medium barcode or film number. Each has four entry fields: two take a
// barcode, two a film number; of each pair one stays open for the next item and one closes after the item.
// Every attempt ends with a coloured status line, cleared by a timer.
#include <QDialog>
#include <QString>

class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFdb;

class TFrychleBase : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Lend, Reserve, Return };

    QString ContactId;
    TFdb* DbWindow = nullptr;
    bool Changed = false;

    QLabel* Pzak = nullptr;    // the contact's name, written by the caller
    QLabel* Pstatus = nullptr; // the status line of the last attempt
    QLineEdit* Ecarkod = nullptr;
    QLineEdit* Ecarkod1 = nullptr;
    QLineEdit* Ecislo = nullptr;
    QLineEdit* Ecislo1 = nullptr;
    QPushButton* SBzpet = nullptr;
    QTimer* Timer1 = nullptr;
    DataSet* UQpolozky = nullptr; // return: the contact's open items, one row per film

    int Execute();
    void FormShow();
    // One attempt for a typed or scanned text.
    void ByBarcode(const QString& text);
    void ByFilmNumber(const QString& text);
    void LoadCustomerItems();
    void Timer1Timer();
    // The status line's text and whether it tells a success ("" while cleared).
    QString StatusText() const { return statusText_; }
    bool StatusSuccess() const { return statusSuccess_; }

protected:
    TFrychleBase(QWidget* parent, TFdb& db, Kind kind);

private:
    void Enter(QLineEdit* field, bool byBarcode, bool closes);
    void LendOrReserve(const QString& mediumId, const QString& successText);
    void ReturnCurrentItem();
    void Status(const QString& text, bool success);
    Kind kind_;
    QString statusText_;
    bool statusSuccess_ = false;
};

class TFrychle : public TFrychleBase {
    Q_OBJECT
public:
    TFrychle(QWidget* parent, TFdb& db) : TFrychleBase(parent, db, Kind::Lend) {}
};

class TFrychlereserve : public TFrychleBase {
    Q_OBJECT
public:
    TFrychlereserve(QWidget* parent, TFdb& db) : TFrychleBase(parent, db, Kind::Reserve) {}
};

class TFrychlevrat : public TFrychleBase {
    Q_OBJECT
public:
    TFrychlevrat(QWidget* parent, TFdb& db) : TFrychleBase(parent, db, Kind::Return) {}
};
