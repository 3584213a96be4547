/*
 * Lists one contact's loaned and reserved items on two pages and records whether the user
 * confirmed the choice. Execute loads both queries through FormShow, so ContactId must be set
 * before it. Each query feeds one grid, and a scroll in either or a change of page checks the save
 * button again for the page in view. The data sets belong to the dialog, so their rows can be read
 * after it closes but not after it is destroyed.
 */
#include "lending/Vratit.h"

#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "lending/LendingGrid.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Captions hold Czech letters and are decoded as UTF-8; the field names are plain ASCII.
GridColumn Col(const char* field, const char* caption, int type = 0) {
    return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), type};
}

// The contact id goes into the statements bare, so anything but a whole number lists nothing.
QString BareId(const QString& id) {
    // The text is parsed and written back as a number, so " 12 " becomes "12", while empty text or
    // "12a" becomes "-1".
    bool whole = false;
    const qint64 n = id.trimmed().toLongLong(&whole);
    return whole ? QString::number(n) : QStringLiteral("-1");
}
} // namespace

TFvratit::TFvratit(QWidget* parent, TFdb& db) : PickerDialog(parent), DbWindow(&db) {
    setObjectName(QStringLiteral("Fvratit"));
    setWindowTitle(QStringLiteral("Vrátit zapůjčené"));
    resize(700, 420);
    auto* layout = new QVBoxLayout(this);
    // Both data sets are created before the grids, which are built on them.
    UQpujceneM = new DataSet(this);
    UQpujceneM->setObjectName(QStringLiteral("UQpujceneM"));
    UQpujceneM->SetConnection(db.UniDatabase.get());
    UQpujcene = new DataSet(this);
    UQpujcene->setObjectName(QStringLiteral("UQpujcene"));
    UQpujcene->SetConnection(db.UniDatabase.get());

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    TSmedium = new QWidget(PC);
    TSmedium->setObjectName(QStringLiteral("TSmedium"));
    TSfilm = new QWidget(PC);
    TSfilm->setObjectName(QStringLiteral("TSfilm"));
    DBGM = LendingGrid::Make(TSmedium, "DBGM", UQpujceneM,
                             {Col("datum_pujcky", "Datum půjčky", 3), Col("cas_pujcky", "Čas půjčky"),
                              Col("carovy_kod", "Čárový kód"), Col("cislo", "Číslo média", 1),
                              Col("nazev", "Název"), Col("reserve", "Rezervováno", 2), Col("id", "Id", 1)});
    DBGF = LendingGrid::Make(TSfilm, "DBGF", UQpujcene,
                             {Col("datum_pujcky", "Datum půjčky", 3), Col("cas_pujcky", "Čas půjčky"),
                              Col("cislo", "Číslo filmu", 1), Col("nazev", "Název"),
                              Col("original_nazev", "Původní název"), Col("reserve", "Rezervováno", 2),
                              Col("id", "Id", 1)});
    // Columns count from 0, so 6 is the id at the end of both lists. A column added before it
    // shifts this index.
    DBGM->setColumnHidden(6, true);
    DBGF->setColumnHidden(6, true);
    (new QVBoxLayout(TSmedium))->addWidget(DBGM);
    (new QVBoxLayout(TSfilm))->addWidget(DBGF);
    PC->addTab(TSmedium, QStringLiteral("Podle médií"));
    PC->addTab(TSfilm, QStringLiteral("Podle filmů"));
    layout->addWidget(PC, 1);

    SBsave = AddButtons(layout, "SBsave", QStringLiteral("F2 Vrátit"), Accepted);
    connect(SBsave, &QPushButton::clicked, this, &TFvratit::SBsaveClick);
    // F2 and the double click press the button instead of calling SBsaveClick, so they do nothing
    // while it is disabled.
    connect(AddKey("F21", Qt::Key_F2), &QAction::triggered, SBsave, &QPushButton::click);
    connect(DBGM, &QAbstractItemView::doubleClicked, SBsave, &QPushButton::click);

    connect(UQpujceneM, &DataSet::AfterScroll, this, &TFvratit::UpdateSave);
    connect(UQpujcene, &DataSet::AfterScroll, this, &TFvratit::UpdateSave);
    connect(PC, &QTabWidget::currentChanged, this, &TFvratit::UpdateSave);
}

int TFvratit::Execute() {
    FormShow();
    return Ui::RunModal(*this);
}

void TFvratit::FormShow() {
    // The shared grid look is applied only when the catalogue part exists; the rest of the form
    // works without it.
    if (DbWindow->Catalogue) {
        DbWindow->Catalogue->ApplyGridLook(DBGM);
        DbWindow->Catalogue->ApplyGridLook(DBGF);
    }
    LendingGrid::FitCaptions(DBGM);
    LendingGrid::FitCaptions(DBGF);
    LoadMediumItems();
    LoadFilmItems();
    // Sets the button even if loading brought no scroll signal.
    UpdateSave();
}

// One row per item: id is the medium's and zid the item's own, so two items of the same medium
// differ only in zid. Reserved items are listed as well, as the statement does not filter on
// reserve.
void TFvratit::LoadMediumItems() {
    UQpujceneM->Close();
    UQpujceneM->SetSql(
        QStringLiteral("select medium.id as id,medium.nazev as nazev,z_item.id as zid,z_item.pujcovne as "
                       "pujcovne,z_item.datum_pujcky,z_item.cas_pujcky, medium.cislo,medium.carovy_kod,"
                       "z_item.reserve from z_item,medium where z_item.medium_id=medium.id AND "
                       "z_item.zakaznik_id=") +
        BareId(ContactId) + QLatin1Char(' '));
    UQpujceneM->Open();
}

// The join with film gives one row per film, so a medium with two films appears twice with the
// same zid. A medium with no film appears only on the medium page.
void TFvratit::LoadFilmItems() {
    UQpujcene->Close();
    UQpujcene->SetSql(QStringLiteral("select medium.id as id,z_item.id as zid,z_item.pujcovne as pujcovne, "
                                     "z_item.datum_pujcky, z_item.cas_pujcky,film.cislo as cislo, "
                                     "film.nazev,film.original_nazev,z_item.reserve \n"
                                     "from z_item,medium,film where z_item.medium_id=medium.id and "
                                     "film.medium_id=medium.id and z_item.zakaznik_id=") +
                      BareId(ContactId) + QLatin1Char(' '));
    UQpujcene->Open();
}

bool TFvratit::MediumPage() const {
    return PC->currentWidget() == TSmedium;
}

void TFvratit::UpdateSave() {
    SBsave->setEnabled(HasRowsToConfirm(MediumPage() ? UQpujceneM : UQpujcene));
}

void TFvratit::SBsaveClick() {
    // The rows are checked again because this method is public and can be called without the
    // button. Accepted is set before accept(), which ends the modal run.
    if (!HasRowsToConfirm(MediumPage() ? UQpujceneM : UQpujcene)) return;
    Accepted = true;
    accept();
}
