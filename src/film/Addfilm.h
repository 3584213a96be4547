#pragma once
// "Přidej/edituj film": one film and the medium that carries it, on eight pages. The opener (the database
// window's film commands or the medium editor) fills the state fields and controls, runs the dialog and
// reads Saved. Crew and cast links are written at once by the people editor; a cancelled edit puts them
// back from the snapshots taken when the editor was shown, and a cancelled new film takes every row made
// under its id with it.
#include "film/FilmEditorRules.h"
#include "film/FilmSave.h"
#include "film/TechnicalData.h"

#include <QDialog>
#include <QPixmap>
#include <QVariantMap>
#include <array>
#include <functional>
#include <memory>

class DataSet;
class DataSetModel;
class FieldErrorHint;
class PicturePage;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QAction;
class QLineEdit;
class QListWidget;
class ProgressWindow;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTimer;
class QToolButton;
class TFdb;
class TFnajit;
class TKvlData;
class TMyAppConfig;

class TFaddfilm : public QDialog {
    Q_OBJECT
public:
    TFaddfilm(QWidget* parent, TFdb& db, const TMyAppConfig& config);
    ~TFaddfilm() override;

    TFdb& DbWindow;
    const TMyAppConfig& Config;

    // ---- the modal protocol ----
    QString FilmId;
    QString MediumId;
    int KvlId = -1;
    bool ExistingFilm = false;
    bool FromMediumEditor = false;
    int StartPage = 0;
    bool HasContacts = false;
    int MediumPiecesIn = 0;      // ks
    int MediumPiecesForLoan = 0; // dks
    QString FilmTypeId, MediumTypeId, DistributorId;
    QString MenuId, FormatId, NormId, StatusId, EditionId, LocationId, MediumKindId, MediumStateId;
    QString CastText;
    FilmEditorRules::Snapshot Snapshot;
    bool CrewChanged = false, CastChanged = false, CountriesChanged = false;
    bool CastPending = true, BonusPending = true, FilmCoversPending = true, GalleryPending = true;
    bool MediumCoversPending = true, MediumPrintsPending = true;
    bool HasBooklet = false;
    QByteArray BookletBytes;     // the booklet picture: as stored when the editor was shown, then as changed
    bool BookletChanged = false; // BookletBytes is written when the film is saved
    bool RollBackOnClose = true;
    bool Saved = false;
    bool LoanChanged = false;
    bool MediumFromDisc = false;
    bool AutoSearch = false;
    // The stored age and own rating, kept when the user leaves their controls as they opened.
    int StoredAge = 0, OpenedAgeIndex = 0;
    int StoredRating = 0, OpenedStars = 0;

    // ---- pages ----
    QTabWidget* PCmain = nullptr;
    QWidget *TSfilm = nullptr, *TSobsazeni = nullptr, *TSdetail = nullptr, *TSmedium = nullptr;
    QWidget *TSobaly = nullptr, *TSgalerie = nullptr, *TSceny = nullptr, *TSavi = nullptr;
    // The picture navigators: the film's covers and gallery, and on the medium page the prints and covers
    // of the film's medium; each is loaded on the first showing of its page.
    PicturePage *PGobaly = nullptr, *PGgalerie = nullptr, *PGpotisky = nullptr, *PGMobaly = nullptr;
    QTabWidget* PCM = nullptr; // the medium page's own pages: information, "Obaly", "Potisky"
    QWidget *TSMobaly = nullptr, *TSpotisky = nullptr;
    QPushButton* SBuloz = nullptr;
    QPushButton* SBstorno = nullptr;
    // "Převzít uložené údaje": shown when the user kept the editor open rather than overwrite what another
    // user saved meanwhile; takes that user's values into the fields.
    QPushButton* SBprevzit = nullptr;

    // Základní info
    QLineEdit *Enazev = nullptr, *Eoriginal_nazev = nullptr;
    QSpinBox *SErok = nullptr, *SEdelka = nullptr, *SEcislo = nullptr, *SEcislotyp = nullptr;
    QComboBox* CBtyp = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QDateEdit* Edatum = nullptr;
    QLabel* Leditovano = nullptr;
    QLineEdit* Erezie = nullptr;
    QToolButton* SBrezie = nullptr;
    QListWidget* LEzeme = nullptr;
    QToolButton* SBzeme = nullptr;
    QListWidget *LBzanr = nullptr, *LBzvuky = nullptr, *LBtit = nullptr;
    QTextEdit* REobsah = nullptr;
    QLabel* Ibooklet = nullptr;
    QPixmap BookletPicture; // what Ibooklet shows, at its own size
    // The booklet tool bar: from disk, from the clipboard, from the internet, remove.
    QToolButton *AdvToolBarButton16 = nullptr, *AdvToolBarButton17 = nullptr, *AdvToolBarButton18 = nullptr,
                *AdvToolBarButton19 = nullptr;
    QPushButton *SBkvl = nullptr, *SBakt = nullptr;
    QLabel *Losf = nullptr, *Lokf = nullptr;
    QTimer* TimerNet = nullptr;

