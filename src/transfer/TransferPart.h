#pragma once
// The database window's transfer part: the film card commands (save the current film to a card, add a film
// from a card) and the copying of films and contacts to another open database window. Created by the
// window assembly; reaches its window through the reference it is given and the other windows through
// Windows.
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QWidget;
class TFdb;

class TransferPart : public QObject {
    Q_OBJECT
public:
    explicit TransferPart(TFdb& db);
    ~TransferPart() override;

    TFdb& db;

    // The main window's children in their order (database windows and others), from which the other open
    // database windows are offered. By default the children of the window area that holds this window.
    std::function<QList<QWidget*>()> Windows;

    QAction* PMulozitkartufilmu = nullptr;     // "Uložit kartu filmu" (Ctrl+K)
    QAction* SBzkartyfilm = nullptr;           // "Z karty" on the film list's tool bar
    QAction* PMFprekopcijinam = nullptr;       // "Překopírovat do jiné databáze"
    QAction* PMFpresunoutdojinedb = nullptr;   // "Přesunout do jiné databáze"
    QAction* PPMZprekopirovatdojine = nullptr; // the contact list's "Překopírovat do jiné databáze"

    void PMulozitkartufilmuClick();
    void SBzkartyfilmClick();
    // Copies (or moves) the selected films of the film list to a database window the user picks.
    void PMFprekopcijinamClick(bool move);
    void PPMZprekopirovatdojineClick();

private:
    // The picked target window; null when there is none or the user cancelled (told when there is none).
    TFdb* PickTarget();
};

// The transfer part's step of a database window's assembly: film cards and copies, after the lists' menus.
void CreateTransferPart(TFdb& db);
