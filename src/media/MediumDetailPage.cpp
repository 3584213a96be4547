/*
 * Shows one medium in full: its values, its cover and print pictures, and the films on it. The
 * page keeps no medium of its own but reads the current row of UQmedium, which it shares with the
 * medium list, so moving in one moves the other. The constructor builds the widgets and ties the
 * buttons to the list's commands; FillMediumDetailPanel then copies the row into them and must run
 * again whenever the row or its data changes. The films come through a model on UQmediumfilm and
 * are not loaded by that method.
 */
#include "media/MediumDetailPage.h"

#include "db/Dbhlavni.h"
#include "media/MediaPart.h"
#include "pictures/DetailRules.h"
#include "pictures/PictureNavigator.h"
#include "pictures/PictureStore.h"
#include "pictures/Slideshow.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DetailParts;

// The list's commands are read from db_.Media here, so they must exist before the page is built; a
// move command that is still null leaves its button without an action.
MediumDetailPage::MediumDetailPage(TFdb& db, QWidget* parent) : DetailPage(db, parent) {
    setObjectName(QStringLiteral("TSmediumdetail"));
    auto* top = new QVBoxLayout(this);
    // NavigationBar sets the button and label pointers handed to it, so it has to run before the
    // connections at the end of the constructor use them.
    top->addLayout(NavigationBar(this, SBeditmedium1, "SBeditmedium1", QStringLiteral("F4 Editovat"), SBtisk,
                                 {&SBMDfirst, &SBMDprior, &SBMDnext, &SBMDlast}, "SBMDD", LMDpocet,
                                 "LMDDpocet"));
    auto* body = new QHBoxLayout;
    auto* panel = Named<QWidget>(this, "AdvPanel4");
    auto* form = new QFormLayout(panel);
    LMnazev = ValueLabel(panel, form, "LMnazev", QStringLiteral("Název média"));
    LMcislo = ValueLabel(panel, form, "LMcislo", QStringLiteral("Čislo média"));
    LMvlicislo = ValueLabel(panel, form, "LMvlicislo", QStringLiteral("Číslo/typ"));
    LMckod = ValueLabel(panel, form, "LMckod", QStringLiteral("Čárový kód"));
    LMdatum = ValueLabel(panel, form, "LMdatum", QStringLiteral("Datum založení"));
    LMdelka = ValueLabel(panel, form, "LMdelka", QStringLiteral("Délka"));
    LMvelikost = ValueLabel(panel, form, "LMvelikost", QStringLiteral("Velikost média:"));
    LMumisteni = ValueLabel(panel, form, "LMumisteni", QStringLiteral("Umístění:"));
    LMmedium = ValueLabel(panel, form, "LMmedium", QStringLiteral("Medium:"));
    LMmenu = ValueLabel(panel, form, "LMmenu", QStringLiteral("Menu:"));
    LMncena = ValueLabel(panel, form, "LMncena", QStringLiteral("Nákupní cena:"));
    LMpcena = ValueLabel(panel, form, "LMpcena", QStringLiteral("Cena za půjčení:"));
    LMdks = ValueLabel(panel, form, "LMdks", QStringLiteral("Ks k půjčení:"));
    LMksmedii = ValueLabel(panel, form, "LMksmedii", QStringLiteral("Ks médií:"));
    LMstav = ValueLabel(panel, form, "LMstav", QStringLiteral("Stav média:"));
    LMregion = ValueLabel(panel, form, "LMregion", QStringLiteral("Region:"));
    CheckMcopyprotected = Named<QCheckBox>(panel, "CheckMcopyprotected");
    CheckMcopyprotected->setText(QStringLiteral("Chráněno proti kopírování"));
    CheckVyrazeno = Named<QCheckBox>(panel, "CheckVyrazeno");
    CheckVyrazeno->setText(QStringLiteral("Vyřazeno"));
    // The boxes only display values. Ignoring the mouse keeps a click from changing them, without
    // the grey look of a disabled box.
    for (QCheckBox* c : {CheckMcopyprotected, CheckVyrazeno}) {
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        form->addRow(QString(), c);
    }
    // The eighteen lines of the medium are taller than the page on a small screen: they scroll, and the
    // pictures and the films beside them keep their room.
    body->addWidget(Scrolling(panel, this), 1);
    auto* pictures = Named<QTabWidget>(this, "PCMobrazky");
    auto* covers = Named<QWidget>(pictures, "TSMobaly");
    pictures->addTab(covers, QStringLiteral("Obaly"));
    (new QVBoxLayout(covers))
        ->addWidget(NMobaly = NameControls(Named<PictureNavigator>(covers, "NMobaly"), "M", "obal"));
    auto* prints = Named<QWidget>(pictures, "TSMpotisky");
    pictures->addTab(prints, QStringLiteral("Potisky"));
    (new QVBoxLayout(prints))
        ->addWidget(NMpotisky = NameControls(Named<PictureNavigator>(prints, "NMpotisky"), "M", "potisk"));
    PictureViews::Attach(*NMobaly, db_, true);
    PictureViews::Attach(*NMpotisky, db_, false);
    body->addWidget(pictures, 1);
    auto* films = new QVBoxLayout;
    films->addWidget(new QLabel(QStringLiteral("Filmy na médiu"), this));
    // The table is the parent of its model and deletes it, while the data set belongs to the
    // window. Without a data set the table stays empty.
    FilmsOnMedium = Named<QTableView>(this, "DBAdvSmoothImageListBox1");
    if (db_.UQmediumfilm)
        FilmsOnMedium->setModel(
            new DataSetModel(db_.UQmediumfilm,
                             {{QStringLiteral("nazev"), QStringLiteral("Název"), 0},
                              {QStringLiteral("original_nazev"), QStringLiteral("Původní název"), 0}},
                             FilmsOnMedium));
    films->addWidget(FilmsOnMedium, 1);
    body->addLayout(films, 1);
    top->addLayout(body, 1);

    // The list's own moving commands, which keep their enabling with the list's row; the page refills itself
    // after each of them while it shows.
    const std::pair<QToolButton*, QAction*> moves[] = {{SBMDfirst, db_.Media->SBMDfirst},
                                                       {SBMDprior, db_.Media->SBMDprior},
                                                       {SBMDnext, db_.Media->SBMDnext},
                                                       {SBMDlast, db_.Media->SBMDlast}};
    // A default action gives the button its text, tool tip and enabled state, so the page needs no
    // enabling rules of its own for these buttons.
    for (auto [button, action] : moves) {
        if (!action) continue;
        button->setDefaultAction(action);
        // Qt calls the slots of a signal in the order they were connected. The refill has to come
        // after the slot that moves UQmedium, or the page would show the row just left. The
        // visibility test spares loading pictures for a page nobody sees.
        connect(action, &QAction::triggered, this, [this] {
            if (isVisible()) FillMediumDetailPanel();
        });
    }
    // The edit command runs the editor modally, so trigger() comes back only after it has closed
    // and the refill shows the saved values. Triggering a disabled action does nothing, and the
    // refill then just repeats the same row.
    connect(SBeditmedium1, &QToolButton::clicked, this, [this] {
        if (db_.Media->Aeditmedium) db_.Media->Aeditmedium->trigger();
        FillMediumDetailPanel();
    });
}

