#pragma once
// "Přidej/Edituj": the people of one film in one profession. The people list on the left (filtered as the
// user types) feeds the film's list on the right: the arrow buttons link and unlink, an actor is asked for
// a role. People are added, renamed and deleted here as well. Every change is written at once.
#include <QDialog>

class Connection;
class DataSet;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TFdb;

// "Přidej/edituj": the first name and surname of a person.
class TFaddclovicek1 : public QDialog {
    Q_OBJECT
public:
    explicit TFaddclovicek1(QWidget* parent = nullptr);
    QLineEdit* Ejmeno = nullptr;
    QLineEdit* Eprijmeni = nullptr;
    QPushButton* SBok = nullptr;
    QPushButton* SBstorno = nullptr;
    bool Confirmed = false;
    void SBokClick();
};

class TFaddlide : public QDialog {
    Q_OBJECT
public:
    // profession: 6 the cast, 0 idea, 1 screenplay, 2 camera, 3 music, 4 sound, 5 director, 7 producer.
    TFaddlide(QWidget* parent, Connection& conn, const QString& filmId, int profession);

    const QString FilmId;
    const int Profession;
    bool LinksChanged = false;  // a link of the film was added or removed
    bool PeopleChanged = false; // a person was added or renamed
    bool PeopleDeleted = false; // a person was deleted

    DataSet* PeopleQuery = nullptr;
    DataSet* FilmPeopleQuery = nullptr;
    QLineEdit* Filtr = nullptr;
    QTableView* DBGlide = nullptr;
    QTableView* DBGin = nullptr;
    QPushButton* SBedituj = nullptr;
    QPushButton* SBpridej = nullptr;
    QPushButton* SBin = nullptr;
    QPushButton* SBout = nullptr;
    QPushButton* SBok = nullptr;
    QMenu* PMlide = nullptr;
    QAction* Smazat1 = nullptr;

    void SBinClick();
    void SBoutClick();
    void SBpridejClick();
    void SBeditujClick();
    void Smazat1Click();
    void FiltrChange(const QString& text);
    void LoadFilmPeople();

private:
    void EditPerson(bool rename);
    void ShowAddedPerson(const QString& personId);
    void ShowError(const QString& error);
    void SortColumn(QTableView* grid, DataSet* set, int column);
    Connection& conn_;
};

// Runs the people editor of a film on the database window's connection; the window's people list is read
// again when people were added, renamed or deleted. True when a link of the film was added or removed.
bool RunPeoplePicker(QWidget* parent, TFdb& db, const QString& filmId, int profession);
