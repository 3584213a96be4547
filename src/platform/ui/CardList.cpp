/*
 * Paints the rows of a DataSetModel as cards of equal size. SetTemplate stores the items,
 * CardHeight adds up their heights and Relayout turns the sum into the grid of the list view.
 * CardDelegate keeps no copy: it reads the template, the model and the palette from its CardList
 * at every paint. Its paint method and CardHeight must count heights the same way, or the last
 * items would run out of the card.
 */
#include "platform/ui/CardList.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {
constexpr int CaptionHeight = 20;
constexpr int LineHeight = 16;
constexpr int Padding = 4;

class CardDelegate : public QStyledItemDelegate {
public:
    // The list is also the parent, so it deletes the delegate and cards_ stays valid for the
    // delegate's life.
    explicit CardDelegate(CardList* cards) : QStyledItemDelegate(cards), cards_(cards) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(CardList::CardWidth, cards_->CardHeight());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        DataSetModel* model = cards_->DataSource();
        if (!model) return;
        const DataSet* set = model->Set();
        const int row = index.row();
        const QPalette& pal = cards_->palette();
        const bool selected = option.state & QStyle::State_Selected;
        // A grid cell is 320 wide and 8 higher than the card. Drawing at its top left corner
        // leaves the gaps between cards.
        const QRect card(option.rect.topLeft(), QSize(CardList::CardWidth, cards_->CardHeight()));

        painter->fillRect(card, pal.color(QPalette::Base));
        const QRect head(card.left(), card.top(), card.width(), CaptionHeight);
        painter->fillRect(head, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
        painter->setPen(pal.color(QPalette::Mid));
        // drawRect draws its right and bottom lines one pixel outside the given size, hence the
        // -1.
        painter->drawRect(card.adjusted(0, 0, -1, -1));

        QFont bold = cards_->font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText));
        const int captionField = set->FieldIndex(cards_->CaptionField());
        if (captionField >= 0)
            painter->drawText(head.adjusted(Padding, 0, -Padding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              set->RowText(row, captionField));

        painter->setFont(cards_->font());
        // bottom() is the last row inside the caption, so for a card at 0 the items start at 19 +
        // 1 + 4 = 24.
        int y = head.bottom() + 1 + Padding;
        const int labelWidth = cards_->LabelWidth();
        for (const CardList::Item& item : cards_->Items()) {
            if (item.hidden) continue;
            const int height = item.pictureHeight > 0 ? item.pictureHeight : LineHeight;
            const QRect label(card.left() + Padding, y, labelWidth, LineHeight);
            // With a label width of 75 the value gets 300 - 8 - 75 = 217 pixels.
            const QRect value(card.left() + Padding + labelWidth, y, card.width() - 2 * Padding - labelWidth,
                              height);
            if (labelWidth > 0) {
                painter->setPen(pal.color(QPalette::PlaceholderText));
                painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter, item.label);
            }
            if (item.pictureHeight > 0) {
                if (cards_->PictureForRow) {
                    // The picture is fitted into the value's place with its proportions kept: 400
                    // x 200 in a place of 217 x 100 is drawn as 200 x 100.
                    const QImage picture = cards_->PictureForRow(row, value.size());
                    if (!picture.isNull())
                        painter->drawImage(
                            QRect(value.topLeft(), picture.size().scaled(value.size(), Qt::KeepAspectRatio)),
                            picture);
                }
            } else {
                const int field = set->FieldIndex(item.field);
                painter->setPen(pal.color(QPalette::Text));
                if (field >= 0)
                    painter->drawText(value, Qt::AlignLeft | Qt::AlignVCenter, set->RowText(row, field));
            }
            // Moves on even when the field is unknown or the picture is missing, so the items
            // below keep their places.
            y += height;
        }
    }

private:
    CardList* cards_;
};
} // namespace

CardList::CardList(QWidget* parent) : QListView(parent) {
    setItemDelegate(new CardDelegate(this));
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Lets Qt ask for one size and use it for all rows, which holds because the height depends on
    // the template and not on the row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Relayout();
}

// Hidden items take no room. Two text lines and a picture of 100 give 20 + 8 + 32 + 100 = 160.
int CardList::CardHeight() const {
    int height = CaptionHeight + 2 * Padding;
    for (const Item& item : items_)
        if (!item.hidden) height += item.pictureHeight > 0 ? item.pictureHeight : LineHeight;
    return height;
}

void CardList::SetTemplate(const QString& captionField, std::vector<Item> items, int labelWidth) {
    captionField_ = captionField;
    items_ = std::move(items);
    labelWidth_ = labelWidth;
    Relayout();
}

void CardList::Relayout() {
    // Has to run again after each change of the template, as the grid does not follow CardHeight
    // by itself.
    setGridSize(QSize(ColumnWidth, CardHeight() + 8));
    doItemsLayout();
}

void CardList::SetDataSource(DataSetModel* model) {
    if (model == source_) return;
    source_ = model;
    setModel(model);
    if (model) FollowCurrentRow(this, model->Set());
    // Comes after setModel, because the index must belong to the model now in the view. A negative
    // RecNo leaves the view without this first selection.
    if (model && model->Set()->RecNo() >= 0) setCurrentIndex(model->index(model->Set()->RecNo(), 0));
}
