#pragma once
// The lists' grid: a table bound to a loaded list (DataSetModel) in one of two styles. In report style it is
// a table of rows and columns under a header; in slides style every row is drawn as one block of the slide
// height, inside which each visible column draws its value in its own rectangle with its slide caption left
// of or above it. Columns are known by their index in the grid's column set (the model's column), never by
// where they are shown.
//
// The owner colours cells through three events, called while the grid paints: cell colouring (background),
// cell formatting (text colour) and custom drawing (the content of background-only columns).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

class DataSet;
class QAbstractItemView;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    enum class Style { Report, Slides };
    enum class DrawMode { Normal, BackgroundOnly };
    enum class BestFit { Header, Cells, Both };

    // Where and how a column is drawn in a slides block.
    struct Slide {
        QString caption;
        int location = 1;           // 0 left of the value, 1 above it
        QRect bounds{8, 8, 80, 16}; // the value's rectangle inside the block
    };
    struct ColumnLook {
        bool hasFont = false; // false: the grid's font
        QFont font;
        QColor colour; // invalid: the palette's text colour
        Qt::Alignment alignment = Qt::AlignLeft;
        DrawMode mode = DrawMode::Normal;
        bool dontHighlight = false; // a selected cell keeps its normal colours
        QString textAfter;          // put after every value (a currency)
        Slide slide;
    };

    explicit DataGrid(QWidget* parent = nullptr);

    void SetGridStyle(Style style);
    Style GridStyle() const { return style_; }
    bool IsSlides() const { return style_ == Style::Slides; }
    // The block height of the slides style.
    void SetSlideSize(int height);
    int SlideSize() const { return slideSize_; }
    // The row height of the report style.
    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight_; }

    // The look of column i; the grid keeps one for every model column.
    ColumnLook& Column(int i);
    const ColumnLook& ColumnAt(int i) const;
    int LookCount() const { return int(looks_.size()); }
    // The font a column draws with (its own, else the grid's).
    QFont ColumnFont(int i) const;

    void FitColumns(BestFit mode);

    // The list the grid shows (through a DataSetModel), or null.
    DataSet* List() const;

    // ---- events (set by the owner; each may be empty) ----
    std::function<void(int column, int row, bool selected, QColor& background)> CellColoring;
    std::function<void(int column, int row, bool selected, QColor& text)> CellFormatting;
    std::function<void(QPainter* painter, int column, int row, const QRect& cell, bool selected)>
        CustomDrawCell;
    // The picture of a row for a picture column (slides style), scaled to fit the size.
    std::function<QImage(int row, const QSize& size)> PictureForRow;
    int PictureColumn = -1;

    // Draws one cell's content (background, text) as the grid does; used by the delegate and the slides.
    // fontSet: the painter already has the column's font.
    void PaintCell(QPainter* painter, const QRect& cell, const QModelIndex& index, bool selected, bool slides,
                   bool fontSet = false) const;
    // Counts the paints, so that an event can keep what it found for a row during one paint.
    quint64 PaintSerial() const { return paintSerial_; }

    QModelIndex indexAt(const QPoint& pos) const override;
signals:
    // The model's column set changed (the list was bound to its fields): the owner sets the columns' looks.
    void ColumnsChanged();

public:
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void PaintSlides(QPaintEvent* event);
    void PaintReport(QPaintEvent* event);
    int SlidesContentWidth() const;
    void SyncLooks();
    Style style_ = Style::Report;
    int slideSize_ = 80;
    int rowHeight_ = 16;
    std::vector<ColumnLook> looks_;
    int boundColumns_ = 0;
    quint64 paintSerial_ = 0;
};

// Fits the columns (every shown one when none are named) to their captions, with the room of a sort
// indicator, and to the values of the rows the view shows first. No column grows wider than the view, so one
// long value does not push the others out of sight. A grid's first showing without saved widths.
void FitColumnsToContents(QTableView* view, const std::vector<int>& columns = {});

// Keeps a view's current row and its list's current row together, both ways.
void FollowCurrentRow(QAbstractItemView* view, DataSet* list);

// A click on a column header asks for that column's order: ascending at the first click on a column, then
// the other way at each further click on it. The header's sort indicator shows the order asked for; sort
// (column index in the model, ascending) may refuse by returning false, which leaves the indicator as it was.
void SortOnHeaderClick(QTableView* view, std::function<bool(int column, bool ascending)> sort);
