// The films of the current medium on the media page: films moved onto it and off it, copied from and to
// other media, deleted, renumbered and moved up or down; a film shown in the film list; and a collection's
// barcode written into its media.
#include "catalogue/Vyberfilm.h"
#include "db/Dbhlavni.h"
#include "film/FilmDelete.h"
#include "media/FilmsOnMedia.h"
#include "media/MediumRules.h"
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
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

// The film ids of the rows of the films-on-medium list that an action works on: the selected rows when
// two or more are selected, else the current row.
QStringList ActedOnFilms(const TFdb& db) {
    QStringList ids;
    const int id = db.UQmediumfilm->FieldIndex(QStringLiteral("id"));
    const QList<int> selected = SelectedGridRows(db.DBGmediumfilm);
    // A single selected row does not count: with row 3 selected and row 5 current, the film of row
    // 5 is returned.
    if (selected.size() >= 2) {
        for (int row : selected)
            ids << db.UQmediumfilm->RowText(row, id);
    } else {
        // This reads the current row, so callers must first make sure that the list has rows.
        ids << db.UQmediumfilm->Text(QStringLiteral("id"));
    }
    return ids;
}

void ShowFailure(TFdb& db, const QString& error) {
    Ui::Message(&db, MessageText(21) + QLatin1Char('\n') + error, MessageText(1), Ui::Icon::Critical);
}

} // namespace

