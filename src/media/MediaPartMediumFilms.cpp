// The films of the current medium on the media page: films moved onto it and off it, copied from and to
// other media, deleted, renumbered and moved up or down; a film shown in the film list; and a collection's
// barcode written into its media.
#include "catalogue/Vyberfilm.h"
#include "db/Dbhlavni.h"
#include "film/FilmDelete.h"
#include "media/FilmsOnMedia.h"
#include "media/MediaPart.h"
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
    // The films list must have a current row, since the last branch reads it; callers check
    // HasRows first. With rows 2 and 5 selected both ids are returned, but with row 5 alone
    // selected the id still comes from the current row.
    QStringList ids;
    const int id = db.UQmediumfilm->FieldIndex(QStringLiteral("id"));
    const QList<int> selected = SelectedGridRows(db.DBGmediumfilm);
    if (selected.size() >= 2) {
        for (int row : selected)
            ids << db.UQmediumfilm->RowText(row, id);
    } else {
        ids << db.UQmediumfilm->Text(QStringLiteral("id"));
    }
    return ids;
}

// Shows a failed database action in one form throughout: the general message first, the error text
// on the line below.
void ShowFailure(TFdb& db, const QString& error) {
    Ui::Message(&db, MessageText(21) + QLatin1Char('\n') + error, MessageText(1), Ui::Icon::Critical);
}

} // namespace