    // Obsazení
    DataSet* UQherci = nullptr;
    DataSetModel* DSherci = nullptr;
    QTableView* DBGherci = nullptr;
    QLineEdit* Ehlavni_role = nullptr;
    QPushButton* SBpridejobsazeni = nullptr;
    QLineEdit *Enamet = nullptr, *Escenar = nullptr, *Ekamera = nullptr, *Ehudba = nullptr, *Ezvuk = nullptr,
              *Eproducent = nullptr;
    QToolButton *SBnamet = nullptr, *SBscenar = nullptr, *SBkamera = nullptr, *SBhudba = nullptr,
                *SBzvuk = nullptr, *SBproducent = nullptr;
    QLineEdit* Eodkaz = nullptr;
    QComboBox* CBdistributor = nullptr;
    QToolButton* SpeedButton6 = nullptr;

    // Detail
    QCheckBox *CheckV1 = nullptr, *CheckV2 = nullptr, *CheckV3 = nullptr;
    QSpinBox* SEVi = nullptr;
    QDoubleSpinBox* SEVf = nullptr;
    QLineEdit *EV1 = nullptr, *EV2 = nullptr, *EV3 = nullptr, *EV4 = nullptr;
    QLabel *LSEV1 = nullptr, *LSEV2 = nullptr, *LEV1 = nullptr, *LEV2 = nullptr, *LEV3 = nullptr,
           *LEV4 = nullptr;
    QSpinBox *SEhodnoceni = nullptr, *SEkvalita = nullptr;
    std::array<QToolButton*, 5> Stars{}; // I11, I22, I33, I44, I55: lit while checked
    QToolButton* SBnehodnoceno = nullptr;
    QComboBox *CBformat = nullptr, *CBnorma = nullptr, *CBedice = nullptr, *CBstatus = nullptr;
    QToolButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
                *SpeedButton5 = nullptr;
    QCheckBox *CheckShlednuto = nullptr, *CheckCernobily = nullptr;
    QLineEdit* Esvinfo = nullptr;
    QTextEdit* REvinfo = nullptr;
    QComboBox* CBpristupnost = nullptr;

    // Medium
    QLineEdit* EMnazev = nullptr;
    QDateEdit* Datum = nullptr;
    QLabel* LMeditovano = nullptr;
    QComboBox *CBMmedium = nullptr, *CBMtyp = nullptr, *CBMlokace = nullptr, *CBmenu = nullptr,
              *CBMstav = nullptr;
    QToolButton *SpeedButton8 = nullptr, *SpeedButton7 = nullptr, *SpeedButton9 = nullptr, *SB1 = nullptr,
                *SpeedButton10 = nullptr;
    QSpinBox *SEMcislo = nullptr, *SEMcislotyp = nullptr, *SEksmedii = nullptr, *SEvelikostmedia = nullptr,
             *SEMdelka = nullptr, *SEdks = nullptr;
    QLineEdit* Eckod = nullptr;
    QToolButton* SBbarcode = nullptr;
    QPushButton* SBsectidelku = nullptr;
    QCheckBox *CheckCopyprotected = nullptr, *CheckVyrazeno = nullptr;
    QListWidget* LEregion = nullptr;
    QDoubleSpinBox *SEpc = nullptr, *SEnc = nullptr;
    // "Rychlé půjčení": lends the film's medium to the contact chosen, returns the loan chosen.
    QComboBox* DBzakaznik = nullptr;
    QDateEdit *Dod = nullptr, *Ddo = nullptr;
    QPushButton *SBpujcit = nullptr, *SBvratit = nullptr;
    DataSet* UQvypujcky = nullptr; // the medium's open loans and reservations
    QTableView* DBvypujcky = nullptr;

