#include "platform/ui/DataGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/TextCut.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

namespace {
// Paints report cells through the grid, so that both styles draw a cell alike.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        grid_->PaintCell(painter, option.rect, index, option.state & QStyle::State_Selected, false);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics fm(grid_->ColumnFont(index.column()));
        QString text = index.data(Qt::DisplayRole).toString();
        if (index.column() < grid_->LookCount()) text += grid_->ColumnAt(index.column()).textAfter;
        Q_UNUSED(option);
        return QSize(fm.horizontalAdvance(text) + 8, fm.height() + 2);
    }

private:
    DataGrid* grid_;
};

Qt::Alignment Horizontal(Qt::Alignment a) {
    return a & Qt::AlignHorizontal_Mask ? a & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

// The column header of a grid. A reset of the list's rows alone leaves it as it is, its sections, the size
// they need and its picture: a quick search resets the rows on every key, and measuring every column's
// caption again was a tenth of a key's work in the window, drawing the unchanged header again a twentieth.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }
    void reset() override {
        const auto* lists = qobject_cast<const DataSetModel*>(model());
        if (lists && lists->ResettingRowsOnly()) return;
        QHeaderView::reset();
    }

protected:
    // Another selected or current row (the list moves to its first row on every key) changes nothing in a
    // header that does not show the selection.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
        if (highlightSections()) QHeaderView::selectionChanged(selected, deselected);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (highlightSections()) QHeaderView::currentChanged(current, previous);
    }
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setDefaultSectionSize(80);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    // Every change of a scroll bar's range lays the scroll bars out again, which moves them to the top of the
    // grid's children and so repaints the whole grid a second time after its rows were painted: on a quick
    // search every key changes the number of rows. They are laid out again only when one of them comes or
    // goes.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        if (!disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()))) continue;
        connect(
            bar, &QScrollBar::rangeChanged, this,
            [this, bar, needed = -1](int low, int high) mutable {
                const int now = high > low ? 1 : 0;
                if (now == needed) return;
                needed = now;
                QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            },
            Qt::QueuedConnection);
    }
}

void DataGrid::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    SyncLooks();
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::SyncLooks);
        connect(model, &QAbstractItemModel::columnsInserted, this, &DataGrid::SyncLooks);
    }
    if (auto* lists = qobject_cast<DataSetModel*>(model)) FollowCurrentRow(this, lists->Set());
}

void DataGrid::SyncLooks() {
    // A reset lays the rows out when the grid is next painted, and that layout marks the whole grid to be
    // painted again: laid out now, it is painted once.
    executeDelayedItemsLayout();
    const int count = model() ? model()->columnCount() : 0;
    if (int(looks_.size()) < count) looks_.resize(size_t(count));
    if (count != boundColumns_) {
        boundColumns_ = count;
        emit ColumnsChanged();
    }
}

DataGrid::ColumnLook& DataGrid::Column(int i) {
    if (i >= int(looks_.size())) looks_.resize(size_t(i) + 1);
    return looks_[size_t(i)];
}

const DataGrid::ColumnLook& DataGrid::ColumnAt(int i) const {
    static const ColumnLook none;
    return i >= 0 && i < int(looks_.size()) ? looks_[size_t(i)] : none;
}

QFont DataGrid::ColumnFont(int i) const {
    const ColumnLook& look = ColumnAt(i);
    return look.hasFont ? look.font : font();
}

DataSet* DataGrid::List() const {
    auto* lists = qobject_cast<DataSetModel*>(model());
    return lists ? lists->Set() : nullptr;
}

void DataGrid::SetGridStyle(Style style) {
    if (style == style_) return;
    style_ = style;
    setHorizontalScrollMode(IsSlides() ? ScrollPerPixel : ScrollPerItem);
    verticalHeader()->setDefaultSectionSize(IsSlides() ? slideSize_ : rowHeight_);
    updateGeometries();
    viewport()->update();
}