// Runs after the grid, the data set and the actions TBModebermediumfilm and
// TBMprekopirujfilmnajinemedium exist, since it uses them without creating them. The menus
// PMmediumfilm and PMkolekce may be null: their actions are made all the same, because the
// connections below need them.
void TFdb::CreateMediumFilmCommands() {
    auto newAction = [this](const char* name, const QString& caption, const QString& hint = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) a->setToolTip(hint);
        // Adding the action to the window as well lets it be triggered from there, not just from a
        // tool bar or menu.
        addAction(a);
        return a;
    };
    Apridejfilmnamedium = newAction("Apridejfilmnamedium", QStringLiteral("Přidej film na médium"));
    Aodeberfilmzmedia = newAction("Aodeberfilmzmedia", QStringLiteral("Odeber film z média"));
    TBMpridejmediumfilm = newAction("TBMpridejmediumfilm", QStringLiteral("Přidej film z jiného média"));
    // Bound to the action, so the button reads as the action does.
    TBModebermediumfilm->setText(Aodeberfilmzmedia->text());
    TBMprekopirujfimzjinehomedia =
        newAction("TBMprekopirujfimzjinehomedia", QStringLiteral("Ctrl+F5 Překopíruj film z jiného média"));
    SBMFup = newAction("SBMFup", QStringLiteral("Nahoru"), QStringLiteral("Změna pořadí filmu"));
    SBMFdown = newAction("SBMFdown", QStringLiteral("Dolů"), QStringLiteral("Změna pořadí filmu"));

    // The tool bar "Filmy na médiu" stands above the films of the medium.
    ATBmediumfilm = new QToolBar(QStringLiteral("Filmy na médiu"));
    ATBmediumfilm->setObjectName(QStringLiteral("ATBmediumfilm"));
    ATBmediumfilm->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {TBMpridejmediumfilm, TBModebermediumfilm, TBMprekopirujfimzjinehomedia,
                       TBMprekopirujfilmnajinemedium, SBMFup, SBMFdown})
        ATBmediumfilm->addAction(a);
    if (auto* split = qobject_cast<QSplitter*>(DBGmediumfilm->parentWidget())) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("Pmediumfilm"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The box takes the grid's index while the grid is still in the splitter. Adding the grid
        // to the layout first would reparent it, and indexOf would then give -1.
        split->insertWidget(split->indexOf(DBGmediumfilm), box);
        layout->addWidget(ATBmediumfilm);
        layout->addWidget(DBGmediumfilm);
    }

    // The popup menu's own items come before its selection items.
    auto item = [this](const char* name, const QString& caption) {
        // Unlike newAction, this adds the action to the popup menu only and not to the window.
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (PMmediumfilm) PMmediumfilm->addAction(a);
        return a;
    };
    if (PMmediumfilm) PMmediumfilm->addSeparator();
    Pridejfilmnamedium = item("Pridejfilmnamedium", QStringLiteral("Přidej film na médium"));
    // Taking a film off a medium means moving it to another one, so this item and
    // Aodeberfilmzmedia end in the same handler despite their different captions.
    Odeberfilmzmedia = item("Odeberfilmzmedia", QStringLiteral("Přenést film na jiné médium"));
    PrecislujMediumfilm = item("PrecislujMediumfilm", QStringLiteral("Přečíslovat pořadí"));
    Smazfilmnamediu = item("Smazfilmnamediu", QStringLiteral("Smazat film"));
    PrenestbarcodenamediumPM = new QAction(QStringLiteral("Přenést čárový kód na média"), this);
    PrenestbarcodenamediumPM->setObjectName(QStringLiteral("PrenestbarcodenamediumPM"));
    if (PMkolekce) {
        PMkolekce->addSeparator();
        PMkolekce->addAction(PrenestbarcodenamediumPM);
    }

    connect(Apridejfilmnamedium, &QAction::triggered, this, &TFdb::ApridejfilmnamediumExecute);
    connect(Aodeberfilmzmedia, &QAction::triggered, this, &TFdb::AodeberfilmzmediaExecute);
    // Buttons and popup items trigger the shared action instead of calling its handler, so the
    // handler is connected in one place for each command.
    connect(TBMpridejmediumfilm, &QAction::triggered, Apridejfilmnamedium, &QAction::trigger);
    connect(Pridejfilmnamedium, &QAction::triggered, Apridejfilmnamedium, &QAction::trigger);
    connect(TBModebermediumfilm, &QAction::triggered, Aodeberfilmzmedia, &QAction::trigger);
    connect(Odeberfilmzmedia, &QAction::triggered, Aodeberfilmzmedia, &QAction::trigger);
    connect(TBMprekopirujfimzjinehomedia, &QAction::triggered, this,
            &TFdb::TBMprekopirujfimzjinehomediaClick);
    connect(TBMprekopirujfilmnajinemedium, &QAction::triggered, this,
            &TFdb::TBMprekopirujfilmnajinemediumClick);
    connect(SBMFup, &QAction::triggered, this, &TFdb::SBMFupClick);
    connect(SBMFdown, &QAction::triggered, this, &TFdb::SBMFdownClick);
    connect(PrecislujMediumfilm, &QAction::triggered, this, &TFdb::PrecislujMediumfilmClick);
    connect(Smazfilmnamediu, &QAction::triggered, this, &TFdb::SmazfilmnamediuClick);
    connect(PrenestbarcodenamediumPM, &QAction::triggered, this, &TFdb::PrenestbarcodenamediumPMClick);
    connect(DBGmediumfilm, &QAbstractItemView::doubleClicked, this, &TFdb::DBGmediumfilmCellDblClick);
    connect(UQmediumfilm, &DataSet::AfterScroll, this, &TFdb::UQmediumfilmAfterScroll);
    // A load can change whether the list has rows just as a scroll can follow it, so both signals
    // update the enabled state.
    connect(UQmediumfilm, &DataSet::Loaded, this, &TFdb::UQmediumfilmAfterScroll);
}

// ---- what follows a move or copy ----

void TFdb::ReopenMediumFilms() {
    // The list keeps the order it was shown in.
    const QString sort = UQmediumfilm->IndexFieldNames();
    OpenMediumFilmsQuery();
    // The sort is set again only after the query has been reopened. An empty one is skipped, which
    // leaves the query's own order in place.
    if (!sort.isEmpty()) UQmediumfilm->SetIndexFieldNames(sort);
}

