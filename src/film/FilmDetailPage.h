#pragma once
// The film page's detail pages: the film detail (a styled page rendered from the chosen detail template, or
// the plain panel of seven pages) and the film's profile on the online service. Each shows the current row of
// the film list and follows it; the film part makes them once and keeps them as children of the film page.
#include "pictures/DetailPage.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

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
class TFdb;

// ---- the film detail ----
class FilmDetailPage : public DetailPage {
    Q_OBJECT
public:
    explicit FilmDetailPage(TFdb& db, QWidget* parent = nullptr);
    ~FilmDetailPage() override;

    void ShowFilmDetail();
    void FillFilmDetailPanel();
    void ShowSeenInfo();
    // The counter and the four buttons from the film list's current row.
    void UpdateNavigation() override;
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
