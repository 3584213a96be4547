// The database window's selection commands, the flags of the rows and the small commands of the list menus
// that open another page, a dialog or an outside program.
#include "catalogue/RowFlags.h"
#include "db/Dbhlavni.h"
#include "lending/Historie.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/CellColours.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QAction>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <functional>

namespace {

// What the flag commands need to know of a main list.
struct FlagList {
    const char* prefix; // of the command names: "PMF", "PMM", "PMK", "PMZ"
    // Table that RowFlags::Write is given for this list.
    const char* table;
    const char* word; // in the questions
};

// The list's numeric value is the index, so the rows below must stand in the order of the MainList
// values, and list must be 0 to 3 because nothing checks it here.
const FlagList& FlagListOf(TFdb::MainList list) {
    // The words hold accented letters and are read back with fromUtf8; prefixes and table names
    // are plain ASCII and go through fromLatin1.
    static const FlagList lists[] = {{"PMF", "film", "filmů"},
                                     {"PMM", "medium", "médií"},
                                     {"PMK", "kolekce", "kolekcí"},
                                     {"PMZ", "zakaznik", "kontaktů"}};
    return lists[list];
}

// k counts the flags from 0, while the command names count them from 1.
QIcon FlagIconOf(int k) {
    return QIcon(QPixmap::fromImage(CellColours::FlagIcon(k)));
}

} // namespace

// ---- selection ----

QList<int> TFdb::SelectedGridRows(const QTableView* grid) {
    // The row numbers are those of the grid's model. Qt's selectedRows() reports a row only when
    // the whole row is selected, so single selected cells do not count. No grid or no model gives
    // an empty list.
    QList<int> rows;
    if (!grid || !grid->selectionModel()) return rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model makes no promise about order, so picking row 7 and then row 2 still
    // yields 2, 7.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFdb::ClearGridSelection(QTableView* grid) {
    if (grid && grid->selectionModel()) grid->selectionModel()->clearSelection();
}

