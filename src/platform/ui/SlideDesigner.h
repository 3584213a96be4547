#pragma once
// The designer of a grid's slides block: the block drawn at full size with one rectangle per visible column,
// which the user selects with a click, moves by dragging and sizes by dragging its lower right corner. The
// designer writes the column's slide bounds as it goes; the grid is repainted by the owner.
#include <QWidget>

class DataGrid;

class SlideDesigner : public QWidget {
    Q_OBJECT
public:
    explicit SlideDesigner(QWidget* parent = nullptr);

    void SetGrid(DataGrid* grid);
    DataGrid* Grid() const { return grid_; }
    int Selected() const { return selected_; }
    // Selects a column without telling the owner (the owner selected it elsewhere).
    void SetSelected(int column);
    // The column whose rectangle is at a point, the topmost (last drawn) first; -1 for none.
    int ColumnAt(const QPoint& point) const;
    // The size the block needs (the block height and the right edge of the furthest rectangle).
    QSize sizeHint() const override;
    // Follows a change of the block height or of the columns.
    void Refresh();

signals:
    void SelectSlide(int column);
    // The selected column was moved or sized.
    void SlideChange(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr int kMargin = 10; // room around the block
    static constexpr int kGrip = 6;    // the corner that sizes a rectangle
    QRect RectOf(int column) const;    // in widget coordinates
    DataGrid* grid_ = nullptr;
    int selected_ = -1;
    enum class Drag { None, Move, Size } drag_ = Drag::None;
    QPoint dragFrom_;
    QRect boundsAtPress_;
};
