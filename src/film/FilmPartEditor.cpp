// The database window's handlers that belong to the film editor.
#include "db/Dbhlavni.h"
#include "db/RowCheck.h"
#include "film/Addfilm.h"
#include "film/FilmEditorRules.h"
#include "film/FilmListState.h"
#include "film/FilmPart.h"
#include "film/MediumRows.h"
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
#include <algorithm>

using FilmEditorRules::OpenMode;
using ListSql::CodeList;

void FilmPart::UpdateFilmCommands() {
    const bool rows = db.UQfilm && db.UQfilm->IsOpen() && db.UQfilm->RecordCount() > 0;
    if (SBeditujfilm) SBeditujfilm->setEnabled(rows);
    if (SBduplikujfilm) SBduplikujfilm->setEnabled(rows);
}

QVariantMap FilmEditorRules::NewFilmDefaults(TFdb& db, const TMyAppConfig& config, bool numberWithinType) {
    auto id = [&](CodeList list, const QString& name) {
        return FilmEditorRules::DefaultCodeListId(db.CodeListQuery(list), name, db.LocateOptions);
    };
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

void FilmPart::CreateFilmEditorParts() {
    QWidget* page = db.TSfilmy;
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("ATBfilm1"));
    auto command = [&](const char* name, const QString& caption, Qt::Key key) {
        QAction* a = db.NewCommand(name, caption);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(a);
        bar->addAction(a);
        // Shortcuts of a disabled action do not fire: a key acts only while its command can.
        connect(a, &QAction::triggered, this, [this, a] { SBpridatfilmClick(a->objectName()); });
        return a;
    };
    SBpridatfilm = command("SBpridatfilm", QStringLiteral("F5 Přidat"), Qt::Key_F5);
    SBeditujfilm = command("SBeditujfilm", QStringLiteral("F4 Editovat"), Qt::Key_F4);
    SBduplikujfilm = command("SBduplikujfilm", QStringLiteral("F2 Duplikovat"), Qt::Key_F2);
    SBpridatfilmkvl = command("SBpridatfilmkvl", QStringLiteral("F7 Přidat z KVL"), Qt::Key_F7);
    SBpridatfilmkvl->setToolTip(QStringLiteral("Přidat film včetně informací z KVL.cz"));
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout())) box->insertWidget(0, bar);
    connect(db.UQfilm, &DataSet::ViewReset, this, [this] { UpdateFilmCommands(); });
    UpdateFilmCommands();
    // The film list menu's mini detail and number swap, made with the list's other small commands.
    const std::pair<const char*, void (FilmPart::*)()> small[] = {
        {"PMFminidetail", &FilmPart::PMFminidetailClick}, {"PMFzamenitza", &FilmPart::PMFzamenitzaClick}};
    for (auto [name, handler] : small)
        if (auto* a = db.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
            connect(a, &QAction::triggered, this, handler);
    CreateFilmActions();
    // The list's state follows its row, also when it was filtered or sorted without a move, and when the
    // film page shows.
    connect(db.UQfilm, &DataSet::AfterScroll, this, &FilmPart::UQfilmAfterScroll);
    connect(db.UQfilm, &DataSet::ViewReset, this, &FilmPart::UQfilmAfterScroll);
    connect(db.UQfilm, &DataSet::Loaded, this, [this] { followers_.clear(); });
    connect(db.PC, &QTabWidget::currentChanged, this, [this] {
        if (db.PC->currentWidget() == db.TSfilmy) UQfilmAfterScroll();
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
        QWidget* stack = page->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
            const int index = tabs->indexOf(page);
            if (index >= 0) {
                // The tab bar paints itself again on every call, changed or not, and this runs on every
                // key of a quick search.
                if (tabs->isTabEnabled(index) != on) tabs->setTabEnabled(index, on);
                return;
            }
        }
    }
    object->setProperty("enabled", on);
}

