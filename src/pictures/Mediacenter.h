#pragma once
// "Přehled": the films of a database window's film list as tiles of their booklet pictures and names, on
// the whole screen and above other windows, for choosing a film from the sofa. The tiles show the window's
// own film list (nothing is copied): choosing a tile makes that film the list's current row, so the list
// stands on the film chosen last once the window closes. A double click or "Přehrát" plays the film's file.
#include <QDialog>
#include <memory>

class BookletCache;
class DataSetModel;
class QAction;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;
class TFdb;

class TFmediacenter : public QDialog {
    Q_OBJECT
public:
    static constexpr int ColumnWidth = 146; // the window's width divided by this gives the columns
    static constexpr int PlaceholderWidth = 65;
    static constexpr int PlaceholderHeight = 96;

    TFmediacenter(QWidget* parent, TFdb& db);
    ~TFmediacenter() override;

    TFdb* DbWindow = nullptr;
    QListView* SL = nullptr;
    QMenu* PMsl = nullptr;
    QAction* PMprehrat = nullptr; // "Přehrát"
    QAction* PMzavrit = nullptr;  // "Zavřít", Esc
    QWidget* Panel = nullptr;
    QPushButton* SBstorno = nullptr; // "Zpět"

    // The columns for a window width (integer division; at least one tile is shown all the same).
    static int ColumnsFor(int width) { return width / ColumnWidth; }
    int Columns() const { return columns_; }
    // The file a film row names: its folder (when given) with a separator, then the file name; a relative
    // result is taken from the program's current folder. Empty when the row names no file.
    static QString PlayPath(const QString& file, const QString& folder);
    // The decoded pictures of the tiles (for the benchmark and the tests).
    BookletCache& Pictures() { return *pictures_; }

    // Full screen, above other windows, modal.
    int Execute();

    void SLItemDblClick(const QModelIndex& index);
    void PMprehratClick();
    void SBstornoClick();
    void PMzavritClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Esc in the list closes; the tiles follow the list's width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCanResize(int width);
    void PlayCurrent();
    DataSetModel* model_ = nullptr;
    std::shared_ptr<BookletCache> pictures_;
    int columns_ = 6;
};
