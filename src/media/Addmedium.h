#pragma once
// The medium editor: one medium (a disc, a file, a tape) with its data, its lending page, its covers and
// disc prints, and the films on it. The opener (the medium list of a database window) fills the fields and
// controls, runs it modally and reads Saved and LoanChanged afterwards.
#include "media/MediumRules.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

class DataGrid;
class DataSet;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;
class PicturePage;
class TDockPanel;
class TFdb;
class TMyAppConfig;

class TFaddmedium : public QDialog {
    Q_OBJECT
public:
    TFaddmedium(QWidget* parent, TFdb& db, const TMyAppConfig& config);
    ~TFaddmedium() override;

    // ---- the hand-over with the opener ----
    TFdb& Db;
    QString MediumId;
    QString CollectionId;
    bool ExistingMedium = false;
    bool IntoCollection = false;
    bool Saved = false;
    int AvailablePieces = 0; // ks
    int TotalPieces = 0;     // dks
    int HasPrints = 0;
    int HasCovers = 0;
    QString MenuId, TypeId, LocationId, KindId, ConditionId;
    bool PrintsPending = true;
    bool CoversPending = true;
    QString SavedFilmFilter;
    bool SavedFilmFiltered = false;
    bool FilmAdded = false;
    bool LoanChanged = false;
    bool HasContacts = false;
    // A medium that exists already as the opener read it; the save asks before it overwrites what another
    // user changed since.
    QVariantMap StoredAtOpen;
    // What a save whose commit lost its answer wrote, and the pieces it wrote (total, available); the next
    // save finds out first whether the server holds it.
    LostCommit::Pending LostRows;
    std::pair<int, int> LostPieces;

    // ---- the editor's own queries on the window's connection ----
    DataSet* UQmediumfilm = nullptr;
    DataSet* UQfilm = nullptr;
    DataSet* UQvypujcky = nullptr;

    // ---- controls ----
    QTabWidget* PC = nullptr;
    QWidget* TSmedium = nullptr;
    QWidget* TSobaly = nullptr;
    QWidget* TSpotisky = nullptr;
    QWidget* TSpujcovna = nullptr;
    QWidget* Pvrch = nullptr;
    QWidget* Pspodek = nullptr;
    QLineEdit* Enazev = nullptr;
    QDateEdit* Datum = nullptr;
    QLabel* Leditovano = nullptr;
    QSpinBox* SEcislo = nullptr;
    QLineEdit* Eckod = nullptr;
    QToolButton* SBbarcode = nullptr;
    QSpinBox* SEcislotyp = nullptr;
    QComboBox* CBtyp = nullptr;
    QLineEdit* LEregion = nullptr; // the ticked regions' texts, separated by ";"
    QListWidget* LEregionList = nullptr;
    QComboBox* CBlokace = nullptr;
    QComboBox* CBmedium = nullptr;
    QComboBox* CBmenu = nullptr;
    QSpinBox* SEvelikostmedia = nullptr;
    QSpinBox* SEksmedii = nullptr;
    QSpinBox* SEdelka = nullptr;
    QCheckBox* CheckCopyprotected = nullptr;
    QCheckBox* CheckVyrazeno = nullptr;
    QComboBox* CBstav = nullptr;
    QSpinBox* SEdks = nullptr;
    QDoubleSpinBox* SEpc = nullptr;
    QDoubleSpinBox* SEnc = nullptr;
    QToolButton* SpeedButton1 = nullptr; // c_typ
    QToolButton* SpeedButton2 = nullptr; // c_medium
    QToolButton* SpeedButton3 = nullptr; // c_lokace
    QToolButton* SpeedButton4 = nullptr; // c_stav
    QToolButton* SB1 = nullptr;          // c_menu
    QToolBar* ATBmedium = nullptr;
    QToolButton* SBnacistzdvd = nullptr;
    QToolButton* SBnacistzblueray = nullptr;
    QComboBox* DBzakaznik = nullptr;
    QDateEdit* Dod = nullptr;
    QDateEdit* Ddo = nullptr;
    QToolButton* SBpujcit = nullptr;
    QToolButton* SBvratit = nullptr;
    QTableView* DBvypujcky = nullptr;
    // The picture navigators of the covers and prints, loaded on the first showing of their pages.
    PicturePage* PGobaly = nullptr;
    PicturePage* PGpotisky = nullptr;
    QWidget* Pobal = nullptr;   // the covers' picture panel: takes dropped files
    QWidget* Ppotisk = nullptr; // the prints' picture panel
    QLabel* Lpocetobal = nullptr;
    QLabel* Lpocetpotisk = nullptr;
    QMainWindow* DockHost = nullptr; // carries the films tool bar's dock panel
    TDockPanel* DPaddmedium = nullptr;
    QToolBar* ATBfilm = nullptr;
    QToolButton* SBpridatfilm = nullptr;
    QToolButton* SBeditujfilm = nullptr;
    QToolButton* SBpridatkvl = nullptr;
    QToolButton* SBduplikujfilm = nullptr;
    QToolButton* SBFsmaz = nullptr; // "Smazat": the selected films
    DataGrid* DBGfmed = nullptr;
    QToolButton* SBsectidelku = nullptr; // "Sečíst délky filmů"
    // The favourite links' menu (http1 .. http8) of the covers and prints pages' link buttons.
    QMenu* PMro = nullptr;
    QList<QAction*> FavouriteLinkItems;
    QToolButton* AdvToolBarButton5 = nullptr; // covers page
    QToolButton* SB2 = nullptr;               // prints page
    QToolButton* SBsave = nullptr;
    QToolButton* SBstorno = nullptr;
    // "Převzít uložené údaje": shown when the user kept the editor open rather than overwrite what another
    // user saved meanwhile; takes that user's values into the fields.
    QToolButton* SBprevzit = nullptr;
    QMenu* PMhlavni = nullptr;