// Dialogs the window opens are its children too, and carry buttons of the same names (the medium editor's
// film buttons): only what lives in the window itself follows its film list.
bool InWindow(const QObject* object, const QObject* window) {
    for (const QObject* o = object->parent(); o && o != window; o = o->parent())
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return false;
    return !(object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow());
}
} // namespace

// An export or a bulk change walks the list and must not pay for this on every row. The film commands and
// pages of every part of the program are found by name, so that a part built later follows the list too.
void FilmPart::UQfilmAfterScroll() {
    if (db.ExportRunning || db.BulkChangeRunning) return;
    UpdateFilmCommands();
    // A window whose film list is not open yet (being built, no database) leaves its commands as they are.
    if (!db.UQfilm || !db.UQfilm->IsOpen()) return;
    const int count = db.UQfilm->RecordCount();
    const int recNo = count > 0 ? db.UQfilm->RecNo() + 1 : 0;
    const FilmListState::State state =
        FilmListState::Compute(count, recNo, count == 0 || db.UQfilm->Bof(), count == 0 || db.UQfilm->Eof(),
                               count > 0 ? db.UQfilm->Text(QStringLiteral("kvl_id")) : QString(),
                               db.PC && db.PC->currentWidget() == db.TSfilmy);
    if (followers_.empty() ||
        std::any_of(followers_.begin(), followers_.end(), [](const QPointer<QObject>& p) { return !p; }))
        FindListFollowers();
    for (const QPointer<QObject>& follower : followers_) {
        QObject* object = follower.data();
        if (!InWindow(object, &db)) continue;
        const QString name = object->objectName();
        if (name == QLatin1String("TSprofil"))
            SetEnabledOf(object, state.profileEnabled);
        else if (name == QLatin1String("LFDpocet")) {
            if (auto* label = qobject_cast<QLabel*>(object)) label->setText(state.position);
        } else if (name == QLatin1String("SBFDfirst") || name == QLatin1String("SBFDprior"))
            object->setProperty("enabled", state.firstPriorEnabled);
        else if (name == QLatin1String("SBFDnext") || name == QLatin1String("SBFDlast"))
            object->setProperty("enabled", state.nextLastEnabled);
        else
            SetEnabledOf(object, state.hasRows);
    }
    if (state.showCount) emit db.statusText(state.countText);
    emit db.filmListHasRows(state.hasRows);
}

// The film commands, pages and navigator of the window, found by name: the window holds thousands of
// objects, too many to walk on every move in the list (a quick search moves on every key). Found again after
// each load of the list and whenever one of them is gone (a dialog that carried such a name closed).
void FilmPart::FindListFollowers() {
    static const QSet<QString> names = [] {
        const QStringList& commands = FilmListState::RowCommands();
        QSet<QString> all(commands.begin(), commands.end());
        for (const char* n : {"SBFDfirst", "SBFDprior", "SBFDnext", "SBFDlast", "LFDpocet"})
            all.insert(QString::fromLatin1(n));
        return all;
    }();
    followers_.clear();
    for (QObject* object : db.findChildren<QObject*>())
        if (names.contains(object->objectName())) followers_.emplace_back(object);
}

void FilmPart::LocateMediumWhenLoaded(const QString& mediumId) {
    disconnect(mediumLocate_);
    mediumLocate_ = connect(
        db.UQmedium, &DataSet::Loaded, this,
        [this, mediumId] { db.UQmedium->Locate(QStringLiteral("id"), mediumId, db.LocateOptions); },
        Qt::SingleShotConnection);
}