void MediumDetailPage::UpdateNavigation() {
    SetNavigation(db_.UQmedium, LMDpocet, SBMDfirst, SBMDprior, SBMDnext, SBMDlast);
}

// Callers make the wanted medium current in UQmedium first; the method takes no id and does not
// move the row.
void MediumDetailPage::FillMediumDetailPanel() {
    // Done before the test for a row, so that the counter and the buttons are also right for an
    // empty list.
    UpdateNavigation();
    DataSet* m = db_.UQmedium;
    // Without a current row there are no fields to read. Both navigators are cleared so that no
    // pictures of the former medium remain.
    if (!HasRow(m)) {
        NMobaly->Clear();
        NMpotisky->Clear();
        return;
    }
    auto t = [m](const char* field) { return m->Text(QString::fromLatin1(field)); };
    auto set = [m](const char* field) { return m->Int(QString::fromLatin1(field)) != 0; };
    // The nine flags are passed by position, regions 1 to 6 and then A to C, so their order must
    // not change. The result carries a text for the label and a hint for its tool tip.
    const auto region = DetailRules::MediumRegion({set("region1"), set("region2"), set("region3"),
                                                   set("region4"), set("region5"), set("region6"),
                                                   set("regiona"), set("regionb"), set("regionc")});
    LMregion->setText(region.text);
    LMregion->setToolTip(region.hint);
    // The property keeps the number itself, while the check mark only tells zero from the rest: a
    // stored 2 gives ImageIndex 2 and a checked box.
    CheckMcopyprotected->setProperty("ImageIndex", int(m->Int(QStringLiteral("copyprotected"))));
    CheckMcopyprotected->setChecked(m->Int(QStringLiteral("copyprotected")) != 0);
    CheckVyrazeno->setChecked(set("vyrazeno"));
    LMnazev->setText(t("nazev"));
    LMcislo->setText(t("cislo"));
    // Number and type name together: number 12 of type DVD reads "12/DVD".
    LMvlicislo->setText(t("vlicislo") + QLatin1Char('/') + t("typ"));
    LMckod->setText(t("carovy_kod"));
    LMdatum->setText(t("datum"));
    LMdelka->setText(t("delka"));
    LMvelikost->setText(t("velikost"));
    // The place, kind, menu and condition are read as names here, while the editor reads
    // lokace_id, medium_id, menu_id and stav_id. The query behind UQmedium has to supply both.
    LMumisteni->setText(t("lokace"));
    LMmedium->setText(t("medium"));
    LMmenu->setText(t("dvdmenu"));
    LMncena->setText(t("nakupni_cena"));
    LMpcena->setText(t("pujcovne"));
    LMdks->setText(t("dks"));
    LMksmedii->setText(t("ksmedii"));
    LMstav->setText(t("stav"));
    const QString id = t("id");
    // Both navigators load by the same medium id and differ only in the picture kind, which keeps
    // covers and prints apart.
    NMobaly->Load(*db_.UniDatabase, PictureBaseOf(db_), PictureKind::MediumCover, id);
    NMpotisky->Load(*db_.UniDatabase, PictureBaseOf(db_), PictureKind::MediumPrint, id);
}