void DataGrid::SetSlideSize(int height) {
    slideSize_ = std::max(1, height);
    if (IsSlides()) verticalHeader()->setDefaultSectionSize(slideSize_);
    viewport()->update();
}

void DataGrid::SetRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    if (!IsSlides()) verticalHeader()->setDefaultSectionSize(rowHeight_);
}

void DataGrid::FitColumns(BestFit mode) {
    if (!model()) return;
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (header->isSectionHidden(c)) continue;
        int width = 0;
        if (mode != BestFit::Cells) {
            const QFontMetrics fm(header->font());
            width = fm.horizontalAdvance(model()->headerData(c, Qt::Horizontal).toString()) + 16;
        }
        if (mode != BestFit::Header) width = std::max(width, sizeHintForColumn(c));
        header->resizeSection(c, std::max(width, 8));
    }
}

void FitColumnsToContents(QTableView* view, const std::vector<int>& columns) {
    if (!view || !view->model()) return;
    QHeaderView* header = view->horizontalHeader();
    std::vector<int> fitted = columns;
    if (fitted.empty())
        for (int c = 0; c < view->model()->columnCount(); ++c)
            fitted.push_back(c);
    // The view's own width: its viewport is only laid out once it shows.
    const int room = view->contentsRect().width() -
                     (view->verticalHeader()->isHidden() ? 0 : view->verticalHeader()->sizeHint().width()) -
                     view->verticalScrollBar()->sizeHint().width();
    const QAbstractItemView* cells = view;
    for (int c : fitted) {
        if (c < 0 || c >= view->model()->columnCount() || header->isSectionHidden(c)) continue;
        const int width = std::max(header->sectionSizeHint(c), cells->sizeHintForColumn(c));
        header->resizeSection(c, std::max(8, std::min(width, std::max(room, GridLayout::DefaultWidth))));
    }
}

