#pragma once
// The simple export of the film list into a new XLS workbook ("Jednoduchý export filmů do excelu"): the user
// ticks which of the 66 entries become columns; the film list of the database window, as it is filtered and
// sorted, becomes the rows. The ticks are stored only when an export with films starts.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TFdb;
class TMyAppConfig;

class TFsimplexls : public QDialog {
    Q_OBJECT
public:
    TFsimplexls(QWidget* parent, TFdb& db, TMyAppConfig& config);

    std::array<QCheckBox*, 66> ColumnChecks{};
    QGroupBox* GBcheck;
    QPushButton* SBadd;
    QPushButton* SBsubtract;
    QPushButton* SBexport;
    QPushButton* SBstorno;

    void SBaddClick();
    void SBsubtractClick();
    void SBexportClick();
    void SBstornoClick();

private:
    TFdb& DbWindow;
    TMyAppConfig& config;
};
