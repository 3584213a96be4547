#pragma once
// The detail pages of the database window: the film detail (a styled page rendered from the chosen detail
// template, or the plain panel of seven pages), the film's profile on the online service, and the medium
// and collection details. Each page shows the current row of its list and follows it; the window makes
// them once (TFdb::CreateDetailPages) and keeps them as children of its list pages.
#include "pictures/DetailRules.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class DataSet;
class PictureNavigator;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class TFaddshlednuto;
class TFdb;

// The embedded browser of the styled detail and of the profile page. The real one is a web view; tests
// install a factory that records what it is asked to show, so that no page is ever loaded.
class DetailBrowser {
public:
    virtual ~DetailBrowser() = default;
    virtual QWidget* Widget() = 0;
    // A page file written by the template engine: its scripts may read nothing but the files of its folder.
    virtual void ShowFile(const QString& path) = 0;
    // A page of the online service.
    virtual void ShowAddress(const QString& address) = 0;
};

// What the detail pages need of parts built elsewhere. Each has a default that does nothing, so that the
// pages work before those parts exist; the parts install theirs. The profile's logged-in address comes from
// ServiceLogin.
namespace DetailServices {
using BrowserFactory = std::function<std::unique_ptr<DetailBrowser>(QWidget* parent)>;
void SetBrowserFactory(BrowserFactory factory); // empty: the web view
std::unique_ptr<DetailBrowser> MakeBrowser(QWidget* parent);

// The style chooser: given the style folder and the current template, the chosen template file, or none
// when the user went back.
using StyleChooser =
    std::function<std::optional<QString>(TFdb& db, const QString& folder, const QString& current)>;
void SetStyleChooser(StyleChooser chooser);
// The film list's print command and the slideshow of the film's gallery.
void SetPrintFilm(std::function<void(TFdb&)> print);
void SetGallerySlideshow(std::function<void(TFdb&, const QStringList& pictures)> show);
// Runs the seen dialog modally (through the dialog seam); true when it was confirmed.
bool RunSeenDialog(TFaddshlednuto& dialog);
} // namespace DetailServices

