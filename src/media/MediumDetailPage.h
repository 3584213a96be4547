#pragma once
// The media page's detail page: the current medium of the medium list with its covers, disc prints and
// films, following the list.
#include "pictures/DetailPage.h"

class PictureNavigator;
class QCheckBox;
class QLabel;
class QTableView;
class QToolButton;
class TFdb;

class MediumDetailPage : public DetailPage {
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
    void UpdateNavigation() override;
};
