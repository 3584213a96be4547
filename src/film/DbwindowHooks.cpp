// The database window's handlers that belong to the film editor.
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmEditorRules.h"
#include "film/FilmListState.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QLayout>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

using FilmEditorRules::OpenMode;
using ListSql::CodeList;

namespace {

// Editing and duplicating need a source film, so both depend on the list having rows; the two add
// commands are left alone. The null checks let it run before the list or the actions exist.
void UpdateFilmCommands(TFdb& db) {
    const bool rows = db.UQfilm && db.UQfilm->IsOpen() && db.UQfilm->RecordCount() > 0;
    if (db.SBeditujfilm) db.SBeditujfilm->setEnabled(rows);
    if (db.SBduplikujfilm) db.SBduplikujfilm->setEnabled(rows);
}

} // namespace

// The map's keys are column names of the film table, ready for the editor's ApplyFilmValues. Code
// list entries are configured by name and turned into ids here. With numberWithinType the second
// number, vlicislo, is requested under a condition on the film type; cislo is requested without
// one.
QVariantMap FilmEditorRules::NewFilmDefaults(TFdb& db, const TMyAppConfig& config, bool numberWithinType) {
    auto id = [&](CodeList list, const QString& name) {
        return FilmEditorRules::DefaultCodeListId(db.CodeListQuery(list), name, db.LocateOptions);
    };
    // Worked out ahead of the map because two entries need it: typ_id itself and the condition for
    // vlicislo.
    const int filmType = id(CodeList::Typ, config.NewFilmType);
    return QVariantMap{
        {QStringLiteral("datum"), Clock::Today()},
        {QStringLiteral("typ_id"), filmType},
        {QStringLiteral("format_id"), id(CodeList::Format, config.NewFilmPictureFormat)},
        {QStringLiteral("norma_id"), id(CodeList::Norma, config.NewFilmPictureNorm)},
        {QStringLiteral("edice_id"), id(CodeList::Edice, config.NewFilmEdition)},
        {QStringLiteral("status_id"), id(CodeList::Status, config.NewFilmStatus)},
        {QStringLiteral("distributor_id"), id(CodeList::Distributor, config.NewFilmDistributor)},
        {QStringLiteral("shlednuto"), config.NewFilmSeen ? 1 : 0},
        {QStringLiteral("cernobily"), 0},
        {QStringLiteral("cislo"), db.NextNumber(QStringLiteral("film"), QStringLiteral("cislo"), {})},
        {QStringLiteral("vlicislo"),
         db.NextNumber(QStringLiteral("film"), QStringLiteral("vlicislo"),
                       numberWithinType ? FilmEditorRules::TypeCondition(filmType) : QString())},
        {QStringLiteral("kvalita"), config.NewFilmQuality},
        {QStringLiteral("vhodnoceni"), config.NewFilmRating}};
}