void DataGrid::PaintCell(QPainter* painter, const QRect& cell, const QModelIndex& index, bool selected,
                         bool slides, bool fontSet) const {
    const int column = index.column();
    const int row = index.row();
    const ColumnLook& look = ColumnAt(column);
    const bool highlighted = selected && !look.dontHighlight;
    const QPalette& pal = palette();

    QColor background = highlighted ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    if (!slides && CellColoring) CellColoring(column, row, highlighted, background);
    // A slide's values stand on their block, which shows the selection; a report's area is filled with the
    // base colour before its cells.
    if ((!slides || highlighted) && !(fontSet && !slides && background == pal.color(QPalette::Base)))
        painter->fillRect(cell, background);

    if (look.mode == DrawMode::BackgroundOnly && CustomDrawCell) {
        // In report style the painter is clipped to the column and holds its font already.
        if (fontSet) {
            CustomDrawCell(painter, column, row, cell, highlighted);
            return;
        }
        painter->save();
        painter->setClipRect(cell);
        painter->setFont(ColumnFont(column));
        CustomDrawCell(painter, column, row, cell, highlighted);
        painter->restore();
        return;
    }

    QColor text = highlighted ? pal.color(QPalette::HighlightedText)
                              : (look.colour.isValid() ? look.colour : pal.color(QPalette::Text));
    if (!slides && CellFormatting) CellFormatting(column, row, highlighted, text);
    painter->setPen(text);
    if (!fontSet) painter->setFont(ColumnFont(column));

    const QRect inner = cell.adjusted(2, 0, -2, 0);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        const int side = std::min(11, std::max(5, cell.height() - 4));
        QRect box(0, 0, side, side);
        const Qt::Alignment h = Horizontal(look.alignment);
        const int x = h & Qt::AlignHCenter ? cell.center().x() - side / 2
                      : h & Qt::AlignRight ? inner.right() - side
                                           : inner.left();
        box.moveTo(x, cell.center().y() - side / 2);
        painter->drawRect(box);
        if (check.toInt() == Qt::Checked) {
            painter->drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
            painter->drawLine(box.center().x(), box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
        return;
    }
    QString value = index.data(Qt::DisplayRole).toString();
    if (!look.textAfter.isEmpty() && !value.isEmpty()) value += look.textAfter;
    if (value.isEmpty()) return;
    // Long texts (a film's contents) are drawn from their first line only, cut at the cell's edge.
    const qsizetype newline = value.indexOf(QLatin1Char('\n'));
    if (newline >= 0 && !slides) value.truncate(newline);
    const Qt::Alignment horizontal = Horizontal(look.alignment);
    if (!slides && fontSet) {
        // One line on its baseline: the painter is clipped to the column already, and a single line needs no
        // text layout (which would cost more than the rest of the cell).
        const QFontMetrics fm = painter->fontMetrics();
        int x = inner.left();
        if (!(horizontal & (Qt::AlignRight | Qt::AlignHCenter)))
            CutPastWidth(&value, inner.width(), *painter);
        if (horizontal & (Qt::AlignRight | Qt::AlignHCenter)) {
            const int width = fm.horizontalAdvance(value);
            x = horizontal & Qt::AlignRight ? inner.right() + 1 - width
                                            : inner.left() + (inner.width() - width) / 2;
        }
        const int y = cell.top() + (cell.height() - fm.height()) / 2 + fm.ascent();
        painter->drawText(QPoint(x, y), value);
        return;
    }
    const int flags = int(horizontal) | (slides && cell.height() > 2 * painter->fontMetrics().height()
                                             ? int(Qt::AlignTop | Qt::TextWordWrap)
                                             : int(Qt::AlignVCenter));
    painter->drawText(inner, flags, value);
}

QModelIndex DataGrid::indexAt(const QPoint& pos) const {
    if (!IsSlides() || !model()) return QTableView::indexAt(pos);
    const int row = rowAt(pos.y());
    if (row < 0) return QModelIndex();
    const int top = rowViewportPosition(row);
    const int dx = horizontalScrollBar()->value();
    int first = -1;
    QHeaderView* header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c)) continue;
        if (first < 0) first = c;
        if (ColumnAt(c).slide.bounds.translated(-dx, top).contains(pos)) return model()->index(row, c);
    }
    return first < 0 ? QModelIndex() : model()->index(row, first);
}

QRect DataGrid::visualRect(const QModelIndex& index) const {
    if (!IsSlides()) return QTableView::visualRect(index);
    if (!index.isValid()) return QRect();
    return QRect(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row()));
}

QRegion DataGrid::visualRegionForSelection(const QItemSelection& selection) const {
    if (!IsSlides()) return QTableView::visualRegionForSelection(selection);
    QRegion region;
    const int firstRow = std::max(0, rowAt(0));
    int lastRow = rowAt(viewport()->height() - 1);
    if (lastRow < 0) lastRow = model() ? model()->rowCount() - 1 : -1;
    for (const QItemSelectionRange& range : selection) {
        const int from = std::max(range.top(), firstRow);
        const int to = std::min(range.bottom(), lastRow);
        if (from > to) continue;
        region += QRect(0, rowViewportPosition(from), viewport()->width(),
                        rowViewportPosition(to) + rowHeight(to) - rowViewportPosition(from));
    }
    return region;
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!IsSlides()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Blocks scroll only up and down; the sideways position is the user's.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

int DataGrid::SlidesContentWidth() const {
    int width = 0;
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) width = std::max(width, ColumnAt(c).slide.bounds.right() + 9);
    return width;
}

