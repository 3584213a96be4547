// The database window's collection page: adding, editing and deleting collections, the media in a
// collection and their order, and the state that follows the collection list's current row.
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "media/Addkolekce.h"
#include "media/CollectionRules.h"
#include "media/CollectionServices.h"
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

void TFdb::CreateCollectionCommands() {
    auto newAction = [this](const char* name, const QString& caption, const QString& hint = {}) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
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
    for (QAction* a : {Aaddkolekce, Aeditkolekce, TBKpridejkolekcemedium, TBKodebermedium, SBKpridatmedium})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    auto* bar = new QToolBar(TSkolekce);
    bar->setObjectName(QStringLiteral("ATBkolekce"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {Aaddkolekce, Aeditkolekce, Asmazkolekci})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {TBKpridejkolekcemedium, TBKodebermedium, SBKpridatmedium, SBKMup, SBKMdown})
        bar->addAction(a);
    for (QAction* a : {Aaddkolekce, Aeditkolekce, TBKpridejkolekcemedium, TBKodebermedium, SBKpridatmedium})
        TSkolekce->addAction(a);
    if (auto* box = qobject_cast<QBoxLayout*>(TSkolekce->layout())) box->insertWidget(0, bar);
    if (PMkolekcemedium) PMkolekcemedium->addAction(PrecislujKolekcemedium);

    connect(Aaddkolekce, &QAction::triggered, this, [this] { AaddkolekceExecute(Aaddkolekce); });
    connect(Aeditkolekce, &QAction::triggered, this, [this] { AeditkolekceExecute(Aeditkolekce); });
    connect(Asmazkolekci, &QAction::triggered, this, [this] { AsmazkolekciExecute(); });
    connect(DBGkolekce, &QTableView::doubleClicked, this, [this] { AaddkolekceExecute(DBGkolekce); });
    connect(TBKpridejkolekcemedium, &QAction::triggered, this, [this] { TBKpridejkolekcemediumClick(); });
    for (QAction* a : {TBKodebermedium, PModeberkolekcemedium})
        connect(a, &QAction::triggered, this, [this] { TBKodebermediumClick(); });
    connect(SBKpridatmedium, &QAction::triggered, this, [this] { SBKpridatmediumClick(); });
    connect(PrecislujKolekcemedium, &QAction::triggered, this, [this] { PrecislujKolekcemediumClick(); });
    connect(SBKMup, &QAction::triggered, this, [this] { SBKMupClick(); });
    connect(SBKMdown, &QAction::triggered, this, [this] { SBKMdownClick(); });
    connect(UQkolekcemedium, &DataSet::AfterScroll, this, &TFdb::UQkolekcemediumAfterScroll);
}

// ---- add and edit ----

void TFdb::AeditkolekceExecute(QObject* sender) {
    if (HasRows(UQkolekce)) AaddkolekceExecute(sender);
}

void TFdb::AaddkolekceExecute(QObject* sender) {
    const QString senderName = sender ? sender->objectName() : QString();
    const bool edit = sender && (sender == Aeditkolekce || sender == DBGkolekce ||
                                 senderName == QLatin1String("EditujKolekcePM"));
    if (edit && !HasRows(UQkolekce)) return;
    const TMyAppConfig& config = Settings();
    TFaddkolekce e(this, *this, config);
    QString oldName, oldTheme;
    if (edit) {
        DataSet* k = UQkolekce;
        e.ExistingCollection = true;
        e.CollectionId = k->Text(QStringLiteral("id"));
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
        const qint64 id = CollectionRules::NextCollectionId(*UniDatabase);
        if (id < 0) {
            Ui::Message(this, QStringLiteral("Nelze určit číslo nové kolekce: ") + UniDatabase->LastError(),
                        MessageText(1), Ui::Icon::Critical);
            return;
        }
        e.Leditovano->hide();
        e.CollectionId = QString::number(id);
        e.Edatum->setDate(Clock::Today());
        e.SEcislo->setValue(int(NextNumber(QStringLiteral("kolekce"), QStringLiteral("cislo"), QString())));
        e.CheckKomplet->setChecked(config.NewCollectionComplete);
        e.Minfo->clear();
        e.SBsectidelku->hide();
        e.SBsecticeny->hide();
    }
    Ui::RunModal(e);
    if (!e.Saved) return;
    if (edit) {
        UQkolekce->RefreshRecord();
        if (UQkolekce->Text(QStringLiteral("nazev")) != oldName ||
            UQkolekce->Text(QStringLiteral("tema")) != oldTheme) {
            // The film and medium lists show the collection's name and theme.
            if (UQfilm && UQfilm->IsOpen()) UQfilm->Refresh();
            if (UQmedium && UQmedium->IsOpen()) UQmedium->Refresh();
        }
        return;
    }
    OpenCollectionQuery();
    UQkolekce->Locate(QStringLiteral("id"), e.CollectionId, LocateOptions);
}