// Works on the whole model, not just the visible part: selected rows become unselected and the
// others selected.
void TFdb::InvertGridSelection(QTableView* grid) {
    if (!grid || !grid->model() || !grid->selectionModel()) return;
    QAbstractItemModel* model = grid->model();
    // An empty model has no valid corner cells to build the range from.
    if (model->rowCount() == 0 || model->columnCount() == 0) return;
    // The range covers column 0 only; the Rows flag below widens it to full rows. With 5 rows it
    // runs from (0, 0) to (4, 0).
    const QItemSelection all(model->index(0, 0), model->index(model->rowCount() - 1, 0));
    grid->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// ---- the commands of the list menus ----

void TFdb::CreateContextCommands() {
    // Looks only among the window's own children, so an equally named action deeper in the object
    // tree is not picked up. The result is null when there is no such command.
    auto named = [this](const QString& name) {
        return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    };
    // A menu item whose key works while its list's grid has the focus.
    auto item = [this](QMenu* menu, QTableView* grid, const char* name, const QString& caption,
                       QKeySequence key = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The same key serves several lists, Ctrl+O for instance films, media and collections.
            // With a window-wide context Qt would find these shortcuts ambiguous and trigger none
            // of them.
            a->setShortcutContext(Qt::WidgetShortcut);
            // A widget shortcut works only on a widget that owns the action and has the focus;
            // being in the menu is not enough, so the grid gets the action too.
            grid->addAction(a);
        }
        // Returned so that the caller can connect it.
        return a;
    };

    // Select all, none, the others: the commands exist already (the keypad keys run them by name).
    struct Selection {
        QMenu* menu;
        QTableView* grid;
        const char* prefix;
        const char* all;
        const char* invert;
        bool keys;
    };
    const Selection selections[] = {
        {PMfilm, DBGfilm, "PMF", "Vyber vše", "Invertovat výběr všech", false},
        {PMmedium, DBGmedium, "PMM", "Vybrat vše", "Invertovat výběr", false},
        {PMkolekce, DBGkolekce, "PMK", "Vybrat vše", "Invertovat výběr", false},
        {PMkolekcemedium, DBGkolekcemedium, "PMMK", "Vyber vše", "Invertovat výběr", false},
        {PMmediumfilm, DBGmediumfilm, "PMMF", "Vybrat vše", "Invertovat výběr", false},
        {PMzakaznik, DBGzakaznik, "PMZ", "Vybrat vše", "Invertovat výběr", true},
        {PMppf, DBGppf, "PMPPF", "Vybrat vše", "Invertovat výběr", false},
        {PMppz, DBGppz, "PMPPZ", "Vybrat vše", "Invertovat výběr", false},
    };
    // The prefix and a fixed ending make the command names: "PMF" leads to PMFvse, PMFzvse and
    // PMFivse.
    for (const Selection& s : selections) {
        const QString prefix = QString::fromLatin1(s.prefix);
        QAction* all = named(prefix + QStringLiteral("vse"));
        QAction* none = named(prefix + QStringLiteral("zvse"));
        QAction* invert = named(prefix + QStringLiteral("ivse"));
        // The three go in together or not at all. The test stands before addSeparator so that a
        // skipped list does not get a stray separator.
        if (!all || !none || !invert) continue;
        all->setText(QString::fromUtf8(s.all));
        none->setText(QStringLiteral("Zrušit výběr všech"));
        invert->setText(QString::fromUtf8(s.invert));
        s.menu->addSeparator();
        s.menu->addActions({all, none, invert});
        // The handlers outlive this method, so they capture a copy of the grid pointer; s refers
        // to an element of a local array that is gone by then.
        QTableView* grid = s.grid;
        // The grid is the context object of these connections, so they end when it is destroyed
        // and the captured pointer is not used after that.
        connect(all, &QAction::triggered, grid, [grid] { grid->selectAll(); });
        connect(none, &QAction::triggered, grid, [grid] { ClearGridSelection(grid); });
        connect(invert, &QAction::triggered, grid, [grid] { InvertGridSelection(grid); });
        if (s.keys) {
            const std::pair<QAction*, QKeySequence> keys[] = {{all, QKeySequence(Qt::CTRL | Qt::Key_A)},
                                                              {none, QKeySequence(Qt::CTRL | Qt::Key_D)},
                                                              {invert, QKeySequence(Qt::CTRL | Qt::Key_I)}};
            // Same pairing as in item above: widget context plus adding the action to the grid.
            for (auto [a, key] : keys) {
                a->setShortcut(key);
                a->setShortcutContext(Qt::WidgetShortcut);
                grid->addAction(a);
            }
        }
    }

    // The flags of the four main lists.
    const std::pair<MainList, QMenu*> flagMenus[] = {
        {LFilm, PMfilm}, {LMedium, PMmedium}, {LKolekce, PMkolekce}, {LZakaznik, PMzakaznik}};
    // Each list gets three submenus: toggle for the current row, add and remove for the selected
    // rows. For the films the names come out as PMFvlajecky, PMFvlajeckyhp and PMFvlajeckyho.
    for (auto [list, menu] : flagMenus) {
        const QString prefix = QString::fromLatin1(FlagListOf(list).prefix);
        menu->addSeparator();
        QMenu* toggle = menu->addMenu(QStringLiteral("Vlaječky přidat/odebrat"));
        toggle->menuAction()->setObjectName(prefix + QStringLiteral("vlajecky"));
        QMenu* add = menu->addMenu(QStringLiteral("Vlaječky všem označeným přidat"));
        add->menuAction()->setObjectName(prefix + QStringLiteral("vlajeckyhp"));
        QMenu* remove = menu->addMenu(QStringLiteral("Vlaječky všem označeným odebrat"));
        remove->menuAction()->setObjectName(prefix + QStringLiteral("vlajeckyho"));
        // k is the flag's index from 0 and the names use k + 1, so k = 0 belongs to PMFflags1,
        // PMFflagshp1 and PMFflagsho1.
        for (int k = 0; k < RowFlags::Count; ++k) {
            // The toggle items are the commands that Ctrl + keypad 1 to 8 run.
            QAction* t = named(prefix + QStringLiteral("flags%1").arg(k + 1));
            // A missing toggle command leaves only its own entry out; the two bulk entries are
            // created regardless.
            if (t) {
                t->setIcon(FlagIconOf(k));
                // Only a starting caption: FlagMenuShown replaces it when the submenu opens.
                t->setText(QStringLiteral("Přidat"));
                toggle->addAction(t);
                connect(t, &QAction::triggered, this, [this, list, k] { ToggleRowFlag(list, k); });
            }
            auto* set = new QAction(FlagIconOf(k), QStringLiteral("Přidat"), this);
            set->setObjectName(prefix + QStringLiteral("flagshp%1").arg(k + 1));
            add->addAction(set);
            connect(set, &QAction::triggered, this,
                    [this, list, k] { SetFlagInSelectedRows(list, k, true); });
            auto* clear = new QAction(FlagIconOf(k), QStringLiteral("Odebrat"), this);
            clear->setObjectName(prefix + QStringLiteral("flagsho%1").arg(k + 1));
            remove->addAction(clear);
            connect(clear, &QAction::triggered, this,
                    [this, list, k] { SetFlagInSelectedRows(list, k, false); });
        }
        auto* clearAll = new QAction(QStringLiteral("Odebrat vše"), this);
        clearAll->setObjectName(prefix + QStringLiteral("flagshovse"));
        remove->addAction(clearAll);
        connect(clearAll, &QAction::triggered, this, [this, list] { ClearFlagsInSelectedRows(list); });
        // The captions depend on the flags of the row that is current at that moment, so they are
        // worked out on every opening and not once here.
        connect(toggle, &QMenu::aboutToShow, this, [this, list] { FlagMenuShown(list); });
    }

    // The small commands. The media part connects its items (the barcodes, going to the medium or the
    // collection, moving a film to another medium) when the menus stand.
    PMfilm->addSeparator();
    // The commands connected here have their handler in this class; those made by a bare call to
    // item get a name and a key only.
    connect(item(PMfilm, DBGfilm, "PMFminidetail", QStringLiteral("Mini detail")), &QAction::triggered, this,
            &TFdb::PMFminidetailClick);
    item(PMfilm, DBGfilm, "PMdekodovatckod", QStringLiteral("Dekódovat čárový kód"),
         QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(item(PMfilm, DBGfilm, "PMotevritodkaz", QStringLiteral("Otevřít odkaz"),
                 QKeySequence(Qt::CTRL | Qt::Key_U)),
            &QAction::triggered, this, &TFdb::PMotevritodkazClick);
    item(PMfilm, DBGfilm, "PMprejitnamedium", QStringLiteral("Přejít na médium"),
         QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(item(PMfilm, DBGfilm, "PMFzamenitza", QStringLiteral("Zaměnit za ..."),
                 QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, this, &TFdb::PMFzamenitzaClick);
    item(PMfilm, DBGfilm, "PMFprenesfilmnamedium", QStringLiteral("Přenést film na jiné médium"),
         QKeySequence(Qt::CTRL | Qt::Key_J));

    // The keys may repeat those of the film menu because each works only in its own grid.
    PMmedium->addSeparator();
    item(PMmedium, DBGmedium, "PMMdekodujckod", QStringLiteral("Dekódovat čárový kód"),
         QKeySequence(Qt::CTRL | Qt::Key_O));
    item(PMmedium, DBGmedium, "PMprejitnakolekci", QStringLiteral("Přejít na kolekci"),
         QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(item(PMmedium, DBGmedium, "PMMhistorie", QStringLiteral("Historie půjčení média"),
                 QKeySequence(Qt::CTRL | Qt::Key_H)),
            &QAction::triggered, this, &TFdb::PMMhistorieClick);

    PMkolekce->addSeparator();
    item(PMkolekce, DBGkolekce, "PMKdekodujckod", QStringLiteral("Dekódovat čárový kód"),
         QKeySequence(Qt::CTRL | Qt::Key_O));
}

// ---- the film's web link ----

void TFdb::PMotevritodkazClick() {
    // Works on the current film, not on the selection.
    if (!HasRows(UQfilm)) return;
    const QString url = UQfilm->Text(QStringLiteral("url"));
    // A film without a link is passed over silently; the message below is for a link that was
    // refused.
    if (url.isEmpty()) return;
    // The link comes from the catalogue, which imports and other programs fill too: only a web address is
    // opened; anything else is shown to the user and nothing runs.
    if (!Launcher::OpenWebAddress(url))
        Ui::Message(this, QStringLiteral("Odkaz není webová adresa, proto nebyl otevřen:\n") + url,
                    MessageText(1), Ui::Icon::Warning);
}

// ---- loan history ----

void TFdb::PMMhistorieClick() {
    // Without a current medium there is no history to show.
    if (!HasRows(UQmedium)) return;
    TFfhistorie history(this, *UniDatabase, Placements);
    // The medium's id is handed over before Execute, which then runs the window for that medium.
    history.MediumId = UQmedium->Text(QStringLiteral("id"));
    history.Execute();
}

// ---- flags ----

namespace {
// Uses the same index order as FlagListOf; the two tables have to be changed together.
QTableView* GridOf(TFdb& db, TFdb::MainList list) {
    QTableView* grids[] = {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik};
    return grids[list];
}

// The bulk flag commands: after the question, the rows selected in the list's grid get the flags newFlags
// makes of their present ones, in one transaction; the list is read again on the row that was current.
void WriteFlagsOfSelectedRows(TFdb& db, TFdb::MainList list, RowFlags::Bulk bulk,
                              const std::function<QString(const QString&)>& newFlags) {
    DataSet* rows = db.MainListQuery(list);
    if (!rows || !rows->IsOpen()) return;
    const FlagList& names = FlagListOf(list);
    // The selection is read before the question is asked, so the number shown to the user and the
    // rows written come from the same list.
    const QList<int> selected = TFdb::SelectedGridRows(GridOf(db, list));
    const QString question =
        RowFlags::BulkQuestion(bulk, QString::fromUtf8(names.word), int(selected.size()));
    // Any answer other than Yes, closing the box included, leaves without a write or a refresh.
    if (Ui::AskYesNo(&db, question, MessageText(1)) != QMessageBox::Yes) return;
    // Remembered by id and not by row number, because after the refresh the same record may stand
    // on another row. It stays null for an empty list.
    const QVariant current = rows->IsEmpty() ? QVariant() : rows->Value(QStringLiteral("id"));
    const int id = rows->FieldIndex(QStringLiteral("id"));
    const int flags = rows->FieldIndex(QStringLiteral("vlajecky"));
    // All new values are collected first and handed to RowFlags::Write as one list. Grid row
    // numbers serve as record numbers here, and a row beyond the record count is skipped. A query
    // without the vlajecky field gives newFlags an empty text.
    QList<RowFlags::RowChange> changes;
    for (int row : selected)
        if (row < rows->RecordCount())
            changes.append(
                {rows->RowText(row, id), newFlags(flags < 0 ? QString() : rows->RowText(row, flags))});
    QString error;
    if (!RowFlags::Write(*db.UniDatabase, QString::fromLatin1(names.table), changes, &error))
        Ui::Message(&db, QStringLiteral("Vlaječky se nepodařilo uložit, nic nebylo změněno: ") + error,
                    MessageText(1), Ui::Icon::Critical);
    // Runs after a failed write as well, so the grid shows what the database holds.
    rows->Refresh();
    if (!current.isNull()) rows->Locate(QStringLiteral("id"), current, db.LocateOptions);
}
} // namespace

// Takes the flags of the current row, since that is the row ToggleRowFlag will change. With no row
// the captions are made from an empty flag text.
void TFdb::FlagMenuShown(MainList list) {
    DataSet* rows = MainListQuery(list);
    const QString flags = HasRows(rows) ? rows->Text(QStringLiteral("vlajecky")) : QString();
    const QStringList captions = RowFlags::ToggleCaptions(flags);
    const QString prefix = QString::fromLatin1(FlagListOf(list).prefix);
    // Finds the actions by the same names CreateContextCommands used. ToggleCaptions has to supply
    // RowFlags::Count texts, as at(k) does not allow an index beyond the list.
    for (int k = 0; k < RowFlags::Count; ++k)
        if (auto* a = findChild<QAction*>(prefix + QStringLiteral("flags%1").arg(k + 1),
                                          Qt::FindDirectChildrenOnly))
            a->setText(captions.at(k));
}

// Changes the current row only, however many rows are selected, and asks no question. A k outside
// 0 to Count - 1 or a list without rows does nothing.
void TFdb::ToggleRowFlag(MainList list, int k) {
    DataSet* rows = MainListQuery(list);
    if (!HasRows(rows) || k < 0 || k >= RowFlags::Count) return;
    // The new text is computed from the flags in the loaded record, before anything is written.
    const RowFlags::RowChange change{rows->Text(QStringLiteral("id")),
                                     RowFlags::Toggled(rows->Text(QStringLiteral("vlajecky")), k)};
    QString error;
    if (!RowFlags::Write(*UniDatabase, QString::fromLatin1(FlagListOf(list).table), {change}, &error))
        Ui::Message(this, QStringLiteral("Vlaječku se nepodařilo uložit: ") + error, MessageText(1),
                    Ui::Icon::Critical);
    // A filtered list is read whole again, so that a row that no longer passes leaves it.
    if (rows->Filtered())
        rows->Refresh();
    else
        rows->RefreshRecord();
}

// Checks k and leaves the question, the write and the refresh to WriteFlagsOfSelectedRows. The
// function passed in is called per row with that row's own flags, so rows may differ before and
// after.
void TFdb::SetFlagInSelectedRows(MainList list, int k, bool on) {
    if (k < 0 || k >= RowFlags::Count) return;
    WriteFlagsOfSelectedRows(*this, list, on ? RowFlags::Bulk::Set : RowFlags::Bulk::Clear,
                             [k, on](const QString& flags) { return RowFlags::WithFlag(flags, k, on); });
}

// Ignores the old flags: each selected row gets the same empty value from NoFlags.
void TFdb::ClearFlagsInSelectedRows(MainList list) {
    WriteFlagsOfSelectedRows(*this, list, RowFlags::Bulk::ClearAll,
                             [](const QString&) { return RowFlags::NoFlags(); });
}
