// The database window's selection commands, the flags of the rows and the small commands of the list menus
// that open another page, a dialog or an outside program.
#include "catalogue/CataloguePart.h"
#include "catalogue/RowFlags.h"
#include "db/Dbhlavni.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/CellColours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridSelection.h"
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
    // Handed to RowFlags::Write as the table in which the selected or current rows are updated.
    const char* table;
    const char* word; // in the questions
};

// The list's enum value is the index into the table and nothing checks its range, so the rows must
// stand in the order of MainList: films, media, collections, contacts. GridOf keeps the same
// order. The words carry Czech letters and are read as UTF-8, while prefix and table are plain
// ASCII.
const FlagList& FlagListOf(CataloguePart::MainList list) {
    static const FlagList lists[] = {{"PMF", "film", "filmů"},
                                     {"PMM", "medium", "médií"},
                                     {"PMK", "kolekce", "kolekcí"},
                                     {"PMZ", "zakaznik", "kontaktů"}};
    return lists[list];
}

// Flags count from 0 here, but from 1 in the command names: the icon for k = 0 belongs to the
// command ending in "flags1".
QIcon FlagIconOf(int k) {
    return QIcon(QPixmap::fromImage(CellColours::FlagIcon(k)));
}

} // namespace

// ---- the commands of the list menus, one menu after the other ----

void CataloguePart::CreateContextCommands() {
    // The functions below take the menus and grids straight from db, so the window must have built
    // these before this runs. The order of the calls doesn't matter, since each fills menus of its
    // own.
    CreateFilmMenuCommands();
    CreateMediumMenuCommands();
    CreateCollectionMenuCommands();
    CreateCollectionMediumMenuCommands();
    CreateMediumFilmMenuCommands();
    CreateContactMenuCommands();
    CreateLoanMenuCommands();
}

// Makes the command under the given name, appends it to the menu and returns it unconnected. The
// caller connects it, or another part does so later. An empty key gives a menu item without a
// shortcut.
QAction* CataloguePart::NewCommandItem(QMenu* menu, QTableView* grid, const char* name,
                                       const QString& caption, const QKeySequence& key) {
    QAction* a = db.NewCommand(name, caption);
    menu->addAction(a);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The key works only while the grid has the focus. Several lists use the same key, such as
        // Ctrl+O for the barcode on films, media and collections, and a wider context would make
        // these ambiguous. The grid must hold the action itself for this to work, hence the
        // addAction that follows.
        a->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(a);
    }
    return a;
}

// Fills a menu with the three selection commands, which must already exist and are looked up by
// prefix: "PMF" gives PMFvse, PMFzvse and PMFivse. Here they only get their captions, their place
// in the menu and their action on the grid.
void CataloguePart::AddSelectionCommands(const SelectionItems& s) {
    auto named = [this](const QString& name) {
        // The search takes the whole name and looks only at direct children of the window, so a
        // like-named object deeper down, in a dialog for example, isn't picked up.
        return db.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    };
    const QString prefix = QString::fromLatin1(s.prefix);
    QAction* all = named(prefix + QStringLiteral("vse"));
    QAction* none = named(prefix + QStringLiteral("zvse"));
    QAction* invert = named(prefix + QStringLiteral("ivse"));
    // All three or nothing: if one command is missing, the menu is left as it was, without even
    // the separator.
    if (!all || !none || !invert) return;
    all->setText(QString::fromUtf8(s.all));
    none->setText(QStringLiteral("Zrušit výběr všech"));
    invert->setText(QString::fromUtf8(s.invert));
    s.menu->addSeparator();
    s.menu->addActions({all, none, invert});
    QTableView* grid = s.grid;
    // The grid is the context object of these connections, so they end when it is destroyed and
    // the captured pointer is not used after that.
    connect(all, &QAction::triggered, grid, [grid] { grid->selectAll(); });
    connect(none, &QAction::triggered, grid, [grid] { ClearGridSelection(grid); });
    connect(invert, &QAction::triggered, grid, [grid] { InvertGridSelection(grid); });
    // Of the menus filled here, only the contact menu asks for these keys.
    if (s.keys) {
        const std::pair<QAction*, QKeySequence> keys[] = {{all, QKeySequence(Qt::CTRL | Qt::Key_A)},
                                                          {none, QKeySequence(Qt::CTRL | Qt::Key_D)},
                                                          {invert, QKeySequence(Qt::CTRL | Qt::Key_I)}};
        for (auto [a, key] : keys) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
            grid->addAction(a);
        }
    }
}