// Creates the commands for the films of a medium and places them on a tool bar, in the popup menu
// and in the collection's menu. TBModebermediumfilm and TBMprekopirujfilmnajinemedium are used but
// not created here, so they must exist before this is called.
void MediaPart::CreateMediumFilmCommands() {
    auto newAction = [this](const char* name, const QString& caption, const QString& hint = {}) {
        QAction* a = db.NewCommand(name, caption);
        if (!hint.isEmpty()) a->setToolTip(hint);
        // Adding the action to the window as well ties it to the window and not only to the tool
        // bar that shows it.
        db.addAction(a);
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
    // The new box takes the grid's place in the splitter and holds the bar above the grid. The
    // index must be asked for while the grid is still in the splitter, because adding the grid to
    // the layout moves it out; the number of panes stays the same.
    if (auto* split = qobject_cast<QSplitter*>(db.DBGmediumfilm->parentWidget())) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("Pmediumfilm"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        split->insertWidget(split->indexOf(db.DBGmediumfilm), box);
        layout->addWidget(ATBmediumfilm);
        layout->addWidget(db.DBGmediumfilm);
    }

    // The popup menu's own items come before its selection items.
    auto item = [this](const char* name, const QString& caption) {
        // Unlike newAction above, this puts the command into the popup menu and does not add it to
        // the window. Without a popup menu the action is still created, so the connections below
        // stay valid.
        QAction* a = db.NewCommand(name, caption);
        if (db.PMmediumfilm) db.PMmediumfilm->addAction(a);
        return a;
    };
    if (db.PMmediumfilm) db.PMmediumfilm->addSeparator();
    Pridejfilmnamedium = item("Pridejfilmnamedium", QStringLiteral("Přidej film na médium"));
    Odeberfilmzmedia = item("Odeberfilmzmedia", QStringLiteral("Přenést film na jiné médium"));
    PrecislujMediumfilm = item("PrecislujMediumfilm", QStringLiteral("Přečíslovat pořadí"));
    Smazfilmnamediu = item("Smazfilmnamediu", QStringLiteral("Smazat film"));
    // This command belongs to a collection and not to a film, so it goes into the collection's
    // menu and is made without the item helper.
    PrenestbarcodenamediumPM =
        db.NewCommand("PrenestbarcodenamediumPM", QStringLiteral("Přenést čárový kód na média"));
    if (db.PMkolekce) {
        db.PMkolekce->addSeparator();
        db.PMkolekce->addAction(PrenestbarcodenamediumPM);
    }

    connect(Apridejfilmnamedium, &QAction::triggered, this, &MediaPart::ApridejfilmnamediumExecute);
    connect(Aodeberfilmzmedia, &QAction::triggered, this, &MediaPart::AodeberfilmzmediaExecute);
    // The tool bar buttons and popup items trigger the main action instead of calling the method,
    // so each move has a single entry point whichever control starts it.
    connect(TBMpridejmediumfilm, &QAction::triggered, Apridejfilmnamedium, &QAction::trigger);
    connect(Pridejfilmnamedium, &QAction::triggered, Apridejfilmnamedium, &QAction::trigger);
    connect(TBModebermediumfilm, &QAction::triggered, Aodeberfilmzmedia, &QAction::trigger);
    connect(Odeberfilmzmedia, &QAction::triggered, Aodeberfilmzmedia, &QAction::trigger);
    connect(TBMprekopirujfimzjinehomedia, &QAction::triggered, this,
            &MediaPart::TBMprekopirujfimzjinehomediaClick);
    connect(TBMprekopirujfilmnajinemedium, &QAction::triggered, this,
            &MediaPart::TBMprekopirujfilmnajinemediumClick);
    connect(SBMFup, &QAction::triggered, this, &MediaPart::SBMFupClick);
    connect(SBMFdown, &QAction::triggered, this, &MediaPart::SBMFdownClick);
    connect(PrecislujMediumfilm, &QAction::triggered, this, &MediaPart::PrecislujMediumfilmClick);
    connect(Smazfilmnamediu, &QAction::triggered, this, &MediaPart::SmazfilmnamediuClick);
    connect(PrenestbarcodenamediumPM, &QAction::triggered, this, &MediaPart::PrenestbarcodenamediumPMClick);
    connect(db.DBGmediumfilm, &QAbstractItemView::doubleClicked, this, &MediaPart::DBGmediumfilmCellDblClick);
    // Loading and scrolling both run the same update, so the popup items follow the list after a
    // reload as well as after a move within it.
    connect(db.UQmediumfilm, &DataSet::AfterScroll, this, &MediaPart::UQmediumfilmAfterScroll);
    connect(db.UQmediumfilm, &DataSet::Loaded, this, &MediaPart::UQmediumfilmAfterScroll);
}

// ---- what follows a move or copy ----

void MediaPart::ReopenMediumFilms() {
    // The list keeps the order it was shown in.
    const QString sort = db.UQmediumfilm->IndexFieldNames();
    // The sort was read above because it has to be known before the query is opened again. An
    // empty sort is not set back, which leaves the order the query gives.
    db.OpenMediumFilmsQuery();
    if (!sort.isEmpty()) db.UQmediumfilm->SetIndexFieldNames(sort);
}

// Returns true only if the medium was really deleted. Callers rely on this to choose between
// rereading the whole medium list and refreshing single rows; a medium with films, a declined
// question and a refused delete all give false.
bool MediaPart::OfferToDeleteEmptiedMedium(const QString& mediumId) {
    // Only a clear No lets the question appear. Any other answer of the count leaves the medium
    // alone.
    if (MediumRules::CountMediumFilms(*db.UniDatabase, mediumId) != MediumRules::Guard::No) return false;
    if (Ui::AskYesNo(&db,
                     QStringLiteral("Původní médium již nemá žádny film, chcete jej smazat?\n\n"
                                    "Pokud zvolíte ano, bude médium nenávratně vymazáno"),
                     QStringLiteral("Odstranění média")) != QMessageBox::Yes)
        return false;
    // The medium delete keeps a lent or reserved medium and takes the medium's covers and prints along.
    const MediumRules::DeleteOutcome out = MediumRules::DeleteMedium(
        *db.UniDatabase, mediumId, db.DbConfig ? db.DbConfig->PictureBase : QString());
    if (out.result != MediumRules::DeleteOutcome::Deleted) {
        Ui::Message(&db, MediumRules::DeleteMessage(out), QStringLiteral("Informace"), Ui::Icon::Warning);
        return false;
    }
    return true;
}

// ---- moving films ----

void MediaPart::ApridejfilmnamediumExecute() {
    // Films come onto the current medium: without one there is nowhere to put them.
    if (!HasRows(db.UQfilm) || !HasRows(db.UQmedium)) return;
    // Moves films picked from other media onto the current medium. The target id is kept as a
    // value because the medium list may be refreshed and repositioned before the method ends.
    const QString target = db.UQmedium->Text(QStringLiteral("id"));
    TFvyberfilm picker(&db, db, db.Settings());
    picker.MediumId = target;
    picker.Execute();
    if (!picker.Selected) return;
    // The list left gathers each medium that loses a film once, without the target. With target 9
    // and films coming from media 7, 7, 9 and 4 it holds 7 and 4, so the user is asked about each
    // medium at most once.
    QStringList films, left;
    for (const TFvyberfilm::Choice& c : picker.SelectedFilms()) {
        films << c.filmId;
        if (c.mediumId != target && !left.contains(c.mediumId)) left << c.mediumId;
    }
    const FilmsOnMedia::Outcome out = FilmsOnMedia::MoveFilms(*db.UniDatabase, films, target);
    if (!out.ok) ShowFailure(db, out.error);
    // In the loop below the call stands before the old value on purpose: with the two swapped, the
    // first deleted medium would end the evaluation early and the other emptied media would never
    // be offered.
    bool mediumDeleted = false;
    if (out.ok)
        for (const QString& medium : left)
            mediumDeleted = OfferToDeleteEmptiedMedium(medium) || mediumDeleted;
    // The film rows are refreshed after a failed move too, so the list shows what the database
    // holds whatever the outcome.
    for (const QString& film : films)
        db.UQfilm->RefreshRow(film.toLongLong());
    // A deleted medium has no row left to refresh by id, so the whole list is reread and the
    // target looked up again. Otherwise only the media that gave films and the target are
    // refreshed.
    if (mediumDeleted) {
        db.UQmedium->Refresh();
        db.UQmedium->Locate(QStringLiteral("id"), target, db.LocateOptions);
    } else {
        for (const QString& medium : left)
            db.UQmedium->RefreshRow(medium.toLongLong());
        db.UQmedium->RefreshRow(target.toLongLong());
    }
    ReopenMediumFilms();
}

// Moves the acted-on films from the current medium to one the user picks, then offers to delete
// the source if that left it empty.
void MediaPart::AodeberfilmzmediaExecute() {
    if (!HasRows(db.UQmediumfilm) || !HasRows(db.UQmedium)) return;
    // While the flag is off, a scroll of the medium list does not reload the films, so the rows
    // and selection that ActedOnFilms reads stay in place. The old value is kept so that it can be
    // put back as it was.
    const bool follow = db.ReloadMediumFilmsOnScroll;
    db.ReloadMediumFilmsOnScroll = false;
    const QString source = db.UQmedium->Text(QStringLiteral("id"));
    const QString target = MediumPicker::ChooseOne(&db, db);
    if (!target.isEmpty()) {
        const QStringList films = ActedOnFilms(db);
        const FilmsOnMedia::Outcome out = FilmsOnMedia::MoveFilms(*db.UniDatabase, films, target);
        if (!out.ok) ShowFailure(db, out.error);
        for (const QString& film : films)
            db.UQfilm->RefreshRow(film.toLongLong());
        // The order of the tests matters: the question comes only after a successful move to a
        // different medium. If the source was deleted there is no row to return to, so the list is
        // just reread; otherwise it ends on the source again.
        if (out.ok && target != source && OfferToDeleteEmptiedMedium(source)) {
            db.UQmedium->Refresh();
        } else {
            db.UQmedium->RefreshRow(target.toLongLong());
            db.UQmedium->RefreshRow(source.toLongLong());
            db.UQmedium->Locate(QStringLiteral("id"), source, db.LocateOptions);
        }
    }
    // An empty target, meaning no medium was chosen, also arrives here, so the flag is restored on
    // that path too. The single reopen below stands in for the reloads held back meanwhile.
    db.ReloadMediumFilmsOnScroll = follow;
    ReopenMediumFilms();
}

// ---- copying films ----

void MediaPart::TBMprekopirujfimzjinehomediaClick() {
    // Copies films picked from other media onto the current one. The films stay where they were,
    // so no medium can be emptied and the question about deleting it does not arise.
    if (!HasRows(db.UQfilm) || !HasRows(db.UQmedium)) return;
    const QString target = db.UQmedium->Text(QStringLiteral("id"));
    TFvyberfilm picker(&db, db, db.Settings());
    picker.MediumId = target;
    picker.Execute();
    if (picker.Selected) {
        QStringList films;
        for (const TFvyberfilm::Choice& c : picker.SelectedFilms())
            films << c.filmId;
        const FilmsOnMedia::Outcome out =
            FilmsOnMedia::CopyFilms(*db.UniDatabase, films, target, Clock::Today());
        if (!out.ok) ShowFailure(db, out.error);
        // The copy changes the target alone among the media, so one row is refreshed there, while
        // the film list is reread whole to take in the copies.
        db.UQmedium->RefreshRow(target.toLongLong());
        ReopenMediumFilms();
        db.UQfilm->Refresh();
        return;
    }
    // A cancelled picker still reopens the films list, so both ways out leave it freshly read in
    // the same sort.
    ReopenMediumFilms();
}

void MediaPart::TBMprekopirujfilmnajinemediumClick() {
    if (!HasRows(db.UQmediumfilm) || !HasRows(db.UQmedium)) return;
    // The reload on scroll is held back here as in the move: the medium list is refreshed and
    // searched below, and the films are to be reopened only once, at the end.
    const bool follow = db.ReloadMediumFilmsOnScroll;
    db.ReloadMediumFilmsOnScroll = false;
    const QString source = db.UQmedium->Text(QStringLiteral("id"));
    // Only the selected rows are copied: a current row that is not selected is not.
    QStringList films;
    const int id = db.UQmediumfilm->FieldIndex(QStringLiteral("id"));
    // The selection is read before the picker opens, so whatever happens to the grid during the
    // choice cannot change which films are copied.
    for (int row : SelectedGridRows(db.DBGmediumfilm))
        films << db.UQmediumfilm->RowText(row, id);
    const QString target = MediumPicker::ChooseOne(&db, db);
    if (!target.isEmpty()) {
        // With nothing selected the copy is skipped, yet choosing a medium still refreshes the
        // lists and returns to the source.
        if (!films.isEmpty()) {
            const FilmsOnMedia::Outcome out =
                FilmsOnMedia::CopyFilms(*db.UniDatabase, films, target, Clock::Today());
            if (!out.ok) ShowFailure(db, out.error);
        }
        db.UQfilm->Refresh();
        db.UQmedium->RefreshRow(target.toLongLong());
        // The lists end on the medium the films came from, as after a move.
        db.UQmedium->Locate(QStringLiteral("id"), source, db.LocateOptions);
    }
    db.ReloadMediumFilmsOnScroll = follow;
    ReopenMediumFilms();
    ClearGridSelection(db.DBGmedium);
}

// ---- deleting, renumbering, moving up and down ----

void MediaPart::SmazfilmnamediuClick() {
    // Deletes the acted-on films themselves, not just their place on the medium. Both lists need a
    // current row: one names the film in the question, the other gives the medium id.
    if (!HasRows(db.UQmediumfilm) || !HasRows(db.UQmedium)) return;
    const QString medium = db.UQmedium->Text(QStringLiteral("id"));
    const QStringList ids = ActedOnFilms(db);
    // Deleting a film takes all its rows with it: the user confirms first.
    const QString question =
        ids.size() >= 2 ? MessageText(127) + QStringLiteral(" více filmů současně? (") +
                              QString::number(ids.size()) + QStringLiteral(" filmů)")
                        : MessageText(75) + QLatin1Char(' ') +
                              db.UQmediumfilm->Text(QStringLiteral("nazev")) + QStringLiteral(" (") +
                              db.UQmediumfilm->Text(QStringLiteral("original_nazev")) + QStringLiteral(")?");
    // Only an explicit Yes goes on, so closing the question in another way deletes nothing. For
    // three films it names the number, "(3 filmů)"; for one it gives the title and the original
    // title.
    if (Ui::AskYesNo(&db, question, MessageText(1)) != QMessageBox::Yes) return;
    QVector<FilmDelete::Film> films;
    // Each film is paired with the current medium's id, which holds for all of them because the
    // films list shows the films of that one medium.
    for (const QString& id : ids)
        films.append({id, medium});
    // The medium stays even when no film is left on it; a lent or reserved medium keeps its films.
    const FilmDelete::Outcome out = FilmDelete::DeleteFilms(
        *db.UniDatabase, films, true, false, db.DbConfig ? db.DbConfig->PictureBase : QString());
    // A lent film is an expected refusal and shown as a warning; every other outcome short of
    // Deleted is shown as an error. The lists below are reread in either case.
    if (out.result != FilmDelete::Outcome::Deleted)
        Ui::Message(&db, FilmDelete::OutcomeMessage(out), MessageText(1),
                    out.result == FilmDelete::Outcome::Lent ? Ui::Icon::Warning : Ui::Icon::Critical);
    db.UQmedium->RefreshRecord();
    ReopenMediumFilms();
    db.UQfilm->Refresh();
}

// Renumbers all films of the medium, whatever is selected. If the list shows ids 12, 5 and 9 from
// top to bottom, they are handed to Renumber in exactly that order.
void MediaPart::PrecislujMediumfilmClick() {
    if (!HasRows(db.UQmediumfilm)) return;
    // The order the list shows, whatever column it is sorted by.
    QStringList ids;
    const int id = db.UQmediumfilm->FieldIndex(QStringLiteral("id"));
    for (int row = 0; row < db.UQmediumfilm->RecordCount(); ++row)
        ids << db.UQmediumfilm->RowText(row, id);
    const FilmsOnMedia::Outcome out = FilmsOnMedia::Renumber(*db.UniDatabase, ids);
    if (!out.ok) ShowFailure(db, out.error);
    db.UQmediumfilm->Refresh();
}

// Takes the first field of the sort and drops its direction. "poradi DESC;nazev" is cut to "poradi
// DESC" and then to "poradi", which gives true; "nazev;poradi" gives false, and so does an empty
// sort. Descending order is accepted as well, and letter case does not matter.
bool MediaPart::SortedFirstByPlace(const DataSet* list) {
    const QString first = list->IndexFieldNames().section(QLatin1Char(';'), 0, 0).trimmed();
    return first.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("poradi"), Qt::CaseInsensitive) == 0;
}