void FilmPart::SBpridatfilmClick(const QString& senderName) {
    using namespace FilmEditorRules;
    const OpenMode mode = ModeFromSender(senderName);
    const bool fromList = mode == OpenMode::Edit || mode == OpenMode::Duplicate;
    if (fromList && (!db.UQfilm->IsOpen() || db.UQfilm->RecordCount() == 0)) return;

    // The film's medium must be found in the medium list whatever it is filtered by; the filter comes back
    // afterwards in every case. A medium list that has not been shown yet is not loaded for that (it would
    // cost the whole list on this click): it finds the medium when it loads.
    const bool mediumsLater = db.UQmedium->LoadPending();
    const QString mediumFilter = db.UQmedium->Filter();
    const bool mediumFiltered = db.UQmedium->Filtered();
    if (!mediumsLater) {
        db.UQmedium->SetFiltered(false);
        db.UQmedium->SetFilter(QString());
    } else if (mediumFiltered) {
        db.UQmedium->First(); // where filtering the list again would leave it
    }
    const auto restoreFilter = qScopeGuard([&] {
        if (mediumsLater) return;
        db.UQmedium->SetFilter(mediumFilter);
        db.UQmedium->SetFiltered(mediumFiltered);
    });

    TMyAppConfig fallback;
    fallback.ShowFilmPages.fill(true);
    const TMyAppConfig& config = db.Config ? *db.Config : fallback;
    Connection& conn = *db.UniDatabase;

    TFaddfilm editor(&db, db, config);
    editor.HasContacts = db.UQzakaznik && db.UQzakaznik->RecordCount() > 0;
    editor.FillCheckLists();

    if (fromList) {
        const QString sourceId = db.UQfilm->Text(QStringLiteral("id"));
        bool ok = false;
        const QVariantMap film = RowCheck::ReadRow(conn, FilmRowSql(sourceId), &ok);
        if (film.isEmpty()) {
            // Opening on a film that is not there would save a blank film over nothing.
            Ui::Message(&db, ok ? QStringLiteral("Film nebyl v databázi nalezen.") : conn.LastError(),
                        QStringLiteral("Přidej/edituj film"), Ui::Icon::Warning);
            return;
        }
        const QString sourceMedium = film.value(QStringLiteral("medium_id")).toString();
        if (!mediumsLater)
            db.UQmedium->Locate(QStringLiteral("id"), sourceMedium, db.LocateOptions);
        else if (!mediumFiltered)
            LocateMediumWhenLoaded(sourceMedium);
        const QVariantMap medium = RowCheck::ReadRow(conn, MediumRowSql(sourceMedium), &ok);
        if (mode == OpenMode::Edit) {
            editor.ExistingFilm = true;
            editor.FilmId = sourceId;
            editor.MediumId = sourceMedium;
            editor.ApplyFilmValues(film);
            editor.ApplyMediumValues(medium);
            editor.StoredAtOpen.film = film;
            editor.StoredAtOpen.medium = medium;
            if (EditFromDetail) editor.StartPage = StartPageFromDetail(DetailPageName);
        } else {
            editor.ExistingFilm = false;
            if (!editor.ClaimNewFilmId(&db)) return;
            editor.ApplyFilmValues(
                DuplicateFilmValues(film, db.NextNumber(QStringLiteral("film"), QStringLiteral("cislo"), {}),
                                    db.NextNumber(QStringLiteral("film"), QStringLiteral("vlicislo"), {})));
            QString error;
            const qint64 mediumId = MediumRules::ClaimMediumId(conn, &error);
            if (mediumId < 0) {
                Ui::Message(&db, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
                FilmSave::ReleaseFilmId(conn, editor.FilmId);
                return;
            }
            if (!CopyForDuplicate(conn, sourceId, editor.FilmId, &error)) {
                Ui::Message(&db, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
                FilmSave::ReleaseFilmId(conn, editor.FilmId);
                MediumRules::ReleaseMediumId(conn, QString::number(mediumId));
                return;
            }
            editor.MediumId = QString::number(mediumId);
            editor.ApplyMediumValues(DuplicateMediumValues(
                medium, db.NextNumber(QStringLiteral("medium"), QStringLiteral("cislo"), {}),
                db.NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"), {})));
            editor.MediumPiecesIn = 1;
            editor.MediumPiecesForLoan = 1;
        }
    } else {
        editor.ExistingFilm = false;
        if (!editor.ClaimNewFilmId(&db)) return;
        QString error;
        const qint64 mediumId = MediumRules::ClaimMediumId(conn, &error);
        if (mediumId < 0) {
            Ui::Message(&db, error, QStringLiteral("Přidej/edituj film"), Ui::Icon::Critical);
            FilmSave::ReleaseFilmId(conn, editor.FilmId);
            return;
        }
        editor.MediumId = QString::number(mediumId);
        editor.KvlId = -1;
        auto id = [&](CodeList list, const QString& name) {
            return DefaultCodeListId(db.CodeListQuery(list), name, db.LocateOptions);
        };
        const QVariantMap film = FilmEditorRules::NewFilmDefaults(db, config, true);
        editor.ApplyFilmValues(film);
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
            {QStringLiteral("cislo"), db.NextNumber(QStringLiteral("medium"), QStringLiteral("cislo"), {})},
            {QStringLiteral("vlicislo"),
             db.NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"), TypeCondition(mediumType))},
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

    if (mode == OpenMode::NewOnline) editor.TimerNet->start();
    Ui::RunModal(editor);
    // An unsaved new film's medium gives up its id (the editor's undo may have taken the claim already).
    if (!editor.Saved && mode != OpenMode::Edit) MediumRules::ReleaseMediumId(conn, editor.MediumId);

    if (editor.Saved) {
        const bool existing = mode == OpenMode::Edit;
        const AfterSave action =
            AfterSaveAction(existing, editor.FilmId, db.UQfilm->RecordCount() == 0, db.UQfilm->Filtered());
        const QString filmSort = db.UQfilm->IndexFieldNames();
        const QString mediumSort = db.UQmedium->IndexFieldNames();
        if (action == AfterSave::Full) {
            db.UQfilm->Refresh();
            db.UQmedium->Refresh();
        } else {
            db.UQfilm->RefreshRow(editor.FilmId.toLongLong());
            db.UQmedium->RefreshRow(editor.MediumId.toLongLong());
            db.UQfilm->Locate(QStringLiteral("id"), editor.FilmId, db.LocateOptions);
            if (db.UQmedium->LoadPending())
                LocateMediumWhenLoaded(editor.MediumId);
            else
                db.UQmedium->Locate(QStringLiteral("id"), editor.MediumId, db.LocateOptions);
        }
        db.UQfilm->SetIndexFieldNames(filmSort);
        db.UQmedium->SetIndexFieldNames(mediumSort);
    }
    if (editor.LoanChanged && db.UQzakaznik) db.UQzakaznik->Refresh();
}

namespace {
// Enter on the film grid opens the mini detail of the current film.
class FilmGridKeys : public QObject {
public:
    FilmGridKeys(FilmPart& film, QObject* parent) : QObject(parent), film_(film) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                film_.PMFminidetailClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FilmPart& film_;
};
} // namespace

void FilmPart::CreateFilmListCommands() {
    db.DBGfilm->installEventFilter(new FilmGridKeys(*this, db.DBGfilm));
}

void FilmPart::PMFminidetailClick() {
    if (!db.UQfilm || db.UQfilm->IsEmpty()) return;
    TFminid dialog(&db, db);
    Ui::RunModal(dialog);
}

void FilmPart::PMFzamenitzaClick() {
    if (!db.UQfilm || db.UQfilm->IsEmpty()) return;
    const int number = int(db.UQfilm->Int(QStringLiteral("cislo")));
    const QVariant id = db.UQfilm->Value(QStringLiteral("id"));
    const QString order = db.UQfilm->IndexFieldNames();
    {
        TFzamen dialog(&db, db);
        dialog.Pfilm->setText(
            QStringLiteral("<p align=\"center\">%1 <b>%2</b></p>").arg(MessageText(85)).arg(number));
        dialog.FilmNumber = number;
        dialog.FilmId = id.toString();
        Ui::RunModal(dialog);
    }
    db.UQfilm->SetIndexFieldNames(order);
    db.UQfilm->Locate(QStringLiteral("id"), id, db.LocateOptions);
}