// Returns true only when the medium's row is really gone. The callers rely on this to choose
// between reloading the whole medium list and refreshing single rows.
bool TFdb::OfferToDeleteEmptiedMedium(const QString& mediumId) {
    // Only a definite No goes on to the question; any other answer keeps the medium and says
    // nothing.
    if (MediumRules::CountMediumFilms(*UniDatabase, mediumId) != MediumRules::Guard::No) return false;
    if (Ui::AskYesNo(this,
                     QStringLiteral("Původní médium již nemá žádny film, chcete jej smazat?\n\n"
                                    "Pokud zvolíte ano, bude médium nenávratně vymazáno"),
                     QStringLiteral("Odstranění média")) != QMessageBox::Yes)
        return false;
    // The medium delete keeps a lent or reserved medium and takes the medium's covers and prints along.
    const MediumRules::DeleteOutcome out =
        MediumRules::DeleteMedium(*UniDatabase, mediumId, DbConfig ? DbConfig->PictureBase : QString());
    // The delete runs its own guards in a transaction, so a film or loan added while the question
    // stood open can still stop it. The user then sees the reason and the medium counts as kept.
    if (out.result != MediumRules::DeleteOutcome::Deleted) {
        Ui::Message(this, MediumRules::DeleteMessage(out), QStringLiteral("Informace"), Ui::Icon::Warning);
        return false;
    }
    return true;
}

// ---- moving films ----

void TFdb::ApridejfilmnamediumExecute() {
    // Films come onto the current medium: without one there is nowhere to put them.
    if (!HasRows(UQfilm) || !HasRows(UQmedium)) return;
    // Read before the picker opens, so the move, the refreshes and the final Locate all work with
    // the same medium wherever the list stands later.
    const QString target = UQmedium->Text(QStringLiteral("id"));
    TFvyberfilm picker(this, *this, Settings());
    picker.MediumId = target;
    picker.Execute();
    if (!picker.Selected) return;
    QStringList films, left;
    for (const TFvyberfilm::Choice& c : picker.SelectedFilms()) {
        films << c.filmId;
        // Collects each medium that loses films once and leaves out the target: films from media
        // 5, 5 and 7 moved to 7 give just 5. Without this the same question could come twice.
        if (c.mediumId != target && !left.contains(c.mediumId)) left << c.mediumId;
    }
    const FilmsOnMedia::Outcome out = FilmsOnMedia::MoveFilms(*UniDatabase, films, target);
    if (!out.ok) ShowFailure(*this, out.error);
    bool mediumDeleted = false;
    // The call stands left of the || so that it runs for each medium. The other way round, the
    // first deleted medium would end the questions for the rest.
    if (out.ok)
        for (const QString& medium : left)
            mediumDeleted = OfferToDeleteEmptiedMedium(medium) || mediumDeleted;
    // The film rows are read again even after a failed move, so the list shows what the database
    // holds.
    for (const QString& film : films)
        UQfilm->RefreshRow(film.toLongLong());
    // A deleted medium has to leave the list, which takes a full reload, and Locate then returns
    // to the target. Without a deletion it is enough to refresh the rows of the media involved.
    if (mediumDeleted) {
        UQmedium->Refresh();
        UQmedium->Locate(QStringLiteral("id"), target, LocateOptions);
    } else {
        for (const QString& medium : left)
            UQmedium->RefreshRow(medium.toLongLong());
        UQmedium->RefreshRow(target.toLongLong());
    }
    ReopenMediumFilms();
}

