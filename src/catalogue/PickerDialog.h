#pragma once
// What the pickers share: the confirm button and "Storno" under the lists, the hidden function keys, the
// filter switch of a list, and the grids of a picker's own that sort their list on a header click.
#include <QDialog>
#include <QList>

class DataGrid;
class DataSet;
class QAbstractItemView;
class QAction;
class QBoxLayout;
class QPushButton;
struct TListLook;

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* SBstorno = nullptr;

    // Sets a list's filter and switches it on, or off for an empty expression; switching it off first makes
    // a new text take effect also when the list was filtered already.
    static void ApplyFilter(DataSet* list, const QString& filter);
    // Whether a list has rows to confirm: it is open and not empty.
    static bool HasRowsToConfirm(const DataSet* list);
    // The selected rows of a grid in row order.
    static QList<int> SelectedRows(const QAbstractItemView* grid);
    // The colours of a cell: alternating rows when the look says so (the first row takes the "a" colours),
    // red text for a marked row (a film on the caller's medium, a medium of the caller's collection); a
    // selected cell keeps the selection's colours.
    static void CellColours(const TListLook& look, int row, bool marked, bool selected, QColor* background,
                            QColor* text);

protected:
    explicit PickerDialog(QWidget* parent);
    // Right-aligned under the lists: the confirm button (the default one, with the name and caption given)
    // and "Storno", which clears `confirmed` and closes the dialog.
    QPushButton* AddButtons(QBoxLayout* layout, const char* name, const QString& caption, bool& confirmed);
    // A hidden key of the form; a null name leaves the action unnamed.
    QAction* AddKey(const char* name, Qt::Key key);
    // A picker's own grid: whole rows, several of them, nothing edited, no row numbers; a header click orders
    // the grid's list by that column (SortColumn).
    static void SetUpGrid(DataGrid* grid);
    // Orders the grid's list by a column of its model: the selection is cleared and the first row is current.
    static void SortColumn(DataGrid* grid, int column, bool ascending);
};
