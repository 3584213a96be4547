/*
 * Shows the slide rectangles of a grid's columns and lets the user select, move and resize them
 * with the mouse. The rectangles live in the grid's column looks and are edited there directly;
 * this widget keeps only the selection and the state of a drag. A press records the starting point
 * and bounds, each move computes new bounds from them, and the release ends the drag. On screen
 * everything is shifted by kMargin against the stored bounds.
 */
#include "platform/ui/SlideDesigner.h"

#include "platform/ui/DataGrid.h"

#include <QAbstractItemModel>
#include <QMouseEvent>
#include <QPainter>

SlideDesigner::SlideDesigner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Slide"));
    // Moves now also arrive with no button held; mouseMoveEvent ignores them unless a drag is
    // under way.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void SlideDesigner::SetGrid(DataGrid* grid) {
    grid_ = grid;
    // A column index means nothing in another grid, so the selection is dropped; -1 stands for
    // none. The grid may be null, in which case the widget shows an empty area.
    selected_ = -1;
    Refresh();
}

void SlideDesigner::SetSelected(int column) {
    // Emits no signal, unlike a selection made with the mouse, so a listener can call this without
    // being called back.
    selected_ = column;
    update();
}

void SlideDesigner::Refresh() {
    // The widget sizes itself to its contents, so this must run whenever bounds change. A drag
    // calls it on every move.
    resize(sizeHint().expandedTo(minimumSize()));
    updateGeometry();
    update();
}

QSize SlideDesigner::sizeHint() const {
    if (!grid_) return QSize(400, 100);
    int right = 400;
    // QRect::right() is the last pixel inside, hence the 1: bounds at 380 with a width of 100 end
    // at 479 and need 480. Hidden columns take no room, and 400 is the least width.
    for (int c = 0; c < grid_->LookCount(); ++c)
        if (!grid_->isColumnHidden(c)) right = std::max(right, grid_->ColumnAt(c).slide.bounds.right() + 1);
    return QSize(right + 2 * kMargin, grid_->SlideSize() + 2 * kMargin);
}

// Needs a grid and a valid column; callers check both first.
QRect SlideDesigner::RectOf(int column) const {
    return grid_->ColumnAt(column).slide.bounds.translated(kMargin, kMargin);
}

int SlideDesigner::ColumnAt(const QPoint& point) const {
    if (!grid_) return -1;
    // Goes backwards because painting goes forwards: where rectangles overlap, the later column is
    // on top and gets the click.
    for (int c = grid_->LookCount() - 1; c >= 0; --c)
        if (!grid_->isColumnHidden(c) && RectOf(c).contains(point)) return c;
    return -1;
}

void SlideDesigner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!grid_) return;
    const QRect block(kMargin, kMargin, width() - 2 * kMargin, grid_->SlideSize());
    painter.fillRect(block, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
    painter.drawRect(block.adjusted(0, 0, -1, -1));
    const QAbstractItemModel* model = grid_->model();
    for (int c = 0; c < grid_->LookCount(); ++c) {
        if (grid_->isColumnHidden(c)) continue;
        const DataGrid::ColumnLook& look = grid_->ColumnAt(c);
        const QRect r = RectOf(c);
        const bool selected = c == selected_;
        painter.setPen(QPen(selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid),
                            selected ? 2 : 1));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        // The column's header stands for its value; the slide caption is drawn where the grid draws it.
        painter.setFont(grid_->ColumnFont(c));
        painter.setPen(look.colour.isValid() ? look.colour : palette().color(QPalette::Text));
        // Without a model the column's number stands in for the header.
        const QString header = model ? model->headerData(c, Qt::Horizontal).toString() : QString::number(c);
        painter.drawText(r.adjusted(2, 0, -2, 0), int(look.alignment | Qt::AlignVCenter), header);
        if (!look.slide.caption.isEmpty()) {
            painter.setPen(palette().color(QPalette::Dark));
            // At location 0 the caption ends 4 px left of the rectangle: with the left edge at 100
            // and a caption 30 px wide it starts at 66. Otherwise it stands above, its baseline
            // raised by the descent and one more pixel so that it clears the border.
            const QFontMetrics fm(painter.font());
            const QPoint at =
                look.slide.location == 0
                    ? QPoint(r.left() - fm.horizontalAdvance(look.slide.caption) - 4, r.top() + fm.ascent())
                    : QPoint(r.left(), r.top() - fm.descent() - 1);
            painter.drawText(at, look.slide.caption);
        }
        if (selected) {
            const QRect grip(r.right() - kGrip + 1, r.bottom() - kGrip + 1, kGrip, kGrip);
            painter.fillRect(grip, palette().color(QPalette::Highlight));
        }
    }
}

void SlideDesigner::mousePressEvent(QMouseEvent* event) {
    if (!grid_ || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // The selected rectangle's corner wins over whatever lies above it.
    if (selected_ >= 0 && !grid_->isColumnHidden(selected_)) {
        const QRect r = RectOf(selected_);
        // The area that reacts is one pixel larger on each side than the grip painted, which makes
        // the corner easier to hit.
        if (QRect(r.right() - kGrip, r.bottom() - kGrip, kGrip + 2, kGrip + 2).contains(at)) {
            drag_ = Drag::Size;
            dragFrom_ = at;
            boundsAtPress_ = grid_->ColumnAt(selected_).slide.bounds;
            return;
        }
    }
    const int column = ColumnAt(at);
    // A click beside all rectangles keeps the current selection.
    if (column < 0) return;
    if (column != selected_) {
        selected_ = column;
        update();
        emit SelectSlide(column);
    }
    // Every press on a rectangle starts a move, so one gesture can select a column and drag it.
    drag_ = Drag::Move;
    dragFrom_ = at;
    boundsAtPress_ = grid_->ColumnAt(column).slide.bounds;
}

void SlideDesigner::mouseMoveEvent(QMouseEvent* event) {
    if (!grid_ || drag_ == Drag::None || selected_ < 0) return;
    // Measured from the press and applied to the bounds of that moment, not to the last position,
    // so the steps of a drag do not add up errors.
    const QPoint delta = event->position().toPoint() - dragFrom_;
    QRect& bounds = grid_->Column(selected_).slide.bounds;
    if (drag_ == Drag::Move)
        bounds = boundsAtPress_.translated(delta);
    else
        bounds = QRect(boundsAtPress_.topLeft(), QSize(std::max(1, boundsAtPress_.width() + delta.x()),
                                                       std::max(1, boundsAtPress_.height() + delta.y())));
    Refresh();
    emit SlideChange(selected_);
}

void SlideDesigner::mouseReleaseEvent(QMouseEvent*) {
    // Nothing is left to store, since each move has already written the bounds to the grid.
    drag_ = Drag::None;
}