    // Bonusy/Ceny
    DataSet* UQbonus = nullptr;
    DataSet* UQceny = nullptr;
    QTableView *DBGbonus = nullptr, *DBGceny = nullptr;
    QToolButton *CheckOscar = nullptr, *CheckClev = nullptr;
    QPushButton *SBaddbonus = nullptr, *SBeditujbonus = nullptr, *SBsmazbonus = nullptr;
    QPushButton *SBaddcenu = nullptr, *SBeditujcenu = nullptr, *SBsmazcenu = nullptr;

    // Avi/DivX
    QLineEdit *Eformat_videa = nullptr, *Eformat_audia = nullptr, *Evkb = nullptr, *Eakb = nullptr,
              *Eframerate = nullptr, *Erozliseni = nullptr, *Esoubor = nullptr, *Ecesta = nullptr;
    QSpinBox* SEvelikost = nullptr;
    QPushButton *SBinfofrom = nullptr, *SBprehrat = nullptr;
    QPushButton *SBnacistzdvd = nullptr, *SBnacistzblueray = nullptr;         // on the first page
    QPushButton *AdvToolBarButton21 = nullptr, *AdvToolBarButton20 = nullptr; // DVD, Blu-ray: medium page
    ProgressWindow* PB = nullptr;                                             // reading a video file

    // ---- the online service (AddfilmOnline.cpp) ----
    // The search dialog and the fetched record of the command that runs; both live for one command.
    std::unique_ptr<TFnajit> SearchDialog;
    std::unique_ptr<TKvlData> OnlineData;
    bool OnlineCommandRunning = false;
    bool GenresChanged = false;
    // "F8 Načíst z KVL": search, review, apply; "F6 Aktualizovat z KVL": the same by the film's online id.
    void SBkvlClick();
    void SBaktClick();
    // The one-shot timer armed by the commands that add a film from the service: runs F8 unless a command
    // runs already.
    void TimerNetTimer();
    bool SearchOnline(const QString& text);
    bool ReviewOnlineData();
    // Writes the reviewed record's ticked parts into the controls and the film's links, each kind of links
    // whole or not at all; the user reads which kinds could not be written.
    void ApplyOnlineData();
    bool FreeOnlineData();
    // The genre and country lists again from their code lists (rows may have been added or activated).
    void RefillGenreAndCountryLists();
    // The film's page and comments page on the service.
    void LosfClick();
    void LokfClick();
    void OpenFilmPage(const QString& page);
    // The service's commands act for the user's account: false (after the user was told and offered to
    // enter it) when it is missing.
    bool ServiceAccountReady();
    // The favourite links: the drop-down menu of the five picture tool bars' link buttons.
    QMenu* PMro = nullptr;
    std::array<QAction*, 8> FavouriteLinkItems{}; // http1 ... http8
    QToolButton *SBbro = nullptr, *SB2 = nullptr, *AdvToolBarButton24 = nullptr,
                *AdvToolBarButton13 = nullptr, *SB3 = nullptr;
    void UpdateFavouriteLinkMenu();
    void FavouriteLinkClick(int index);
    // "Nastavení oblíbených odkazů" from one of the link buttons.
    void SBbroClick();
    // The name check's indicator beside Enazev.
    FieldErrorHint* RFV1 = nullptr;
    // What earlier saves of this editor wrote, so that a second try after a failure updates instead.
    FilmSave::Progress SaveProgress;
    // The ids and pieces of a save whose commit lost its answer (SaveProgress.lost holds what it wrote).
    FilmSave::Input LostSave;
    // A film that exists already as the editor read it: the opener gives the film and medium rows, the
    // links are read when the editor is shown and again after the editor itself rewrote them. The save
    // asks before it overwrites what another user changed since.
    FilmSave::ReadState StoredAtOpen;

    // ---- filling ----
    // The check lists' items hold the code-list id as Qt::UserRole; the audio list's also the channel id.
    static constexpr int ChannelRole = Qt::UserRole + 1;
    // audioInListOrder: the audio languages in the order of their list, without the ones lacking a channel
    // on top (the editor opened from the medium editor).
    void FillCheckLists(bool audioInListOrder = false);
    // A new film: claims its id (FilmSave::ClaimFilmId) into FilmId; false after saying why it could not.
    bool ClaimNewFilmId(QWidget* messageParent);
    void ApplyFilmValues(const QVariantMap& film);
    void ApplyMediumValues(const QVariantMap& medium);
    void ApplyRegions(const std::array<bool, 10>& items);
    // The code-list id selected in a combo, as text ("0" when none).
    static QString ComboId(const QComboBox* combo);
    int CurrentStars() const;
    int AgeToStore() const;
    int RatingToStore() const;

