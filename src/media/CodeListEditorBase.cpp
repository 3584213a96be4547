/*
 * Runs a dialog that edits one code table: a grid over a data set, a sliding panel for adding or
 * editing a row, and actions that delete, renumber, move and flag rows. The save and cancel
 * buttons, the name edit and its error hint are not created here, and they must exist before
 * FinishSetup and the panel handlers run. PanelOpen is the shared lock: while it is set, the list
 * actions do nothing and only save or cancel ends the edit. Each successful write sets Changed and
 * rereads the list.
 */
#include "media/CodeListEditorBase.h"

#include "db/CodeListRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldErrorHint.h"
#include "platform/ui/SlidingPanel.h"
#include "settings/Messages.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

// Builds the list side only; no rows are read until FinishSetup opens the data set. positionColumn
// is an index into columns, and Move compares it with the sorted column. The argument columns is
// moved from, so the body has to use columns_.
CodeListEditorBase::CodeListEditorBase(QWidget* parent, Connection& conn, const QString& table,
                                       std::vector<GridColumn> columns, int positionColumn, int panelHeight)
    : QDialog(parent), TableName(table), conn_(conn), columns_(std::move(columns)),
      positionColumn_(positionColumn) {
    setWindowTitle(QStringLiteral("Přidej/Edituj"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto tool = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = ToolBar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    TBpridat = tool("TBpridat", QStringLiteral("F5 Přidat"), Qt::Key_F5);
    TBeditovat = tool("TBeditovat", QStringLiteral("F4 Editovat"), Qt::Key_F4);
    // Gets no key here, because a toolbar shortcut would work in the whole window; Del is set on
    // the menu's action below.
    TBsmazat = tool("TBsmazat", QStringLiteral("Smazat"), {});
    TBprecislovat = tool("TBprecislovat", QStringLiteral("F8 Automaticky přečíslovat"), Qt::Key_F8);
    TBnahoru = tool("TBnahoru", QStringLiteral("F7"), Qt::Key_F7);
    TBnahoru->setToolTip(QStringLiteral("Posunout nahoru"));
    TBdolu = tool("TBdolu", QStringLiteral("F6"), Qt::Key_F6);
    TBdolu->setToolTip(QStringLiteral("Posunout dolů"));
    layout->addWidget(ToolBar);

    Pedit = new QWidget(this);
    Pedit->setObjectName(QStringLiteral("Pedit"));
    layout->addWidget(Pedit);
    Slider = new SlidingPanel(Pedit, panelHeight, this);

    UQciselnik = new DataSet(this);
    UQciselnik->setObjectName(QStringLiteral("UQciselnik"));
    UQciselnik->SetConnection(&conn_);
    // The table name goes into the statement as it stands. The handlers below read the fields id,
    // nazev and pozice by name, so the table needs all three.
    UQciselnik->SetSql(QStringLiteral("select * from ") + TableName);

    DBGciselnik = new QTableView(this);
    DBGciselnik->setObjectName(QStringLiteral("DBGciselnik"));
    DBGciselnik->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGciselnik->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGciselnik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGciselnik->verticalHeader()->hide();
    // Has to come before the connection to selectionModel() below, since setModel installs a new
    // selection model. The model is built from columns_, which is why a grid column number can
    // index that vector.
    DBGciselnik->setModel(new DataSetModel(UQciselnik, columns_, DBGciselnik));
    DBGciselnik->horizontalHeader()->setSectionsClickable(true);
    layout->addWidget(DBGciselnik, 1);

    PMciselnik = new QMenu(DBGciselnik);
    PMciselnik->setObjectName(QStringLiteral("PMciselnik"));
    PMciselnik->addAction(QStringLiteral("Přidat"), this, &CodeListEditorBase::TBpridatClick);
    PMciselnik->addAction(QStringLiteral("Editovat"), this, &CodeListEditorBase::TBeditovatClick);
    QAction* deleteItem =
        PMciselnik->addAction(QStringLiteral("Smazat"), this, &CodeListEditorBase::TBsmazatClick);
    // Del deletes only while the list has the focus: in an edit it deletes a character.
    deleteItem->setShortcut(QKeySequence::Delete);
    deleteItem->setShortcutContext(Qt::WidgetShortcut);
    // A widget-scoped shortcut fires only for a widget that owns the action; being in the menu
    // alone would not bring Del to the grid.
    DBGciselnik->addAction(deleteItem);
    PMciselnik->addAction(QStringLiteral("Automaticky přečíslovat"), this,
                          &CodeListEditorBase::TBprecislovatClick);
    PMciselnik->addAction(QStringLiteral("Posunout nahoru"), this, &CodeListEditorBase::TBnahoruClick);
    PMciselnik->addAction(QStringLiteral("Posunout dolů"), this, &CodeListEditorBase::TBdoluClick);
    DBGciselnik->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates, because the table is a scroll area, so it is
    // mapped from the viewport and not from the table.
    connect(DBGciselnik, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMciselnik->popup(DBGciselnik->viewport()->mapToGlobal(p)); });

    SBzpet = new QPushButton(QStringLiteral("Zpět"), this);
    SBzpet->setObjectName(QStringLiteral("SBzpet"));
    // As an auto-default button it could be pressed by Enter in an edit field, closing the dialog
    // and losing the input.
    SBzpet->setAutoDefault(false);
    layout->addWidget(SBzpet, 0, Qt::AlignRight);

    SaveKey = new QAction(this);
    SaveKey->setShortcut(Qt::Key_F2);
    // F2 starts disabled because the panel is closed; EnableListActions keeps it opposite to the
    // list actions.
    SaveKey->setEnabled(false);
    addAction(SaveKey);

    connect(TBpridat, &QAction::triggered, this, &CodeListEditorBase::TBpridatClick);
    connect(TBeditovat, &QAction::triggered, this, &CodeListEditorBase::TBeditovatClick);
    connect(TBsmazat, &QAction::triggered, this, &CodeListEditorBase::TBsmazatClick);
    connect(TBprecislovat, &QAction::triggered, this, &CodeListEditorBase::TBprecislovatClick);
    connect(TBnahoru, &QAction::triggered, this, &CodeListEditorBase::TBnahoruClick);
    connect(TBdolu, &QAction::triggered, this, &CodeListEditorBase::TBdoluClick);
    connect(SaveKey, &QAction::triggered, this, &CodeListEditorBase::SBulozClick);
    // This button closes the dialog with the rejected result even after rows were saved, so that
    // result says nothing about changes; Changed does.
    connect(SBzpet, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGciselnik->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const bool again = section == sortedColumn_ &&
                           DBGciselnik->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
        DBGciselnikSortColumn(section, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // A single click in a column of type 2 writes the opposite value at once, without the panel.
    // The double-click handler below leaves these columns out so that quick clicking does not open
    // the editor.
    connect(DBGciselnik, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && columns_[size_t(index.column())].type == 2)
            ToggleFlag(index.row(), index.column());
    });
    connect(DBGciselnik, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && columns_[size_t(index.column())].type != 2) TBeditovatClick();
    });
    // The grid's current row is the list's current row.
    connect(DBGciselnik->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The grid and the data set follow each other in both directions. This comparison,
                // and the one in the AfterScroll handler, end the exchange once both are on the
                // same row.
                if (current.isValid() && current.row() != UQciselnik->RecNo())
                    UQciselnik->MoveTo(current.row());
            });
    connect(UQciselnik, &DataSet::AfterScroll, this, [this] {
        const int row = UQciselnik->RecNo();
        if (row < 0 || DBGciselnik->currentIndex().row() == row) return;
        // Keep the column the user is in, so the list does not scroll sideways.
        int column = DBGciselnik->currentIndex().column();
        // The loop runs only when the grid has no current cell (column -1) and takes the first
        // visible column. If all are hidden, column stays -1 and the max below turns it into 0.
        for (int c = 0; column < 0 && c < int(columns_.size()); ++c)
            if (!DBGciselnik->isColumnHidden(c)) column = c;
        DBGciselnik->setCurrentIndex(DBGciselnik->model()->index(row, std::max(0, column)));
    });
}