namespace {
// What a scroll bar shows: where and how long its slider is, at which end it stands, its size.
struct ScrollBarLook {
    QRect bar;
    QRect slider;
    bool empty = false, atStart = false, atEnd = false, enabled = false;
    explicit ScrollBarLook(const QScrollBar* b) : bar(b->rect()), enabled(b->isEnabled()) {
        QStyleOptionSlider option;
        option.initFrom(b);
        option.subControls = QStyle::SC_All;
        option.orientation = b->orientation();
        if (b->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
        option.minimum = b->minimum();
        option.maximum = b->maximum();
        option.sliderPosition = b->sliderPosition();
        option.sliderValue = b->value();
        option.singleStep = b->singleStep();
        option.pageStep = b->pageStep();
        option.upsideDown = b->invertedAppearance();
        slider = b->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, b);
        empty = b->minimum() >= b->maximum();
        atStart = b->sliderPosition() <= b->minimum();
        atEnd = b->sliderPosition() >= b->maximum();
    }
    bool operator==(const ScrollBarLook& o) const {
        return bar == o.bar && slider == o.slider && empty == o.empty && atStart == o.atStart &&
               atEnd == o.atEnd && enabled == o.enabled;
    }
};
} // namespace

void DataGrid::updateGeometries() {
    // Every reset of the rows (each key of a quick search) lays the scroll bars out again, which raises each
    // bar above the other and so draws both anew, and gives the vertical bar a new range, which draws it anew
    // even when its slider stays where and as it was: a tenth of a key's work in the window, for nothing that
    // changes on the screen. So the bars take no drawing from the layout itself; each is drawn afterwards
    // when its place, its showing or what it shows changed. (A style whose bars lie over the rows is left
    // as it is.)
    QScrollBar* bars[] = {horizontalScrollBar(), verticalScrollBar()};
    QStyleOptionSlider probe;
    probe.initFrom(bars[0]);
    const bool overlaid = style()->styleHint(QStyle::SH_ScrollBar_Transient, &probe, bars[0]) ||
                          style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &probe, bars[0]) != 0;
    struct Held {
        QWidget* widget;
        QRect geometry;
        bool hidden;
    };
    std::vector<Held> held;
    std::vector<ScrollBarLook> looks;
    if (!overlaid) {
        for (QScrollBar* bar : bars) {
            looks.emplace_back(bar);
            for (QWidget* w : {bar->parentWidget(), static_cast<QWidget*>(bar)})
                if (w && w != this && !w->testAttribute(Qt::WA_UpdatesDisabled)) {
                    held.push_back({w, w->geometry(), w->isHidden()});
                    w->setAttribute(Qt::WA_UpdatesDisabled, true);
                }
        }
    }
    QTableView::updateGeometries();
    if (IsSlides()) {
        const int page = viewport()->width();
        horizontalScrollBar()->setRange(0, std::max(0, SlidesContentWidth() - page));
        horizontalScrollBar()->setPageStep(page);
        horizontalScrollBar()->setSingleStep(20);
    }
    for (const Held& h : held) {
        h.widget->setAttribute(Qt::WA_UpdatesDisabled, false);
        if (h.widget->geometry() != h.geometry || h.widget->isHidden() != h.hidden) h.widget->update();
    }
    for (size_t i = 0; i < looks.size(); ++i)
        if (!(ScrollBarLook(bars[i]) == looks[i])) bars[i]->update();
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (IsSlides() && dx) viewport()->update();
}

void DataGrid::paintEvent(QPaintEvent* event) {
    ++paintSerial_;
    if (IsSlides())
        PaintSlides(event);
    else
        PaintReport(event);
}

