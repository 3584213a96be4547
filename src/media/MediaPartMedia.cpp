// The database window's medium list: adding, editing and deleting media, the count guards, and the state
// that follows the list's current row.
#include "db/Dbhlavni.h"
#include "db/RowCheck.h"
#include "media/Addmedium.h"
#include "media/MediaPart.h"
#include "media/MediumRules.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <cmath>
#include <memory>

using CodeList = ListSql::CodeList;

namespace {

// Any answer but No counts as a refusal, so a Guard value added later blocks the action by default
// until it is handled here.
bool Refuses(MediumRules::Guard g) {
    return g != MediumRules::Guard::No;
}

// The id of a code-list row found by name, else of the row that was current before the search.
int DefaultCodeListId(TFdb& db, DataSet* list, const QString& name) {
    // A closed list gives 0 and so does an empty one. The search moves the list's current row, so
    // the id returned belongs to the row now current, whether or not the name was found.
    if (!list->IsOpen()) return 0;
    list->Locate(QStringLiteral("nazev"), name, db.LocateOptions);
    return list->RecordCount() > 0 ? int(list->Int(QStringLiteral("id"))) : 0;
}

// Gives the selected row numbers from top to bottom. A grid without a selection model yields an
// empty list, which the delete treats like no selection at all.
QList<int> SelectedRows(QTableView* grid) {
    QList<int> rows;
    if (!grid->selectionModel()) return rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no order for its rows. Sorting makes the delete work down the
    // list as shown, so its refusal messages come in that order too.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Creates the medium commands, puts them on the tool bar of the medium page and connects them. Add
// and edit share AaddmediumExecute, which tells them apart by the sender handed over in the
// connections below.
void MediaPart::CreateMediumCommands() {
    auto newAction = [this](const char* name, const QString& caption, const QString& hint = {}) {
        QAction* a = db.NewCommand(name, caption);
        if (!hint.isEmpty()) a->setToolTip(hint);
        return a;
    };
    Aaddmedium = newAction("Aaddmedium", QStringLiteral("F5 Přidat"), QStringLiteral("Přidat médium"));
    Aeditmedium = newAction("Aeditmedium", QStringLiteral("F4 Editovat"), QStringLiteral("Editovat médium"));
    Asmazmedium = newAction("Asmazmedium", QStringLiteral("Smazat"), QStringLiteral("Smazat médium"));
    SBMDfirst = newAction("SBMDfirst", QStringLiteral("|<"));
    SBMDprior = newAction("SBMDprior", QStringLiteral("<"));
    SBMDnext = newAction("SBMDnext", QStringLiteral(">"));
    SBMDlast = newAction("SBMDlast", QStringLiteral(">|"));
    Aaddmedium->setShortcut(QKeySequence(Qt::Key_F5));
    Aeditmedium->setShortcut(QKeySequence(Qt::Key_F4));
    for (QAction* a : {Aaddmedium, Aeditmedium})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    auto* bar = new QToolBar(db.TSmedia);
    bar->setObjectName(QStringLiteral("ATBmedium1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(Aaddmedium);
    bar->addAction(Aeditmedium);
    bar->addAction(Asmazmedium);
    bar->addSeparator();
    bar->addAction(SBMDfirst);
    bar->addAction(SBMDprior);
    // The label starts as an empty list would read. UQmediumAfterScroll rewrites it whenever it
    // gets as far as the navigation buttons.
    LMDpocet = new QLabel(QStringLiteral("0 z 0"), bar);
    LMDpocet->setObjectName(QStringLiteral("LMDpocet"));
    bar->addWidget(LMDpocet);
    bar->addAction(SBMDnext);
    bar->addAction(SBMDlast);
    // Keys act on the medium page only.
    db.TSmedia->addAction(Aaddmedium);
    db.TSmedia->addAction(Aeditmedium);
    // Index 0 puts the bar above whatever the page already holds. A page whose layout is not a box
    // layout skips this step.
    if (auto* box = qobject_cast<QBoxLayout*>(db.TSmedia->layout())) box->insertWidget(0, bar);

    connect(Aaddmedium, &QAction::triggered, this, [this] { AaddmediumExecute(Aaddmedium); });
    connect(Aeditmedium, &QAction::triggered, this, [this] { AeditmediumExecute(Aeditmedium); });
    connect(Asmazmedium, &QAction::triggered, this, [this] { AsmazmediumExecute(); });
    // The grid itself is passed as the sender, and AaddmediumExecute takes that as an edit. This
    // path bypasses AeditmediumExecute, so the check for an empty list has to be made there as
    // well.
    connect(db.DBGmedium, &QTableView::doubleClicked, this, [this] { AaddmediumExecute(db.DBGmedium); });
    connect(SBMDfirst, &QAction::triggered, this, [this] { db.UQmedium->First(); });
    connect(SBMDprior, &QAction::triggered, this, [this] { db.UQmedium->Prior(); });
    connect(SBMDnext, &QAction::triggered, this, [this] { db.UQmedium->Next(); });
    connect(SBMDlast, &QAction::triggered, this, [this] { db.UQmedium->Last(); });
    // The status text is sent only while the medium page is current, so coming back to the page
    // must run the scroll handler once to bring the text and buttons up to date.
    connect(db.PC, &QTabWidget::currentChanged, this, [this] {
        if (db.PC->currentWidget() == db.TSmedia) UQmediumAfterScroll();
    });
}

// ---- guards ----

bool MediaPart::CountContactLoans(const QString& id) {
    // The four guards turn the answer of MediumRules into a plain bool: true means that the count
    // stands in the way of the action.
    return Refuses(MediumRules::CountContactLoans(*db.UniDatabase, id));
}

bool MediaPart::CountMediumLoans(const QString& id) {
    return Refuses(MediumRules::CountMediumLoans(*db.UniDatabase, id));
}

bool MediaPart::CountCollectionMedia(const QString& id) {
    return Refuses(MediumRules::CountCollectionMedia(*db.UniDatabase, id));
}

bool MediaPart::CountMediumFilms(const QString& id) {
    return Refuses(MediumRules::CountMediumFilms(*db.UniDatabase, id));
}

// Rereads the film list after a medium was saved into a collection. The ids of the medium's films
// are read first; when the query fails or finds no film, the film list is left alone.
void MediaPart::RefreshMediumFilmRows(const QString& mediumId) {
    if (!db.OpenQuery(db.UQdotaz, QStringLiteral("select id from film where medium_id='") +
                                      db.EscapeSqlText(mediumId) + QLatin1Char('\'')))
        return;
    // The ids are copied out and the query closed before the film list is moved, so the work below
    // does not depend on UQdotaz staying open.
    QList<qint64> films;
    for (int row = 0; row < db.UQdotaz->RecordCount(); ++row)
        films << db.UQdotaz->RowValue(row, 0).toLongLong();
    db.UQdotaz->Close();
    if (films.isEmpty()) return;
    for (qint64 id : films)
        db.UQfilm->Locate(QStringLiteral("id"), id, db.LocateOptions);
    db.UQfilm->Refresh();
}

// ---- add and edit ----

void MediaPart::AeditmediumExecute(QObject* sender) {
    // Editing needs a current medium. The sender is passed on unchanged because AaddmediumExecute
    // decides by it between edit and add.
    if (db.UQmedium->IsOpen() && db.UQmedium->RecordCount() > 0) AaddmediumExecute(sender);
}

// Runs the medium editor for both a new and an existing medium. The sender picks the mode: the
// edit action, the grid or an object named EditujMediumPM means edit, and anything else, a null
// sender included, means add. A new medium claims its id before the dialog opens and gives it back
// if nothing is saved.
void MediaPart::AaddmediumExecute(QObject* sender) {
    const QString senderName = sender ? sender->objectName() : QString();
    const bool edit = sender && (sender == Aeditmedium || sender == db.DBGmedium ||
                                 senderName == QLatin1String("EditujMediumPM"));
    if (edit && (!db.UQmedium->IsOpen() || db.UQmedium->RecordCount() == 0)) return;
    // The add that starts from a collection is known only by the sender's object name, so renaming
    // that object would turn it into an ordinary add.
    const bool intoCollection = !edit && senderName == QLatin1String("SBKpridatmedium");
    const TMyAppConfig& config = db.Settings();

    // The unique pointer destroys the dialog on every way out of the method, the early returns
    // below included.
    auto editor = std::make_unique<TFaddmedium>(&db, db, config);
    TFaddmedium& e = *editor;
    e.HasContacts = db.UQzakaznik->IsOpen() && db.UQzakaznik->RecordCount() > 0;
    // A code list with no row in use leaves its combo empty; the medium then keeps the id it names.
    auto fill = [&](CodeList list, QComboBox* combo, int id) {
        // Returns the id the combo really shows, which may differ from the one asked for. For
        // example, if 4 is asked for and the combo settles on 2, the medium gets 2; with an empty
        // combo it keeps 4.
        const int shown = db.FillCodeListCombo(db.CodeListQuery(list), combo, id, true);
        return QString::number(combo->count() > 0 ? shown : id);
    };

    if (edit) {
        DataSet* m = db.UQmedium;
        e.ExistingMedium = true;
        e.MediumId = m->Text(QStringLiteral("id"));
        // The editor shows the medium as stored now, not as the list loaded it, and its save compares the
        // row with what was read here.
        bool ok = false;
        e.StoredAtOpen = RowCheck::Read(*db.UniDatabase, QStringLiteral("medium"), e.MediumId, &ok);
        // The flag separates a failed read from a medium that is gone: a failure clears ok and
        // shows the database error, while a missing row leaves ok set and the result empty.
        if (!ok) {
            Ui::Message(&db, db.UniDatabase->LastError(), MessageText(1), Ui::Icon::Critical);
            return;
        }
        // The list row is reread before the check for a missing medium, so the list is brought up
        // to date even when the edit stops there. The collection id below is then taken from the
        // fresh row.
        m->RefreshRecord();
        if (e.StoredAtOpen.isEmpty()) {
            Ui::Message(&db, QStringLiteral("Médium v databázi už není."), MessageText(1), Ui::Icon::Warning);
            return;
        }
        e.CollectionId = m->Text(QStringLiteral("kolekce_id"));
        e.ApplyStoredValues(e.StoredAtOpen);
    } else {
        e.ExistingMedium = false;
        QString error;
        // The id is claimed now because the dialog works with it before the medium is saved. A
        // negative value means that the claim failed, and then there is nothing to release.
        const qint64 id = MediumRules::ClaimMediumId(*db.UniDatabase, &error);
        if (id < 0) {
            Ui::Message(&db, QStringLiteral("Nelze určit číslo nového média: ") + error, MessageText(1),
                        Ui::Icon::Critical);
            return;
        }
        e.MediumId = QString::number(id);
        e.Datum->setDate(Clock::Today());
        e.Leditovano->hide();
        e.SEcislo->setValue(int(db.NextNumber(QStringLiteral("medium"), QStringLiteral("cislo"), QString())));
        // The available pieces, the total and the spin box start from the same setting, so a new
        // medium begins with all its pieces available.
        e.AvailablePieces = config.NewMediumPieces;
        e.TotalPieces = config.NewMediumPieces;
        e.SEdks->setValue(config.NewMediumPieces);
        e.MenuId = fill(CodeList::Menu, e.CBmenu,
                        DefaultCodeListId(db, db.CodeListQuery(CodeList::Menu), config.NewFilmMenu));
        e.TypeId = fill(CodeList::Typ, e.CBtyp,
                        DefaultCodeListId(db, db.CodeListQuery(CodeList::Typ), config.NewMediumType));
        // This number runs within the type, so TypeId must be filled before this call. With type 3
        // the condition added is " and typ_id='3'".
        e.SEcislotyp->setValue(int(
            db.NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"),
                          QStringLiteral(" and typ_id='") + db.EscapeSqlText(e.TypeId) + QLatin1Char('\''))));
        e.KindId = fill(CodeList::Medium, e.CBmedium,
                        DefaultCodeListId(db, db.CodeListQuery(CodeList::Medium), config.NewMediumKind));
        e.LocationId =
            fill(CodeList::Lokace, e.CBlokace,
                 DefaultCodeListId(db, db.CodeListQuery(CodeList::Lokace), config.NewMediumLocation));
        e.ConditionId =
            fill(CodeList::Stav, e.CBstav,
                 DefaultCodeListId(db, db.CodeListQuery(CodeList::Stav), config.NewMediumCondition));
        e.SEvelikostmedia->setValue(config.NewMediumSize);
        e.SEksmedii->setValue(config.NewMediumDiscs);
        e.CheckCopyprotected->setChecked(config.NewMediumCopyProtected);
        e.CheckVyrazeno->setChecked(config.NewMediumWithdrawn);
        e.SEnc->setValue(config.NewMediumPrice);
        e.SEpc->setValue(config.NewMediumRentalFee);
        // All regions switched on is shown as no restriction instead of six ticked regions. With
        // all six set, each entry of regions becomes false and the no-restriction mark is set;
        // with only the first set, that entry alone is true and the mark is off.
        const bool everyRegion = std::all_of(config.NewMediumRegions.begin(), config.NewMediumRegions.end(),
                                             [](bool b) { return b; });
        MediumRules::Regions regions = e.Regions();
        for (int i = 0; i < 6; ++i)
            regions[i] = !everyRegion && config.NewMediumRegions[i];
        e.SetRegions(regions);
        e.SetNoRestriction(everyRegion);
        // The collection supplies its id and barcode to the new medium. Without a current
        // collection the editor opens as for an ordinary new medium.
        if (intoCollection && db.UQkolekce->IsOpen() && db.UQkolekce->RecordCount() > 0) {
            e.IntoCollection = true;
            e.CollectionId = db.UQkolekce->Text(QStringLiteral("id"));
            e.Eckod->setText(db.UQkolekce->Text(QStringLiteral("carovy_kod")));
        }
    }

    Ui::RunModal(e);
    // Only an unsaved new medium gives its id back. An edited medium claimed none, and releasing
    // after a save would free an id that is in use.
    if (!e.ExistingMedium && !e.Saved) MediumRules::ReleaseMediumId(*db.UniDatabase, e.MediumId);
    if (e.Saved) {
        db.OpenMediumFilmsQuery();
        if (intoCollection) RefreshMediumFilmRows(e.MediumId);
    }
    // This stands apart from the Saved check: a loan can be changed in the dialog without the
    // medium being saved, and the contact list must still be reread.
    if (e.LoanChanged && db.UQzakaznik->IsOpen()) db.UQzakaznik->Refresh();
}

// ---- delete ----

void MediaPart::AsmazmediumExecute() {
    // Deletes the selected media, or the current one when fewer than two rows are selected.
    // MediumRules::DeleteMedium decides whether a medium may go, and its outcome is turned into
    // the message for the user.
    if (!db.UQmedium->IsOpen()) return;
    const QString picturesBase = db.DbConfig ? db.DbConfig->PictureBase : QString();
    const QList<int> selected = SelectedRows(db.DBGmedium);
    if (selected.size() > 1) {
        const QString question = MessageText(127) + QStringLiteral(" více médií současně? (") +
                                 QString::number(selected.size()) + QStringLiteral(" médií)");
        if (Ui::AskYesNo(&db, question, MessageText(1)) == QMessageBox::No) return;
        const int idField = db.UQmedium->FieldIndex(QStringLiteral("id"));
        QStringList refused;
        // The row numbers point into the list as loaded, so it must not be reopened inside this
        // loop. A refusal does not stop the loop, and the remaining media are still tried.
        for (int row : selected) {
            const QString id = db.UQmedium->RowText(row, idField);
            const MediumRules::DeleteOutcome out =
                MediumRules::DeleteMedium(*db.UniDatabase, id, picturesBase);
            // A medium that carries films is passed over quietly; anything else that keeps one is said.
            if (out.result != MediumRules::DeleteOutcome::Deleted &&
                out.result != MediumRules::DeleteOutcome::HasFilms)
                refused << db.UQmedium->RowText(row, db.UQmedium->FieldIndex(QStringLiteral("nazev"))) +
                               QStringLiteral(": ") + MediumRules::DeleteMessage(out);
        }
        // One reload after the loop covers all the deletions, and it comes before the message so
        // that the list behind it is already current.
        db.OpenMediumQuery();
        if (!refused.isEmpty())
            Ui::Message(&db, refused.join(QLatin1Char('\n')), QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    const QString question =
        MessageText(127) + QLatin1Char(' ') + db.UQmedium->Text(QStringLiteral("nazev")) + QLatin1Char('?');
    if (Ui::AskYesNo(&db, question, MessageText(1)) == QMessageBox::No) return;
    if (db.UQmedium->RecordCount() == 0) return;
    const QString id = db.UQmedium->Text(QStringLiteral("id"));
    const MediumRules::DeleteOutcome out = MediumRules::DeleteMedium(*db.UniDatabase, id, picturesBase);
    // On a refusal the list is neither moved nor reloaded, so the medium stays current while the
    // user reads why it was kept.
    if (out.result != MediumRules::DeleteOutcome::Deleted) {
        Ui::Message(&db, MediumRules::DeleteMessage(out), QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    // The row after the deleted one stays current; at the end of the list the search finds nothing.
    db.UQmedium->Next();
    const QString keep = db.UQmedium->Text(QStringLiteral("id"));
    db.OpenMediumQuery();
    db.UQmedium->Locate(QStringLiteral("id"), keep, db.LocateOptions);
}

// ---- state after a scroll ----

void MediaPart::UQmediumAfterScroll() {
    // Brings the commands, the films of the medium, the status text and the position label in line
    // with the current row. It does nothing before the window is initialized or while
    // SuppressMediumScroll is set.
    if (!db.Initialized || SuppressMediumScroll) return;
    const bool rows = db.UQmedium->IsOpen() && db.UQmedium->RecordCount() > 0;
    if (Aeditmedium) Aeditmedium->setEnabled(rows);
    if (Asmazmedium) Asmazmedium->setEnabled(rows);
    // Methods that walk or refresh the medium list clear this flag for a time, so that their
    // scrolls do not reload the films, and then reopen the films once themselves.
    if (db.ReloadMediumFilmsOnScroll) db.OpenMediumFilmsQuery();
    const int count = db.UQmedium->IsOpen() ? db.UQmedium->RecordCount() : 0;
    if (db.PC && db.PC->currentWidget() == db.TSmedia) emit db.statusText(db.ListStatus(db.UQmedium));
    if (!SBMDfirst) return;
    // RecNo counts from zero and the label from one. On the first of five rows recNo is 1, so the
    // label reads "1 z 5" and only the next and last buttons are enabled; an empty list reads "0 z
    // 0" with all four disabled.
    const int recNo = db.UQmedium->RecNo() + 1;
    const bool atEnd = !rows || db.UQmedium->Eof() || recNo == count;
    const bool atStart = !rows || db.UQmedium->Bof() || recNo == 1;
    SBMDnext->setEnabled(!atEnd);
    SBMDlast->setEnabled(!atEnd);
    SBMDfirst->setEnabled(!atStart);
    SBMDprior->setEnabled(!atStart);
    LMDpocet->setText(QStringLiteral("%1 z %2").arg(rows ? recNo : 0).arg(count));
}
