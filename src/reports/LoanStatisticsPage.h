#pragma once
// The lending page "Statistika" of a database window: the loans of a period in the grid NGtemp with the fee
// total and the row count below it, the six period buttons (tool bar ATBstat1), the two date pickers with
// the update, print and XLS export commands (tool bar ATBstat2). Its buttons carry the names the window's
// function keys press (F2 Dnes ... F12 Aktualizuj).
#include "reports/LoanStatistics.h"

#include <QObject>

class QAction;
class QDateEdit;
class QLabel;
class DataGrid;
class QSortFilterProxyModel;
class QStandardItemModel;
class QToolBar;
class QToolButton;
class TFdb;

class LoanStatisticsPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls on page (the window's TSstatistika); print is the window's "F6 Tisk" of the
    // page, which its second tool bar carries.
    LoanStatisticsPage(TFdb& db, QWidget* page, QAction* print);

    // The lists' grid with their look and the contacts' row colours; the rows keep the database's order until
    // the user sorts them by a header.
    DataGrid* NGtemp;
    QLabel* LfooterPujcovne; // "Celkem 1 234.00 Kč"
    QLabel* LfooterNazev;    // "Celkem 3 půjčeno"
    QDateEdit* DatumOd;
    QDateEdit* DatumDo;
    QToolBar *ATBstat1, *ATBstat2;
    QToolButton *SBSdnes, *SBSvcera, *SBtentomesic, *SBminulymesic, *SBStentorok, *SBSminulyrok;
    QToolButton *SBaktualizujstat, *SBstatxls;

    void SBaktualizujstatClick();
    void ShowPeriod(LoanStatistics::Period period);
    void SBstatxlsClick();
    // The rows as the grid shows them now (after the user's sorting).
    std::vector<LoanStatistics::LoanRow> ShownRows() const;

private:
    // Until the user sizes a column, the columns fit their captions and the rows of each filling.
    void FitColumns();
    bool fitting = false;
    bool sizedByUser = false;
    TFdb& db;
    QWidget* page;
    std::vector<LoanStatistics::LoanRow> rows;
    QStandardItemModel* loans;
    QSortFilterProxyModel* sorted;
};
