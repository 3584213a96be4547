#pragma once
// The collections page's detail page: the current collection of the collection list with its covers,
// following the list.
#include "pictures/DetailPage.h"

class PictureNavigator;
class QCheckBox;
class QLabel;
class QTextEdit;
class QToolButton;
class TFdb;

class CollectionDetailPage : public DetailPage {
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
    void UpdateNavigation() override;
};