// Call it after SBuloz and SBne have been created, as it connects their signals. It sorts by
// pozice without setting sortedColumn_, so Move does not take this first order for a sort by the
// position heading.
void CodeListEditorBase::FinishSetup() {
    connect(SBuloz, &QPushButton::clicked, this, &CodeListEditorBase::SBulozClick);
    connect(SBne, &QPushButton::clicked, this, &CodeListEditorBase::SBneClick);
    // The list shows its rows in the order of their positions; that order is not yet a header click.
    if (UQciselnik->Open()) UQciselnik->SetIndexFieldNames(QStringLiteral("pozice asc;"));
    UQciselnik->First();
}

// Disabling an action also silences its shortcut, so the function keys of the list are dead while
// the panel is open.
void CodeListEditorBase::EnableListActions(bool enable) {
    for (QAction* a : {TBpridat, TBeditovat, TBsmazat, TBprecislovat, TBnahoru, TBdolu})
        a->setEnabled(enable);
    for (QAction* a : PMciselnik->actions())
        a->setEnabled(enable);
    SaveKey->setEnabled(!enable);
}

void CodeListEditorBase::FocusFirstField() {
    Enazev->setFocus();
}

void CodeListEditorBase::TBpridatClick() {
    if (PanelOpen) return;
    // The grid is locked because SBulozClick takes the id from the current row only when saving; a
    // row change in between would send the edit to another row.
    DBGciselnik->setEnabled(false);
    PanelOpen = true;
    EnableListActions(false);
    EditingExisting = false;
    NameError->Clear();
    PrepareNew();
    Slider->Open();
    FocusFirstField();
}

