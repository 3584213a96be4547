/*
 * Supplies the parts that picker dialogs build on: buttons, shortcut actions, list filtering, row
 * selection, sorting and cell colours. SetUpGrid ties a header click to SortColumn, which sorts
 * the data set behind the grid and not the view. The helpers that touch lists and grids are static
 * and keep no state, while AddButtons works on the dialog and on a flag owned by its caller.
 */
#include "catalogue/PickerDialog.h"

#include "catalogue/SortOrders.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CellColours.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/DataGrid.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

#include <algorithm>

namespace {
// Asked for every painted cell: the colour texts are read once (CellColours remembers them).
QColor ColourOf(const QString& text, const char* fallback) {
    // A text that gives no colour falls through to the fallback.
    if (const std::optional<QColor> c = CellColours::ColourOf(text)) return *c;
    return ColorText::ToColor(QString::fromLatin1(fallback));
}
} // namespace

PickerDialog::PickerDialog(QWidget* parent) : QDialog(parent) {}

void PickerDialog::ApplyFilter(DataSet* list, const QString& filter) {
    list->SetFiltered(false);
    list->SetFilter(filter);
    if (!filter.isEmpty()) list->SetFiltered(true);
}

bool PickerDialog::HasRowsToConfirm(const DataSet* list) {
    return list->IsOpen() && !list->IsEmpty();
}

// Qt returns the selected rows in no promised order, hence the sort. A grid without a selection
// model gives an empty list.
QList<int> PickerDialog::SelectedRows(const QAbstractItemView* grid) {
    QList<int> rows;
    if (grid->selectionModel())
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The flag is captured by reference and must live as long as the button can be clicked. Only
// "Storno" is connected here; the caller connects the returned confirm button.
QPushButton* PickerDialog::AddButtons(QBoxLayout* layout, const char* name, const QString& caption,
                                      bool& confirmed) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* confirm = new QPushButton(caption, this);
    confirm->setObjectName(QString::fromLatin1(name));
    confirm->setDefault(true);
    SBstorno = new QPushButton(QStringLiteral("Storno"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    SBstorno->setAutoDefault(false);
    buttons->addWidget(confirm);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);
    connect(SBstorno, &QPushButton::clicked, this, [this, &confirmed] {
        // Cleared before reject, so code that runs while the dialog closes already sees the
        // cancelled state.
        confirmed = false;
        reject();
    });
    return confirm;
}

QAction* PickerDialog::AddKey(const char* name, Qt::Key key) {
    auto* a = new QAction(this);
    if (name) a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(QKeySequence(key));
    // A shortcut works only once its action is added to a widget; having the dialog as parent is
    // not enough. The caller connects the action.
    addAction(a);
    return a;
}

void PickerDialog::SetUpGrid(DataGrid* grid) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Returns true only when the data set's current order equals the text for this column and
    // direction, so a refused sort is reported as false.
    SortOnHeaderClick(grid, [grid](int column, bool ascending) {
        SortColumn(grid, column, ascending);
        auto* m = qobject_cast<DataSetModel*>(grid->model());
        return m && column >= 0 && size_t(column) < m->Columns().size() &&
               m->Set()->IndexFieldNames() ==
                   SortOrders::HeaderSortText(m->Columns()[size_t(column)].field, ascending);
    });
}

void PickerDialog::SortColumn(DataGrid* grid, int column, bool ascending) {
    auto* model = qobject_cast<DataSetModel*>(grid->model());
    if (!model || column < 0 || size_t(column) >= model->Columns().size()) return;
    // A selection marks row positions, which would stand for other records after the sort.
    grid->clearSelection();
    if (model->Set()->SetIndexFieldNames(
            SortOrders::HeaderSortText(model->Columns()[size_t(column)].field, ascending)))
        model->Set()->First();
}

// Both colour pointers must be valid, as they are written without a check. Values the function
// does not set keep what the caller put there.
void PickerDialog::CellColours(const TListLook& look, int row, bool marked, bool selected, QColor* background,
                               QColor* text) {
    if (selected) return;
    if (look.UseColours) {
        // Rows count from 0: row 0 is even and takes the Alt colours, row 1 the plain ones. The
        // marked test comes afterwards, so red replaces either text colour.
        const bool odd = row % 2 == 1;
        *background = odd ? ColourOf(look.Background, "clWhite") : ColourOf(look.AltBackground, "0x00F0E2D8");
        *text = odd ? ColourOf(look.TextColour, "clBlack") : ColourOf(look.AltTextColour, "clBlack");
    }
    if (marked) *text = QColor(255, 0, 0);
}
