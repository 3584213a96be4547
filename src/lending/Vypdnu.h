#pragma once
// "Filmy, které nebyly vráceny včas": the loans lent the configured number of days ago or earlier, one row
// per film of the lent medium, each of which can be returned at once. The caller shows it modally
// (Execute) and deletes it; the list reads through the database window's connection and every return goes
// through the window's loan operations.
#include <QDialog>
#include <QList>

class DataSet;
class QPushButton;
class QTableView;
class TFdb;
class TMyAppConfig;
namespace LoanOverviews {
struct Item;
}

class TFvypdnu : public QDialog {
    Q_OBJECT
public:
    // config may be null: the default of seven days holds, and the column layout is not kept.
    TFvypdnu(QWidget* parent, TFdb& db, const TMyAppConfig* config);

    TFdb* DbWindow;
    bool Returned = false;      // at least one loan was returned
    bool LayoutChanged = false; // a column was moved or resized since the window was shown
    DataSet* UQppf = nullptr;
    QTableView* DBGppf = nullptr;
    QPushButton* SBvratit = nullptr;
    QPushButton* SBvratitvse = nullptr;
    QPushButton* SBzpet = nullptr;

    int Execute(); // FormShow, the modal run in the window's stored place, FormCloseQuery
    void FormShow();
    bool LoadOverdueLoans();
    void SBvratitClick();
    void SBvratitvseClick();
    // Leaving after a return reopens the database window's lists, so that they show the returns.
    void SBzpetClick();
    void FormCloseQuery();

private:
    void ReturnItems(const QList<LoanOverviews::Item>& items);

    const TMyAppConfig* config_;
    int loadingLayout_ = 0;
};
