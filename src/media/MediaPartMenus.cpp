// The media items of the lists' menus: decoding a barcode, going from a film to its medium or from a medium
// to its collection, and moving a film to another medium. The menus make the items; they are connected here.
#include "db/Dbhlavni.h"
#include "media/FilmMove.h"
#include "media/MediaCommands.h"
#include "media/MediaPart.h"
#include "media/MediumRules.h"
#include "media/Vybermedium.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridSelection.h"
#include "settings/Messages.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <functional>

void MediaPart::WireContextCommands() {
    const std::pair<const char*, void (MediaPart::*)()> items[] = {
        {"PMdekodovatckod", &MediaPart::PMdekodovatckodClick},
        {"PMprejitnamedium", &MediaPart::PMprejitnamediumClick},
        {"PMFprenesfilmnamedium", &MediaPart::PMFprenesfilmnamediumClick},
        {"PMMdekodujckod", &MediaPart::PMMdekodujckodClick},
        {"PMprejitnakolekci", &MediaPart::PMprejitnakolekciClick},
        {"PMKdekodujckod", &MediaPart::PMKdekodujckodClick}};
    for (auto [name, handler] : items)
        if (auto* a = db.findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            connect(a, &QAction::triggered, this, handler);
    connect(db.DBGkolekcemedium, &QAbstractItemView::doubleClicked, this,
            &MediaPart::DBGkolekcemediumCellDblClick);
    AddListMenuItems();
}

// The popup menus of the medium and collection lists carry the lists' commands as the tool bars do; an
// item is enabled while the tool-bar command it stands for is. Their "Tisk" belongs to the reports, which put
// it after "Smazat".
void MediaPart::AddListMenuItems() {
    struct Item {
        const char* name;
        const char* caption;
        QAction* follows; // the item is enabled with this command
        std::function<void(QAction*)> run;
    };
    auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        if (!menu) return;
        QList<QAction*> made;
        for (const Item& i : items) {
            QAction* a = db.NewCommand(i.name, QString::fromUtf8(i.caption));
            if (i.follows) {
                a->setEnabled(i.follows->isEnabled());
                connect(i.follows, &QAction::enabledChanged, a, &QAction::setEnabled);
            }
            connect(a, &QAction::triggered, this, [a, run = i.run] { run(a); });
            made << a;
        }
        QAction* first = menu->actions().value(0);
        menu->insertActions(first, made);
        if (first) menu->insertSeparator(first);
    };
    fill(db.PMmedium,
         {{"MenuItem9", "Přidat\tF5", nullptr, [this](QAction* a) { AaddmediumExecute(a); }},
          {"EditujMediumPM", "Editovat\tF4", Aeditmedium, [this](QAction* a) { AeditmediumExecute(a); }},
          {"SmazMediumPM", "Smazat", Asmazmedium, [this](QAction*) { AsmazmediumExecute(); }}});
    fill(db.PMkolekce,
         {{"F5Pidej1", "Přidat\tF5", nullptr, [this](QAction* a) { AaddkolekceExecute(a); }},
          {"EditujKolekcePM", "Editovat\tF4", Aeditkolekce, [this](QAction* a) { AeditkolekceExecute(a); }},
          {"SmazKolekcePM", "Smazat", Asmazkolekci, [this](QAction*) { AsmazkolekciExecute(); }},
          {"DoKolekcePM", "Přidej do kolekce médium", TBKpridejkolekcemedium,
           [this](QAction*) { TBKpridejkolekcemediumClick(); }},
          {"OdeberKolekcePM", "Odeber z kolekce médium", TBKodebermedium,
           [this](QAction*) { TBKodebermediumClick(); }},
          {"SBKpridatmediumPM", "Vytvořit médium na kolekci", SBKpridatmedium,
           [this](QAction*) { SBKpridatmediumClick(); }}});
    fill(db.PMkolekcemedium, {{"PMpridejkolekcemedium", "Přidej do kolekce médium", TBKpridejkolekcemedium,
                               [this](QAction*) { TBKpridejkolekcemediumClick(); }}});
    // Taking a medium out is already a command of the window; the menu shows it beside the others.
    if (db.PMkolekcemedium && PModeberkolekcemedium) {
        QAction* renumber =
            db.PMkolekcemedium->actions().contains(PrecislujKolekcemedium) ? PrecislujKolekcemedium : nullptr;
        db.PMkolekcemedium->insertAction(renumber, PModeberkolekcemedium);
    }
}

// ---- barcodes ----

void MediaPart::PMdekodovatckodClick() {
    if (HasRows(db.UQfilm))
        MediaCommands::DecodeLocationBarcode(&db, db, db.UQfilm->Text(QStringLiteral("carovy_kod")), {});
}

void MediaPart::PMMdekodujckodClick() {
    if (HasRows(db.UQmedium))
        MediaCommands::DecodeLocationBarcode(&db, db, db.UQmedium->Text(QStringLiteral("carovy_kod")), {});
}