// Builds the film page's tool bar and connects the film list to the command states. The order
// matters: the bar gets its parent and name first, the commands follow, and the states are
// computed once they exist. UQfilm, TSfilmy and PC must be set before the call.
void TFdb::CreateFilmEditorParts() {
    auto* bar = new QToolBar(TSfilmy);
    bar->setObjectName(QStringLiteral("ATBfilm"));
    auto command = [&](const char* name, const QString& caption, Qt::Key key) {
        auto* a = new QAction(caption, this);
        // The object name is more than a label: the triggered handler passes it to
        // SBpridatfilmClick, which picks the editor's mode from it. Renaming an action changes
        // what it opens.
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut context refers to the widgets an action is added to. Adding it to the page
        // makes the key work wherever the focus is inside the page; with the bar alone it would
        // need the focus in the bar.
        TSfilmy->addAction(a);
        bar->addAction(a);
        // Shortcuts of a disabled action do not fire: a key acts only while its command can.
        connect(a, &QAction::triggered, this, [this, a] { SBpridatfilmClick(a->objectName()); });
        return a;
    };
    SBpridatfilm = command("SBpridatfilm", QStringLiteral("F5 Přidat"), Qt::Key_F5);
    SBeditujfilm = command("SBeditujfilm", QStringLiteral("F4 Editovat"), Qt::Key_F4);
    SBduplikujfilm = command("SBduplikujfilm", QStringLiteral("F2 Duplikovat"), Qt::Key_F2);
    SBpridatfilmkvl = command("SBpridatfilmkvl", QStringLiteral("F7 Přidat z KVL.cz"), Qt::Key_F7);
    SBpridatfilmkvl->setToolTip(QStringLiteral("Přidat film včetně informací z KVL.cz"));
    if (auto* box = qobject_cast<QBoxLayout*>(TSfilmy->layout())) box->insertWidget(0, bar);
    connect(UQfilm, &DataSet::ViewReset, this, [this] { UpdateFilmCommands(*this); });
    UpdateFilmCommands(*this);
    // Finds the bar through its object name "ATBfilm" under the film page to append the delete
    // command, so the bar has to be in place by now.
    CreateFilmActions();
    // The list's state also when it was filtered or sorted without a move, and when the film page shows.
    connect(UQfilm, &DataSet::ViewReset, this, &TFdb::UQfilmAfterScroll);
    // Whether the film page is showing is an input of the computed state, so a page change alone
    // calls for a new computation, even when the current film stays the same.
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        if (PC->currentWidget() == TSfilmy) UQfilmAfterScroll();
    });
    UQfilmAfterScroll();
}

#include "film/Minid.h"
#include "film/Zamen.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

namespace {
// A command, a button or a page of the window by its name: a page of a page control is enabled through its
// tab, anything else through its "enabled" property (actions and widgets alike).
void SetEnabledOf(QObject* object, bool on) {
    if (auto* page = qobject_cast<QWidget*>(object)) {
        // QTabWidget keeps its pages in an inner stacked widget, so the tab control is the page's
        // grandparent and not its parent.
        QWidget* stack = page->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
            const int index = tabs->indexOf(page);
            if (index >= 0) {
                tabs->setTabEnabled(index, on);
                return;
            }
        }
    }
    object->setProperty("enabled", on);
}

// Dialogs the window opens are its children too, and carry buttons of the same names (the medium editor's
// film buttons): only what lives in the window itself follows its film list.
bool InWindow(const QObject* object, const QObject* window) {
    // Climbs from the parent towards the window and stops at the first other top-level widget on
    // the way. A button in a dialog opened over this window meets the dialog first and is left
    // out; one on a page of the window reaches the window itself.
    for (const QObject* o = object->parent(); o && o != window; o = o->parent())
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return false;
    // The loop starts at the parent, so an object that is a dialog itself needs this separate
    // test.
    return !(object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow());
}
} // namespace