// Adds three submenus. The first toggles a flag of the current row; the other two set or clear
// flags in all the selected rows, after a question. The toggle commands must exist beforehand and
// are found by name, while the bulk commands are created here.
void CataloguePart::AddFlagCommands(MainList list, QMenu* menu) {
    auto named = [this](const QString& name) {
        return db.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    };
    const QString prefix = QString::fromLatin1(FlagListOf(list).prefix);
    menu->addSeparator();
    QMenu* toggle = menu->addMenu(QStringLiteral("Vlaječky přidat/odebrat"));
    toggle->menuAction()->setObjectName(prefix + QStringLiteral("vlajecky"));
    QMenu* add = menu->addMenu(QStringLiteral("Vlaječky všem označeným přidat"));
    add->menuAction()->setObjectName(prefix + QStringLiteral("vlajeckyhp"));
    QMenu* remove = menu->addMenu(QStringLiteral("Vlaječky všem označeným odebrat"));
    remove->menuAction()->setObjectName(prefix + QStringLiteral("vlajeckyho"));
    for (int k = 0; k < RowFlags::Count; ++k) {
        // The toggle items are the commands that Ctrl + keypad 1 to 8 run.
        QAction* t = named(prefix + QStringLiteral("flags%1").arg(k + 1));
        // A missing toggle command only leaves its item out of the first submenu; the bulk items
        // for the same flag are still made.
        if (t) {
            t->setIcon(FlagIconOf(k));
            t->setText(QStringLiteral("Přidat"));
            toggle->addAction(t);
            // The lambda copies list and k, so each item keeps its own flag after the loop has
            // moved on.
            connect(t, &QAction::triggered, this, [this, list, k] { ToggleRowFlag(list, k); });
        }
        // The window owns the bulk commands, as adding an action to a menu doesn't pass on its
        // ownership. For films and k = 0 the names are PMFflagshp1 for adding and PMFflagsho1 for
        // removing.
        auto* set = new QAction(FlagIconOf(k), QStringLiteral("Přidat"), &db);
        set->setObjectName(prefix + QStringLiteral("flagshp%1").arg(k + 1));
        add->addAction(set);
        connect(set, &QAction::triggered, this, [this, list, k] { SetFlagInSelectedRows(list, k, true); });
        auto* clear = new QAction(FlagIconOf(k), QStringLiteral("Odebrat"), &db);
        clear->setObjectName(prefix + QStringLiteral("flagsho%1").arg(k + 1));
        remove->addAction(clear);
        connect(clear, &QAction::triggered, this, [this, list, k] { SetFlagInSelectedRows(list, k, false); });
    }
    auto* clearAll = new QAction(QStringLiteral("Odebrat vše"), &db);
    clearAll->setObjectName(prefix + QStringLiteral("flagshovse"));
    remove->addAction(clearAll);
    connect(clearAll, &QAction::triggered, this, [this, list] { ClearFlagsInSelectedRows(list); });
    // The caption "Přidat" given to the toggle items above is only a start value: each time the
    // submenu opens, the captions are set again from the current row.
    connect(toggle, &QMenu::aboutToShow, this, [this, list] { FlagMenuShown(list); });
}

void CataloguePart::CreateFilmMenuCommands() {
    QMenu* menu = db.PMfilm;
    QTableView* grid = db.DBGfilm;
    AddSelectionCommands({menu, grid, "PMF", "Vyber vše", "Invertovat výběr všech", false});
    AddFlagCommands(LFilm, menu);
    menu->addSeparator();
    // The film part connects the mini detail and the number swap, the media part the barcode, go-to and film
    // move items.
    NewCommandItem(menu, grid, "PMFminidetail", QStringLiteral("Mini detail"), {});
    NewCommandItem(menu, grid, "PMdekodovatckod", QStringLiteral("Dekódovat čárový kód"),
                   QKeySequence(Qt::CTRL | Qt::Key_O));
    // The one item of this group whose click is connected here.
    connect(NewCommandItem(menu, grid, "PMotevritodkaz", QStringLiteral("Otevřít odkaz"),
                           QKeySequence(Qt::CTRL | Qt::Key_U)),
            &QAction::triggered, this, &CataloguePart::PMotevritodkazClick);
    NewCommandItem(menu, grid, "PMprejitnamedium", QStringLiteral("Přejít na médium"),
                   QKeySequence(Qt::CTRL | Qt::Key_M));
    NewCommandItem(menu, grid, "PMFzamenitza", QStringLiteral("Zaměnit za ..."),
                   QKeySequence(Qt::CTRL | Qt::Key_Z));
    NewCommandItem(menu, grid, "PMFprenesfilmnamedium", QStringLiteral("Přenést film na jiné médium"),
                   QKeySequence(Qt::CTRL | Qt::Key_J));
}

