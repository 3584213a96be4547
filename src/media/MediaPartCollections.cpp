// The database window's collection page: adding, editing and deleting collections, the media in a
// collection and their order, and the state that follows the collection list's current row.
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "db/RowCheck.h"
#include "media/Addkolekce.h"
#include "media/CollectionRules.h"
#include "media/MediaPart.h"
#include "media/Vybermedium.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridSelection.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {
// A statement of the action failed: the database's message under the program's SQL error text.
void ShowFailure(TFdb& db, const QString& error) {
    Ui::Message(&db, MessageText(21) + QLatin1Char('\n') + error, MessageText(1), Ui::Icon::Critical);
}
} // namespace

// Sets up the collection page's actions, toolbar and connections. TBKodebermedium,
// PModeberkolekcemedium and PrecislujKolekcemedium are not created here but in CreateMediaPart,
// which must have run before, or null actions would be given shortcuts and connections.
void MediaPart::CreateCollectionCommands() {
    auto newAction = [this](const char* name, const QString& caption, const QString& hint = {}) {
        QAction* a = db.NewCommand(name, caption);
        if (!hint.isEmpty()) a->setToolTip(hint);
        return a;
    };
    Aaddkolekce = newAction("Aaddkolekce", QStringLiteral("F5 Přidat"), QStringLiteral("Přidat kolekci"));
    Aeditkolekce =
        newAction("Aeditkolekce", QStringLiteral("F4 Editovat"), QStringLiteral("Editovat kolekci"));
    Asmazkolekci = newAction("Asmazkolekci", QStringLiteral("Smazat"), QStringLiteral("Smazat kolekci"));
    TBKpridejkolekcemedium =
        newAction("TBKpridejkolekcemedium", QStringLiteral("Ctrl+F7 Přiřadit do kolekce médium"));
    SBKpridatmedium = newAction("SBKpridatmedium", QStringLiteral("Ctrl+F5 Vytvořit médium na kolekci"));
    SBKMup = newAction("SBKMup", QStringLiteral("Nahoru"), QStringLiteral("Změna pořadí média"));
    SBKMdown = newAction("SBKMdown", QStringLiteral("Dolů"), QStringLiteral("Změna pořadí média"));
    Aaddkolekce->setShortcut(QKeySequence(Qt::Key_F5));
    Aeditkolekce->setShortcut(QKeySequence(Qt::Key_F4));
    TBKpridejkolekcemedium->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    TBKodebermedium->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    SBKpridatmedium->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    // With this context a key answers only while the focus is in a widget that carries the action
    // or in a child of it. Adding the actions to TSkolekce further down is therefore what makes
    // the keys work anywhere on the page; the toolbar alone would cover only itself.
    for (QAction* a : {Aaddkolekce, Aeditkolekce, TBKpridejkolekcemedium, TBKodebermedium, SBKpridatmedium})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    auto* bar = new QToolBar(db.TSkolekce);
    bar->setObjectName(QStringLiteral("ATBkolekce1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {Aaddkolekce, Aeditkolekce, Asmazkolekci})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {TBKpridejkolekcemedium, TBKodebermedium, SBKpridatmedium, SBKMup, SBKMdown})
        bar->addAction(a);
    for (QAction* a : {Aaddkolekce, Aeditkolekce, TBKpridejkolekcemedium, TBKodebermedium, SBKpridatmedium})
        db.TSkolekce->addAction(a);
    if (auto* box = qobject_cast<QBoxLayout*>(db.TSkolekce->layout())) box->insertWidget(0, bar);
    if (db.PMkolekcemedium) db.PMkolekcemedium->addAction(PrecislujKolekcemedium);

    // The handler tells adding from editing by the object it is given, so each connection passes
    // its own action, and the double click passes the grid.
    connect(Aaddkolekce, &QAction::triggered, this, [this] { AaddkolekceExecute(Aaddkolekce); });
    connect(Aeditkolekce, &QAction::triggered, this, [this] { AeditkolekceExecute(Aeditkolekce); });
    connect(Asmazkolekci, &QAction::triggered, this, [this] { AsmazkolekciExecute(); });
    connect(db.DBGkolekce, &QTableView::doubleClicked, this, [this] { AaddkolekceExecute(db.DBGkolekce); });
    connect(TBKpridejkolekcemedium, &QAction::triggered, this, [this] { TBKpridejkolekcemediumClick(); });
    // The toolbar button and the popup item are two actions with one handler, so both take out the
    // same media.
    for (QAction* a : {TBKodebermedium, PModeberkolekcemedium})
        connect(a, &QAction::triggered, this, [this] { TBKodebermediumClick(); });
    connect(SBKpridatmedium, &QAction::triggered, this, [this] { SBKpridatmediumClick(); });
    connect(PrecislujKolekcemedium, &QAction::triggered, this, [this] { PrecislujKolekcemediumClick(); });
    connect(SBKMup, &QAction::triggered, this, [this] { SBKMupClick(); });
    connect(SBKMdown, &QAction::triggered, this, [this] { SBKMdownClick(); });
    connect(db.UQkolekcemedium, &DataSet::AfterScroll, this, &MediaPart::UQkolekcemediumAfterScroll);
}

// ---- add and edit ----

void MediaPart::AeditkolekceExecute(QObject* sender) {
    // Editing needs a current row, so an empty list ends the request here. The sender is passed on
    // unchanged because it selects the mode: an object that AaddkolekceExecute does not know as an
    // edit sender would open the editor for a new collection.
    if (HasRows(db.UQkolekce)) AaddkolekceExecute(sender);
}

// Runs the collection editor in one of two modes. An edit fills the fields from the current row,
// read afresh; an addition fills them with a new id, today's date, the next number and the default
// from the settings. The editor does the saving itself, and afterwards this method only brings the
// lists up to date.
void MediaPart::AaddkolekceExecute(QObject* sender) {
    const QString senderName = sender ? sender->objectName() : QString();
    // Two senders are recognised by address and one by its object name; a null sender means a new
    // collection.
    const bool edit = sender && (sender == Aeditkolekce || sender == db.DBGkolekce ||
                                 senderName == QLatin1String("EditujKolekcePM"));
    if (edit && !HasRows(db.UQkolekce)) return;
    const TMyAppConfig& config = db.Settings();
    TFaddkolekce e(&db, db, config);
    QString oldName, oldTheme;
    if (edit) {
        DataSet* k = db.UQkolekce;
        e.ExistingCollection = true;
        e.CollectionId = k->Text(QStringLiteral("id"));
        // The editor shows the collection as stored now, not as the list loaded it, and its save compares
        // the row with what was read here.
        bool ok = false;
        e.StoredAtOpen = RowCheck::Read(*db.UniDatabase, QStringLiteral("kolekce"), e.CollectionId, &ok);
        // A failed read and a vanished row are kept apart: ok false is a database error, shown
        // with the connection's message, while ok true with an empty StoredAtOpen means that the
        // collection no longer exists. In both cases the editor stays closed.
        if (!ok) {
            Ui::Message(&db, db.UniDatabase->LastError(), MessageText(1), Ui::Icon::Critical);
            return;
        }
        k->RefreshRecord();
        if (e.StoredAtOpen.isEmpty()) {
            Ui::Message(&db, QStringLiteral("Kolekce v databázi už není."), MessageText(1),
                        Ui::Icon::Warning);
            return;
        }
        // Kept for the comparison after the save, which decides whether the lists that repeat
        // these two texts must be reloaded.
        oldName = k->Text(QStringLiteral("nazev"));
        oldTheme = k->Text(QStringLiteral("tema"));
        e.Enazev->setText(oldName);
        e.Etema->setText(oldTheme);
        e.SEcislo->setValue(int(k->Int(QStringLiteral("cislo"))));
        e.SEdelka->setValue(int(k->Int(QStringLiteral("delka"))));
        // The stored price with its cents, so that saving an unchanged collection keeps it.
        e.SEnc->setValue(k->Real(QStringLiteral("nakupni_cena")));
        e.Eckod->setText(k->Text(QStringLiteral("carovy_kod")));
        e.CheckKomplet->setChecked(k->Int(QStringLiteral("kompletni")) != 0);
        e.Edatum->setDate(k->Date(QStringLiteral("datum")));
        e.Leditovano->setText(QStringLiteral("Editováno ") + k->Text(QStringLiteral("datum_editace")));
        e.Minfo->setPlainText(k->Text(QStringLiteral("info")));
    } else {
        // The id is fixed before the editor opens, and the same id finds the new row after the
        // save. A negative value means that none could be determined, so the editor is not opened.
        const qint64 id = CollectionRules::NextCollectionId(*db.UniDatabase);
        if (id < 0) {
            Ui::Message(&db, QStringLiteral("Nelze určit číslo nové kolekce: ") + db.UniDatabase->LastError(),
                        MessageText(1), Ui::Icon::Critical);
            return;
        }
        e.Leditovano->hide();
        e.CollectionId = QString::number(id);
        e.Edatum->setDate(Clock::Today());
        e.SEcislo->setValue(
            int(db.NextNumber(QStringLiteral("kolekce"), QStringLiteral("cislo"), QString())));
        e.CheckKomplet->setChecked(config.NewCollectionComplete);
        e.Minfo->clear();
        e.SBsectidelku->hide();
        e.SBsecticeny->hide();
    }
    Ui::RunModal(e);
    if (!e.Saved) return;
    if (edit) {
        // The edited collection is still the current row, so reloading this one record is enough
        // here. The heavier refresh of the film and medium lists follows only when the name or
        // theme differs from what was shown before the dialog.
        db.UQkolekce->RefreshRecord();
        if (db.UQkolekce->Text(QStringLiteral("nazev")) != oldName ||
            db.UQkolekce->Text(QStringLiteral("tema")) != oldTheme) {
            // The film and medium lists show the collection's name and theme.
            if (db.UQfilm && db.UQfilm->IsOpen()) db.UQfilm->Refresh();
            if (db.UQmedium && db.UQmedium->IsOpen()) db.UQmedium->Refresh();
        }
        return;
    }
    // The loaded list does not contain the new row, so the query is opened again before the cursor
    // can be placed on it.
    db.OpenCollectionQuery();
    db.UQkolekce->Locate(QStringLiteral("id"), e.CollectionId, db.LocateOptions);
}

// ---- delete ----

void MediaPart::AsmazkolekciExecute() {
    if (!db.UQkolekce || !db.UQkolekce->IsOpen()) return;
    const QString pictureBase = db.DbConfig ? db.DbConfig->PictureBase : QString();
    const QList<int> selected = SelectedGridRows(db.DBGkolekce);
    // Two or more selected rows are deleted as a group after a single question; with none or one
    // selected, the current row is taken. The group is not all or nothing: each collection is
    // handled by its own Delete call and the loop goes on after a refusal, so when one of three
    // selected collections holds media, the other two can still go.
    if (selected.size() > 1) {
        const QString question = MessageText(127) + QStringLiteral(" více kolekcí současně? (") +
                                 QString::number(selected.size()) + QStringLiteral(" kolekce)");
        if (Ui::AskYesNo(&db, question, MessageText(1)) == QMessageBox::No) return;
        const int idField = db.UQkolekce->FieldIndex(QStringLiteral("id"));
        QStringList failed;
        // The selected row numbers refer to the list as it is loaded now. Reopening it inside the
        // loop could shift the rows under the numbers still to come, so the reload waits until the
        // loop is done.
        for (int row : selected) {
            const QString id = db.UQkolekce->RowText(row, idField);
            const CollectionRules::DeleteOutcome out =
                CollectionRules::Delete(*db.UniDatabase, id, pictureBase);
            // A collection that holds media is passed over quietly; a failure is said.
            if (out.result == CollectionRules::DeleteResult::Failed)
                failed << db.UQkolekce->RowText(row, db.UQkolekce->FieldIndex(QStringLiteral("nazev"))) +
                              QStringLiteral(": ") + out.error;
        }
        db.OpenCollectionQuery();
        db.OpenCollectionMediaQuery();
        // The failures are collected and shown in one message, one line per collection, instead of
        // interrupting the loop each time.
        if (!failed.isEmpty())
            Ui::Message(&db, failed.join(QLatin1Char('\n')), QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    const QString question =
        MessageText(127) + QLatin1Char(' ') + db.UQkolekce->Text(QStringLiteral("nazev")) + QLatin1Char('?');
    if (Ui::AskYesNo(&db, question, MessageText(1)) == QMessageBox::No) return;
    if (db.UQkolekce->RecordCount() == 0) return;
    const QString id = db.UQkolekce->Text(QStringLiteral("id"));
    const CollectionRules::DeleteOutcome out = CollectionRules::Delete(*db.UniDatabase, id, pictureBase);
    // Unlike the group delete, the single delete tells the user when media stand in the way, since
    // otherwise the click would seem to do nothing.
    if (out.result == CollectionRules::DeleteResult::HasMedia) {
        Ui::Message(&db, QStringLiteral("Kolekci nelze smazat, obsahuje médium."),
                    QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    if (out.result == CollectionRules::DeleteResult::Failed) {
        ShowFailure(db, out.error);
        return;
    }
    // The neighbour's id is read before the reload, so that the cursor stays near the deleted row.
    // Deleting B from A, B, C steps on to C, remembers its id and finds C again in the new list.
    db.UQkolekce->Next();
    const QString keep = db.UQkolekce->Text(QStringLiteral("id"));
    db.OpenCollectionQuery();
    db.UQkolekce->Locate(QStringLiteral("id"), keep, db.LocateOptions);
}

// ---- media in and out ----

void MediaPart::TBKpridejkolekcemediumClick() {
    if (!HasRows(db.UQmedium) || !HasRows(db.UQkolekce)) return;
    // Taken before the picker opens, so that the chosen media go into the collection that was
    // current at the click.
    const QString collectionId = db.UQkolekce->Text(QStringLiteral("id"));
    // The filter is switched off on the window's own medium list, so its text and its on/off state
    // are remembered here and put back at the end, also when nothing was chosen.
    const QString filter = db.UQmedium->Filter();
    const bool filtered = db.UQmedium->Filtered();
    // The picker offers every medium, whatever the list's filter.
    db.UQmedium->SetFiltered(false);
    const QStringList chosen = MediumPicker::ChooseForCollection(&db, db, collectionId);
    if (!chosen.isEmpty()) {
        const CollectionRules::Outcome out = CollectionRules::PutMedia(*db.UniDatabase, collectionId, chosen);
        if (!out.ok) ShowFailure(db, out.error);
        // This runs after a failure too, so that the lists show what the database really holds.
        // The filter is still off at this point, which lets Locate look for a chosen medium among
        // all media; restoring it earlier could hide one whose record has to be reloaded.
        for (const QString& id : chosen) {
            if (db.UQmedium->Locate(QStringLiteral("id"), id, db.LocateOptions)) db.UQmedium->RefreshRecord();
            RefreshMediumFilmRows(id);
        }
        db.UQkolekce->RefreshRecord();
        db.OpenCollectionMediaQuery();
    }
    db.UQmedium->SetFilter(filter);
    db.UQmedium->SetFiltered(filtered);
}

void MediaPart::TBKodebermediumClick() {
    if (!HasRows(db.UQkolekcemedium)) return;
    const QList<int> selected = SelectedGridRows(db.DBGkolekcemedium);
    QStringList ids;
    // With two or more rows selected the selection counts and the question gives their number;
    // otherwise the current row counts and the question gives its name.
    if (selected.size() > 1) {
        const QString question = QStringLiteral("Opravdu chcete hromadně odebrat média (") +
                                 QString::number(selected.size()) + QStringLiteral(" ks) z kolekce ?");
        if (!Ui::Ask(&db, question, QStringLiteral("Upozornění"))) return;
        const int idField = db.UQkolekcemedium->FieldIndex(QStringLiteral("id"));
        for (int row : selected)
            ids << db.UQkolekcemedium->RowText(row, idField);
    } else {
        const QString question = QStringLiteral("Opravdu chcete odebrat médium ") +
                                 db.UQkolekcemedium->Text(QStringLiteral("nazev")) +
                                 QStringLiteral(" z kolekce ?");
        if (!Ui::Ask(&db, question, QStringLiteral("Upozornění"))) return;
        ids << db.UQkolekcemedium->Text(QStringLiteral("id"));
    }
    const CollectionRules::Outcome out = CollectionRules::TakeOutMedia(*db.UniDatabase, ids);
    if (!out.ok) ShowFailure(db, out.error);
    // The ids were copied out of the collection's list, which is reopened only after the loop. A
    // medium that is not found in the medium list is passed over there, but its film rows are
    // refreshed all the same. As with adding, a failure does not skip this step.
    for (const QString& id : ids) {
        if (db.UQmedium->Locate(QStringLiteral("id"), id, db.LocateOptions)) db.UQmedium->RefreshRecord();
        RefreshMediumFilmRows(id);
    }
    db.UQkolekce->RefreshRecord();
    db.OpenCollectionMediaQuery();
}

void MediaPart::SBKpridatmediumClick() {
    // The action is passed as the sender because that is how AaddmediumExecute knows to create the
    // medium on the current collection. It returns nothing, so the collection and its media are
    // reloaded whether or not the user saved.
    AaddmediumExecute(SBKpridatmedium);
    if (db.UQkolekce->IsOpen()) db.UQkolekce->RefreshRecord();
    db.OpenCollectionMediaQuery();
}

// ---- order within the collection ----

void MediaPart::PrecislujKolekcemediumClick() {
    if (!HasRows(db.UQkolekcemedium)) return;
    const int idField = db.UQkolekcemedium->FieldIndex(QStringLiteral("id"));
    QStringList ids;
    // The order the list shows, whatever column it is sorted by.
    for (int row = 0; row < db.UQkolekcemedium->RecordCount(); ++row)
        ids << db.UQkolekcemedium->RowText(row, idField);
    // The index in ids decides the new position: media shown as C, A, B get 1, 2 and 3, whatever
    // they had before. The whole list is numbered, not just the selected rows.
    const CollectionRules::Outcome out = CollectionRules::Renumber(*db.UniDatabase, ids);
    if (!out.ok) ShowFailure(db, out.error);
    db.UQkolekcemedium->Refresh();
}

// Tells MovePlace whether moving up or down makes sense in the current view, since under another
// sort the row above is not the neighbour by position. A blank sort or "poradi DESC;" passes; a
// sort that begins with another column does not.
bool MediaPart::CollectionMediaSortedByPlace() const {
    // The list opens in its position order, so no sort of its own counts as sorted by position.
    return db.UQkolekcemedium->IndexFieldNames().trimmed().isEmpty() ||
           SortedFirstByPlace(db.UQkolekcemedium);
}

// Supplies the shared MovePlace with this page's list, grid and swap. MovePlace picks the
// neighbour and calls the lambda with both ids and positions; the lambda turns the CollectionRules
// outcome into the pair of success and error text that PlaceSwap asks for.
void MediaPart::MoveCollectionMedium(bool down) {
    MovePlace(db.UQkolekcemedium, db.DBGkolekcemedium, CollectionMediaSortedByPlace(), down,
              [this](const QString& a, qint64 placeA, const QString& b, qint64 placeB) {
                  const CollectionRules::Outcome out =
                      CollectionRules::SwapPlaces(*db.UniDatabase, a, placeA, b, placeB);
                  return std::pair{out.ok, out.error};
              });
}

void MediaPart::SBKMdownClick() {
    // Down means the row below as shown, not a higher number: in a descending list 5, 4, 3, moving
    // the medium at 5 down exchanges it with the one at 4.
    MoveCollectionMedium(true);
}

void MediaPart::SBKMupClick() {
    MoveCollectionMedium(false);
}

// ---- state after a scroll ----

void MediaPart::UQkolekceAfterScroll() {
    // While the collection filter is switched on the list is reopened more than once: the media follow at
    // the end.
    if (!db.Initialized || SuppressCollectionScroll || db.Catalogue->CollectionFilterSwitching) return;
    const bool rows = HasRows(db.UQkolekce);
    // ConnectLists attaches this handler before CreateCollectionCommands makes some of these
    // actions, so an entry can still be null and is then skipped.
    for (QAction* a : {Aeditkolekce, Asmazkolekci, TBKodebermedium, TBKpridejkolekcemedium, SBKpridatmedium,
                       PModeberkolekcemedium, PrecislujKolekcemedium})
        if (a) a->setEnabled(rows);
    // This follows the loop so that UQkolekcemediumAfterScroll, when the reopened media list
    // triggers it, has the last word on the two actions that take media out. The loop has set them
    // by the collection row alone.
    db.OpenCollectionMediaQuery();
    // The status text describes the page in front, so a row change in this list while another page
    // is shown must not overwrite it.
    if (db.PC && db.PC->currentWidget() == db.TSkolekce) emit db.statusText(db.ListStatus(db.UQkolekce));
}

void MediaPart::UQkolekcemediumAfterScroll() {
    // Taking a medium out needs a media row, a narrower condition than the collection row tested
    // in UQkolekceAfterScroll. In an empty collection these two actions are off while media can
    // still be put in.
    const bool rows = HasRows(db.UQkolekcemedium);
    for (QAction* a : {TBKodebermedium, PModeberkolekcemedium})
        if (a) a->setEnabled(rows);
}