// An export or a bulk change walks the list and must not pay for this on every row. The film commands and
// pages of every part of the program are found by name, so that a part built later follows the list too.
void TFdb::UQfilmAfterScroll() {
    if (ExportRunning || BulkChangeRunning) return;
    UpdateFilmCommands(*this);
    // A window whose film list is not open yet (being built, no database) leaves its commands as they are.
    if (!UQfilm || !UQfilm->IsOpen()) return;
    const int count = UQfilm->RecordCount();
    // RecNo counts from 0 and the state expects a count from 1: the fifth film has RecNo 4 and is
    // passed as 5. An empty list gives 0.
    const int recNo = count > 0 ? UQfilm->RecNo() + 1 : 0;
    // An empty list counts as standing at both its start and its end, and its kvl_id is passed as
    // an empty text without reading a field from a missing row.
    const FilmListState::State state = FilmListState::Compute(
        count, recNo, count == 0 || UQfilm->Bof(), count == 0 || UQfilm->Eof(),
        count > 0 ? UQfilm->Text(QStringLiteral("kvl_id")) : QString(), PC && PC->currentWidget() == TSfilmy);
    static const QSet<QString> navigator = {QStringLiteral("SBFDfirst"), QStringLiteral("SBFDprior"),
                                            QStringLiteral("SBFDnext"), QStringLiteral("SBFDlast"),
                                            QStringLiteral("LFDpocet")};
    // Built on the first call and kept, as this function runs on each move in the list.
    static const QSet<QString> commands = [] {
        const QStringList& names = FilmListState::RowCommands();
        return QSet<QString>(names.begin(), names.end());
    }();
    for (QObject* object : findChildren<QObject*>()) {
        // The name decides first: this runs on every move in the list, and nearly all of the window's
        // objects are none of these.
        const QString name = object->objectName();
        const bool command = commands.contains(name);
        if ((!command && !navigator.contains(name)) || !InWindow(object, this)) continue;
        // Tested ahead of the general command branch: the profile page follows its own flag, and
        // having rows is not enough to decide it.
        if (name == QLatin1String("TSprofil"))
            SetEnabledOf(object, state.profileEnabled);
        else if (command)
            SetEnabledOf(object, state.hasRows);
        else if (name == QLatin1String("LFDpocet")) {
            if (auto* label = qobject_cast<QLabel*>(object)) label->setText(state.position);
        } else if (name == QLatin1String("SBFDfirst") || name == QLatin1String("SBFDprior"))
            object->setProperty("enabled", state.firstPriorEnabled);
        else
            object->setProperty("enabled", state.nextLastEnabled);
    }
    if (state.showCount) emit statusText(state.countText);
    emit filmListHasRows(state.hasRows);
}