void CataloguePart::CreateMediumMenuCommands() {
    QMenu* menu = db.PMmedium;
    QTableView* grid = db.DBGmedium;
    AddSelectionCommands({menu, grid, "PMM", "Vybrat vše", "Invertovat výběr", false});
    AddFlagCommands(LMedium, menu);
    menu->addSeparator();
    NewCommandItem(menu, grid, "PMMdekodujckod", QStringLiteral("Dekódovat čárový kód"),
                   QKeySequence(Qt::CTRL | Qt::Key_O));
    NewCommandItem(menu, grid, "PMprejitnakolekci", QStringLiteral("Přejít na kolekci"),
                   QKeySequence(Qt::CTRL | Qt::Key_K));
    // The lending part adds the medium's loan history after these.
}

void CataloguePart::CreateMediumFilmMenuCommands() {
    // This list isn't one of the four main lists, so it gets no flag commands. Its prefix PMMF
    // doesn't clash with the main medium list's PMM, because the commands are looked up by their
    // whole names.
    AddSelectionCommands(
        {db.PMmediumfilm, db.DBGmediumfilm, "PMMF", "Vybrat vše", "Invertovat výběr", false});
}

void CataloguePart::CreateCollectionMenuCommands() {
    QMenu* menu = db.PMkolekce;
    QTableView* grid = db.DBGkolekce;
    AddSelectionCommands({menu, grid, "PMK", "Vybrat vše", "Invertovat výběr", false});
    AddFlagCommands(LKolekce, menu);
    menu->addSeparator();
    NewCommandItem(menu, grid, "PMKdekodujckod", QStringLiteral("Dekódovat čárový kód"),
                   QKeySequence(Qt::CTRL | Qt::Key_O));
}

void CataloguePart::CreateCollectionMediumMenuCommands() {
    AddSelectionCommands(
        {db.PMkolekcemedium, db.DBGkolekcemedium, "PMMK", "Vyber vše", "Invertovat výběr", false});
}

void CataloguePart::CreateContactMenuCommands() {
    AddSelectionCommands({db.PMzakaznik, db.DBGzakaznik, "PMZ", "Vybrat vše", "Invertovat výběr", true});
    AddFlagCommands(LZakaznik, db.PMzakaznik);
}

void CataloguePart::CreateLoanMenuCommands() {
    AddSelectionCommands({db.PMppf, db.DBGppf, "PMPPF", "Vybrat vše", "Invertovat výběr", false});
    AddSelectionCommands({db.PMppz, db.DBGppz, "PMPPZ", "Vybrat vše", "Invertovat výběr", false});
}

// ---- the film's web link ----

void CataloguePart::PMotevritodkazClick() {
    if (!HasRows(db.UQfilm)) return;
    const QString url = db.UQfilm->Text(QStringLiteral("url"));
    // A film without a link ends quietly; the message below is only for a text that was refused.
    if (url.isEmpty()) return;
    // The link comes from the catalogue, which imports and other programs fill too: only a web address is
    // opened; anything else is shown to the user and nothing runs.
    if (!Launcher::OpenWebAddress(url))
        Ui::Message(&db, QStringLiteral("Odkaz není webová adresa, proto nebyl otevřen:\n") + url,
                    MessageText(1), Ui::Icon::Warning);
}

// ---- flags ----

