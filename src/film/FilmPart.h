#pragma once
// The database window's film part: the handlers, actions, menus and state that film adds to the window.
// Created by the window assembly when the window is made; reaches the window through the reference it is
// given.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class DetailBrowser;
class DetailPageServices;
class FilmDetailPage;
class MediumLoans;
class FilmProfilePage;
class QAction;
class QTabWidget;
class QWidget;
class TFdb;
class TMyAppConfig;

class FilmPart : public QObject {
    Q_OBJECT
public:
    explicit FilmPart(TFdb& db);
    ~FilmPart() override;

    TFdb& db;

    // ---- film editor ----
    // The film list's commands: new film, edit, duplicate and new film from the online service. Their
    // object names are the senders the film editor's opener tells the mode by.
    QAction* SBpridatfilm = nullptr;
    QAction* SBeditujfilm = nullptr;
    QAction* SBduplikujfilm = nullptr;
    QAction* SBpridatfilmkvl = nullptr;
    // Set by the film detail panel while its edit button runs: the editor opens on the page the panel
    // shows (DetailPageName).
    bool EditFromDetail = false;
    QString DetailPageName;
    // Opens the film editor in the mode the sender names, and brings the lists up to date after a save.
    void SBpridatfilmClick(const QString& senderName);
    // The loans of the film editor's loan group; set by lending.
    MediumLoans* Loans = nullptr;

    // The film list's row changed (or it was filtered, sorted or shown): the film commands and pages of the
    // window follow it.
    void UQfilmAfterScroll();

    // ---- actions on the current or selected films (film list tool bar and popup menu) ----
    QAction* SBFsmaz = nullptr; // "Smazat"
    QAction* PMFpridat = nullptr;
    QAction* PMFeditovat = nullptr;
    QAction* PMFsmaz = nullptr;
    QAction* PMFobaly = nullptr;
    QAction* PMFgalerie = nullptr;
    QAction* PMFprehrat = nullptr;
    // Deletes the current film, or every selected film when two or more rows are selected, after a question.
    void SBFsmazClick();
    void PMFobalyClick();   // slideshow of the current film's covers
    void PMFgalerieClick(); // slideshow of its gallery
    // Opens the current film's video file; a path that is no playable video file is shown, not run.
    void PMFprehratClick();

    // One picture of a film's slideshow: the file and, for a cover, its location shown with it.
    struct SlideItem {
        QString file;
        QString location; // empty for a gallery picture
    };
    enum class SlideKind { Covers, Gallery };
    // The current film's covers or gallery as the slideshow shows them: only names inside the picture
    // folder. False (with a message) when they could not be read.
    bool SlideItemsOf(SlideKind kind, QList<SlideItem>& items);

    // ---- small windows of the film list (its popup menu calls these; Enter on the film grid opens the mini
    // detail) ----
    void PMFminidetailClick(); // the mini detail of the current film, when the list has rows
    // The number swap for the current film; afterwards the list has its previous order again and the film is
    // its current row.
    void PMFzamenitzaClick();

    // ---- the film page's detail pages: the list, the film's detail and its profile on the online service
    // ----
    QTabWidget* PCfilm = nullptr;
    QWidget* TSfilmprehled = nullptr;
    FilmDetailPage* TSfilmdetail = nullptr;
    FilmProfilePage* TSprofil = nullptr;
    // What the film detail asks of reports (its style chooser and the print); set by reports, and without
    // it the detail's "F7 Změnit styl" and "Tisk" do nothing.
    DetailPageServices* DetailServices = nullptr;
    // The embedded browser the detail and profile pages make when they first show a page: the web view,
    // unless a test gave the part a maker of its own (an empty one gives the web view back).
    void SetBrowserFactory(std::function<std::unique_ptr<DetailBrowser>(QWidget* parent)> factory);
    std::unique_ptr<DetailBrowser> MakeBrowser(QWidget* parent) const;

    // Opening a page of the online service for a film: "2" the film's page, "3" its comments; onlineId is
    // the film's id on the service. Whoever shows the service's pages connects to servicePageRequested.
    void OpenServicePage(const QString& page, const QString& onlineId);
    // The film editors' commands of the service act for the user's account: the main window gives the check
    // that it is entered (offering to enter it when not); true lets the command run. Without a check they
    // run.
    void SetServiceAccountCheck(std::function<bool(QWidget* parent)> check);
    bool ServiceAccountReady(QWidget* parent) const;

signals:
    void servicePageRequested(const QString& page, const QString& onlineId);
    // The online service accepted the user in a search of a film editor on this window; whoever shows the
    // signed-in state connects to it.
    void onlineSignedIn();

private:
    friend void CreateFilmListCommands(TFdb& db);
    friend void CreateFilmCommands(TFdb& db);
    friend void CreateFilmDetailPages(TFdb& db);
    void CreateFilmListCommands();
    void CreateFilmEditorParts();
    void CreateFilmActions(); // delete, play, pictures
    void CreateDetailPages();
    void UpdateFilmCommands();
    void FindListFollowers();
    std::vector<QPointer<QObject>> followers_; // what UQfilmAfterScroll updates, see FindListFollowers
    std::function<std::unique_ptr<DetailBrowser>(QWidget* parent)> browserFactory_;
    std::function<bool(QWidget* parent)> accountCheck_;
    // The medium list's current row after a film editor, for a medium list that loads only when it is
    // first shown: the last editor's medium, found when the list loads.
    void LocateMediumWhenLoaded(const QString& mediumId);
    QMetaObject::Connection mediumLocate_;
};

// The film part's steps of a database window's assembly.
void CreateFilmPart(TFdb& db);         // the part, before anything may attach to it
void CreateFilmListCommands(TFdb& db); // with the controls, after the medium commands
void CreateFilmCommands(TFdb& db);     // the film list's commands, after the pictures part
void CreateFilmDetailPages(TFdb& db);  // after every list page has its controls
