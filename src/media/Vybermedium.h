#pragma once
// "Vyberte médium": the media of a database window in a grid, narrowed by a quick search, a filter panel
// (lent, reserved, new, barcode, name) and the saved media filters; the user chooses one medium or several.
// The picker changes nothing in the database: its caller reads the choice and does the work.
//
// The picker has a list of its own (the window's medium statement and order). A caller may lend it the
// window's medium list instead (UseList); the picker's searches, filters and sorting then act on that list,
// and the caller restores the list's filter afterwards.
#include "catalogue/PickerDialog.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class DataGrid;
class DataSet;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class TDockPanel;
class TFdb;
class TMyAppConfig;

class TFvybermedium : public PickerDialog {
    Q_OBJECT
public:
    TFvybermedium(QWidget* parent, TFdb& db, const TMyAppConfig& config);
    ~TFvybermedium() override;

    TFdb* DbWindow = nullptr;
    DataSet* UniQ = nullptr;     // the media shown: the picker's own list, or the one lent to it
    QString CollectionId = "-1"; // media of this collection are drawn in red
    bool Chosen = false;
    bool LayoutChanged = false;

    DataGrid* DBGmedium = nullptr;
    QToolBar* ATBmedium = nullptr;
    QAction* SBhledejmedium = nullptr; // "F8"
    QAction* SBMdefiltr = nullptr;     // "F9 Deaktivuj filtr"
    QAction* SBFMvlastni = nullptr;    // saved filters
    QLineEdit* Ehledejmedium = nullptr;
    QCheckBox* CheckFMpujceno = nullptr;
    QCheckBox* CheckFMreserve = nullptr;
    QLineEdit* EFMnazev = nullptr;
    QCheckBox* CheckFMnazev = nullptr;
    QLineEdit* EFMckod = nullptr;
    QCheckBox* CheckFMckod = nullptr;
    QCheckBox* CheckFMnovinky = nullptr;
    QPushButton* SBsave = nullptr; // "F2 Vyber médium"
    QMenu* PMgrid = nullptr;

    // Shows the list lent by the caller (the window's medium list) in place of the picker's own; its filter
    // text is emptied.
    void UseList(DataSet* list);
    // One medium only: the caller reads the current row.
    void SetSingleSelection();

    // FormShow, the modal run, and what closing saves.
    int Execute();
    void FormShow();

    // The ids of the selected rows in row order; the current row's id.
    QStringList SelectedIds() const;
    QString CurrentId() const;

    void EhledejmediumChange(const QString& text);
    void SBhledejmediumClick();
    void FilterMedia();
    void EFMnazevChange(const QString& text);
    void EFMckodChange(const QString& text);
    void SBMdefiltrClick();
    void SBFMvlastniClick();
    void SBsaveClick();
    void SBstornoClick();
    void DBGmediumSortColumn(int column, bool ascending);
    void Nastavenpehledu3Click();

    // The quick search's expression: the name contains the text, or the number is the text when it reads
    // as a whole number other than 0. Empty for an empty text.
    static QString SearchExpression(const QString& text);
    // The filter panel's expression from its ticked parts, joined by " and " (empty when none is ticked).
    struct Panel {
        bool name = false, news = false, barcode = false, lent = false, reserved = false;
        QString nameText, barcodeText;
    };
    static QString PanelExpression(const Panel& panel, const QDate& today, int newDays);

protected:
    void done(int result) override;

private:
    void BindGrid();
    const TMyAppConfig& config_;
    std::unique_ptr<DataSet> own_;
    TDockPanel* dock_ = nullptr;
    bool single_ = false;
    int loadingLayout_ = 0;
};

// The picker's three uses, each shown modally through the dialog seam.
namespace MediumPicker {
// The window's medium list lent to the picker (its filter emptied; the caller restores it), confirmed with
// "Přesunout", one medium: true when the user chose; the choice is then the list's current row.
bool ChooseInList(QWidget* parent, TFdb& db, DataSet& media);
// The picker's own list, "Přesunout", one medium: the chosen medium's id, empty when cancelled.
QString ChooseOne(QWidget* parent, TFdb& db);
// The window's medium list lent to the picker, several media; those of the collection are drawn in red. The
// ids chosen in row order, empty when cancelled.
QStringList ChooseForCollection(QWidget* parent, TFdb& db, const QString& collectionId);
} // namespace MediumPicker
