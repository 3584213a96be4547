/*
 * Builds table views over a DataSet and keeps view and set in step. Make wires the model, header
 * sorting, caption widths, current row and keypad keys, while ColourRows adds row colours
 * separately. Grid row n is taken to be record n of the set, counted from 0, and both the row
 * synchronisation and the colouring rely on that. Sorting therefore reorders the set itself and
 * not the view.
 */
#include "lending/LendingGrid.h"

#include "platform/db/DataSet.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/KeypadShortcuts.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <memory>

namespace {
// Text that cannot be read as a colour gives way to the fallback. The fallback's own result is not
// checked, so it has to be a readable colour.
QColor ColourOf(const QString& text, const char* fallback) {
    bool ok = false;
    const QColor c = ColorText::ToColor(text, &ok);
    return ok ? c : ColorText::ToColor(QString::fromLatin1(fallback));
}

// The colours are worked out once in the constructor, so changed settings show only after
// ColourRows is called again.
class RowColours : public QStyledItemDelegate {
public:
    RowColours(DataSet* set, const TListLook& look, const QString& reliableColour, QObject* parent)
        : QStyledItemDelegate(parent), set_(set) {
        rows_ = look.UseColours;
        odd_ = ColourOf(look.Background, "clWhite");
        oddText_ = ColourOf(look.TextColour, "clBlack");
        even_ = ColourOf(look.AltBackground, "0x00F0E2D8");
        evenText_ = ColourOf(look.AltTextColour, "clBlack");
        // Only a null string turns the marking off. A given but unreadable colour still marks the
        // rows, in clGreen.
        reliable_ = !reliableColour.isNull();
        reliableText_ = ColourOf(reliableColour, "clGreen");
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected) return;
        // Keeps RowValue from being asked for a row the set does not hold.
        if (index.row() < 0 || index.row() >= set_->RecordCount()) return;
        const bool odd = index.row() % 2 == 1;
        if (rows_) {
            option->backgroundBrush = odd ? odd_ : even_;
            option->palette.setColor(QPalette::Text, odd ? oddText_ : evenText_);
        }
        // Comes after the alternate colours so that it replaces their text colour while the row's
        // background stays. A list without an "ok" field gives a negative index and no marking.
        if (reliable_) {
            const int ok = set_->FieldIndex(QStringLiteral("ok"));
            if (ok >= 0 && set_->RowValue(index.row(), ok).toInt() == 1)
                option->palette.setColor(QPalette::Text, reliableText_);
        }
    }

private:
    DataSet* set_;
    bool rows_ = false, reliable_ = false;
    QColor odd_, oddText_, even_, evenText_, reliableText_;
};
} // namespace

namespace LendingGrid {

void ColourRows(QTableView* grid, DataSet* set, const TListLook& look, const QString& reliableColour) {
    // A view does not take ownership of its delegate, so the grid is passed as the parent that
    // deletes it.
    grid->setItemDelegate(new RowColours(set, look, reliableColour, grid));
}

void FitCaptions(QTableView* grid) {
    if (!grid->model()) return;
    // Columns are only ever widened: with a caption needing 65 pixels, a width of 40 becomes 65
    // and one of 120 stays.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        grid->setColumnWidth(column,
                             std::max(grid->columnWidth(column), GridLayout::CaptionWidth(*grid, column)));
}

// The inner call needs the leading "::" to reach the global function of the same name. The handler
// keeps its own copy of allowed, so whatever that function refers to must live as long as the
// grid.
void SortOnHeaderClick(QTableView* grid, DataSet* set, const std::function<bool()>& allowed) {
    ::SortOnHeaderClick(grid, [grid, set, allowed](int column, bool ascending) {
        // The model is looked up at each click. The handler returns false when nothing was sorted,
        // and true once the set has its new order, such as "nazev DESC;".
        auto* model = qobject_cast<DataSetModel*>(grid->model());
        if (!model || column < 0 || column >= int(model->Columns().size())) return false;
        if (allowed && !allowed()) return false;
        grid->clearSelection();
        set->SetIndexFieldNames(model->Columns()[size_t(column)].field +
                                (ascending ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;")));
        set->First();
        return true;
    });
}

QTableView* Make(QWidget* parent, const char* name, DataSet* set, std::vector<GridColumn> columns) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    auto* model = new DataSetModel(set, std::move(columns), grid);
    // setModel creates the selection model that the connections below attach to. A different model
    // set later would bring a new selection model without them.
    grid->setModel(model);

    SortOnHeaderClick(grid, set);
    // A reset model gives the header its default widths again.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid] { FitCaptions(grid); });

    // The grid's current row and the list's current row are one.
    auto syncing = std::make_shared<bool>(false);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [set, syncing](const QModelIndex& current) {
                         if (*syncing || !current.isValid() || current.row() == set->RecNo()) return;
                         *syncing = true;
                         set->MoveTo(current.row());
                         *syncing = false;
                     });
    auto follow = [grid, set, syncing] {
        if (*syncing) return;
        const int row = set->RecNo();
        if (row < 0 || row >= grid->model()->rowCount()) return;
        *syncing = true;
        // NoUpdate moves the current cell without touching the selection, so several selected rows
        // survive when the set scrolls. The current cell lands in the first column.
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        *syncing = false;
    };
    QObject::connect(set, &DataSet::AfterScroll, grid, follow);
    QObject::connect(set, &DataSet::ViewReset, grid, follow);

    // The keypad modifier keeps the same signs on the main keyboard out. The widget context limits
    // the keys to the focused grid, and the action has to be added to the grid to fire at all.
    auto key = [grid](Qt::Key k, void (*run)(QTableView*)) {
        auto* a = new QAction(grid);
        a->setShortcut(QKeySequence(QKeyCombination(Qt::KeypadModifier, k)));
        a->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(a, &QAction::triggered, grid, [grid, run] { run(grid); });
        grid->addAction(a);
    };
    KeypadShortcuts::Serve();
    key(Qt::Key_Plus, &SelectAll);
    key(Qt::Key_Minus, &ClearSelection);
    key(Qt::Key_Asterisk, &InvertSelection);
    return grid;
}

// Qt gives the selected rows in no set order, hence the sort: clicking row 5 and then row 2
// returns 2, 5. A grid without a model returns an empty list.
QList<int> SelectedRows(const QTableView* grid) {
    QList<int> rows;
    if (grid->selectionModel())
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SelectAll(QTableView* grid) {
    grid->selectAll();
}

void ClearSelection(QTableView* grid) {
    grid->clearSelection();
}

void InvertSelection(QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    // An empty model has no valid corner cells to span a range with.
    if (model->rowCount() == 0 || model->columnCount() == 0) return;
    const QItemSelection all(model->index(0, 0),
                             model->index(model->rowCount() - 1, model->columnCount() - 1));
    // Toggling the full rectangle flips each row: of rows 0 to 3 with only 1 selected, 0, 2 and 3
    // end up selected.
    grid->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

// Accepts a time, a date with time, or text. "9:05:00" fits the first format and "9:05" the
// second. Empty or unreadable text gives an invalid QTime, which the caller has to test for.
QTime LoanTime(const DataSet& set, const QString& field) {
    const QVariant v = set.Value(field);
    if (v.metaType().id() == QMetaType::QTime) return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().time();
    const QString text = v.toString().trimmed();
    QTime t = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(text, QStringLiteral("H:mm"));
    return t;
}

} // namespace LendingGrid