// ---- the film detail ----
class FilmDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit FilmDetailPage(TFdb& db, QWidget* parent = nullptr);
    ~FilmDetailPage() override;

    void ShowFilmDetail();
    void FillFilmDetailPanel();
    void ShowSeenInfo();
    // The counter and the four buttons from the film list's current row.
    void UpdateNavigation();
    // The film list became empty after a refresh: "0 z 0", buttons off, no booklet.
    void ShowEmptyList();

    // Tool bars.
    void SBshlednutoClick();        // quick toggle of the seen state
    void ToggleSeenFromList();      // the film list's "Změnit shlédnuto"
    void PMshlednutozadatClick();   // "Podrobné zadání"
    void SBFDprepnoutvzhledClick(); // "F8 Přepnout vzhled"
    void SBFDzmenitstylClick();     // "F7 Změnit styl"
    void SBFDeditujfilmClick();     // "F4 Editovat film"
    void SBFDtiskClick();
    void SBFDgalerieClick();
    void OpenServiceLink(const QString& page); // "2", "3", "4", "12"
    void SBplayaviClick();
    // The page code of the plain panel's current page, for the film editor opened from here.
    QString CurrentPanelPageName() const;

    // Controls (named as their object names).
    QToolButton *Ldurl = nullptr, *Ldkurl = nullptr, *Ldkadd = nullptr, *Ldhodadd = nullptr;
    QToolButton *SBshlednuto = nullptr, *SBFDtisk = nullptr, *SBFDgalerie = nullptr,
                *SBFDeditujfilm = nullptr, *SBFDzmenitstyl = nullptr, *SBFDprepnoutvzhled = nullptr;
    QMenu* PMshlednuto = nullptr;
    QToolButton *SBFDfirst = nullptr, *SBFDprior = nullptr, *SBFDnext = nullptr, *SBFDlast = nullptr;
    QLabel* LFDpocet = nullptr;
    QWidget* Pbezstylu = nullptr;
    QTabWidget* PCdetail = nullptr;
    std::array<QWidget*, 7> Pages{}; // TSobsazeni, TSdetail, TSobaly, TSgalerie, TSceny, TSavi, TSmedium

    QLabel *Ltypfilmu = nullptr, *Lcislo = nullptr, *Lnazev = nullptr, *Loriginal_nazev = nullptr,
           *Lzeme = nullptr, *Ldelka = nullptr, *Lrezie = nullptr, *Lrok = nullptr, *Lzanr = nullptr,
           *Lzvuky = nullptr, *Ltitulky = nullptr, *IDoscar = nullptr, *IDclev = nullptr, *Ibooklet = nullptr;
    std::array<QLabel*, 5> Stars{}; // I11 ... I55
    std::array<QLabel*, 8> Flags{}; // FI1 ... FI8
    QToolButton* SBplayavi = nullptr;
    QString PlayPath; // the film's file the play button opens
    QTextEdit* REinfo = nullptr;

    // "Obsazení"
    QLineEdit *Edistributor = nullptr, *Eproducent = nullptr, *Enamet = nullptr, *Escenar = nullptr,
              *Ekamera = nullptr, *Ehudba = nullptr, *Ezvuk = nullptr, *Eodkaz = nullptr,
              *Ehlavni_role = nullptr;
    QTableView* DBGh = nullptr;
    DataSet* UQhd = nullptr;
    // "Detail"
    QLabel *Lshlednuto = nullptr, *LFDsdatum = nullptr, *Lcernobily = nullptr;
    QLineEdit *SEhodnoceni = nullptr, *Eformat = nullptr, *Enorma = nullptr, *EDedice = nullptr,
              *EDstatus = nullptr, *Epristupnost = nullptr, *Esvinfo = nullptr;
    QSpinBox *SEkvalita = nullptr, *SEVi = nullptr;
    QDoubleSpinBox* SEVf = nullptr;
    QTextEdit* REvinfo = nullptr;
    QCheckBox *CheckV1 = nullptr, *CheckV2 = nullptr, *CheckV3 = nullptr;
    QLineEdit *EV1 = nullptr, *EV2 = nullptr, *EV3 = nullptr, *EV4 = nullptr;
    // "Médium"
    QLineEdit* Eregion = nullptr;
    QCheckBox* CheckCopyprotected = nullptr;
    QSpinBox *SEvelikostmedia = nullptr, *SEMnc = nullptr, *SEMpc = nullptr, *SEdks = nullptr,
             *SEMksmedii = nullptr;
    QLineEdit *SEMdelka = nullptr, *EMdatum = nullptr, *EMnazev = nullptr, *EMckod = nullptr,
              *EMcislo = nullptr, *EMtyp = nullptr, *EMumisteni = nullptr, *EMmedium = nullptr,
              *Emenu = nullptr, *Ekolekce = nullptr, *Etema = nullptr;
    QLabel *Lkolekce = nullptr, *Ltema = nullptr;
    // "Avi/DivX"
    QLineEdit *Eformat_videa = nullptr, *Evkb = nullptr, *Eformat_audia = nullptr, *Eakb = nullptr,
              *Erozliseni = nullptr, *Eframerate = nullptr, *Esoubor = nullptr, *Ecesta = nullptr;
    QSpinBox* SEvelikost = nullptr;
    // "Bonusy/Ceny"
    QTableView *DBGbonus = nullptr, *DBGceny = nullptr;
    DataSet *UQbonus = nullptr, *UQceny = nullptr;
    // Picture navigators: film covers, gallery, prints of the film's medium.
    PictureNavigator *Nobaly = nullptr, *Ngalerie = nullptr, *Npotisky = nullptr;

    // The styled look's browser (made when the styled look is first shown).
    DetailBrowser* Browser() const { return browser_.get(); }
    bool StyledShown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

