#pragma once
// "Editace detailního přehledu": the editor of a list's detail layout. It edits the grid's columns directly
// (the database window shows every change at once), saves the layout under a name in the kind's folder and
// loads saved layouts back; the name last saved or loaded becomes the kind's remembered layout.
#include <QDialog>

class DataGrid;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class SlideDesigner;
class TFdb;
class TInspector;
class TMyAppConfig;

class TFdpedit : public QDialog {
    Q_OBJECT
public:
    // grid: the list's grid on the database window; kind: 0-7 (DetailLayouts::Kind).
    TFdpedit(TFdb& databaseWindow, TMyAppConfig& config, DataGrid* grid, int kind, QWidget* parent = nullptr);

    DataGrid* Grid = nullptr;
    int LayoutKind = 0;
    TFdb* DatabaseWindow = nullptr;

    SlideDesigner* Slide = nullptr;
    QTableWidget* NCPGrid = nullptr; // ColIndex, ColText
    TInspector* NI = nullptr;
    QLabel* LVyska = nullptr;
    QSpinBox* SEsize = nullptr;
    QPushButton* SBstorno = nullptr; // "Zpět"
    QPushButton* SBload = nullptr;   // "Nahrát přehled"
    QPushButton* SBsave = nullptr;   // "Uložit přehled"

    // The grid column the inspector edits (-1 before the first row is chosen).
    int Column() const { return column_; }

    void FormShow();
    void NCPGridCellClick(int row);
    void NIClick();
    void NIChange(const QString& item);
    void NIExit();
    void SlideChange(int column);
    void SlideSelectSlide(int column);
    void SEsizeChange(int value);
    void NXFbarvaCloseUp();
    void SBsaveClick();
    void SBloadClick();
    void SBstornoClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BindInspector(int column);
    void RepaintGrid();
    TMyAppConfig& config_;
    int column_ = -1;
    int binding_ = 0;
    int lastVert_ = 1;
    int lastAlign_ = 0;
};
