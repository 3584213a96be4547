#pragma once
// "Vyberte film": the films of a database window in a grid of the picker's own, with a quick search, a name
// filter and the saved film filters; the user selects one or more films. The window's own film list is
// not touched: its statement and its order are copied. Films on the caller's medium show in red.
#include "catalogue/PickerDialog.h"

#include <QList>
#include <QString>
#include <memory>

class DataGrid;
class DataSet;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TFdb;
class TMyAppConfig;

class TFvyberfilm : public PickerDialog {
    Q_OBJECT
public:
    TFvyberfilm(QWidget* parent, TFdb& db, const TMyAppConfig& config);
    ~TFvyberfilm() override;

    TFdb* DbWindow = nullptr;
    QString MediumId; // the medium the caller works on; its films show in red
    bool Selected = false;

    // The picker's own list of films (the window's film statement and order, no filter).
    std::unique_ptr<DataSet> UniQ;
    DataGrid* DBGfilm = nullptr;
    QToolBar* ATBfilm = nullptr;
    QLineEdit* Ehledejfilm = nullptr;
    QToolButton* SBhledejfilm = nullptr; // "F8"
    QLineEdit* EFFnazev = nullptr;
    QCheckBox* CheckFFnazev = nullptr;
    QToolButton* SBFFvlastni = nullptr;
    QToolButton* SBFdefiltr = nullptr; // "F9 Deaktivuj filtr"
    QPushButton* SBsave = nullptr;     // "F2 Vyber film"

    int Execute();
    void FormShow();

    // The ids of the selected rows' films and their media, in row order.
    struct Choice {
        QString filmId;
        QString mediumId;
    };
    QList<Choice> SelectedFilms() const;

    void EhledejfilmChange(const QString& text);
    void SBhledejfilmClick();
    void EFFnazevChange(const QString& text);
    void ApplyNameFilter();
    void SBFdefiltrClick();
    void SBFFvlastniClick();
    void SBsaveClick();
    void DBGfilmSortColumn(int column, bool ascending);

    // The quick search's expression for a typed text (empty for an empty text).
    static QString SearchExpression(const QString& text);

protected:
    void done(int result) override;

private:
    const TMyAppConfig& config_;
};