void TFdb::AodeberfilmzmediaExecute() {
    if (!HasRows(UQmediumfilm) || !HasRows(UQmedium)) return;
    // The flag is off while the medium list is refreshed and searched, and gets its earlier value
    // back at the end, where one ReopenMediumFilms call brings the films up to date. A return
    // added in between would have to restore it too.
    const bool follow = ReloadMediumFilmsOnScroll;
    ReloadMediumFilmsOnScroll = false;
    const QString source = UQmedium->Text(QStringLiteral("id"));
    const QString target = MediumPicker::ChooseOne(this, *this);
    // An empty id means that no medium was chosen: nothing is moved, but the flag is still
    // restored and the films are reopened.
    if (!target.isEmpty()) {
        const QStringList films = ActedOnFilms(*this);
        const FilmsOnMedia::Outcome out = FilmsOnMedia::MoveFilms(*UniDatabase, films, target);
        if (!out.ok) ShowFailure(*this, out.error);
        for (const QString& film : films)
            UQfilm->RefreshRow(film.toLongLong());
        // The conditions are checked from left to right, so the question comes only after a
        // successful move to a different medium. With the target equal to the source, no film has
        // left it.
        if (out.ok && target != source && OfferToDeleteEmptiedMedium(source)) {
            UQmedium->Refresh();
        } else {
            UQmedium->RefreshRow(target.toLongLong());
            UQmedium->RefreshRow(source.toLongLong());
            // Keeps the user on the medium the films came from. The branch above has no such step,
            // because there the source no longer exists.
            UQmedium->Locate(QStringLiteral("id"), source, LocateOptions);
        }
    }
    ReloadMediumFilmsOnScroll = follow;
    ReopenMediumFilms();
}

// ---- copying films ----

void TFdb::TBMprekopirujfimzjinehomediaClick() {
    if (!HasRows(UQfilm) || !HasRows(UQmedium)) return;
    const QString target = UQmedium->Text(QStringLiteral("id"));
    TFvyberfilm picker(this, *this, Settings());
    picker.MediumId = target;
    picker.Execute();
    if (picker.Selected) {
        QStringList films;
        // The source media are not collected here as they are for a move: a copy takes no film
        // away, so no medium can be left empty by it.
        for (const TFvyberfilm::Choice& c : picker.SelectedFilms())
            films << c.filmId;
        const FilmsOnMedia::Outcome out =
            FilmsOnMedia::CopyFilms(*UniDatabase, films, target, Clock::Today());
        if (!out.ok) ShowFailure(*this, out.error);
        UQmedium->RefreshRow(target.toLongLong());
        ReopenMediumFilms();
        // A move refreshes the moved films by id. After a copy only the ids of the originals are
        // at hand here, so the whole film list is read again.
        UQfilm->Refresh();
        return;
    }
    ReopenMediumFilms();
}

void TFdb::TBMprekopirujfilmnajinemediumClick() {
    if (!HasRows(UQmediumfilm) || !HasRows(UQmedium)) return;
    const bool follow = ReloadMediumFilmsOnScroll;
    // Off for the same reason as in AodeberfilmzmediaExecute, and here too each path has to reach
    // the line that restores it.
    ReloadMediumFilmsOnScroll = false;
    const QString source = UQmedium->Text(QStringLiteral("id"));
    // Only the selected rows are copied: a current row that is not selected is not.
    QStringList films;
    // The selection is gathered before the picker opens, so nothing that happens during the dialog
    // can change which films are copied.
    const int id = UQmediumfilm->FieldIndex(QStringLiteral("id"));
    for (int row : SelectedGridRows(DBGmediumfilm))
        films << UQmediumfilm->RowText(row, id);
    const QString target = MediumPicker::ChooseOne(this, *this);
    if (!target.isEmpty()) {
        // With no row selected the copy is skipped, though the lists are still refreshed and put
        // back on the source medium.
        if (!films.isEmpty()) {
            const FilmsOnMedia::Outcome out =
                FilmsOnMedia::CopyFilms(*UniDatabase, films, target, Clock::Today());
            if (!out.ok) ShowFailure(*this, out.error);
        }
        UQfilm->Refresh();
        UQmedium->RefreshRow(target.toLongLong());
        // The lists end on the medium the films came from, as after a move.
        UQmedium->Locate(QStringLiteral("id"), source, LocateOptions);
    }
    ReloadMediumFilmsOnScroll = follow;
    ReopenMediumFilms();
    ClearGridSelection(DBGmedium);
}

// ---- deleting, renumbering, moving up and down ----

