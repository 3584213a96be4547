#pragma once
// The lend and reserve dialog: the user picks media or films from the database window's own medium and
// film lists, narrowed by a quick search or a filter group and sorted by a header click. The dialog writes
// nothing; the caller reads the page, the selection and the current rows, and switches the lists' filtering
// off afterwards (the sort order chosen here stays).
#include "catalogue/PickerDialog.h"

#include <array>

class DataSet;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class TDockPanel;
class TFdb;
class TMyAppConfig;

class TFpujcit : public PickerDialog {
    Q_OBJECT
public:
    TFpujcit(QWidget* parent, TFdb& db, const TMyAppConfig& config);

    DataSet* MediumQuery = nullptr; // the window's UQmedium
    DataSet* FilmQuery = nullptr;   // the window's UQfilm
    bool Accepted = false;
    TFdb* DbWindow = nullptr;

    QTabWidget* PC = nullptr;
    QWidget* TSmedium = nullptr; // "Podle médií"
    QWidget* TSfilm = nullptr;   // "Podle filmů"
    QTableView* DBGmedium = nullptr;
    QTableView* DBGfilm = nullptr;
    QToolBar* DPpujcitmedium = nullptr;
    QToolBar* DPpujcitfilm = nullptr;
    // The pages' tool-bar areas above and below the grids, whose arrangement dock.ini keeps (sections
    // "pujcitmedium", "pujcitmedium1", "pujcitfilm", "pujcitfilm1").
    std::array<TDockPanel*, 4> DockPanels{};
    QAction* SBhledejmedium = nullptr;
    QAction* SBMdefiltr = nullptr;
    QAction* SBFMvlastni = nullptr; // saved medium filters; its hint names the filter in force
    QLineEdit* Ehledejmedium = nullptr;
    QLineEdit* EFMnazev = nullptr;
    QCheckBox* CheckFMnazev = nullptr;
    QLineEdit* EFMckod = nullptr;
    QCheckBox* CheckFMckod = nullptr;
    QCheckBox* CheckFMnovinky = nullptr;
    QCheckBox* CheckFMpujceno = nullptr;
    QCheckBox* CheckFMreserve = nullptr;
    QAction* SBhledejfilm = nullptr;
    QAction* SBFdefiltr = nullptr;
    QAction* SBFFvlastni = nullptr; // saved film filters
    QLineEdit* Ehledejfilm = nullptr;
    QLineEdit* EFFnazev = nullptr;
    QCheckBox* CheckFFnazev = nullptr;
    QPushButton* SBsave = nullptr; // "F2 Půjčit"; the caller writes "Rezervovat" when reserving

    // FormShow, the modal run in the window's stored place, then the place and the tool bars are kept.
    int Execute();
    void FormShow();
    bool MediumPage() const;
    void EhledejmediumChange(const QString& text);
    void EhledejfilmChange(const QString& text);
    void SBhledejmediumClick();
    void SBhledejfilmClick();
    void FilterMedia();
    void FilterFilms();
    void SBMdefiltrClick();
    void SBFdefiltrClick();
    void SBFMvlastniClick();
    void SBFFvlastniClick();
    void PCChange();
    void SBsaveClick();

private:
    const TMyAppConfig& config_;
    int newDays_ = 10;
    QString dockIni_;
};