    // ---- loaders ----
    void FormShow();
    void LoadCrew(bool takeSnapshot);
    void LoadCast(bool takeSnapshot);
    void LoadCountries(bool takeSnapshot);
    void LoadGenreAndLanguageChecks(bool genres, bool languages);
    bool LoadBonusList();
    bool LoadPrizeList();
    // The picture navigators' loaders; false when the list could not be read.
    bool LoadFilmCovers();
    bool LoadGallery();
    bool LoadMediumPrints();
    bool LoadMediumCovers();
    // Whether a picture is stretched (fitted) into an image control: when it is as wide or as high as the
    // control or larger; a smaller picture keeps its own size.
    static bool FitsByStretching(const QSize& picture, const QSize& control);
    void FitImageStretch(QLabel* image);
    // A click on the booklet shows it in the preview.
    void IbookletClick();

    // ---- handlers ----
    bool LoadMediumLoans();
    // Sets the loan group for the pieces the editor holds; the page change and every loan run it.
    void UpdateLoanGroup();
    void SBpujcitClick();
    void SBvratitClick();
    void PCmainChange(int index);
    // The medium page's own pages: the covers and prints of the medium load on their first showing.
    void PCMChange();
    // A function key: clicks the key's button of the page shown, only while that button is enabled.
    bool FunctionKey(int key);
    void SBulozClick();
    // The values of the controls as the save writes them.
    FilmSave::Input CollectSaveInput() const;
    void KeptLinkTexts(FilmSave::Input* in, QStringList* countryTexts,
                       const QVector<FilmEditorRules::CheckItem>& tickedAudio) const;
    // Checks the name and duplicates, then writes; true when the film was saved.
    bool SaveThisFilm();
    // Before the save after one whose commit lost its answer: finds out whether the server holds it, and
    // when it does, the editor goes on from the stored film. False when the save is not to go on.
    bool SettleLostSave();
    // The captions of the fields another user changed, each once, in the order of the editor's pages.
    QStringList ChangedFieldCaptions(const FilmSave::OthersChanges& changes) const;
    // Puts into the fields what another user changed since the editor read the film, and takes the stored
    // film as the state read: the user's own changes elsewhere stay, the next save asks no more about these.
    void SBprevzitClick();
    void SBstornoClick();
    void ShowPeople(int profession);
    void SBpridejobsazeniClick();
    void SBzemeClick();
    void EditCodeListOf(QComboBox* combo);
    void CBtypChange();
    void CBMtypChange();
    void SBsectidelkuClick();
    void CBdistributorChange();
    void SetStars(int stars);
    void DropTextInfoDrop(const QString& text);
    // The booklet: put in from disk, the clipboard, the internet or a drop on Ibooklet, or removed. Nothing
    // is written before the film is saved.
    void AdvToolBarButton16Click();
    void AdvToolBarButton17Click();
    void AdvToolBarButton18Click();
    void AdvToolBarButton19Click();
    void IbookletDrop(const QStringList& files);
    void SetBooklet(const QByteArray& jpeg, const QImage& shown);
    // Bonus items and prizes, written at once: add (edit false) or edit the current row, delete the
    // selected rows after asking.
    void SBaddbonusClick(bool edit);
    void SBsmazbonusClick();
    void SBaddcenuClick(bool edit);
    void SBsmazcenuClick();
    // Technical data: a video file into the "Avi/DivX" page, its playing, and a DVD or Blu-ray folder
    // through the disc analysis dialog.
    void SBinfofromClick();
    void SBprehratClick();
    void SBnacistzdvdClick();
    void SBnacistzbluerayClick();
    // Takes an accepted disc reading into the controls; false (with the error shown) when a lookup failed.
    bool TakeDiscReading(const TechnicalData::DiscReading& reading, bool bluray);
    void UQbonusAfterScroll();
    void UQcenyAfterScroll();
    // Runs the undo when the window closes without a save; false (with the error shown) when it failed.
    bool FormCloseQuery();

    FilmEditorRules::Page PageOf(int tabIndex) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFilmPage();
    void BuildCastPage();
    void BuildDetailPage();
    void BuildMediumPage();
    void BuildOtherPages();
    void BuildShortcuts();
    void BuildOnlineLinks();
    void TickList(QListWidget* list, const QStringList& ids);
    // Ticks exactly the audio items of the pairs.
    void TickAudio(const QVector<AudioItem>& items);
    bool shown_ = false;
    bool castSnapshotTaken_ = false;
    bool closing_ = false;
};