// ---- delete ----

void TFdb::AsmazkolekciExecute() {
    if (!UQkolekce || !UQkolekce->IsOpen()) return;
    const QString pictureBase = DbConfig ? DbConfig->PictureBase : QString();
    const QList<int> selected = SelectedGridRows(DBGkolekce);
    if (selected.size() > 1) {
        const QString question = MessageText(127) + QStringLiteral(" více kolekcí současně? (") +
                                 QString::number(selected.size()) + QStringLiteral(" kolekce)");
        if (Ui::AskYesNo(this, question, MessageText(1)) == QMessageBox::No) return;
        const int idField = UQkolekce->FieldIndex(QStringLiteral("id"));
        QStringList failed;
        for (int row : selected) {
            const QString id = UQkolekce->RowText(row, idField);
            const CollectionRules::DeleteOutcome out = CollectionRules::Delete(*UniDatabase, id, pictureBase);
            // A collection that holds media is passed over quietly; a failure is said.
            if (out.result == CollectionRules::DeleteResult::Failed)
                failed << UQkolekce->RowText(row, UQkolekce->FieldIndex(QStringLiteral("nazev"))) +
                              QStringLiteral(": ") + out.error;
        }
        OpenCollectionQuery();
        OpenCollectionMediaQuery();
        if (!failed.isEmpty())
            Ui::Message(this, failed.join(QLatin1Char('\n')), QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    const QString question =
        MessageText(127) + QLatin1Char(' ') + UQkolekce->Text(QStringLiteral("nazev")) + QLatin1Char('?');
    if (Ui::AskYesNo(this, question, MessageText(1)) == QMessageBox::No) return;
    if (UQkolekce->RecordCount() == 0) return;
    const QString id = UQkolekce->Text(QStringLiteral("id"));
    const CollectionRules::DeleteOutcome out = CollectionRules::Delete(*UniDatabase, id, pictureBase);
    if (out.result == CollectionRules::DeleteResult::HasMedia) {
        Ui::Message(this, QStringLiteral("Kolekci nelze smazat, obsahuje médium."),
                    QStringLiteral("Informace"), Ui::Icon::Warning);
        return;
    }
    if (out.result == CollectionRules::DeleteResult::Failed) {
        ShowFailure(*this, out.error);
        return;
    }
    UQkolekce->Next();
    const QString keep = UQkolekce->Text(QStringLiteral("id"));
    OpenCollectionQuery();
    UQkolekce->Locate(QStringLiteral("id"), keep, LocateOptions);
}

// ---- media in and out ----

void TFdb::TBKpridejkolekcemediumClick() {
    if (!HasRows(UQmedium) || !HasRows(UQkolekce)) return;
    const QString collectionId = UQkolekce->Text(QStringLiteral("id"));
    const QString filter = UQmedium->Filter();
    const bool filtered = UQmedium->Filtered();
    // The picker offers every medium, whatever the list's filter.
    UQmedium->SetFiltered(false);
    const QStringList chosen = CollectionServices::PickMedia(this, *this, collectionId);
    if (!chosen.isEmpty()) {
        const CollectionRules::Outcome out = CollectionRules::PutMedia(*UniDatabase, collectionId, chosen);
        if (!out.ok) ShowFailure(*this, out.error);
        for (const QString& id : chosen) {
            if (UQmedium->Locate(QStringLiteral("id"), id, LocateOptions)) UQmedium->RefreshRecord();
            RefreshMediumFilmRows(id);
        }
        UQkolekce->RefreshRecord();
        OpenCollectionMediaQuery();
    }
    UQmedium->SetFilter(filter);
    UQmedium->SetFiltered(filtered);
}

void TFdb::TBKodebermediumClick() {
    if (!HasRows(UQkolekcemedium)) return;
    const QList<int> selected = SelectedGridRows(DBGkolekcemedium);
    QStringList ids;
    if (selected.size() > 1) {
        const QString question = QStringLiteral("Opravdu chcete hromadně odebrat média (") +
                                 QString::number(selected.size()) + QStringLiteral(" ks) z kolekce ?");
        if (!Ui::Ask(this, question, QStringLiteral("Upozornění"))) return;
        const int idField = UQkolekcemedium->FieldIndex(QStringLiteral("id"));
        for (int row : selected)
            ids << UQkolekcemedium->RowText(row, idField);
    } else {
        const QString question = QStringLiteral("Opravdu chcete odebrat médium ") +
                                 UQkolekcemedium->Text(QStringLiteral("nazev")) +
                                 QStringLiteral(" z kolekce ?");
        if (!Ui::Ask(this, question, QStringLiteral("Upozornění"))) return;
        ids << UQkolekcemedium->Text(QStringLiteral("id"));
    }
    const CollectionRules::Outcome out = CollectionRules::TakeOutMedia(*UniDatabase, ids);
    if (!out.ok) ShowFailure(*this, out.error);
    for (const QString& id : ids) {
        if (UQmedium->Locate(QStringLiteral("id"), id, LocateOptions)) UQmedium->RefreshRecord();
        RefreshMediumFilmRows(id);
    }
    UQkolekce->RefreshRecord();
    OpenCollectionMediaQuery();
}

void TFdb::SBKpridatmediumClick() {
    AaddmediumExecute(SBKpridatmedium);
    if (UQkolekce->IsOpen()) UQkolekce->RefreshRecord();
    OpenCollectionMediaQuery();
}

// ---- order within the collection ----

void TFdb::PrecislujKolekcemediumClick() {
    if (!HasRows(UQkolekcemedium)) return;
    const int idField = UQkolekcemedium->FieldIndex(QStringLiteral("id"));
    QStringList ids;
    // The order the list shows, whatever column it is sorted by.
    for (int row = 0; row < UQkolekcemedium->RecordCount(); ++row)
        ids << UQkolekcemedium->RowText(row, idField);
    const CollectionRules::Outcome out = CollectionRules::Renumber(*UniDatabase, ids);
    if (!out.ok) ShowFailure(*this, out.error);
    UQkolekcemedium->Refresh();
}

bool TFdb::CollectionMediaSortedByPlace() const {
    // The list opens in its position order, so no sort of its own counts as sorted by position.
    return UQkolekcemedium->IndexFieldNames().trimmed().isEmpty() || SortedFirstByPlace(UQkolekcemedium);
}

void TFdb::MoveCollectionMedium(bool down) {
    if (!HasRows(UQkolekcemedium)) return;
    if (!CollectionMediaSortedByPlace()) {
        Ui::Message(
            this,
            QStringLiteral("Abyste mohli posunout pořadí nahoru či dolů, musíte si dát řadit podle pořadí\n"
                           "Seřazení podle pořadí provedete kliknutím na nadpis sloupce \"Pořadí\""),
            QStringLiteral("Upozornění"), Ui::Icon::Warning);
        return;
    }
    const QString a = UQkolekcemedium->Text(QStringLiteral("id"));
    const qint64 placeA = UQkolekcemedium->Int(QStringLiteral("poradi"));
    if (down)
        UQkolekcemedium->Next();
    else
        UQkolekcemedium->Prior();
    const QString b = UQkolekcemedium->Text(QStringLiteral("id"));
    const qint64 placeB = UQkolekcemedium->Int(QStringLiteral("poradi"));
    const CollectionRules::Outcome out = CollectionRules::SwapPlaces(*UniDatabase, a, placeA, b, placeB);
    if (!out.ok) ShowFailure(*this, out.error);
    UQkolekcemedium->Refresh();
    UQkolekcemedium->Locate(QStringLiteral("id"), a);
    if (DBGkolekcemedium->selectionModel()) DBGkolekcemedium->selectionModel()->clearSelection();
}

void TFdb::SBKMdownClick() {
    MoveCollectionMedium(true);
}

void TFdb::SBKMupClick() {
    MoveCollectionMedium(false);
}

// ---- state after a scroll ----

void TFdb::UQkolekceAfterScroll() {
    // While the collection filter is switched on the list is reopened more than once: the media follow at
    // the end.
    if (!Initialized || SuppressCollectionScroll || Catalogue->CollectionFilterSwitching) return;
    const bool rows = HasRows(UQkolekce);
    for (QAction* a : {Aeditkolekce, Asmazkolekci, TBKodebermedium, TBKpridejkolekcemedium, SBKpridatmedium,
                       PModeberkolekcemedium, PrecislujKolekcemedium})
        if (a) a->setEnabled(rows);
    OpenCollectionMediaQuery();
    const int count = UQkolekce && UQkolekce->IsOpen() ? UQkolekce->RecordCount() : 0;
    if (PC && PC->currentWidget() == TSkolekce)
        emit statusText(QStringLiteral("Počet zobrazených kolekcí: <b>") + QString::number(count) +
                        QStringLiteral("</b>"));
}

void TFdb::UQkolekcemediumAfterScroll() {
    const bool rows = HasRows(UQkolekcemedium);
    for (QAction* a : {TBKodebermedium, PModeberkolekcemedium})
        if (a) a->setEnabled(rows);
}