    // The region items' texts (item 0 carries no column).
    static QString RegionItemText(int item);
    // Items 1 to 9 of the region list (item 0 is "Bez omezení").
    void SetRegions(const MediumRules::Regions& regions);
    MediumRules::Regions Regions() const;
    void SetNoRestriction(bool on);

    // ---- handlers ----
    bool LoadMediumFilms();
    bool LoadMediumCovers();
    bool LoadMediumPrints();
    bool LoadMediumLoans();
    void PCChange();
    // Before another page is shown: the picture pages take the whole window, the other pages share it
    // with the films of the medium below a page area 250 pixels high.
    void PCChanging(int index);
    void SBsaveClick();
    // Before the save after one whose commit lost its answer: finds out whether the server holds it, and
    // when it does, the editor goes on from the stored medium. False when the save is not to go on.
    bool SettleLostSave();
    void SBstornoClick();
    // Puts into the fields what another user changed since the editor read the medium, and takes the row
    // as stored now as the one read: the user's own changes elsewhere stay.
    void SBprevzitClick();
    // The stored values of the columns the row holds, into their fields.
    void ApplyStoredValues(const QVariantMap& row);
    void CBtypChange();
    void SBbarcodeClick();
    // A DVD or Blu-ray folder through the disc analysis dialog: its size class, length and (DVD) menu.
    void SBnacistzdvdClick();
    void SBnacistzbluerayClick();
    void SBpujcitClick();
    void SBvratitClick();
    // A code-list button: the list's editor, then the combo refilled keeping the field's row.
    void EditCodeListOf(int list);
    // ---- the films of the medium ----
    // The film buttons act on a film of the list only while it has rows.
    void UQmediumfilmAfterScroll();
    // The film editor for a film of this medium, in the mode the button's name says.
    void SBpridatfilmClick(const QString& senderName);
    // Deletes the current film, or every selected film when two or more rows are selected; the medium stays.
    void SBFsmazClick();
    // The medium's length: the sum of its films' lengths.
    void SBsectidelkuClick();
    // The text colour of a films grid row by the alternating-colour settings; false: the grid's own.
    bool FilmRowTextColour(int row, bool selected, QColor* colour) const;
    // The link items' captions from the settings.
    void UpdateFavouriteLinkMenu();
    void SB2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void CreateControls();
    void CreateShortcuts();
    void UpdateRegionText();
    void RefreshFilmRows();
    const TMyAppConfig& config_;
    bool shown_ = false;
    bool closing_ = false;
};