// The table's own painting styles every cell on its own; the grid paints column by column instead, so that
// a screen of a long list costs little more than its texts.
void DataGrid::PaintReport(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    if (!model() || model()->rowCount() == 0 || model()->columnCount() == 0) return;
    int firstRow = rowAt(area.top());
    if (firstRow < 0) firstRow = 0;
    int lastRow = rowAt(area.bottom());
    if (lastRow < 0) lastRow = model()->rowCount() - 1;
    QHeaderView* header = horizontalHeader();
    int firstVisual = header->visualIndexAt(area.left());
    if (firstVisual < 0) firstVisual = 0;
    int lastVisual = header->visualIndexAt(area.right());
    if (lastVisual < 0) lastVisual = header->count() - 1;

    QItemSelectionModel* selection = selectionModel();
    const bool byRows = selectionBehavior() == SelectRows;
    std::vector<char> rowSelected(size_t(lastRow - firstRow + 1), 0);
    if (selection && byRows)
        for (int row = firstRow; row <= lastRow; ++row)
            rowSelected[size_t(row - firstRow)] = selection->isRowSelected(row, QModelIndex());
    const int line = showGrid() ? 1 : 0;
    int right = 0;
    for (int v = firstVisual; v <= lastVisual; ++v) {
        const int column = header->logicalIndex(v);
        if (header->isSectionHidden(column)) continue;
        const int x = columnViewportPosition(column);
        const int width = columnWidth(column);
        right = std::max(right, x + width);
        painter.setFont(ColumnFont(column));
        painter.setClipRect(QRect(x, area.top(), width - line, area.height()));
        for (int row = firstRow; row <= lastRow; ++row) {
            const QModelIndex index = model()->index(row, column);
            const bool selected =
                byRows ? rowSelected[size_t(row - firstRow)] : selection && selection->isSelected(index);
            const QRect cell(x, rowViewportPosition(row), width - line, rowHeight(row) - line);
            PaintCell(&painter, cell, index, selected, false, true);
        }
    }
    painter.setClipping(false);
    const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow);
    if (line) {
        // Lines one pixel wide in an opaque colour, filled as such: drawn as lines they cost a tenth of the
        // screen's paint.
        const QColor colour(
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this)));
        for (int row = firstRow; row <= lastRow; ++row) {
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(QPoint(area.left(), y), QPoint(std::min(area.right(), right - 1), y)),
                             colour);
        }
        for (int v = firstVisual; v <= lastVisual; ++v) {
            const int column = header->logicalIndex(v);
            if (header->isSectionHidden(column)) continue;
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter.fillRect(QRect(QPoint(x, area.top()), QPoint(x, std::min(area.bottom(), bottom - 1))),
                             colour);
        }
    }
    const QModelIndex current = currentIndex();
    if (hasFocus() && current.isValid() && current.row() >= firstRow && current.row() <= lastRow) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(
            QRect(0, rowViewportPosition(current.row()), right - 1, rowHeight(current.row()) - 1));
    }
}

void DataGrid::PaintSlides(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    if (!model() || model()->rowCount() == 0) return;
    int first = rowAt(area.top());
    if (first < 0) first = 0;
    int last = rowAt(area.bottom());
    if (last < 0) last = model()->rowCount() - 1;
    const int dx = horizontalScrollBar()->value();
    const int width = viewport()->width();
    QHeaderView* header = horizontalHeader();
    std::vector<int> columns;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) columns.push_back(c);
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    const QColor highlight = palette().color(QPalette::Highlight);
    QColor tint = highlight;
    tint.setAlpha(40);

    for (int row = first; row <= last; ++row) {
        const QRect block(0, rowViewportPosition(row), width, rowHeight(row));
        const bool selected = selection && selection->isRowSelected(row, QModelIndex());
        if (selected) painter.fillRect(block, tint);
        for (int c : columns) {
            const ColumnLook& look = ColumnAt(c);
            const QRect value = look.slide.bounds.translated(-dx, block.top());
            if (value.width() <= 0 || value.height() <= 0 || value.left() > width) continue;
            const QModelIndex index = model()->index(row, c);
            const QFont font = ColumnFont(c);
            painter.setFont(font);
            if (!look.slide.caption.isEmpty()) {
                const QFontMetrics fm(font);
                painter.setPen(palette().color(QPalette::Text));
                if (look.slide.location == 0) {
                    const int w = fm.horizontalAdvance(look.slide.caption);
                    painter.drawText(QRect(value.left() - w - 4, value.top(), w, value.height()),
                                     Qt::AlignRight | Qt::AlignVCenter, look.slide.caption);
                } else {
                    painter.drawText(
                        QRect(value.left(), value.top() - fm.height(), value.width(), fm.height()),
                        Qt::AlignLeft | Qt::AlignBottom, look.slide.caption);
                }
            }
            if (c == PictureColumn && PictureForRow) {
                const QImage picture = PictureForRow(row, value.size());
                if (!picture.isNull()) {
                    QSize size = picture.size().scaled(value.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRect(value.topLeft(), size), picture);
                }
                continue;
            }
            painter.save();
            painter.setClipRect(value);
            // Opaque in the block's colour, so that a rectangle laid over another's caption hides it.
            painter.fillRect(value, palette().color(QPalette::Base));
            if (selected) painter.fillRect(value, tint);
            PaintCell(&painter, value, index, selected, true);
            painter.restore();
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(block.left(), block.bottom(), block.right(), block.bottom());
        if (current.isValid() && current.row() == row && hasFocus()) {
            painter.setPen(QPen(highlight, 1, Qt::DotLine));
            painter.drawRect(block.adjusted(0, 0, -1, -1));
        }
    }
}

