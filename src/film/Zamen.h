#pragma once
// The number-swap dialog: the current film of the database window's film list takes the number of another
// film, picked by its row in the window's own list or typed, and that film takes the current film's number.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class TFdb;

class TFzamen : public QDialog {
    Q_OBJECT
public:
    TFzamen(QWidget* parent, TFdb& db);

    int FilmNumber = 0; // the film's number when the dialog opened; set by the opener
    QString FilmId;     // the film's id; set by the opener
    TFdb& DbWindow;

    QLabel* Pfilm = nullptr; // rich text set by the opener
    QTableView* DBGprehled = nullptr;
    QSpinBox* SEcislo = nullptr;
    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;

    void FormShow();
    void DBGprehledCellClick(int row);
    void DBGprehledCellDblClick(int row);
    void DBGprehledSortColumn(int column, bool ascending);
    // Swaps the numbers; the dialog closes when the swap was made, and stays open after a refusal, a
    // declined question or a failure (each shown in a message).
    void SBsaveClick();
    void SBstornoClick();

protected:
    void showEvent(QShowEvent* event) override;
};