void TFdb::SmazfilmnamediuClick() {
    if (!HasRows(UQmediumfilm) || !HasRows(UQmedium)) return;
    const QString medium = UQmedium->Text(QStringLiteral("id"));
    // Holds exactly one id or at least two, since the list has rows. One film is asked about by
    // its two titles, several by their number, for example "(3 filmů)".
    const QStringList ids = ActedOnFilms(*this);
    // Deleting a film takes all its rows with it: the user confirms first.
    const QString question =
        ids.size() >= 2 ? MessageText(127) + QStringLiteral(" více filmů současně? (") +
                              QString::number(ids.size()) + QStringLiteral(" filmů)")
                        : MessageText(75) + QLatin1Char(' ') + UQmediumfilm->Text(QStringLiteral("nazev")) +
                              QStringLiteral(" (") + UQmediumfilm->Text(QStringLiteral("original_nazev")) +
                              QStringLiteral(")?");
    // Closing the question or answering No ends here, before anything is deleted.
    if (Ui::AskYesNo(this, question, MessageText(1)) != QMessageBox::Yes) return;
    QVector<FilmDelete::Film> films;
    for (const QString& id : ids)
        films.append({id, medium});
    // The medium stays even when no film is left on it; a lent or reserved medium keeps its films.
    const FilmDelete::Outcome out = FilmDelete::DeleteFilms(*UniDatabase, films, true, false,
                                                            DbConfig ? DbConfig->PictureBase : QString());
    // A lent film is an ordinary refusal and gets a warning; the other outcomes short of Deleted
    // are shown as critical.
    if (out.result != FilmDelete::Outcome::Deleted)
        Ui::Message(this, FilmDelete::OutcomeMessage(out), MessageText(1),
                    out.result == FilmDelete::Outcome::Lent ? Ui::Icon::Warning : Ui::Icon::Critical);
    // The refreshes follow a refused delete as well, so the three lists agree with the database
    // whatever the outcome.
    UQmedium->RefreshRecord();
    ReopenMediumFilms();
    UQfilm->Refresh();
}

void TFdb::PrecislujMediumfilmClick() {
    if (!HasRows(UQmediumfilm)) return;
    // The order the list shows, whatever column it is sorted by.
    QStringList ids;
    const int id = UQmediumfilm->FieldIndex(QStringLiteral("id"));
    // Takes all the rows from top to bottom, not just the selected ones. With the list sorted by
    // title, the ids are handed over in title order.
    for (int row = 0; row < UQmediumfilm->RecordCount(); ++row)
        ids << UQmediumfilm->RowText(row, id);
    const FilmsOnMedia::Outcome out = FilmsOnMedia::Renumber(*UniDatabase, ids);
    if (!out.ok) ShowFailure(*this, out.error);
    UQmediumfilm->Refresh();
}

bool TFdb::SortedFirstByPlace(const DataSet* list) {
    // Takes the first sort field and drops its direction: "poradi DESC;nazev" gives "poradi DESC",
    // then "poradi", which matches. "nazev;poradi" and an empty sort do not.
    const QString first = list->IndexFieldNames().section(QLatin1Char(';'), 0, 0).trimmed();
    return first.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("poradi"), Qt::CaseInsensitive) == 0;
}

// Moving up or down swaps neighbours, which means something only while the positions give the order shown.
bool TFdb::MediumFilmsSortedByPlace() const {
    return SortedFirstByPlace(UQmediumfilm);
}