void FollowCurrentRow(QAbstractItemView* view, DataSet* list) {
    if (!view || !list || !view->selectionModel()) return;
    // A view binds to a list again and again (the cards at every "Karty"): the list's side is connected once
    // per list, the view's side once per selection model. A flag on the view stops the echo both ways.
    static const char* const busy = "followCurrentRowBusy";
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view, list](const QModelIndex& current) {
                         if (view->property(busy).toBool() || !current.isValid() ||
                             current.row() == list->RecNo())
                             return;
                         auto* model = qobject_cast<DataSetModel*>(view->model());
                         if (!model || model->Set() != list) return;
                         view->setProperty(busy, true);
                         list->MoveTo(current.row());
                         view->setProperty(busy, false);
                     });
    auto showListRow = [view, list] {
        auto* model = qobject_cast<DataSetModel*>(view->model());
        if (view->property(busy).toBool() || !model || model->Set() != list || list->LoadPending()) return;
        const int row = list->RecNo();
        if (row < 0 || row >= model->rowCount()) return;
        const QModelIndex now = view->currentIndex();
        if (now.isValid() && now.row() == row) return;
        view->setProperty(busy, true);
        const int column = now.isValid() ? now.column() : 0;
        // A selection of several rows is the user's (bulk commands walk through it row by row): only the
        // current row moves then; otherwise the current row is also the selected one.
        QItemSelectionModel* selection = view->selectionModel();
        const bool several = selection->selectedRows().size() > 1;
        selection->setCurrentIndex(model->index(row, column),
                                   several ? QItemSelectionModel::NoUpdate
                                           : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setProperty(busy, false);
    };
    // A reset model (the list reloaded, filtered, sorted or given its columns) forgets its current row: show
    // the list's row again. Connected per model, since a view may be given another model of the same list.
    if (view->model()) QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, showListRow);
    const QString followed = QStringLiteral("followCurrentRow%1").arg(quintptr(list));
    if (view->property(qPrintable(followed)).toBool()) return;
    view->setProperty(qPrintable(followed), true);
    QObject::connect(list, &DataSet::AfterScroll, view, showListRow);
}

void SortOnHeaderClick(QTableView* view, std::function<bool(int column, bool ascending)> sort) {
    if (!view) return;
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // The header flips its indicator by itself before it reports the click, so the order asked for is kept
    // here and the indicator set from it.
    auto last = std::make_shared<std::pair<int, bool>>(-1, true);
    QObject::connect(header, &QHeaderView::sectionClicked, view, [header, sort, last](int column) {
        const bool ascending = !(last->first == column && last->second);
        if (sort && sort(column, ascending)) *last = {column, ascending};
        header->setSortIndicator(last->first, last->second ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}
