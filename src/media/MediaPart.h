#pragma once
// The database window's media part: the handlers, actions, menus and state that media adds to the window.
// Created by the window assembly when the window is made; reaches the window through the reference it is
// given. Its actions are children of the window, so that they are found there by name like the window's own.
#include "db/CodeListEditing.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class DataSet;
class QAction;
class QLabel;
class QTableView;
class QToolBar;
class QWidget;
class TFdb;

class MediaPart : public QObject, public CodeListEditing {
    Q_OBJECT
public:
    explicit MediaPart(TFdb& db);
    ~MediaPart() override;

    TFdb& db;
    // ---- construction steps, in the order the window's construction calls them ----
    void CreateMediumCommands();     // with the window's controls
    void ConnectLists();             // with the window's lists
    void CreateCollectionCommands(); // needs the lists and their menus
    void CreateMediumFilmCommands(); // the films of the medium, after the list menus
    void WireContextCommands();      // the list menus' barcode, go-to and film move items

    // ---- code lists ----
    bool EditCodeList(const QString& table, bool showAbbreviation, bool showColour) override;
    void EditCountryCodeList() override;
    // "Nastavení odkazů" of the window's settings from a medium or collection editor; true when the links
    // were saved. Nothing happens for a window without settings.
    bool EditFavouriteLinks(QWidget* parent);

    // ---- commands of the detail lists, enabled while their list has rows ----
    QAction* TBKodebermedium = nullptr;
    QAction* PModeberkolekcemedium = nullptr;
    QAction* PrecislujKolekcemedium = nullptr;
    QAction* TBModebermediumfilm = nullptr;
    QAction* TBMprekopirujfilmnajinemedium = nullptr;

    // ---- the medium list's commands and the state that follows its current row ----
    QAction* Aaddmedium = nullptr;
    QAction* Aeditmedium = nullptr;
    QAction* Asmazmedium = nullptr;
    QLabel* LMDpocet = nullptr; // "3 z 17"
    QAction* SBMDfirst = nullptr;
    QAction* SBMDprior = nullptr;
    QAction* SBMDnext = nullptr;
    QAction* SBMDlast = nullptr;
    bool SuppressMediumScroll = false; // set while a dialog walks the medium list
    // Edits the current medium when the sender is the edit action or the medium grid, creates a new medium
    // on the current collection for SBKpridatmedium, and a new medium for any other sender.
    void AaddmediumExecute(QObject* sender);
    void AeditmediumExecute(QObject* sender);
    void AsmazmediumExecute();
    // Guards before a delete or change: true when the contact or medium has loans or reservations, the
    // collection holds media, the medium carries films; also true when the count cannot be read, so that
    // nothing is deleted on a guess.
    bool CountContactLoans(const QString& id);
    bool CountMediumLoans(const QString& id);
    bool CountCollectionMedia(const QString& id);
    bool CountMediumFilms(const QString& id);
    void RefreshMediumFilmRows(const QString& mediumId);
    void UQmediumAfterScroll();

    // ---- collection actions ----
    QAction* Aaddkolekce = nullptr;
    QAction* Aeditkolekce = nullptr;
    QAction* Asmazkolekci = nullptr;
    QAction* TBKpridejkolekcemedium = nullptr;
    QAction* SBKpridatmedium = nullptr;
    QAction* SBKMup = nullptr;
    QAction* SBKMdown = nullptr;
    bool SuppressCollectionScroll = false; // set while a dialog walks the collection list
    // Edits the current collection when the sender is the edit action, the collection grid or
    // EditujKolekcePM; any other sender creates a new collection.
    void AaddkolekceExecute(QObject* sender);
    void AeditkolekceExecute(QObject* sender);
    void AsmazkolekciExecute();
    void AddListMenuItems(); // the list commands in the popup menus of the medium and collection lists
    void TBKpridejkolekcemediumClick(); // put media into the current collection
    void TBKodebermediumClick();        // take the selected media out of it
    void SBKpridatmediumClick();        // a new medium in the current collection
    void PrecislujKolekcemediumClick(); // number the collection's media 1..n in the order shown
    void SBKMdownClick();
    void SBKMupClick();
    void UQkolekceAfterScroll();
    void UQkolekcemediumAfterScroll();