// Moving up or down swaps neighbours, which means something only while the positions give the order shown.
bool MediaPart::MediumFilmsSortedByPlace() const {
    return SortedFirstByPlace(db.UQmediumfilm);
}

// Swaps the current row with its neighbour in a list ordered by position. The list, the grid and
// the swap are passed in, so the steps are not tied to one table; the swap returns a success flag
// and an error text.
void MediaPart::MovePlace(DataSet* list, QTableView* grid, bool sortedByPlace, bool down,
                          const PlaceSwap& swap) {
    if (!HasRows(list)) return;
    if (!sortedByPlace) {
        Ui::Message(
            &db,
            QStringLiteral("Abyste mohli posunout pořadí nahoru či dolů, musíte si dát řadit podle pořadí\n"
                           "Seřazení podle pořadí provedete kliknutím na nadpis sloupce \"Pořadí\""),
            QStringLiteral("Upozornění"), Ui::Icon::Warning);
        return;
    }
    // The id and position of the moved row must be read before the step to the neighbour, since
    // afterwards the list answers for the other row.
    const QString a = list->Text(QStringLiteral("id"));
    const qint64 placeA = list->Int(QStringLiteral("poradi"));
    // The neighbour is the next row as shown, not the next higher number. Moving down from
    // position 3 to a row at position 4 calls swap with 3 and 4; in a descending list the row
    // below carries the lower number.
    if (down)
        list->Next();
    else
        list->Prior();
    const QString b = list->Text(QStringLiteral("id"));
    const qint64 placeB = list->Int(QStringLiteral("poradi"));
    const auto [ok, error] = swap(a, placeA, b, placeB);
    if (!ok) ShowFailure(db, error);
    // The list is reread after a failed swap too. Searching for the moved row keeps it current, so
    // repeated clicks carry the same film further.
    list->Refresh();
    list->Locate(QStringLiteral("id"), a);
    ClearGridSelection(grid);
}

