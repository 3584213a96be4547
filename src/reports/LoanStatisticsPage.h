#pragma once
// The lending page "Statistika" of a database window: the loans of a period in the grid NGtemp with the fee
// total and the row count below it, the six period buttons, the two date pickers and the XLS export. Its
// buttons carry the names the window's function keys press (F2 Dnes ... F12 Aktualizuj).
#include "reports/LoanStatistics.h"

#include <QObject>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class TFdb;

class LoanStatisticsPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls on page (the window's TSstatistika).
    LoanStatisticsPage(TFdb& db, QWidget* page);

    QTableWidget* NGtemp;
    QLabel* LfooterPujcovne; // "Celkem 1 234.00 Kč"
    QLabel* LfooterNazev;    // "Celkem 3 půjčeno"
    QDateEdit* DatumOd;
    QDateEdit* DatumDo;
    QPushButton *SBSdnes, *SBSvcera, *SBtentomesic, *SBminulymesic, *SBStentorok, *SBSminulyrok;
    QPushButton *SBaktualizujstat, *SBtiskstat, *SBstatxls;

    void SBaktualizujstatClick();
    void ShowPeriod(LoanStatistics::Period period);
    void SBstatxlsClick();
    // The rows as the grid shows them now (after the user's sorting).
    std::vector<LoanStatistics::LoanRow> ShownRows() const;

private:
    TFdb& db;
    QWidget* page;
    std::vector<LoanStatistics::LoanRow> rows;
};
