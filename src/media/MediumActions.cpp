// The database window's medium list: adding, editing and deleting media, the count guards, and the state
// that follows the list's current row.
#include "db/Dbhlavni.h"
#include "media/Addmedium.h"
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

// Everything other than No counts as a refusal, so a caller that gets true must not go ahead. It
// turns the guard's result into the plain bool that the four count guards below return.
bool Refuses(MediumRules::Guard g) {
    return g != MediumRules::Guard::No;
}

// The id of a code-list row found by name, else of the row that was current before the search.
int DefaultCodeListId(TFdb& db, DataSet* list, const QString& name) {
    // A closed or empty list gives 0. The callers pass the result on as the id to preselect in a
    // combo, so a code list without rows is no error here.
    if (!list->IsOpen()) return 0;
    list->Locate(QStringLiteral("nazev"), name, db.LocateOptions);
    return list->RecordCount() > 0 ? int(list->Int(QStringLiteral("id"))) : 0;
}

// The result holds row numbers of the grid, not medium ids, so it is valid only until the list is
// loaded again. AsmazmediumExecute therefore reads the ids from these rows before it reopens the
// query.
QList<int> SelectedRows(QTableView* grid) {
    QList<int> rows;
    // A view without a model has no selection model; that counts as nothing selected.
    if (!grid->selectionModel()) return rows;
    // selectedRows() gives a row only when all its columns are selected, once for each row, and in
    // no promised order. Sorting puts the rows in list order, so a selection made as 7, 2, 5 is
    // worked through as 2, 5, 7.
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// Makes the medium commands once, puts them on the page's tool bar and connects them. The actions
// are children of the window, which deletes them. Their object names matter as well as their
// pointers, since AaddmediumExecute tells some of its callers apart by name.
void TFdb::CreateMediumCommands() {
    auto newAction = [this](const char* name, const QString& caption, const QString& hint = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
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
    // With this context a key works only while the focus is in a widget that holds the action, or
    // in one of its children. That is why both actions are also added to TSmedia below; the tool
    // bar alone would not let F4 and F5 work from the grid.
    for (QAction* a : {Aaddmedium, Aeditmedium})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    auto* bar = new QToolBar(TSmedia);
    bar->setObjectName(QStringLiteral("ATBmedium"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(Aaddmedium);
    bar->addAction(Aeditmedium);
    bar->addAction(Asmazmedium);
    bar->addSeparator();
    bar->addAction(SBMDfirst);
    bar->addAction(SBMDprior);
    // The label sits between the step buttons; UQmediumAfterScroll keeps its text up to date.
    LMDpocet = new QLabel(QStringLiteral("0 z 0"), bar);
    LMDpocet->setObjectName(QStringLiteral("LMDpocet"));
    bar->addWidget(LMDpocet);
    bar->addAction(SBMDnext);
    bar->addAction(SBMDlast);
    // Keys act on the medium page only.
    TSmedia->addAction(Aaddmedium);
    TSmedia->addAction(Aeditmedium);
    if (auto* box = qobject_cast<QBoxLayout*>(TSmedia->layout())) box->insertWidget(0, bar);

    // The sender handed over decides between adding and editing, so each connection passes its own
    // object and not just a call.
    connect(Aaddmedium, &QAction::triggered, this, [this] { AaddmediumExecute(Aaddmedium); });
    connect(Aeditmedium, &QAction::triggered, this, [this] { AeditmediumExecute(Aeditmedium); });
    connect(Asmazmedium, &QAction::triggered, this, [this] { AsmazmediumExecute(); });
    // The grid as sender means editing: a double click opens the clicked medium although it calls
    // the adding method.
    connect(DBGmedium, &QTableView::doubleClicked, this, [this] { AaddmediumExecute(DBGmedium); });
    connect(SBMDfirst, &QAction::triggered, this, [this] { UQmedium->First(); });
    connect(SBMDprior, &QAction::triggered, this, [this] { UQmedium->Prior(); });
    connect(SBMDnext, &QAction::triggered, this, [this] { UQmedium->Next(); });
    connect(SBMDlast, &QAction::triggered, this, [this] { UQmedium->Last(); });
    // The status line is written only while the medium page is in front. Coming back to the page
    // has to run the scroll handler again, or the text of the page left would stay.
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        if (PC->currentWidget() == TSmedia) UQmediumAfterScroll();
    });
}

// ---- guards ----

bool TFdb::CountContactLoans(const QString& id) {
    // Like the three guards after it, this answers yes or no and gives no number: true means that
    // something stands in the way.
    return Refuses(MediumRules::CountContactLoans(*UniDatabase, id));
}

bool TFdb::CountMediumLoans(const QString& id) {
    return Refuses(MediumRules::CountMediumLoans(*UniDatabase, id));
}

bool TFdb::CountCollectionMedia(const QString& id) {
    return Refuses(MediumRules::CountCollectionMedia(*UniDatabase, id));
}

bool TFdb::CountMediumFilms(const QString& id) {
    return Refuses(MediumRules::CountMediumFilms(*UniDatabase, id));
}

void TFdb::RefreshMediumFilmRows(const QString& mediumId) {
    if (!OpenQuery(UQdotaz, QStringLiteral("select id from film where medium_id='") +
                                EscapeSqlText(mediumId) + QLatin1Char('\'')))
        return;
    // The ids are copied out first, so that UQdotaz can be closed before UQfilm is touched.
    QList<qint64> films;
    for (int row = 0; row < UQdotaz->RecordCount(); ++row)
        films << UQdotaz->RowValue(row, 0).toLongLong();
    UQdotaz->Close();
    // A medium without films leaves UQfilm as it is, with its data and its current row.
    if (films.isEmpty()) return;
    for (qint64 id : films)
        UQfilm->Locate(QStringLiteral("id"), id, LocateOptions);
    UQfilm->Refresh();
}

// ---- add and edit ----

void TFdb::AeditmediumExecute(QObject* sender) {
    // Without a current row there is nothing to edit and the command does nothing. The sender goes
    // on unchanged, because AaddmediumExecute reads the mode from it.
    if (UQmedium->IsOpen() && UQmedium->RecordCount() > 0) AaddmediumExecute(sender);
}

// One method serves adding and editing: it finds the mode, fills the editor from the current row
// or from the settings, runs it, and then refreshes what the editor reports as changed. A null
// sender means adding.
void TFdb::AaddmediumExecute(QObject* sender) {
    const QString senderName = sender ? sender->objectName() : QString();
    // Editing is asked for by the F4 command, by a double click in the grid or by the menu item,
    // which is known by its name only. Each other sender adds, so a new way to edit must be
    // entered here.
    const bool edit = sender && (sender == Aeditmedium || sender == DBGmedium ||
                                 senderName == QLatin1String("EditujMediumPM"));
    // The double click comes here without passing AeditmediumExecute, so the test for a current
    // row is needed here too.
    if (edit && (!UQmedium->IsOpen() || UQmedium->RecordCount() == 0)) return;
    // Only the command with exactly this object name creates a medium inside the current
    // collection; renaming that action would turn it into a plain add.
    const bool intoCollection = !edit && senderName == QLatin1String("SBKpridatmedium");
    const TMyAppConfig& config = Settings();

    // The pointer owns the editor until the method ends, so the early return below frees it too,
    // and its results can still be read after it has closed.
    auto editor = std::make_unique<TFaddmedium>(this, *this, config);
    TFaddmedium& e = *editor;
    e.HasContacts = UQzakaznik->IsOpen() && UQzakaznik->RecordCount() > 0;
    // Loads one code list into its combo box and returns the resulting id as text, the form in
    // which the editor keeps its ids.
    auto fill = [&](CodeList list, QComboBox* combo, int id) {
        return QString::number(FillCodeListCombo(CodeListQuery(list), combo, id, true));
    };

    if (edit) {
        DataSet* m = UQmedium;
        e.ExistingMedium = true;
        e.MediumId = m->Text(QStringLiteral("id"));
        e.CollectionId = m->Text(QStringLiteral("kolekce_id"));
        e.MenuId = fill(CodeList::Menu, e.CBmenu, int(m->Int(QStringLiteral("menu_id"))));
        e.TypeId = fill(CodeList::Typ, e.CBtyp, int(m->Int(QStringLiteral("typ_id"))));
        e.KindId = fill(CodeList::Medium, e.CBmedium, int(m->Int(QStringLiteral("medium_id"))));
        e.LocationId = fill(CodeList::Lokace, e.CBlokace, int(m->Int(QStringLiteral("lokace_id"))));
        e.ConditionId = fill(CodeList::Stav, e.CBstav, int(m->Int(QStringLiteral("stav_id"))));
        e.Enazev->setText(m->Text(QStringLiteral("nazev")));
        e.Datum->setDate(m->Date(QStringLiteral("datum")));
        e.Leditovano->setText(QStringLiteral("Editováno ") + m->Text(QStringLiteral("datum_editace")));
        e.Eckod->setText(m->Text(QStringLiteral("carovy_kod")));
        e.CheckCopyprotected->setChecked(m->Int(QStringLiteral("copyprotected")) != 0);
        e.CheckVyrazeno->setChecked(m->Int(QStringLiteral("vyrazeno")) != 0);
        e.SEcislo->setValue(int(m->Int(QStringLiteral("cislo"))));
        e.SEcislotyp->setValue(int(m->Int(QStringLiteral("vlicislo"))));
        e.SEvelikostmedia->setValue(int(m->Int(QStringLiteral("velikost"))));
        e.SEksmedii->setValue(int(m->Int(QStringLiteral("ksmedii"))));
        // Two different counts: ks goes to the available pieces, dks to the total. SEdks shows the
        // total, while a new medium starts with both equal.
        e.AvailablePieces = int(m->Int(QStringLiteral("ks")));
        e.TotalPieces = int(m->Int(QStringLiteral("dks")));
        e.SEdelka->setValue(int(m->Int(QStringLiteral("delka"))));
        // The braces set all regions to false before the loop takes each one from its own column;
        // a number other than zero means the region is on.
        MediumRules::Regions regions{};
        for (int i = 0; i < MediumRules::RegionCount; ++i)
            regions[i] = m->Int(MediumRules::RegionColumn(i)) != 0;
        e.SetRegions(regions);
        // The stored prices with their cents, so that saving an unchanged medium keeps them.
        e.SEnc->setValue(m->Real(QStringLiteral("nakupni_cena")));
        e.SEpc->setValue(m->Real(QStringLiteral("pujcovne")));
        e.SEdks->setValue(e.TotalPieces);
    } else {
        e.ExistingMedium = false;
        // A negative id means that none could be determined. The method then reports the database
        // error and leaves before the editor is shown.
        const qint64 id = MediumRules::NextMediumId(*UniDatabase);
        if (id < 0) {
            Ui::Message(this, QStringLiteral("Nelze určit číslo nového média: ") + UniDatabase->LastError(),
                        MessageText(1), Ui::Icon::Critical);
            return;
        }
        e.MediumId = QString::number(id);
        e.Datum->setDate(Clock::Today());
        e.Leditovano->hide();
        // The empty condition numbers cislo over the whole medium table, while vlicislo below is
        // numbered within one type.
        e.SEcislo->setValue(int(NextNumber(QStringLiteral("medium"), QStringLiteral("cislo"), QString())));
        e.AvailablePieces = config.NewMediumPieces;
        e.TotalPieces = config.NewMediumPieces;
        e.SEdks->setValue(config.NewMediumPieces);
        e.MenuId = fill(CodeList::Menu, e.CBmenu,
                        DefaultCodeListId(*this, CodeListQuery(CodeList::Menu), config.NewFilmMenu));
        e.TypeId = fill(CodeList::Typ, e.CBtyp,
                        DefaultCodeListId(*this, CodeListQuery(CodeList::Typ), config.NewMediumType));
        // This has to come after the type combo is filled, as the condition uses the TypeId it
        // gave. With TypeId 3 the condition is " and typ_id='3'", so the number follows on from
        // media of that type alone.
        e.SEcislotyp->setValue(
            int(NextNumber(QStringLiteral("medium"), QStringLiteral("vlicislo"),
                           QStringLiteral(" and typ_id='") + EscapeSqlText(e.TypeId) + QLatin1Char('\''))));
        e.KindId = fill(CodeList::Medium, e.CBmedium,
                        DefaultCodeListId(*this, CodeListQuery(CodeList::Medium), config.NewMediumKind));
        e.LocationId =
            fill(CodeList::Lokace, e.CBlokace,
                 DefaultCodeListId(*this, CodeListQuery(CodeList::Lokace), config.NewMediumLocation));
        e.ConditionId =
            fill(CodeList::Stav, e.CBstav,
                 DefaultCodeListId(*this, CodeListQuery(CodeList::Stav), config.NewMediumCondition));
        e.SEvelikostmedia->setValue(config.NewMediumSize);
        e.SEksmedii->setValue(config.NewMediumDiscs);
        e.CheckCopyprotected->setChecked(config.NewMediumCopyProtected);
        e.CheckVyrazeno->setChecked(config.NewMediumWithdrawn);
        e.SEnc->setValue(config.NewMediumPrice);
        e.SEpc->setValue(config.NewMediumRentalFee);
        // All regions switched on in the settings is taken as no restriction. The first six are
        // then left off and SetNoRestriction gets true; with only the second one on, regions[1] is
        // set and SetNoRestriction gets false.
        const bool everyRegion = std::all_of(config.NewMediumRegions.begin(), config.NewMediumRegions.end(),
                                             [](bool b) { return b; });
        // Starting from the editor's own regions keeps the entries after the first six, which the
        // loop does not touch.
        MediumRules::Regions regions = e.Regions();
        for (int i = 0; i < 6; ++i)
            regions[i] = !everyRegion && config.NewMediumRegions[i];
        e.SetRegions(regions);
        e.SetNoRestriction(everyRegion);
        // The new medium takes over the id and the barcode of the current collection. Without a
        // current collection these fields stay as they are.
        if (intoCollection && UQkolekce->IsOpen() && UQkolekce->RecordCount() > 0) {
            e.IntoCollection = true;
            e.CollectionId = UQkolekce->Text(QStringLiteral("id"));
            e.Eckod->setText(UQkolekce->Text(QStringLiteral("carovy_kod")));
        }
    }

    // The call returns when the editor is closed; Saved and LoanChanged have their final values
    // only then.
    Ui::RunModal(e);
    if (e.Saved) {
        OpenMediumFilmsQuery();
        if (intoCollection) RefreshMediumFilmRows(e.MediumId);
    }
    // Tested apart from Saved, so a loan changed in an editor that was closed without saving still
    // reaches the contact list.
    if (e.LoanChanged && UQzakaznik->IsOpen()) UQzakaznik->Refresh();
}

// ---- delete ----

void TFdb::AsmazmediumExecute() {
    if (!UQmedium->IsOpen()) return;
    const QString picturesBase = DbConfig ? DbConfig->PictureBase : QString();
    // Two or more selected rows are deleted together. With one or none, the current row of
    // UQmedium counts and not the selection.
    const QList<int> selected = SelectedRows(DBGmedium);
    if (selected.size() > 1) {
        const QString question = MessageText(127) + QStringLiteral(" více médií současně? (") +
                                 QString::number(selected.size()) + QStringLiteral(" médií)");
        if (Ui::AskYesNo(this, question, MessageText(1)) == QMessageBox::No) return;
        const int idField = UQmedium->FieldIndex(QStringLiteral("id"));
        QStringList refused;
        // The rows are read by number and the list is not loaded again until the loop is done.
        // With rows 2 and 5 selected, a reload after the first delete would move the second medium
        // to row 4, and the wrong one would be deleted.
        for (int row : selected) {
            const QString id = UQmedium->RowText(row, idField);
            const MediumRules::DeleteOutcome out = MediumRules::DeleteMedium(*UniDatabase, id, picturesBase);
            // A medium that carries films is passed over quietly; anything else that keeps one is said.
            if (out.result != MediumRules::DeleteOutcome::Deleted &&
                out.result != MediumRules::DeleteOutcome::HasFilms)
                refused << UQmedium->RowText(row, UQmedium->FieldIndex(QStringLiteral("nazev"))) +
                               QStringLiteral(": ") + MediumRules::DeleteMessage(out);
        }
        // Loaded even when some media were kept, since others may be gone; the reasons are shown
        // after that in a single message.
        OpenMediumQuery();
        if (!refused.isEmpty())
            Ui::Message(this, refused.join(QLatin1Char('\n')), QStringLiteral("Informace"),
                        Ui::Icon::Warning);
        return;
    }
    const QString question =
        MessageText(127) + QLatin1Char(' ') + UQmedium->Text(QStringLiteral("nazev")) + QLatin1Char('?');
    if (Ui::AskYesNo(this, question, MessageText(1)) == QMessageBox::No) return;
    if (UQmedium->RecordCount() == 0) return;
    const QString id = UQmedium->Text(QStringLiteral("id"));
    const MediumRules::DeleteOutcome out = MediumRules::DeleteMedium(*UniDatabase, id, picturesBase);
    // A medium that was kept leaves the list and its current row untouched.
    if (out.result != MediumRules::DeleteOutcome::Deleted) {
        Ui::Message(this, MediumRules::DeleteMessage(out), QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    // The row after the deleted one stays current; at the end of the list the search finds nothing.
    UQmedium->Next();
    // The deleted row is still in the loaded list, so Next can step on from it, and the id must be
    // read before the query is reopened. With ids 4, 7 and 9, deleting 7 keeps 9.
    const QString keep = UQmedium->Text(QStringLiteral("id"));
    OpenMediumQuery();
    UQmedium->Locate(QStringLiteral("id"), keep, LocateOptions);
}

// ---- state after a scroll ----

void TFdb::UQmediumAfterScroll() {
    // Nothing is updated before the window is initialized or while SuppressMediumScroll is set.
    if (!Initialized || SuppressMediumScroll) return;
    const bool rows = UQmedium->IsOpen() && UQmedium->RecordCount() > 0;
    if (Aeditmedium) Aeditmedium->setEnabled(rows);
    if (Asmazmedium) Asmazmedium->setEnabled(rows);
    // Moving a film to another medium switches this off while its chooser browses the list, so
    // that the films do not follow each step.
    if (ReloadMediumFilmsOnScroll) OpenMediumFilmsQuery();
    const int count = UQmedium->IsOpen() ? UQmedium->RecordCount() : 0;
    if (PC && PC->currentWidget() == TSmedia)
        emit statusText(QStringLiteral("Počet zobrazených médií: <b>") + QString::number(count) +
                        QStringLiteral("</b>"));
    // CreateMediumCommands makes the four step commands and the label together, so this one test
    // stands for all of them.
    if (!SBMDfirst) return;
    // RecNo counts from 0 and the label from 1: RecNo 3 in a list of 10 shows "4 z 10". At RecNo 9
    // the value equals the count, and the next and last commands are disabled.
    const int recNo = UQmedium->RecNo() + 1;
    const bool atEnd = !rows || UQmedium->Eof() || recNo == count;
    const bool atStart = !rows || UQmedium->Bof() || recNo == 1;
    SBMDnext->setEnabled(!atEnd);
    SBMDlast->setEnabled(!atEnd);
    SBMDfirst->setEnabled(!atStart);
    SBMDprior->setEnabled(!atStart);
    // An empty or closed list shows "0 z 0", and all four step commands are off.
    LMDpocet->setText(QStringLiteral("%1 z %2").arg(rows ? recNo : 0).arg(count));
}