// Supplies MovePlace with the films list and a swap that reduces the outcome of
// FilmsOnMedia::SwapPlaces to the pair MovePlace expects.
void MediaPart::MoveMediumFilm(bool down) {
    MovePlace(db.UQmediumfilm, db.DBGmediumfilm, MediumFilmsSortedByPlace(), down,
              [this](const QString& a, qint64 placeA, const QString& b, qint64 placeB) {
                  const FilmsOnMedia::Outcome out =
                      FilmsOnMedia::SwapPlaces(*db.UniDatabase, a, placeA, b, placeB);
                  return std::pair{out.ok, out.error};
              });
}

void MediaPart::SBMFdownClick() {
    MoveMediumFilm(true);
}

void MediaPart::SBMFupClick() {
    MoveMediumFilm(false);
}

// ---- the film list, the popup items, the collection's barcode ----

void MediaPart::DBGmediumfilmCellDblClick() {
    // Takes the user from a film on the medium to the same film in the film list. The old
    // selection there is cleared first, so that it does not remain beside the row found.
    if (!HasRows(db.UQmediumfilm)) return;
    // The film list's own filters stay: a film they hide is not found and the list stays where it was.
    ClearGridSelection(db.DBGfilm);
    db.UQfilm->Locate(QStringLiteral("id"), db.UQmediumfilm->Value(QStringLiteral("id")), db.LocateOptions);
    // The page changes even when the search found nothing, and the film list then shows the row it
    // was on before.
    db.PC->setCurrentWidget(db.TSfilmy);
}