    // ---- films on media (media page) ----
    QToolBar* ATBmediumfilm = nullptr; // "Filmy na médiu"
    QAction* Apridejfilmnamedium = nullptr;
    QAction* Aodeberfilmzmedia = nullptr;
    QAction* TBMpridejmediumfilm = nullptr;
    QAction* TBMprekopirujfimzjinehomedia = nullptr;
    QAction* SBMFup = nullptr;
    QAction* SBMFdown = nullptr;
    QAction* Pridejfilmnamedium = nullptr; // popup items of the films of the medium
    QAction* Odeberfilmzmedia = nullptr;
    QAction* PrecislujMediumfilm = nullptr;
    QAction* Smazfilmnamediu = nullptr;
    QAction* PrenestbarcodenamediumPM = nullptr; // collection list: "Přenést čárový kód na média"
    // Films chosen in the film picker moved onto the current medium; films of the current medium moved to
    // a medium chosen in the medium picker. A medium left without films may be deleted.
    void ApridejfilmnamediumExecute();
    void AodeberfilmzmediaExecute();
    // Copies of films chosen in the film picker on the current medium; copies of the selected films of the
    // current medium on a medium chosen in the medium picker.
    void TBMprekopirujfimzjinehomediaClick();
    void TBMprekopirujfilmnajinemediumClick();
    // Deletes the selected films of the current medium (or its current film) after a question; the medium
    // stays.
    void SmazfilmnamediuClick();
    void PrecislujMediumfilmClick(); // positions 1..n in the order shown
    void SBMFdownClick();
    void SBMFupClick();
    void DBGmediumfilmCellDblClick(); // the film in the film list
    void UQmediumfilmAfterScroll();
    void PrenestbarcodenamediumPMClick(); // the collection's barcode into its media

    // ---- the list menus' items of media ----
    // "Dekódovat čárový kód" of the film (the film's medium), medium and collection lists.
    void PMdekodovatckodClick();
    void PMMdekodujckodClick();
    void PMKdekodujckodClick();
    void PMprejitnamediumClick();  // the current film's medium on the media page
    void PMprejitnakolekciClick(); // the current medium's collection on the collections page
    void DBGkolekcemediumCellDblClick();
    // Moves the current film to a medium the user chooses; a medium left without films may be deleted.
    void PMFprenesfilmnamediumClick();
    // The choice of the medium: the whole medium list is handed over, and the user makes one medium its
    // current row; true when the user confirmed with "Přesunout". The parent is the database window. The
    // medium picker, unless a test gave the part a chooser of its own (an empty one gives the picker back).
    using MediumChooser = std::function<bool(QWidget* parent, DataSet& media)>;
    void SetMediumChooser(MediumChooser chooser);

private:
    bool CollectionMediaSortedByPlace() const;
    void MoveCollectionMedium(bool down);
    void ReopenMediumFilms(); // the films of the current medium in the order they were shown
    bool OfferToDeleteEmptiedMedium(const QString& mediumId);
    bool MediumFilmsSortedByPlace() const;
    // The list's first sort field is its position column, in either direction ("poradi ASC;" or "poradi
    // DESC;").
    static bool SortedFirstByPlace(const DataSet* list);
    void MoveMediumFilm(bool down);
    // Swaps the current row's position with that of its neighbour below or above, by the swap given (it
    // tells whether it succeeded and why not); only while the list shows its rows by position.
    using PlaceSwap = std::function<std::pair<bool, QString>(const QString& a, qint64 placeA,
                                                             const QString& b, qint64 placeB)>;
    void MovePlace(DataSet* list, QTableView* grid, bool sortedByPlace, bool down, const PlaceSwap& swap);
    MediumChooser mediumChooser_;
};

// The media part's steps of a database window's assembly.
void CreateMediaPart(TFdb& db);          // the part and the medium list's commands, with the controls
void ConnectMediaLists(TFdb& db);        // the medium and collection lists' row changes
void CreateMediaCommands(TFdb& db);      // the collection and medium-film commands, after the menus
void WireMediaContextCommands(TFdb& db); // its items of the list menus, once they stand
void CreateMediaDetailPages(TFdb& db);   // after the film detail pages