void MediaPart::PMKdekodujckodClick() {
    if (HasRows(db.UQkolekce))
        MediaCommands::DecodeLocationBarcode(&db, db, db.UQkolekce->Text(QStringLiteral("carovy_kod")), {});
}

// ---- going to another list ----

void MediaPart::PMprejitnamediumClick() {
    if (!HasRows(db.UQfilm)) return;
    db.UQmedium->Locate(QStringLiteral("id"), db.UQfilm->Value(QStringLiteral("medium_id")),
                        db.LocateOptions);
    db.PC->setCurrentWidget(db.TSmedia);
}

void MediaPart::PMprejitnakolekciClick() {
    if (!HasRows(db.UQmedium)) return;
    db.UQkolekce->Locate(QStringLiteral("id"), db.UQmedium->Value(QStringLiteral("kolekce_id")),
                         db.LocateOptions);
    db.PC->setCurrentWidget(db.TSkolekce);
}

void MediaPart::DBGkolekcemediumCellDblClick() {
    if (!HasRows(db.UQkolekcemedium)) return;
    ClearGridSelection(db.DBGmedium);
    db.UQmedium->Locate(QStringLiteral("id"), db.UQkolekcemedium->Value(QStringLiteral("id")),
                        db.LocateOptions);
    db.PC->setCurrentWidget(db.TSmedia);
}

// ---- moving a film to another medium ----

void MediaPart::SetMediumChooser(MediumChooser chooser) {
    mediumChooser_ = std::move(chooser);
}

void MediaPart::PMFprenesfilmnamediumClick() {
    DataSet* UQfilm = db.UQfilm;
    DataSet* UQmedium = db.UQmedium;
    if (!HasRows(UQfilm) || !UQmedium->IsOpen()) return;
    const QString filmId = UQfilm->Text(QStringLiteral("id"));
    const QString oldMedium = UQfilm->Text(QStringLiteral("medium_id"));

    // The chooser browses the whole medium list; the films below it do not follow meanwhile, and the list's
    // filter comes back afterwards in every case.
    const bool follow = db.ReloadMediumFilmsOnScroll;
    const QString filter = UQmedium->Filter();
    const bool filtered = UQmedium->Filtered();
    db.ReloadMediumFilmsOnScroll = false;
    UQmedium->SetFiltered(false);
    UQmedium->SetFilter(QString());
    const QVariant shownMedium = UQmedium->IsEmpty() ? QVariant() : UQmedium->Value(QStringLiteral("id"));
    auto restore = qScopeGuard([&] {
        UQmedium->SetFilter(filter);
        UQmedium->SetFiltered(filtered);
        db.ReloadMediumFilmsOnScroll = follow;
    });

    const bool chosen =
        mediumChooser_ ? mediumChooser_(&db, *UQmedium) : MediumPicker::ChooseInList(&db, db, *UQmedium);
    if (!chosen || UQmedium->IsEmpty()) {
        if (!shownMedium.isNull()) UQmedium->Locate(QStringLiteral("id"), shownMedium, db.LocateOptions);
        return;
    }
    const QString newMedium = UQmedium->Text(QStringLiteral("id"));
    QString error;
    // Choosing the film's own medium leaves the film where it is, position and all.
    if (newMedium != oldMedium && !FilmMove::MoveFilm(*db.UniDatabase, filmId, newMedium, &error)) {
        Ui::Message(&db, QStringLiteral("Film se nepodařilo přenést: ") + error, MessageText(1),
                    Ui::Icon::Critical);
        return;
    }

    const MediumRules::Guard films = MediumRules::CountMediumFilms(*db.UniDatabase, oldMedium);
    if (films == MediumRules::Guard::No && newMedium != oldMedium) {
        if (Ui::Ask(&db, QStringLiteral("Původní médium již nemá žádny film, chcete jej smazat?"),
                    QStringLiteral("Odstranit médium"))) {
            // The medium delete keeps a lent or reserved medium and takes the medium's covers and prints
            // along.
            const MediumRules::DeleteOutcome out = MediumRules::DeleteMedium(
                *db.UniDatabase, oldMedium, db.DbConfig ? db.DbConfig->PictureBase : QString());
            if (out.result != MediumRules::DeleteOutcome::Deleted)
                Ui::Message(&db, MediumRules::DeleteMessage(out), QStringLiteral("Informace"),
                            Ui::Icon::Warning);
            UQmedium->Refresh();
            db.OpenMediumFilmsQuery();
            UQfilm->Refresh();
            return;
        }
    }
    // Both media change their film counts, and the film its medium.
    UQmedium->RefreshRow(oldMedium.toLongLong());
    UQmedium->RefreshRow(newMedium.toLongLong());
    UQfilm->RefreshRecord();
}