// Enables the popup items only while the medium has films. The state depends on the list having
// rows, not on which row is current.
void MediaPart::UQmediumfilmAfterScroll() {
    const bool rows = HasRows(db.UQmediumfilm);
    for (QAction* a : {Smazfilmnamediu, Pridejfilmnamedium, Odeberfilmzmedia, PrecislujMediumfilm})
        if (a) a->setEnabled(rows);
    // These actions are looked up by object name among the window's direct children. A name that
    // is not found is skipped, so a renamed action would silently stop following the list.
    for (const char* name : {"PMMFvse", "PMMFzvse", "PMMFivse"})
        if (auto* a = db.findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            a->setEnabled(rows);
}

// Writes the current collection's barcode into all media listed for it, whether selected or not.
// It needs a current collection as well as at least one medium in it.
void MediaPart::PrenestbarcodenamediumPMClick() {
    if (!HasRows(db.UQkolekcemedium) || !HasRows(db.UQkolekce)) return;
    const QString barcode = db.UQkolekce->Text(QStringLiteral("carovy_kod"));
    // Without this check an empty barcode would be passed on for every medium of the collection.
    if (barcode.isEmpty()) return;
    QStringList media;
    const int id = db.UQkolekcemedium->FieldIndex(QStringLiteral("id"));
    for (int row = 0; row < db.UQkolekcemedium->RecordCount(); ++row)
        media << db.UQkolekcemedium->RowText(row, id);
    const FilmsOnMedia::Outcome out = FilmsOnMedia::CopyBarcode(*db.UniDatabase, barcode, media);
    // Both lists are reread before the outcome is reported, so they match the database after a
    // failure as well as after a success.
    db.OpenCollectionMediaQuery();
    db.UQmedium->Refresh();
    if (!out.ok) {
        ShowFailure(db, out.error);
        return;
    }
    Ui::Message(&db, QStringLiteral("Čárový kód byl úspěšně přenesen."), QStringLiteral("Informace"),
                Ui::Icon::Information);
}