// Serves adding, editing, duplicating and adding online. The sender's name gives the mode, the
// editor is filled from the database or from the configured defaults and run modally, and after a
// save the film and medium lists are brought up to date. The early returns leave before the editor
// is shown.
void TFdb::SBpridatfilmClick(const QString& senderName) {
    using namespace FilmEditorRules;
    const OpenMode mode = ModeFromSender(senderName);
    const bool fromList = mode == OpenMode::Edit || mode == OpenMode::Duplicate;
    if (fromList && (!UQfilm->IsOpen() || UQfilm->RecordCount() == 0)) return;

    // The film's medium must be found in the medium list whatever it is filtered by; the filter comes back
    // afterwards in every case.
    const QString mediumFilter = UQmedium->Filter();
    const bool mediumFiltered = UQmedium->Filtered();
    UQmedium->SetFiltered(false);
    UQmedium->SetFilter(QString());
    // Runs on each way out, early returns included. The editor is declared later and so is
    // destroyed first, and the refreshing and locating after a save still see the unfiltered
    // medium list.
    const auto restoreFilter = qScopeGuard([&] {
        UQmedium->SetFilter(mediumFilter);
        UQmedium->SetFiltered(mediumFiltered);
    });

    // Stands in when no configuration is loaded, with the film pages all switched on. It is
    // declared at function level because config may refer to it until the end.
    TMyAppConfig fallback;
    fallback.ShowFilmPages.fill(true);
    const TMyAppConfig& config = Config ? *Config : fallback;
    Connection& conn = *UniDatabase;

    TFaddfilm editor(this, *this, config);
    editor.HasContacts = UQzakaznik && UQzakaznik->RecordCount() > 0;
    editor.FillCheckLists();

    if (fromList) {
        const QString sourceId = UQfilm->Text(QStringLiteral("id"));
        bool ok = false;
        const QVariantMap film = ReadRow(conn, FilmRowSql(sourceId), &ok);
        // An empty row has two causes, told apart by ok: the query worked but found no film, or
        // the query failed and the connection holds the error.
        if (film.isEmpty()) {
            // Opening on a film that is not there would save a blank film over nothing.
            Ui::Message(this, ok ? QStringLiteral("Film nebyl v databázi nalezen.") : conn.LastError(),
                        QStringLiteral("Přidej/edituj film"), Ui::Icon::Warning);
            return;
        }
        const QString sourceMedium = film.value(QStringLiteral("medium_id")).toString();
        // Moves the medium list to the film's medium, which is why the filter had to go first: a
        // filtered-out medium could not be found.
        UQmedium->Locate(QStringLiteral("id"), sourceMedium, LocateOptions);
        const QVariantMap medium = ReadRow(conn, MediumRowSql(sourceMedium), &ok);
        if (mode == OpenMode::Edit) {
            editor.ExistingFilm = true;
            editor.FilmId = sourceId;
            editor.MediumId = sourceMedium;
            editor.ApplyFilmValues(film);
            editor.ApplyMediumValues(medium);
            if (EditFromDetail) editor.StartPage = StartPageFromDetail(DetailPageName);
        } else {
            editor.ExistingFilm = false;
            // The new id is taken before anything is copied, because CopyForDuplicate needs it as
            // the target for what belongs to the source film.
            editor.FilmId = QString::number(NextId(QStringLiteral("film")));
            editor.ApplyFilmValues(
                DuplicateFilmValues(film, NextNumber(QStringLiteral("film"), QStringLiteral("cislo"), {}),
                                    NextNumber(QStringLiteral("film"), QStringLiteral("vlicislo"), {})));
            QString error;
            if (!CopyForDuplicate(conn, sourceId, editor.FilmId, &error)) {
                Ui::Message(this, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
                return;
            }
            editor.MediumId = QString::number(NextId(QStringLiteral("medium")));
            // The copy gets a medium id and numbers of its own. Unlike for a new film, vlicislo is
            // requested here without a type condition, for the film and the medium alike.
            editor.ApplyMediumValues(DuplicateMediumValues(
                medium, NextNumber(QStringLiteral("medium"), QStringLiteral("cislo"), {}),
                NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"), {})));
            editor.MediumPiecesIn = 1;
            editor.MediumPiecesForLoan = 1;
        }
    } else {
        // A new film starts from the configured defaults and takes fresh ids for film and medium.
        // KvlId is set to -1 in this branch alone.
        editor.ExistingFilm = false;
        editor.FilmId = QString::number(NextId(QStringLiteral("film")));
        editor.MediumId = QString::number(NextId(QStringLiteral("medium")));
        editor.KvlId = -1;
        auto id = [&](CodeList list, const QString& name) {
            return DefaultCodeListId(CodeListQuery(list), name, LocateOptions);
        };
        const QVariantMap film = FilmEditorRules::NewFilmDefaults(*this, config, true);
        editor.ApplyFilmValues(film);
        // Needed twice below, as the medium's typ_id and as the condition under which its vlicislo
        // is requested.
        const int mediumType = id(CodeList::Typ, config.NewMediumType);
        QVariantMap medium{
            {QStringLiteral("typ_id"), mediumType},
            {QStringLiteral("menu_id"), id(CodeList::Menu, config.NewFilmMenu)},
            {QStringLiteral("medium_id"), id(CodeList::Medium, config.NewMediumKind)},
            {QStringLiteral("lokace_id"), id(CodeList::Lokace, config.NewMediumLocation)},
            {QStringLiteral("stav_id"), id(CodeList::Stav, config.NewMediumCondition)},
            {QStringLiteral("datum"), Clock::Today()},
            {QStringLiteral("copyprotected"), config.NewMediumCopyProtected ? 1 : 0},
            {QStringLiteral("vyrazeno"), config.NewMediumWithdrawn ? 1 : 0},
            {QStringLiteral("cislo"), NextNumber(QStringLiteral("medium"), QStringLiteral("cislo"), {})},
            {QStringLiteral("vlicislo"),
             NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"), TypeCondition(mediumType))},
            {QStringLiteral("velikost"), config.NewMediumSize},
            {QStringLiteral("ksmedii"), config.NewMediumDiscs},
            {QStringLiteral("dks"), config.NewMediumPieces},
            {QStringLiteral("nakupni_cena"), double(config.NewMediumPrice)},
            {QStringLiteral("pujcovne"), double(config.NewMediumRentalFee)}};
        editor.ApplyMediumValues(medium);
        editor.ApplyRegions(RegionItemsFromDefaults(config.NewMediumRegions));
        editor.MediumPiecesIn = 1;
        editor.MediumPiecesForLoan = 1;
    }

    // Has to be started before the modal run, which returns when the dialog is closed; the timer
    // fires while the dialog is open.
    if (mode == OpenMode::NewOnline) editor.TimerNet->start();
    Ui::RunModal(editor);

    if (editor.Saved) {
        const bool existing = mode == OpenMode::Edit;
        // Chooses between reading both lists again and refreshing just the two saved rows. The
        // choice rests on whether the film existed before, its id, and whether the film list is
        // empty or filtered.
        const AfterSave action =
            AfterSaveAction(existing, editor.FilmId, UQfilm->RecordCount() == 0, UQfilm->Filtered());
        const QString filmSort = UQfilm->IndexFieldNames();
        const QString mediumSort = UQmedium->IndexFieldNames();
        if (action == AfterSave::Full) {
            UQfilm->Refresh();
            UQmedium->Refresh();
        } else {
            UQfilm->RefreshRow(editor.FilmId.toLongLong());
            UQmedium->RefreshRow(editor.MediumId.toLongLong());
            // Makes the saved film and its medium the current rows. The full refresh does not do
            // this.
            UQfilm->Locate(QStringLiteral("id"), editor.FilmId, LocateOptions);
            UQmedium->Locate(QStringLiteral("id"), editor.MediumId, LocateOptions);
        }
        // Sets the sort orders read before the refresh again, so both lists keep the order the
        // user had chosen.
        UQfilm->SetIndexFieldNames(filmSort);
        UQmedium->SetIndexFieldNames(mediumSort);
    }
    // Stands outside the Saved branch: a loan changed in the editor is reflected in the contacts
    // even when the film was not saved.
    if (editor.LoanChanged && UQzakaznik) UQzakaznik->Refresh();
}

namespace {
// Enter on the film grid opens the mini detail of the current film.
class FilmGridKeys : public QObject {
public:
    FilmGridKeys(TFdb& db, QObject* parent) : QObject(parent), db_(db) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Return and the keypad's Enter both count. The latter arrives with the keypad
            // modifier set, so that bit is masked out before the comparison; Ctrl+Enter or
            // Shift+Enter still goes on to the grid.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                db_.PMFminidetailClick();
                // Returning true ends the event here, so the grid does not handle the same key
                // press as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFdb& db_;
};
} // namespace

void TFdb::CreateFilmListCommands() {
    // The grid is the filter's parent and deletes it along with itself. The grid must exist by
    // now.
    DBGfilm->installEventFilter(new FilmGridKeys(*this, DBGfilm));
}

void TFdb::PMFminidetailClick() {
    if (!UQfilm || UQfilm->IsEmpty()) return;
    TFminid dialog(this, *this);
    Ui::RunModal(dialog);
}

void TFdb::PMFzamenitzaClick() {
    if (!UQfilm || UQfilm->IsEmpty()) return;
    // Number, id and sort order are read before the dialog runs, because afterwards the current
    // row may be a different one.
    const int number = int(UQfilm->Int(QStringLiteral("cislo")));
    const QVariant id = UQfilm->Value(QStringLiteral("id"));
    const QString order = UQfilm->IndexFieldNames();
    {
        TFzamen dialog(this, *this);
        dialog.Pfilm->setText(
            QStringLiteral("<p align=\"center\">%1 <b>%2</b></p>").arg(MessageText(85)).arg(number));
        dialog.FilmNumber = number;
        dialog.FilmId = id.toString();
        Ui::RunModal(dialog);
    }
    // The order goes back first and the film is then found by its id, not by its row position,
    // which the dialog or the sorting may have changed.
    UQfilm->SetIndexFieldNames(order);
    UQfilm->Locate(QStringLiteral("id"), id, LocateOptions);
}
