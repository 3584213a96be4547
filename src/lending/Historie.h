#pragma once
// The two read-only loan history windows. The caller sets the id, shows the window modally (Execute) and
// deletes it; the window reads through the database window's connection it is given. With a placement
// store, each window comes back where it was last closed.
#include <QDialog>
#include <vector>

class Connection;
class DataSet;
class QPushButton;
class QTabWidget;
class QTableView;
class TAppIniStorage;
struct GridColumn;

// "Historie": every finished loan of one medium, with the contact's name.
class TFfhistorie : public QDialog {
    Q_OBJECT
public:
    TFfhistorie(QWidget* parent, Connection& connection, TAppIniStorage* placements = nullptr);

    QString MediumId;
    DataSet* UQfhistorie = nullptr;
    QTableView* DBGhistorie = nullptr;
    QPushButton* SBzpet = nullptr;

    int Execute(); // FormShow, then the modal run
    void FormShow();
    bool LoadHistory();

private:
    TAppIniStorage* placements_;
};

// "Historie výpůjček": every finished loan of one contact, by film and by medium.
class TFzhistorie : public QDialog {
    Q_OBJECT
public:
    TFzhistorie(QWidget* parent, Connection& connection, TAppIniStorage* placements = nullptr);

    QString ContactId;
    DataSet* UQhistorieF = nullptr;
    DataSet* UQhistorieM = nullptr;
    QTabWidget* PC = nullptr;
    QWidget* TSfilm = nullptr;
    QWidget* TSmedium = nullptr;
    QTableView* DBGhF = nullptr;
    QTableView* DBGhM = nullptr;
    QPushButton* SBzpet = nullptr;

    int Execute();
    void FormShow();
    // Each page reads its list again whenever it is shown.
    void PCChange();
    bool LoadHistoryByFilm();
    bool LoadHistoryByMedium();

private:
    TAppIniStorage* placements_;
};