namespace {
// The order must match that of FlagListOf, as both are indexed by the same enum value. Otherwise
// the rows selected in one list would be written to another list's table.
QTableView* GridOf(TFdb& db, CataloguePart::MainList list) {
    QTableView* grids[] = {db.DBGfilm, db.DBGmedium, db.DBGkolekce, db.DBGzakaznik};
    return grids[list];
}

// The bulk flag commands: after the question, the rows selected in the list's grid get the flags newFlags
// makes of their present ones, in one transaction; the list is read again on the row that was current.
void WriteFlagsOfSelectedRows(CataloguePart& part, CataloguePart::MainList list, RowFlags::Bulk bulk,
                              const std::function<QString(const QString&)>& newFlags) {
    TFdb& db = part.db;
    DataSet* rows = part.MainListQuery(list);
    if (!rows || !rows->IsOpen()) return;
    const FlagList& names = FlagListOf(list);
    // The selection is read before the question, so the number the user confirms is that of the
    // rows collected here.
    const QList<int> selected = SelectedGridRows(GridOf(db, list));
    const QString question =
        RowFlags::BulkQuestion(bulk, QString::fromUtf8(names.word), int(selected.size()));
    if (Ui::AskYesNo(&db, question, MessageText(1)) != QMessageBox::Yes) return;
    // The current row's id is kept because Refresh reads the list anew and row positions may
    // shift. An empty list leaves it null, and the Locate at the end is then skipped.
    const QVariant current = rows->IsEmpty() ? QVariant() : rows->Value(QStringLiteral("id"));
    const int id = rows->FieldIndex(QStringLiteral("id"));
    const int flags = rows->FieldIndex(QStringLiteral("vlajecky"));
    // Row numbers at or past the end of the list are dropped: with 5 records, row 4 is taken and
    // row 5 is not. If the query has no "vlajecky" field, the present flags count as an empty
    // text.
    QList<RowFlags::RowChange> changes;
    for (int row : selected)
        if (row < rows->RecordCount())
            changes.append(
                {rows->RowText(row, id), newFlags(flags < 0 ? QString() : rows->RowText(row, flags))});
    QString error;
    // A commit whose answer was lost says itself that nobody can tell whether it was written.
    if (!RowFlags::Write(*db.UniDatabase, QString::fromLatin1(names.table), changes, &error))
        Ui::Message(&db,
                    (db.UniDatabase->CommitOutcomeUnknown()
                         ? QString()
                         : QStringLiteral("Vlaječky se nepodařilo uložit, nic nebylo změněno: ")) +
                        error,
                    MessageText(1), Ui::Icon::Critical);
    // Runs after a failed write too, so that the grid shows what the database holds, which matters
    // most when the outcome of the commit is unknown.
    rows->Refresh();
    if (!current.isNull()) rows->Locate(QStringLiteral("id"), current, db.LocateOptions);
}
} // namespace

void CataloguePart::FlagMenuShown(MainList list) {
    DataSet* rows = MainListQuery(list);
    // With no current row the captions are made from an empty flags text.
    const QString flags = HasRows(rows) ? rows->Text(QStringLiteral("vlajecky")) : QString();
    // Must hold at least RowFlags::Count entries, because at() doesn't allow an index past the
    // end.
    const QStringList captions = RowFlags::ToggleCaptions(flags);
    const QString prefix = QString::fromLatin1(FlagListOf(list).prefix);
    for (int k = 0; k < RowFlags::Count; ++k)
        if (auto* a = db.findChild<QAction*>(prefix + QStringLiteral("flags%1").arg(k + 1),
                                             Qt::FindDirectChildrenOnly))
            a->setText(captions.at(k));
}

// Changes the current row alone, whatever is selected, and asks no question. The change goes
// through the same RowFlags::Write as the bulk commands, as a list of one.
void CataloguePart::ToggleRowFlag(MainList list, int k) {
    DataSet* rows = MainListQuery(list);
    if (!HasRows(rows) || k < 0 || k >= RowFlags::Count) return;
    const RowFlags::RowChange change{rows->Text(QStringLiteral("id")),
                                     RowFlags::Toggled(rows->Text(QStringLiteral("vlajecky")), k)};
    QString error;
    if (!RowFlags::Write(*db.UniDatabase, QString::fromLatin1(FlagListOf(list).table), {change}, &error))
        Ui::Message(&db,
                    (db.UniDatabase->CommitOutcomeUnknown()
                         ? QString()
                         : QStringLiteral("Vlaječku se nepodařilo uložit: ")) +
                        error,
                    MessageText(1), Ui::Icon::Critical);
    // A filtered list is read whole again, so that a row that no longer passes leaves it.
    if (rows->Filtered())
        rows->Refresh();
    else
        rows->RefreshRecord();
}

void CataloguePart::SetFlagInSelectedRows(MainList list, int k, bool on) {
    if (k < 0 || k >= RowFlags::Count) return;
    // The Bulk value only chooses the question and the lambda makes the change, so the two must
    // agree: on = true asks about setting and sets.
    WriteFlagsOfSelectedRows(*this, list, on ? RowFlags::Bulk::Set : RowFlags::Bulk::Clear,
                             [k, on](const QString& flags) { return RowFlags::WithFlag(flags, k, on); });
}

void CataloguePart::ClearFlagsInSelectedRows(MainList list) {
    // The present flags are ignored: each selected row gets the same NoFlags text.
    WriteFlagsOfSelectedRows(*this, list, RowFlags::Bulk::ClearAll,
                             [](const QString&) { return RowFlags::NoFlags(); });
}