// Reads the id and position of the current film, steps to its neighbour, reads the same two values
// there and has them swapped. Moving a film with position 2 down to one with position 3 passes (a,
// 2, b, 3).
void TFdb::MoveMediumFilm(bool down) {
    if (!HasRows(UQmediumfilm)) return;
    if (!MediumFilmsSortedByPlace()) {
        Ui::Message(
            this,
            QStringLiteral("Abyste mohli posunout pořadí nahoru či dolů, musíte si dát řadit podle pořadí\n"
                           "Seřazení podle pořadí provedete kliknutím na nadpis sloupce \"Pořadí\""),
            QStringLiteral("Upozornění"), Ui::Icon::Warning);
        return;
    }
    // Id and position must be read before the step below, because Text and Int read the current
    // row.
    const QString a = UQmediumfilm->Text(QStringLiteral("id"));
    const qint64 placeA = UQmediumfilm->Int(QStringLiteral("poradi"));
    // The step follows the order shown, not the numbers. In a list sorted 3, 2, 1, moving the
    // first film down pairs it with position 2, so its number falls.
    if (down)
        UQmediumfilm->Next();
    else
        UQmediumfilm->Prior();
    const QString b = UQmediumfilm->Text(QStringLiteral("id"));
    const qint64 placeB = UQmediumfilm->Int(QStringLiteral("poradi"));
    const FilmsOnMedia::Outcome out = FilmsOnMedia::SwapPlaces(*UniDatabase, a, placeA, b, placeB);
    if (!out.ok) ShowFailure(*this, out.error);
    UQmediumfilm->Refresh();
    // The step left the list on the neighbour. Returning to the moved film lets repeated clicks
    // carry the same film further.
    UQmediumfilm->Locate(QStringLiteral("id"), a);
    // Rows left selected would count in the next action, since ActedOnFilms prefers two or more
    // selected rows to the current one.
    ClearGridSelection(DBGmediumfilm);
}

void TFdb::SBMFdownClick() {
    MoveMediumFilm(true);
}

void TFdb::SBMFupClick() {
    MoveMediumFilm(false);
}

// ---- the film list, the popup items, the collection's barcode ----

void TFdb::DBGmediumfilmCellDblClick() {
    if (!HasRows(UQmediumfilm)) return;
    // The film list's own filters stay: a film they hide is not found and the list stays where it was.
    ClearGridSelection(DBGfilm);
    UQfilm->Locate(QStringLiteral("id"), UQmediumfilm->Value(QStringLiteral("id")), LocateOptions);
    // The page changes even when Locate did not find the film.
    PC->setCurrentWidget(TSfilmy);
}

void TFdb::UQmediumfilmAfterScroll() {
    // Only popup items follow the row count. The tool bar actions stay enabled, and their handlers
    // test for rows themselves, so a film can still be put onto an empty medium from there.
    const bool rows = HasRows(UQmediumfilm);
    for (QAction* a : {Smazfilmnamediu, Pridejfilmnamedium, Odeberfilmzmedia, PrecislujMediumfilm})
        if (a) a->setEnabled(rows);
    // These actions are looked up by object name among the window's direct children; one that does
    // not exist is passed over.
    for (const char* name : {"PMMFvse", "PMMFzvse", "PMMFivse"})
        if (auto* a = findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            a->setEnabled(rows);
}

void TFdb::PrenestbarcodenamediumPMClick() {
    if (!HasRows(UQkolekcemedium) || !HasRows(UQkolekce)) return;
    const QString barcode = UQkolekce->Text(QStringLiteral("carovy_kod"));
    // Without this return an empty barcode would be handed on for all the collection's media.
    if (barcode.isEmpty()) return;
    QStringList media;
    const int id = UQkolekcemedium->FieldIndex(QStringLiteral("id"));
    // Goes through all the media listed for the collection, whatever is selected.
    for (int row = 0; row < UQkolekcemedium->RecordCount(); ++row)
        media << UQkolekcemedium->RowText(row, id);
    const FilmsOnMedia::Outcome out = FilmsOnMedia::CopyBarcode(*UniDatabase, barcode, media);
    // Both lists are reloaded before the outcome is looked at, so they are current after a failure
    // too.
    OpenCollectionMediaQuery();
    UQmedium->Refresh();
    if (!out.ok) {
        ShowFailure(*this, out.error);
        return;
    }
    Ui::Message(this, QStringLiteral("Čárový kód byl úspěšně přenesen."), QStringLiteral("Informace"),
                Ui::Icon::Information);
}