void CodeListEditorBase::TBeditovatClick() {
    // Needed although TBpridatClick makes the same check: that call would return quietly, and the
    // next line would turn an add in progress into an edit of the current row.
    if (PanelOpen) return;
    TBpridatClick();
    // Must follow TBpridatClick, which resets the flag to false and fills the panel for a new row.
    // On an empty list those new-row values stay.
    EditingExisting = true;
    if (!UQciselnik->IsEmpty()) LoadCurrent();
    FocusFirstField();
}

void CodeListEditorBase::ShowError(const QString& error) {
    Ui::Message(this, MessageText(21) + QStringLiteral("\n") + error, QStringLiteral("Chyba"),
                Ui::Icon::Critical);
}

// Finds the row by id and not by its place, since a save may have moved it within the sort order.
// An empty id leaves the cursor where the refresh put it.
void CodeListEditorBase::Reload(const QString& currentId) {
    UQciselnik->Refresh();
    if (!currentId.isEmpty()) UQciselnik->Locate(QStringLiteral("id"), currentId.toLongLong());
}

void CodeListEditorBase::SBulozClick() {
    if (!PanelOpen) return;
    // A name of spaces alone counts as empty. The check comes before any write, and the panel
    // stays open for a correction.
    if (Enazev->text().trimmed().isEmpty()) {
        NameError->Raise(QStringLiteral("Musíte mít vypněný název"));
        Enazev->setFocus();
        return;
    }
    NameError->Clear();
    // Edit on an empty list has no row to update: the save adds one.
    const QString id =
        EditingExisting && !UQciselnik->IsEmpty() ? UQciselnik->Text(QStringLiteral("id")) : QString();
    QString newId, error;
    if (!SaveFields(id, &newId, &error)) {
        ShowError(error); // the panel stays open with the user's input
        return;
    }
    PanelOpen = false;
    Slider->Close();
    EnableListActions(true);
    Changed = true;
    DBGciselnik->setEnabled(true);
    // After editing row 7 the cursor returns to 7; after an add that got id 12 it goes to 12.
    Reload(id.isEmpty() ? newId : id);
}

// The field contents may stay as they are, because the next TBpridatClick calls PrepareNew.
// Changed is left alone, so earlier saves still count for the opener.
void CodeListEditorBase::SBneClick() {
    DBGciselnik->setEnabled(true);
    PanelOpen = false;
    NameError->Clear();
    Slider->Close();
    EnableListActions(true);
}

// False has two meanings: with *inUse set the row was refused because it is used, otherwise the
// delete failed and *error applies.
bool CodeListEditorBase::DeleteRow(const QString& id, bool* inUse, QString* error) {
    const CodeListRules::Outcome o = CodeListRules::DeleteRow(conn_, TableName, id, error);
    *inUse = o == CodeListRules::Outcome::InUse;
    return o == CodeListRules::Outcome::Done;
}