protected:
    // A click on the booklet previews it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBars(class QVBoxLayout* top);
    void BuildPanel();
    void LoadBooklet(const QString& filmId);
    void SetLinksEnabled(bool on);
    void AfterSeenChange(bool redraw);
    void Navigate(int step);
    TFdb& db_;
    QPixmap booklet_; // the booklet at its own size, for the preview
    QWidget* browserHolder_ = nullptr;
    std::unique_ptr<DetailBrowser> browser_;
};

// ---- the film's profile on the online service ----
class FilmProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit FilmProfilePage(TFdb& db, QWidget* parent = nullptr);
    ~FilmProfilePage() override;
    // The page became active: shows the current film's profile.
    void ShowProfile();
    // "Zobrazovat v okně programu": the profile shows inside the program from now on.
    void SBinterniprohlizecClick();

    bool ProfileLoggedIn = false;
    int ProfileKvlId = 0;
    QWidget* Pprofil = nullptr;
    QToolButton* SBinterniprohlizec = nullptr;
    DetailBrowser* Browser() const { return browser_.get(); }

private:
    TFdb& db_;
    std::unique_ptr<DetailBrowser> browser_;
};

// ---- medium and collection details ----
class MediumDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit MediumDetailPage(TFdb& db, QWidget* parent = nullptr);
    void FillMediumDetailPanel();

    QLabel *LMnazev = nullptr, *LMcislo = nullptr, *LMvlicislo = nullptr, *LMckod = nullptr,
           *LMdatum = nullptr, *LMdelka = nullptr, *LMvelikost = nullptr, *LMumisteni = nullptr,
           *LMmedium = nullptr, *LMmenu = nullptr, *LMncena = nullptr, *LMpcena = nullptr, *LMdks = nullptr,
           *LMksmedii = nullptr, *LMstav = nullptr, *LMregion = nullptr;
    QCheckBox *CheckMcopyprotected = nullptr, *CheckVyrazeno = nullptr;
    PictureNavigator *NMobaly = nullptr, *NMpotisky = nullptr;
    QTableView* FilmsOnMedium = nullptr;
    QToolButton *SBeditmedium1 = nullptr, *SBtisk = nullptr;
    QToolButton *SBMDfirst = nullptr, *SBMDprior = nullptr, *SBMDnext = nullptr, *SBMDlast = nullptr;
    QLabel* LMDpocet = nullptr;
    void UpdateNavigation();

private:
    TFdb& db_;
};

class CollectionDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit CollectionDetailPage(TFdb& db, QWidget* parent = nullptr);
    void FillCollectionDetailPanel();

    QLabel *LKnazev = nullptr, *LKcislo = nullptr, *LKckod = nullptr, *LKdatum = nullptr, *LKtema = nullptr,
           *LKdelka = nullptr, *LKncena = nullptr;
    QCheckBox* CheckKomplet = nullptr;
    QTextEdit* MKinfo = nullptr;
    PictureNavigator* NKobaly = nullptr;
    QToolButton *SBeditkolekce = nullptr, *SBtisk = nullptr;
    QToolButton *SBKDfirst = nullptr, *SBKDprior = nullptr, *SBKDnext = nullptr, *SBKDlast = nullptr;
    QLabel* LKDpocet = nullptr;
    void UpdateNavigation();

private:
    TFdb& db_;
};

// The page controls the window's film, medium and collection pages get, and their detail pages.
struct DetailPages {
    QTabWidget* PCfilm = nullptr;
    QWidget* TSfilmprehled = nullptr;
    FilmDetailPage* TSfilmdetail = nullptr;
    FilmProfilePage* TSprofil = nullptr;
    QTabWidget* PCmedium = nullptr;
    QWidget* TSmediumprehled = nullptr;
    MediumDetailPage* TSmediumdetail = nullptr;
    QTabWidget* PCkolekce = nullptr;
    QWidget* TSkolekceprehled = nullptr;
    CollectionDetailPage* TSkolekcedetail = nullptr;
};
