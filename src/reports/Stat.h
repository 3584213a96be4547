#pragma once
// The statistics window "Statistika": sixteen pages of figures of the active database window, computed once
// shortly after the window is shown while its progress window lists the steps; the XLS export of the count
// pages; the reset of the loan counters of the period.
#include "reports/Statistics.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;
class ProgressWindow;
class TFdb;

class TFstat : public QDialog {
    Q_OBJECT
public:
    TFstat(QWidget* parent, TFdb& db);

    // Runs the main window's "Tisk statistik"; the opener sets it.
    std::function<void()> PrintStatistics;

    QTimer* Timer;
    ProgressWindow* SplashReport;
    QTabWidget* PC;
    QWidget* TScelkem;
    QWidget* TSpujc;
    std::array<QTableWidget*, Statistics::CountPageCount> Grids{}; // by Statistics::CountPage
    QTextEdit* REfnej;
    QLabel *Lms_cf, *Lms_cz, *Lms_km, *Lms_ccf, *Lms_pcf, *Lms_cd, *Lms_pd;
    QLabel *Lpver, *Ldbver, *Lcelkempujceno, *Lobdobipujceno, *Lresetdate, *Lms_pf, *Lms_rf;
    QPushButton *SBzpet, *SBexportxls, *SBtisk, *SBreset;

    QTableWidget* Grid(Statistics::CountPage page) const { return Grids[size_t(page)]; }
    // The rows of a page's grid in the order shown.
    std::vector<Statistics::CountRow> GridRows(Statistics::CountPage page) const;

    void TimerTimer();
    void AddProgressLine(const QString& text);
    void PCChange();
    void SBexportxlsClick();
    void SBresetClick();
    void SBtiskClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFdb& DbWindow;
    bool Compute(QString* error);
    void FillGrid(Statistics::CountPage page, std::vector<Statistics::CountRow> rows);
};
