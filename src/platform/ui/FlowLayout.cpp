/*
 * Lays out items in rows that wrap at the available width. Arrange does the work for both
 * heightForWidth, which only measures, and setGeometry, which also places the items, so the two
 * cannot disagree on where a row ends. Empty items, such as hidden widgets, take no room.
 */
#include "platform/ui/FlowLayout.h"

#include <QStyle>
#include <QWidget>

namespace {

// The size an item is placed at: what it asks for, never below its minimum.
QSize Wanted(const QLayoutItem* item) {
    return item->sizeHint().expandedTo(item->minimumSize());
}

} // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

// The layout owns its items, and the base class does not delete them.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int FlowLayout::count() const {
    return int(items_.size());
}

// Qt walks a layout until it gets null, so an index past the end must return null.
QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

// The height of 0 does no harm, because Arrange wraps by width alone.
int FlowLayout::heightForWidth(int width) const {
    return Arrange(QRect(0, 0, width, 0), false);
}

// As narrow as its widest control; the height the rows take at a width comes from heightForWidth.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(Wanted(item));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All on one row.
QSize FlowLayout::sizeHint() const {
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize wanted = Wanted(item);
        // The gap goes only between items: widths 50 and 70 with a gap of 6 make 126.
        width += (width > 0 ? Gap() : 0) + wanted.width();
        height = std::max(height, wanted.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Gap() const {
    // A negative spacing means that the style offers no single value; 6 pixels stand in for it.
    const int gap = spacing();
    return gap >= 0 ? gap : 6;
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int gap = Gap();
    int x = area.x(), y = area.y(), rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize wanted = Wanted(item);
        // With width 200, no margins, gap 6 and three items of 90, the third would end at 282 and
        // wraps. The first test keeps an item wider than the row from leaving an empty row above
        // it.
        if (x > area.x() && x + wanted.width() > area.x() + area.width()) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        // Positions are computed left to right and mirrored within the area for right-to-left
        // windows.
        if (place)
            item->setGeometry(
                QStyle::visualRect(parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight, area,
                                   QRect(QPoint(x, y), wanted)));
        x += wanted.width() + gap;
        rowHeight = std::max(rowHeight, wanted.height());
    }
    // y already holds the top margin, so only the bottom one is added; without items the result is
    // the two margins.
    return y + rowHeight - rect.y() + m.bottom();
}