void CodeListEditorBase::TBsmazatClick() {
    if (PanelOpen || UQciselnik->IsEmpty() || !MayDelete()) return;
    const QString id = UQciselnik->Text(QStringLiteral("id"));
    if (!Ui::Ask(this,
                 QStringLiteral("Opravdu smazat ") + UQciselnik->Text(QStringLiteral("nazev")) +
                     QStringLiteral(" z číselníku?"),
                 QStringLiteral("Upozornění")))
        return;
    bool inUse = false;
    QString error;
    if (DeleteRow(id, &inUse, &error)) {
        Changed = true;
        // A plain refresh, as the deleted id could no longer be located.
        UQciselnik->Refresh();
    } else if (inUse) {
        Ui::Message(this, MessageText(125), MessageText(1), Ui::Icon::Warning);
    } else {
        ShowError(error);
    }
}

void CodeListEditorBase::TBprecislovatClick() {
    if (PanelOpen) return;
    QStringList ids;
    const int idField = UQciselnik->FieldIndex(QStringLiteral("id"));
    // The ids are collected in the order the list shows now, so sorting by another heading
    // beforehand changes the sequence handed to Renumber.
    for (int row = 0; row < UQciselnik->RecordCount(); ++row)
        ids << UQciselnik->RowText(row, idField);
    QString error;
    if (!CodeListRules::Renumber(conn_, TableName, ids, &error)) {
        ShowError(error);
        return;
    }
    UQciselnik->Refresh();
    UQciselnik->First();
    Changed = true;
}

void CodeListEditorBase::TBnahoruClick() {
    Move(false);
}
void CodeListEditorBase::TBdoluClick() {
    Move(true);
}

// The neighbour is the one on screen, so under a descending sort moving down meets the lower
// position. With row 5 at position 3 and row 8 below it at 4, SwapPositions is called with 5, 3,
// 8, 4.
void CodeListEditorBase::Move(bool down) {
    if (PanelOpen || UQciselnik->IsEmpty()) return;
    if (sortedColumn_ != positionColumn_) {
        Ui::Message(
            this,
            QStringLiteral("Abyste mohli posunout pořadí nahoru či dolů, musíte si dát řadit podle pořadí"
                           "\n\nSeřazení podle pořadí provedete kliknutím na nadpis sloupce \"Pořadí\""),
            QStringLiteral("Upozornění"), Ui::Icon::Warning);
        return;
    }
    // Both values must be read before the step below, which makes the neighbour the current row.
    const QString id = UQciselnik->Text(QStringLiteral("id"));
    const qint64 p1 = UQciselnik->Int(QStringLiteral("pozice"));
    // At the end of the list the neighbour is the row itself.
    if (down)
        UQciselnik->Next();
    else
        UQciselnik->Prior();
    const QString otherId = UQciselnik->Text(QStringLiteral("id"));
    const qint64 p2 = UQciselnik->Int(QStringLiteral("pozice"));
    QString error;
    const bool ok = CodeListRules::SwapPositions(conn_, TableName, id, p1, otherId, p2, &error);
    // Done before the result is checked, so the cursor returns from the neighbour to the chosen
    // row after a failure too.
    Reload(id);
    if (!ok) {
        ShowError(error);
        return;
    }
    Changed = true;
}

void CodeListEditorBase::DBGciselnikSortColumn(int column, Qt::SortOrder order) {
    if (column < 0 || column >= int(columns_.size())) return;
    DBGciselnik->clearSelection();
    const QString text = columns_[size_t(column)].field +
                         (order == Qt::AscendingOrder ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;"));
    // When the sort is not accepted, sortedColumn_ and the heading's arrow keep their old values
    // and still match each other.
    if (!UQciselnik->SetIndexFieldNames(text)) return;
    sortedColumn_ = column;
    DBGciselnik->horizontalHeader()->setSortIndicatorShown(true);
    DBGciselnik->horizontalHeader()->setSortIndicator(column, order);
    UQciselnik->First();
}

void CodeListEditorBase::ToggleFlag(int row, int column) {
    // MoveTo stands last in the condition and makes the clicked row current; the reads below
    // depend on that.
    if (PanelOpen || column < 0 || column >= int(columns_.size()) || !UQciselnik->MoveTo(row)) return;
    const QString field = columns_[size_t(column)].field;
    const QString id = UQciselnik->Text(QStringLiteral("id"));
    QString error;
    // The new value is true only when the stored one is 0, so any other number is switched off.
    if (!CodeListRules::SetFlag(conn_, TableName, id, field, UQciselnik->Int(field) == 0, &error)) {
        ShowError(error);
        return;
    }
    // What the pickers offer changed, so the opener reloads its lists.
    Changed = true;
    Reload(id);
}
